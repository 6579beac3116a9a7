#pragma once

#include <cstddef>
#include <string_view>

namespace fw {

constexpr size_t kMaxWebAddressLength = 2048;

/// An address the game may hand to the system's browser: http or https, a host name, an IPv4
/// address or a bracketed IPv6 address, an optional port, and a path, query and fragment of
/// the characters an address may hold (percent-escapes whole). No user part ("a@b"), no
/// spaces or control characters, at most kMaxWebAddressLength characters.
bool isWebAddress(std::string_view url);

}  // namespace fw
