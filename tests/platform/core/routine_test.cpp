#include <gtest/gtest.h>

#include "platform/core/routine.h"
#include "platform/core/script.h"
#include "probes.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

using Journal = std::vector<std::string>;

/// Counts live coroutine frames, so a test can see that ending a routine destroyed it.
struct FrameGuard {
    static inline int alive = 0;
    FrameGuard() { ++alive; }
    ~FrameGuard() { --alive; }
};

class Routines : public SceneFixture {
  protected:
    Routines() {
        registerProbes();
        journal().clear();
        FrameGuard::alive = 0;
    }

    ProbeA& probe(const std::string& name = "p") {
        auto& s = current_ ? *current_ : newScene();
        current_ = &s;
        GameObject& o = s.createObject(name);
        auto& p = o.addComponent<ProbeA>();
        p.label = name;
        return p;
    }
    void go() {
        begin();
        current_ = nullptr;
    }
    std::string frameNote(ProbeA& p, const char* what) {
        return p.label + ":" + what + "@" + std::to_string(p.time().frameCount());
    }
    Journal notes() const {
        Journal out;
        for (const auto& e : journal())
            if (e.find("update@") == std::string::npos && e.find(":awake") == std::string::npos &&
                e.find(":start") == std::string::npos)
                out.push_back(e);
        return out;
    }

    Scene* current_ = nullptr;
};

Routine waitThenNote(ProbeA& p, double seconds, std::string tag) {
    FrameGuard guard;
    p.note(tag + " begins@" + std::to_string(p.time().frameCount()));
    co_await waitSeconds(seconds);
    p.note(tag + " resumes@" + std::to_string(p.time().frameCount()));
}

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
