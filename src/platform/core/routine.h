#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/timer_wheel.h"

namespace fw {

class Script;
class RoutineScheduler;

/// Waits a routine may await; nothing else can be awaited.
struct WaitSeconds {
    double seconds;  // game time: stands still while the time scale is 0
};
struct WaitRealSeconds {
    double seconds;  // real time: goes on whatever the time scale
};
struct NextFrame {};

inline WaitSeconds waitSeconds(double s) {
    return {s};
}
inline WaitRealSeconds waitRealSeconds(double s) {
    return {s};
}
inline NextFrame nextFrame() {
    return {};
}

/// Names a started routine. A stale id (its routine ended) is simply invalid.
struct RoutineId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const RoutineId&) const = default;
};

/// A resumable routine: a C++20 coroutine owned by the script that starts it. A routine may
/// await another: the child runs at once in the same owner, the parent goes on when it ends,
/// and stopping the parent ends the child too.
///
///   Routine Splash::toMenu() { co_await waitSeconds(1); loadScene(1); }
///   void Splash::start() { startRoutine(toMenu()); }
///   Routine Intro::play() {  // the steps of platform/core/steps.h are routines too
///       co_await flashThroughBlack(*this, {.black = Black, .white = White, .seconds = 1});
///       co_await showForSeconds(*this, Instructions, 5);
///   }
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Clock : uint8_t { Game, Real, Frame };

    struct Awaiter {
        promise_type& promise;
        Clock clock;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    /// Awaiting a child: it starts at once, in the parent's slot; its error goes on to the parent.
    struct ChildAwaiter {
        Handle child;
        ChildAwaiter(Handle h) : child(h) {}
        ChildAwaiter(ChildAwaiter&&) = delete;
        ~ChildAwaiter() {
            if (child) child.destroy();  // also when the parent is destroyed mid-wait
        }
        bool await_ready() const noexcept { return !child; }
        Handle await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    /// At its end a child hands control straight back to its parent.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;
        Handle parent;  // the routine awaiting this one, if it is a child
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        Awaiter await_transform(WaitSeconds w) { return {*this, Clock::Game, w.seconds}; }
        Awaiter await_transform(WaitRealSeconds w) { return {*this, Clock::Real, w.seconds}; }
        Awaiter await_transform(NextFrame) { return {*this, Clock::Frame, 0}; }
        ChildAwaiter await_transform(Routine&& child) { return {child.release()}; }
    };

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    Handle h_;
};

/// Clocks the scheduler reads each pass.
struct RoutineClocks {
    double gameTime = 0;
    double realTime = 0;
    uint64_t frame = 0;
};

/// Runs the routines of one scene. Each routine has a slot (index plus generation); a waiting one
/// sits on its clock's timer wheel and costs nothing per frame until due. Due routines resume in
/// the order in which they became due, across clocks, then of their start; routines started
/// during a pass wait for the next one.
class RoutineScheduler {
  public:
    using ErrorHandler = void (*)(void* context, Script& owner, const std::string& what);

    explicit RoutineScheduler(const RoutineClocks& clocks);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void setErrorHandler(ErrorHandler h, void* context) {
        onError_ = h;
        errorContext_ = context;
    }

    /// Runs the routine at once up to its first wait; returns its id (invalid if it already ended).
    RoutineId start(Script& owner, Routine routine);
    bool isRunning(RoutineId id) const;
    void stop(RoutineId id);
    /// Ends every routine of the owner. A routine running right now ends when it next suspends.
    void stopAll(const Script& owner);
    void stopEverything();
    /// Resumes every routine whose wait is over.
    void resumeDue();
    size_t liveCount() const { return live_; }

  private:
    friend struct Routine::Awaiter;
    struct Slot {
        Routine::Handle root;    // owns the frames of the routine and its children
        Routine::Handle active;  // the innermost one, resumed when the wait is over
        Script* owner = nullptr;
        uint64_t seq = 0;
        uint32_t generation = 0;
        bool used = false;
        bool running = false;
        bool killed = false;
    };
    struct Due {
        double moment;  // real time at which the wait ended
        uint64_t seq;
        uint32_t index;
        uint32_t generation;
    };

    void suspendOn(uint32_t slot, Routine::Handle h, Routine::Clock clock, double seconds);
    void run(uint32_t index);
    void reportError(const Slot& s);
    void release(uint32_t index);
    bool current(uint32_t index, uint32_t generation) const;
    TimerWheel& wheel(Routine::Clock clock);
    struct DueClock;
    DueClock dueClock(Routine::Clock clock, const RoutineClocks& from) const;
    void takeDue(Routine::Clock clock, const RoutineClocks& from);

    const RoutineClocks& clocks_;
    RoutineClocks lastPass_;  // the clocks at the last pass: waits since then ended in between
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    TimerWheel game_, real_, frames_;
    std::vector<Due> due_;
    uint64_t nextSeq_ = 0;
    size_t live_ = 0;
    ErrorHandler onError_ = nullptr;
    void* errorContext_ = nullptr;
};

}  // namespace fw
