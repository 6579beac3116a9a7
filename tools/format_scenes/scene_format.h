#pragma once

#include <string>
#include <string_view>

namespace fw::scene_format {

/// Widest line the formatter aims for, as for the C++ code. A single text longer than that
/// still stands on one line: JSON cannot break a string.
inline constexpr size_t kColumns = 100;

struct Result {
    std::string text;   // the formatted document, ending in a newline
    std::string error;  // empty when the input was valid JSON
};

/// Lays out a JSON document in the one style of the scene files: a value that fits in the
/// line stays on it, written compactly ({"a": 1, "b": [0, 1, 2]}); one that does not puts
/// each member or element on its own line, indented by two spaces. Keys keep their order and
/// every number, string and literal keeps its text exactly as written.
Result format(std::string_view json);

}  // namespace fw::scene_format
