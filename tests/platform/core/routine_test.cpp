#include <gtest/gtest.h>

#include "routine_fixture.h"

namespace fw::test {
namespace {

TEST_F(Routines, FirstStepRunsAtOnceBeforeTheStarterGoesOn) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) {
        self.startRoutine(waitThenNote(self, 1, "r"));
        self.note("after start");
    };
    go();
    step();
    EXPECT_EQ(notes(), (Journal{"p:r begins@1", "p:after start"}));
}

TEST_F(Routines, GameTimeWaitResumesInTheFrameItFallsDue) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(waitThenNote(self, 1.0, "r")); };
    go();
    // Started in frame 1 at 1/60 s; due at 61/60 s.
    step(60);
    EXPECT_EQ(notes(), (Journal{"p:r begins@1"}));
    step(1);
    EXPECT_EQ(notes(), (Journal{"p:r begins@1", "p:r resumes@61"}));
    EXPECT_EQ(FrameGuard::alive, 0);
}

Routine realWait(ProbeA& p) {
    co_await waitRealSeconds(0.5);
    p.note("real@" + std::to_string(p.time().frameCount()));
}

TEST_F(Routines, AtTimeScaleZeroGameWaitsStandStillAndRealWaitsGoOn) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) {
        self.startRoutine(waitThenNote(self, 0.5, "game"));
        self.startRoutine(realWait(self));
    };
    go();
    step();
    engine.setTimeScale(0);
    step(120);
    EXPECT_EQ(notes(), (Journal{"p:game begins@1", "p:real@31"}));
    engine.setTimeScale(1);
    step(30);
    EXPECT_EQ(notes(), (Journal{"p:game begins@1", "p:real@31", "p:game resumes@151"}));
}

Routine everyFrame(ProbeA& p, int times) {
    for (int i = 0; i < times; ++i) {
        p.note("tick@" + std::to_string(p.time().frameCount()));
        co_await nextFrame();
    }
}

TEST_F(Routines, NextFrameWaitsExactlyOneFrame) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(everyFrame(self, 3)); };
    go();
    step(5);
    EXPECT_EQ(notes(), (Journal{"p:tick@1", "p:tick@2", "p:tick@3"}));
}

TEST_F(Routines, StopAllEndsEveryRoutineOfTheScriptAndDestroysTheirFrames) {
    auto& p = probe();
    auto& other = probe("q");
    p.onStart = [](ProbeA& self) {
        self.startRoutine(waitThenNote(self, 1, "a"));
        self.startRoutine(waitThenNote(self, 2, "b"));
    };
    other.onStart = [](ProbeA& self) { self.startRoutine(waitThenNote(self, 1, "c")); };
    go();
    step();
    EXPECT_EQ(FrameGuard::alive, 3);
    p.stopAllRoutines();
    EXPECT_EQ(FrameGuard::alive, 1);
    runFor(3);
    EXPECT_EQ(notes(), (Journal{"p:a begins@1", "p:b begins@1", "q:c begins@1", "q:c resumes@61"}));
}

Routine stopsItsOwner(ProbeA& p) {
    FrameGuard guard;
    co_await waitSeconds(0.1);
    p.stopAllRoutines();
    p.note("goes on to its next wait");
    co_await waitSeconds(0.1);
    p.note("never");
}

TEST_F(Routines, RoutineThatStopsItsOwnerEndsAtItsNextWait) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(stopsItsOwner(self)); };
    go();
    runFor(1);
    EXPECT_EQ(notes(), (Journal{"p:goes on to its next wait"}));
    EXPECT_EQ(FrameGuard::alive, 0);
}

TEST_F(Routines, DeactivatingTheOwnersObjectEndsItsRoutines) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(waitThenNote(self, 0.5, "r")); };
    go();
    step();
    object("p").setActive(false);
    EXPECT_EQ(FrameGuard::alive, 0);
    object("p").setActive(true);
    runFor(1);
    EXPECT_EQ(notes(), (Journal{"p:r begins@1"}));
}

