/*
 * Merges posts by exact text: a repeat renews the entry's time and count in place, so the list
 * keeps the order of first posting.
 */
#include "platform/services/notices.h"

namespace fw {

void Notices::post(std::string_view text) {
    const double now = now_ ? now_() : 0.0;
    ++posted_;
    for (auto& e : entries_) {
        if (e.text == text) {
            e.postedAt = now;
            ++e.count;
            return;
        }
    }
    entries_.push_back({std::string(text), now, 1});
}

std::vector<const Notices::Entry*> Notices::shown() const {
    const double now = now_ ? now_() : 0.0;
    std::vector<const Entry*> out;
    for (const auto& e : entries_)
        if (now - e.postedAt < kShownFor) out.push_back(&e);
    // A notice posted at 10 is listed until just before 16.
    return out;
}

bool Notices::contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace fw
