#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// Runtime warnings: faults the game survives (an absent component, an element past the end,
/// a damaged store). Kept apart from the diagnostic log. Each distinct text is printed to
/// standard error once; every occurrence is counted.
class Warnings {
  public:
    struct Entry {
        std::string text;
        int count = 0;
    };

    void warn(std::string_view text);
    const std::vector<Entry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    void setEcho(bool echo) { echo_ = echo; }
    void clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
    bool echo_ = true;
};

}  // namespace fw