TEST_F(Routines, UnloadingTheSceneEndsItsRoutines) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(waitThenNote(self, 0.5, "r")); };
    go();
    step();
    newScene("next", 1);
    begin();
    EXPECT_EQ(FrameGuard::alive, 0);
    runFor(1);
    EXPECT_EQ(notes(), (Journal{"p:r begins@1"}));
}

TEST_F(Routines, DueRoutinesResumeByWakeTimeThenStartOrder) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) {
        self.startRoutine(waitThenNote(self, 0.5, "late"));
        self.startRoutine(waitThenNote(self, 0.3, "early"));
        self.startRoutine(waitThenNote(self, 0.5, "late-second"));
    };
    go();
    step();
    engine.frame(1.0);  // one long frame: all three are due together
    EXPECT_EQ(notes(),
              (Journal{"p:late begins@1", "p:early begins@1", "p:late-second begins@1",
                       "p:early resumes@2", "p:late resumes@2", "p:late-second resumes@2"}));
}

Routine waitOn(ProbeA& p, Routine::Clock clock, double seconds, std::string tag) {
    if (clock == Routine::Clock::Game) co_await waitSeconds(seconds);
    if (clock == Routine::Clock::Real) co_await waitRealSeconds(seconds);
    if (clock == Routine::Clock::Frame) co_await nextFrame();
    p.note(tag);
}

