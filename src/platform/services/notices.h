#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// Messages for the player about problems the game survives (progress that cannot be saved,
/// progress kept aside). Shown on screen for a while without stopping play; posting the same
/// text again shows it again.
class Notices {
  public:
    struct Entry {
        std::string text;
        double postedAt = 0;  // real seconds, by the clock given
        int count = 0;
    };
    /// How long a notice stays on screen after it was last posted, in real seconds.
    static constexpr double kShownFor = 6.0;

    void setClock(std::function<double()> now) { now_ = std::move(now); }
    void post(std::string_view text);
    /// The notices to draw now, oldest first.
    std::vector<const Entry*> shown() const;
    const std::vector<Entry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    /// Every post so far, repeats included.
    long posted() const { return posted_; }
    void clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
    std::function<double()> now_;
    long posted_ = 0;
};

}  // namespace fw
