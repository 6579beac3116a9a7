#include "platform/core/routine.h"

#include <algorithm>

namespace fw {

// Waits that fall due within this margin count as due: sums of frame times drift.
static constexpr double kTimeEpsilon = 1e-7;

void Routine::Awaiter::await_suspend(Handle) const noexcept {
    promise.scheduler->suspendOn(promise.slot, clock, seconds);
}

RoutineScheduler::~RoutineScheduler() {
    stopEverything();
}

double RoutineScheduler::now(Routine::Clock clock) const {
    switch (clock) {
        case Routine::Clock::Game:
            return clocks_.gameTime;
        case Routine::Clock::Real:
            return clocks_.realTime;
        case Routine::Clock::Frame:
            return double(clocks_.frame);
    }
    return 0;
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
    s.handle = h;
    s.owner = &owner;
    s.seq = nextSeq_++;
    s.used = true;
    s.killed = false;
    s.wake = 0;
    s.clock = Routine::Clock::Game;
    ++live_;
    h.promise().scheduler = this;
    h.promise().slot = index;
    const RoutineId id{index, s.generation};
    run(index);
    return id;
}

void RoutineScheduler::suspendOn(uint32_t slot, Routine::Clock clock, double seconds) {
    Slot& s = slots_[slot];
    s.clock = clock;
    s.wake = clock == Routine::Clock::Frame ? double(clocks_.frame + 1) : now(clock) + seconds;
}

void RoutineScheduler::run(uint32_t index) {
    slots_[index].running = true;
    Routine::Handle h = slots_[index].handle;
    h.resume();
    // The slot vector may have grown while the routine ran: index again.
    Slot& s = slots_[index];
    s.running = false;
    if (h.done() || s.killed) {
        if (h.done() && h.promise().error && onError_) {
            std::string what = "a routine ended by an error";
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& e) {
                what += std::string(": ") + e.what();
            } catch (...) {
            }
            onError_(errorContext_, *s.owner, what);
        }
        release(index);
    }
}

void RoutineScheduler::release(uint32_t index) {
    Slot& s = slots_[index];
    Routine::Handle h = s.handle;
    s.handle = {};
    s.used = false;
    s.owner = nullptr;
    ++s.generation;
    free_.push_back(index);
    --live_;
    if (h) h.destroy();
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return id.index < slots_.size() && slots_[id.index].used &&
           slots_[id.index].generation == id.generation && !slots_[id.index].killed;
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

void RoutineScheduler::resumeDue() {
    due_.clear();
    const double game = clocks_.gameTime + kTimeEpsilon;
    const double real = clocks_.realTime + kTimeEpsilon;
    const double frame = double(clocks_.frame) + 0.5;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (!s.used || s.running || s.killed) continue;
        const double limit = s.clock == Routine::Clock::Game   ? game
                             : s.clock == Routine::Clock::Real ? real
                                                               : frame;
        if (s.wake <= limit) due_.push_back({s.wake, s.seq, i, s.generation});
    }
    if (due_.empty()) return;
    auto before = [](const Due& a, const Due& b) {
        return a.wake != b.wake ? a.wake < b.wake : a.seq < b.seq;
    };
    // Routines that wait alike come out of the scan already in order; sort only when not.
    if (!std::is_sorted(due_.begin(), due_.end(), before))
        std::sort(due_.begin(), due_.end(), before);
    // The list is fixed before anything resumes (nothing resumed can add to it); an earlier
    // resume may end a later entry, which the generation check catches.
    for (const Due& d : due_) {
        const Slot& s = slots_[d.index];
        if (!s.used || s.generation != d.generation || s.killed || s.running) continue;
        run(d.index);
    }
}

}  // namespace fw
