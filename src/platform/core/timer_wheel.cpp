/*
 * Keeps the timers that lie beyond the ring in a binary heap, which add fills and takeDue empties.
 */
#include "platform/core/timer_wheel.h"

#include <algorithm>

namespace fw {

namespace {

// Reversed because the standard heap keeps its greatest element on top, and takeDue needs the
// earliest wake there.
bool later(const Timer& a, const Timer& b) {
    return a.wake > b.wake;
}

}  // namespace

TimerWheel::TimerWheel(double bucketsPerUnit, double now)
    : perBucket_(bucketsPerUnit), cursor_(floorOf(now * bucketsPerUnit)) {}

void TimerWheel::addFar(const Timer& t) {
    far_.push_back(t);
    std::push_heap(far_.begin(), far_.end(), later);
}

void TimerWheel::makeFarHeap() {
    std::make_heap(far_.begin(), far_.end(), later);
}

Timer TimerWheel::popFar() {
    const Timer t = far_.front();
    std::pop_heap(far_.begin(), far_.end(), later);
    far_.pop_back();
    return t;
}

}  // namespace fw
