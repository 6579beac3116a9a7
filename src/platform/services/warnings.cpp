/*
 * Merges warnings by exact text: a repeat only raises the count. After clear() a known text counts
 * as new and is printed again if echo is on.
 */
#include "platform/services/warnings.h"

#include <cstdio>

namespace fw {

void Warnings::warn(std::string_view text) {
    for (auto& e : entries_) {
        if (e.text == text) {
            ++e.count;
            return;
        }
    }
    entries_.push_back({std::string(text), 1});
    if (echo_) std::fprintf(stderr, "warning: %.*s\n", int(text.size()), text.data());
}

bool Warnings::contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace fw
