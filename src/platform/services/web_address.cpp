/*
 * Decides whether a text is a web address by cutting it into scheme, authority and remainder.
 * isWebAddress() finds the cuts, authority() splits off the port and picks the name or IPv6 check,
 * and rest() checks path, query and fragment as one run. Nothing is decoded or looked up.
 */
#include "platform/services/web_address.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fw {

namespace {

// The cast is needed because isalnum is undefined for negative values other than EOF, and a char
// above 0x7F may be negative.
bool isAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Labels of letters, digits and inner hyphens, up to 63 each, 253 in all; no empty label.
bool hostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    // Runs once more when start equals the size, so the trailing dot of "a." gives an empty label
    // and is refused.
    while (start <= host.size()) {
        const size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        if (!std::all_of(label.begin(), label.end(), [](char c) { return isAlnum(c) || c == '-'; }))
            return false;
        start = dot + 1;
    }
    // All-numeric names are IPv4 addresses, which have exactly four parts of 0-255.
    const std::string_view last = host.substr(host.rfind('.') + 1);
    // Without a dot, rfind's npos plus 1 wraps to 0 and `last` is the whole host, so "80" must
    // pass the four-part rule and fails.
    if (!allDigits(last)) return true;
    size_t parts = 0;
    for (size_t s = 0; s <= host.size();) {
        const size_t dot = std::min(host.find('.', s), host.size());
        const std::string_view p = host.substr(s, dot - s);
        // The length is tested before stoi, which then gets three digits at most and cannot
        // overflow.
        if (!allDigits(p) || p.size() > 3 || std::stoi(std::string(p)) > 255) return false;
        ++parts;
        s = dot + 1;
    }
    return parts == 4;
}

// Tests the shape, not the full grammar; "[::]" is the shortest text that passes.
bool ipv6(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    const std::string_view inner = host.substr(1, host.size() - 2);
    return std::count(inner.begin(), inner.end(), ':') >= 2 &&
           std::all_of(inner.begin(), inner.end(),
                       [](char c) { return isHex(c) || c == ':' || c == '.'; });
}

bool authority(std::string_view a) {
    if (a.find('@') != std::string_view::npos) return false;
    std::string_view host = a;
    const size_t close = a.rfind(']');
    const size_t colon = a.rfind(':');
    // A colon inside brackets is part of the address: "[::1]" has no port, while "[::1]:80" is
    // split at its last colon.
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        const std::string_view port = a.substr(colon + 1);
        if (!allDigits(port) || port.size() > 5 || std::stoi(std::string(port)) > 65535)
            return false;
        host = a.substr(0, colon);
    }
    return host.front() == '[' ? ipv6(host) : hostName(host);
}

// RFC 3986's unreserved and reserved characters, and whole percent-escapes.
bool rest(std::string_view r) {
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = 0; i < r.size(); ++i) {
        const char c = r[i];
        if (c == '%') {
            // Both digits must be there: in "%4", i + 2 equals the size and the text is refused.
            if (i + 2 >= r.size() || !isHex(r[i + 1]) || !isHex(r[i + 2])) return false;
            i += 2;
        } else if (!(static_cast<unsigned char>(c) < 0x80 && isAlnum(c)) &&
                   kAllowed.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool isWebAddress(std::string_view url) {
    if (url.empty() || url.size() > kMaxWebAddressLength) return false;
    size_t at = 0;
    if (startsWithNoCase(url, "https://"))
        at = 8;
    else if (startsWithNoCase(url, "http://"))
        at = 7;
    else
        return false;
    const size_t end = std::min(url.find_first_of("/?#", at), url.size());
    return end > at && authority(url.substr(at, end - at)) && rest(url.substr(end));
}

}  // namespace fw
