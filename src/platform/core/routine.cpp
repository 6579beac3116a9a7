// The routine scheduler: the scripts' C++20 coroutines, their waits and their ends.
//
// Assumes: one scheduler per scene, fed the scene's three clocks (game time, real time, frame
// count) before each pass; every routine is started through it by the script that owns it, and
// awaits only the waits of routine.h or a child routine.
// Does: gives each routine a slot (index plus generation) that owns its frames, its children's
// included; a waiting routine files one timer on its clock's wheel (timer_wheel.h) and costs
// nothing until due. Each pass maps every due wake to the real-time moment its wait ended, sorts
// the list by that moment and then by start, fixes it, and resumes it in that order.
// Guarantees: a routine started in a pass waits for the next; a stale id or timer (its routine
// ended, the slot reused) is ignored by its generation; a routine stopped while it runs is
// destroyed once it suspends, never under its own feet; stopping an owner, or the scheduler,
// destroys every frame it owns, so no frame is resumed after its owner is gone; an exception
// ends its routine and goes to the error handler, naming the owner.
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

// Buckets of 1/64 s reach 8 s ahead on the wheel; frame waits get a bucket per frame.
static constexpr double kBucketsPerSecond = 64;

RoutineScheduler::RoutineScheduler(const RoutineClocks& clocks)
    : clocks_(clocks),
      lastPass_(clocks),
      game_(kBucketsPerSecond, clocks.gameTime),
      real_(kBucketsPerSecond, clocks.realTime),
      frames_(1, double(clocks.frame)) {}

TimerWheel& RoutineScheduler::wheel(Routine::Clock clock) {
    return clock == Routine::Clock::Game ? game_ : clock == Routine::Clock::Real ? real_ : frames_;
}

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
    TimerWheel& w = wheel(clock);
    w.add({wake, index, s.generation});
    // Ended routines leave their timers behind until met; sweep when they outnumber the rest.
    if (w.size() > 2 * live_ + 64)
        w.drop([this](const Timer& t) { return !current(t.index, t.generation); });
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
    // Its timer, if any, stays on the wheel until met: the new generation marks it stale.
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

// Within a frame each clock runs evenly from its value at the last pass to its value now, so a
// wake on any clock maps to the real-time moment its wait ended. A frame wait ends as its frame
// begins.
struct RoutineScheduler::DueClock {
    double from, span, real0, realPerUnit;
    double moment(double wake) const {
        return real0 + std::clamp(wake - from, 0.0, span) * realPerUnit;
    }
};

RoutineScheduler::DueClock RoutineScheduler::dueClock(Routine::Clock clock,
                                                      const RoutineClocks& from) const {
    const double real0 = from.realTime, realSpan = std::max(0.0, clocks_.realTime - real0);
    if (clock == Routine::Clock::Real) return {real0, realSpan, real0, 1};
    if (clock == Routine::Clock::Frame) return {0, 0, real0, 0};
    const double span = clocks_.gameTime - from.gameTime;
    if (!(span > 0)) return {0, 0, real0, 0};
    return {from.gameTime, span, real0, realSpan / span};
}

void RoutineScheduler::takeDue(Routine::Clock clock, const RoutineClocks& from) {
    const double limit = clock == Routine::Clock::Frame ? double(clocks_.frame) + 0.5
                                                        : clockValue(clocks_, clock) + kTimeEpsilon;
    const DueClock c = dueClock(clock, from);
    // Timers of routines that ended are dropped as the list is served.
    wheel(clock).takeDue(limit, [&](const Timer& t) {
        due_.push_back({c.moment(t.wake), slots_[t.index].seq, t.index, t.generation});
    });
}

void RoutineScheduler::resumeDue() {
    const RoutineClocks from = lastPass_;
    lastPass_ = clocks_;
    due_.clear();
    for (auto c : {Routine::Clock::Game, Routine::Clock::Real, Routine::Clock::Frame})
        takeDue(c, from);
    if (due_.empty()) return;
    auto before = [](const Due& a, const Due& b) {
        return a.moment != b.moment ? a.moment < b.moment : a.seq < b.seq;
    };
    // Routines that wait alike come out in order; sort only when they do not.
    if (!std::is_sorted(due_.begin(), due_.end(), before))
        std::sort(due_.begin(), due_.end(), before);
    // The list is fixed before anything resumes, so routines started or re-suspended in the pass
    // wait for the next one; an earlier resume may end a later entry, which the generation catches.
    for (const Due& d : due_)
        if (current(d.index, d.generation) && !slots_[d.index].running) run(d.index);
}

}  // namespace fw
