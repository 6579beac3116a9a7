#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

/// A wait on one clock: the routine in slot `index` of `generation` wakes at `wake`.
struct Timer {
    double wake;
    uint32_t index;
    uint32_t generation;
};

/// Timers of one clock in a ring of buckets of equal width: adding is O(1) and a pass
/// visits only the buckets the clock moved through since the last one, so waiting timers cost
/// nothing until due. Timers beyond the ring's reach wait in a heap until it comes round.
class TimerWheel {
  public:
    static constexpr size_t kBuckets = 512;

    TimerWheel(double bucketsPerUnit, double now);
    void add(const Timer& t) {
        ++size_;
        const double at = t.wake * perBucket_;
        if (at < double(cursor_ + int64_t(kBuckets)))
            put(t, at);
        else
            addFar(t);
    }
    /// Hands every timer with `wake <= limit` to `take` and removes it, in no set order.
    template <class Take>
    void takeDue(double limit, Take&& take) {
        const int64_t end = floorOf(limit * perBucket_);
        const int64_t last = std::min(end, cursor_ + int64_t(kBuckets) - 1);
        for (int64_t b = cursor_; b <= last; ++b) {
            // Only the bucket the limit falls in (or a wrapped ring) holds timers not yet due.
            std::vector<Timer>& bucket = buckets_[size_t(b) % kBuckets];
            size_t kept = 0;
            for (const Timer& t : bucket) {
                if (t.wake <= limit)
                    take(t);
                else
                    bucket[kept++] = t;
            }
            size_ -= bucket.size() - kept;
            bucket.resize(kept);
            if (kept == 0 && bucket.capacity() > spare_.capacity()) std::swap(bucket, spare_);
        }
        cursor_ = std::max(cursor_, end);
        while (!far_.empty() && withinReach(far_.front().wake)) {
            const Timer t = popFar();
            if (t.wake <= limit) {
                --size_;
                take(t);
            } else {
                put(t, t.wake * perBucket_);
            }
        }
    }
    size_t size() const { return size_; }
    /// Removes the timers `stale` picks (those of routines that have ended).
    template <class Pred>
    void drop(Pred stale) {
        size_ = 0;
        for (auto& b : buckets_) size_ += dropFrom(b, stale);
        size_ += dropFrom(far_, stale);
        makeFarHeap();
    }

  private:
    template <class Pred>
    static size_t dropFrom(std::vector<Timer>& v, Pred& stale) {
        std::erase_if(v, stale);
        return v.size();
    }
    static int64_t floorOf(double x) {
        const auto i = int64_t(x);
        return double(i) > x ? i - 1 : i;
    }
    bool withinReach(double wake) const {
        return wake * perBucket_ < double(cursor_ + int64_t(kBuckets));
    }
    /// Files a timer within reach, `at` buckets from the clock's zero. One in a bucket already
    /// passed goes in the current one, which the next pass visits.
    void put(const Timer& t, double at) {
        // The largest emptied buffer passes on to the next bucket to fill, so a crowd of timers
        // that moves along the ring keeps to one warm buffer.
        std::vector<Timer>& bucket = buckets_[size_t(std::max(cursor_, floorOf(at))) % kBuckets];
        if (bucket.empty() && bucket.capacity() < spare_.capacity()) std::swap(bucket, spare_);
        // Field by field: a timer just built on the stack and copied whole stalls the store.
        Timer& added = bucket.emplace_back();
        added.wake = t.wake;
        added.index = t.index;
        added.generation = t.generation;
    }
    void addFar(const Timer& t);
    void makeFarHeap();
    Timer popFar();

    double perBucket_;  // buckets per unit of the clock
    int64_t cursor_;    // the bucket the clock was in at the last pass
    std::vector<Timer> buckets_[kBuckets];
    std::vector<Timer> far_;    // a heap, the earliest wake on top
    std::vector<Timer> spare_;  // always empty
    size_t size_ = 0;
};

}  // namespace fw