// Two waits started in frame 1 (in this order) end within one long frame; the one whose wait
// ended earlier in that frame resumes first, whatever the clocks' raw values say.
TEST_F(Routines, DueRoutinesResumeInTheOrderTheirWaitsEndedAcrossClocks) {
    using C = Routine::Clock;
    struct Wait {
        C clock;
        double seconds;
        const char* tag;
    };
    struct Case {
        const char* name;
        float timeScale;
        double longFrame;
        Wait first, second;
        Journal expected;
    };
    const Case cases[] = {
        // Game 1 s at half speed ends 2 s into the frame, real 1.5 s at 1.5 s.
        {"half speed",
         0.5f,
         2.0,
         {C::Game, 1.0, "game 1s"},
         {C::Real, 1.5, "real 1.5s"},
         {"p:real 1.5s", "p:game 1s"}},
        // Game 1 s at double speed ends 0.5 s into the frame, real 0.8 s at 0.8 s.
        {"double speed",
         2.f,
         1.0,
         {C::Real, 0.8, "real 0.8s"},
         {C::Game, 1.0, "game 1s"},
         {"p:game 1s", "p:real 0.8s"}},
        // A next-frame wait ends as the frame begins, before a game wait ends in it.
        {"next frame",
         1.f,
         1.0,
         {C::Game, 0.5, "game 0.5s"},
         {C::Frame, 0, "next frame"},
         {"p:next frame", "p:game 0.5s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        engine.setTimeScale(1);
        auto& p = probe();
        p.onStart = [&c](ProbeA& self) {
            for (const Wait& w : {c.first, c.second})
                self.startRoutine(waitOn(self, w.clock, w.seconds, w.tag));
        };
        go();
        step();
        engine.setTimeScale(c.timeScale);
        engine.frame(c.longFrame);
        EXPECT_EQ(notes(), c.expected);
    }
}

// Stopped waits stay behind in the timer heaps (until met, or until the heap is compacted); the
// live ones around them, and routines that reuse their slots, still resume exactly when due.
TEST_F(Routines, StoppedWaitsNeverResumeTheRoutinesThatReuseTheirSlots) {
    struct Case {
        const char* name;
        int started, stopEvery, restarted;
    };
    const Case cases[] = {{"a few stopped", 100, 10, 10}, {"most stopped", 200, 1, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        auto& p = probe();
        std::vector<RoutineId> ids;
        p.onStart = [&](ProbeA& self) {
            for (int i = 0; i < c.started; ++i)
                ids.push_back(self.startRoutine(waitThenNote(self, 1.0, "a" + std::to_string(i))));
        };
        go();
        step();
        const uint64_t first = engine.time().frameCount();
        auto stopped = [&c](int i) { return i % 20 != 0 && i % c.stopEvery == 0; };
        for (int i = 0; i < c.started; ++i)
            if (stopped(i)) p.stopRoutine(ids[size_t(i)]);
        for (int i = 0; i < c.restarted; ++i)
            p.startRoutine(waitThenNote(p, 2.0, "b" + std::to_string(i)));
        journal().clear();
        step(130);
        // a: due 60 frames after the frame they began in; b: 120 frames after it.
        Journal expected;
        for (int i = 0; i < c.started; ++i)
            if (!stopped(i))
                expected.push_back("p:a" + std::to_string(i) + " resumes@" +
                                   std::to_string(first + 60));
        for (int i = 0; i < c.restarted; ++i)
            expected.push_back("p:b" + std::to_string(i) + " resumes@" +
                               std::to_string(first + 120));
        EXPECT_EQ(notes(), expected);
        EXPECT_EQ(FrameGuard::alive, 0);
    }
}

// Waits from half a second to beyond the wheel's reach (8 s), stepped frame by frame and in one
// long frame that takes the clock round the wheel more than once.
TEST_F(Routines, LongWaitsResumeInTheFrameTheyFallDue) {
    const double waits[] = {100, 20, 8.5, 0.5};
    auto& p = probe();
    p.onStart = [&waits](ProbeA& self) {
        for (double w : waits)
            self.startRoutine(waitThenNote(self, w, std::to_string(int(w * 10))));
    };
    go();
    step(6001);
    // Started in frame 1: a wait of s seconds ends in frame 1 + 60 s.
    EXPECT_EQ(notes(), (Journal{"p:1000 begins@1", "p:200 begins@1", "p:85 begins@1",
                                "p:5 begins@1", "p:5 resumes@31", "p:85 resumes@511",
                                "p:200 resumes@1201", "p:1000 resumes@6001"}));

    journal().clear();
    p.onStart = nullptr;
    for (double w : waits) p.startRoutine(waitThenNote(p, w, std::to_string(int(w * 10))));
    engine.frame(30.0);
    engine.frame(80.0);
    EXPECT_EQ(notes(), (Journal{"p:1000 begins@6001", "p:200 begins@6001", "p:85 begins@6001",
                                "p:5 begins@6001", "p:5 resumes@6002", "p:85 resumes@6002",
                                "p:200 resumes@6002", "p:1000 resumes@6003"}));
}

Routine starter(ProbeA& p) {
    co_await waitSeconds(0.1);
    p.startRoutine(everyFrame(p, 2));
    p.note("inner begun");
}

TEST_F(Routines, RoutineStartedDuringThePassWaitsForTheNextOne) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(starter(self)); };
    go();
    step(8);
    // Resumed in frame 7 (0.1 s after frame 1); the inner routine's first step runs at once
    // and its next-frame wait is not served in the same pass.
    EXPECT_EQ(notes(), (Journal{"p:tick@7", "p:inner begun", "p:tick@8"}));
}

TEST_F(Routines, StaleIdIsInvalidAndStoppingItIsHarmless) {
    auto& p = probe();
    RoutineId first, second;
    p.onStart = [&](ProbeA& self) { first = self.startRoutine(waitThenNote(self, 0.1, "a")); };
    go();
    step();
    EXPECT_TRUE(p.isRoutineRunning(first));
    runFor(0.2);
    EXPECT_FALSE(p.isRoutineRunning(first));
    second = p.startRoutine(waitThenNote(p, 1, "b"));
    EXPECT_EQ(second.index, first.index);  // the slot is reused under a new generation
    p.stopRoutine(first);
    EXPECT_TRUE(p.isRoutineRunning(second));
}

Routine throws(ProbeA& p) {
    co_await waitSeconds(0.1);
    p.note("before");
    throw std::runtime_error("boom");
}

TEST_F(Routines, ErrorInARoutineEndsItWithAWarning) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(throws(self)); };
    go();
    runFor(0.5);
    EXPECT_EQ(notes(), (Journal{"p:before"}));
    EXPECT_TRUE(engine.warnings().contains("p: ProbeA: a routine ended by an error: boom"));
}

}  // namespace
}  // namespace fw::test
