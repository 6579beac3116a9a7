#include "platform/core/routine.h"

#include <algorithm>

namespace fw {

// Waits that fall due within this margin count as due: sums of frame times drift.
static constexpr double kTimeEpsilon = 1e-7;

void Routine::Awaiter::await_suspend(Handle h) const noexcept {
    promise.scheduler->suspendOn(promise.slot, h, clock, seconds);
}

Routine::Handle Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& p = child.promise();
    p.scheduler = parent.promise().scheduler;
    p.slot = parent.promise().slot;
    p.parent = parent;
    return child;
}

void Routine::ChildAwaiter::await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) const noexcept {
    if (Handle parent = h.promise().parent) return parent;
    return std::noop_coroutine();
}

namespace {

// Heap order: the earliest wake on top, then the earliest start.
bool later(double wakeA, uint64_t seqA, double wakeB, uint64_t seqB) {
    return wakeA != wakeB ? wakeA > wakeB : seqA > seqB;
}

double clockValue(const RoutineClocks& c, Routine::Clock clock) {
    switch (clock) {
        case Routine::Clock::Game:
            return c.gameTime;
        case Routine::Clock::Real:
            return c.realTime;
        case Routine::Clock::Frame:
            return double(c.frame);
    }
    return 0;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    stopEverything();
}

RoutineId RoutineScheduler::start(Script& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.root = s.active = h;
    s.owner = &owner;
    s.seq = nextSeq_++;
    s.used = true;
    s.killed = false;
    ++live_;
    h.promise().scheduler = this;
    h.promise().slot = index;
    const RoutineId id{index, s.generation};
    run(index);
    return id;
}

void RoutineScheduler::suspendOn(uint32_t index, Routine::Handle h, Routine::Clock clock,
                                 double seconds) {
    Slot& s = slots_[index];
    s.active = h;
    if (!(seconds > 0)) seconds = 0;  // a negative or undefined wait is no wait
    const double wake = clock == Routine::Clock::Frame ? double(clocks_.frame + 1)
                                                       : clockValue(clocks_, clock) + seconds;
    auto& heap = heaps_[size_t(clock)];
    heap.push_back({wake, s.seq, index, s.generation});
    std::push_heap(heap.begin(), heap.end(), [](const Timer& a, const Timer& b) {
        return later(a.wake, a.seq, b.wake, b.seq);
    });
    if (heap.size() > 2 * live_ + 32) compact(heap);
}

void RoutineScheduler::compact(std::vector<Timer>& heap) {
    std::erase_if(heap, [this](const Timer& t) { return !current(t.index, t.generation); });
    std::make_heap(heap.begin(), heap.end(), [](const Timer& a, const Timer& b) {
        return later(a.wake, a.seq, b.wake, b.seq);
    });
}

bool RoutineScheduler::current(uint32_t index, uint32_t generation) const {
    const Slot& s = slots_[index];
    return s.used && s.generation == generation && !s.killed;
}

void RoutineScheduler::run(uint32_t index) {
    slots_[index].running = true;
    slots_[index].active.resume();
    // The slot vector may have grown while the routine ran: index again.
    Slot& s = slots_[index];
    s.running = false;
    if (s.root.done() || s.killed) {
        if (s.root.done()) reportError(s);
        release(index);
    }
}

void RoutineScheduler::reportError(const Slot& s) {
    if (!s.root.promise().error || !onError_) return;
    std::string what = "a routine ended by an error";
    try {
        std::rethrow_exception(s.root.promise().error);
    } catch (const std::exception& e) {
        what += std::string(": ") + e.what();
    } catch (...) {
    }
    onError_(errorContext_, *s.owner, what);
}

void RoutineScheduler::release(uint32_t index) {
    // Its timer, if any, stays in the heap until met: the new generation marks it stale.
    Slot& s = slots_[index];
    Routine::Handle h = s.root;
    s.root = s.active = {};
    s.used = false;
    s.owner = nullptr;
    ++s.generation;
    free_.push_back(index);
    --live_;
    if (h) h.destroy();  // children go with it: each parent's frame owns its awaited child
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return id.index < slots_.size() && current(id.index, id.generation);
}

void RoutineScheduler::stop(RoutineId id) {
    if (!isRunning(id)) return;
    Slot& s = slots_[id.index];
    if (s.running)
        s.killed = true;  // destroyed by run() once it suspends, never under its own feet
    else
        release(id.index);
}

void RoutineScheduler::stopAll(const Script& owner) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.used || s.owner != &owner || s.killed) continue;
        if (s.running)
            s.killed = true;
        else
            release(i);
    }
}

void RoutineScheduler::stopEverything() {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].used) continue;
        if (slots_[i].running)
            slots_[i].killed = true;
        else
            release(i);
    }
}

double RoutineScheduler::dueMoment(Routine::Clock clock, double wake,
                                   const RoutineClocks& from) const {
    // Within a frame each clock runs evenly from its value at the last pass to its value now, so
    // a game-time wake maps to a real-time moment. A frame wait ends as its frame begins.
    const double real0 = from.realTime, real1 = clocks_.realTime;
    if (clock == Routine::Clock::Real) return std::clamp(wake, real0, std::max(real0, real1));
    if (clock == Routine::Clock::Frame) return real0;
    const double span = clocks_.gameTime - from.gameTime;
    if (!(span > 0)) return real0;
    const double f = std::clamp((wake - from.gameTime) / span, 0.0, 1.0);
    return real0 + f * (real1 - real0);
}

void RoutineScheduler::takeDue(Routine::Clock clock, const RoutineClocks& from) {
    auto& heap = heaps_[size_t(clock)];
    const double limit = clock == Routine::Clock::Frame ? double(clocks_.frame) + 0.5
                                                        : clockValue(clocks_, clock) + kTimeEpsilon;
    auto cmp = [](const Timer& a, const Timer& b) { return later(a.wake, a.seq, b.wake, b.seq); };
    while (!heap.empty() && heap.front().wake <= limit) {
        const Timer t = heap.front();
        std::pop_heap(heap.begin(), heap.end(), cmp);
        heap.pop_back();
        if (current(t.index, t.generation))
            due_.push_back({dueMoment(clock, t.wake, from), t.seq, t.index, t.generation});
    }
}

void RoutineScheduler::resumeDue() {
    const RoutineClocks from = lastPass_;
    lastPass_ = clocks_;
    due_.clear();
    for (size_t c = 0; c < kClocks; ++c) takeDue(Routine::Clock(c), from);
    if (due_.empty()) return;
    auto before = [](const Due& a, const Due& b) {
        return a.moment != b.moment ? a.moment < b.moment : a.seq < b.seq;
    };
    // Each clock's share comes out in order; sort only where the clocks interleave.
    if (!std::is_sorted(due_.begin(), due_.end(), before))
        std::sort(due_.begin(), due_.end(), before);
    // The list is fixed before anything resumes, so routines started or re-suspended in the pass
    // wait for the next one; an earlier resume may end a later entry, which the generation catches.
    for (const Due& d : due_)
        if (current(d.index, d.generation) && !slots_[d.index].running) run(d.index);
}

}  // namespace fw
