#pragma once

#include <cctype>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace fw::app {

/// The whole of `text` as a number written the C way ("1.5", "-2e3"), whatever the locale.
/// Floating-point std::from_chars is missing from the browser build's C++ library.
inline bool parseDecimal(std::string_view text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out = v;
    return true;
}

}  // namespace fw::app
