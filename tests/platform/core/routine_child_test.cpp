/*
 * Checks routines that await other routines: the child runs at once, its parent goes on in the
 * frame the child ends, and a stop or an error in one ends both. The coroutines write journal
 * lines, many with frame numbers, and those holding a FrameGuard let a test count the coroutine
 * frames still alive. Parents are started from a probe's start hook, so they begin in the first
 * frame stepped.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "routine_fixture.h"

namespace fw::test {
namespace {

Routine parentOf(ProbeA& p, double childWait) {
    // Lives in the coroutine's own frame, so the count drops only when that frame is destroyed,
    // whether the routine finished or was stopped.
    FrameGuard guard;
    p.note("parent begins");
    co_await waitThenNote(p, childWait, "child");
    p.note("parent goes on@" + std::to_string(p.time().frameCount()));
    co_await waitSeconds(0.5);
    p.note("parent ends@" + std::to_string(p.time().frameCount()));
}

TEST_F(Routines, ChildRunsAtOnceAndItsParentGoesOnInTheFrameItEnds) {
    auto& p = probe();
    RoutineId id;
    p.onStart = [&id](ProbeA& self) {
        id = self.startRoutine(parentOf(self, 0.5));
        self.note("after start");
    };
    go();
    step();
    // One guard belongs to the parent, the other to the child it awaits.
    EXPECT_EQ(FrameGuard::alive, 2);
    EXPECT_TRUE(p.isRoutineRunning(id));
    step(60);
    // Started in frame 1: the child's wait ends in frame 31, the parent's in frame 61.
    EXPECT_EQ(notes(), (Journal{"p:parent begins", "p:child begins@1", "p:after start",
                                "p:child resumes@31", "p:parent goes on@31", "p:parent ends@61"}));
    EXPECT_EQ(FrameGuard::alive, 0);
    EXPECT_FALSE(p.isRoutineRunning(id));
}

Routine noWait(ProbeA& p, std::string tag) {
    p.note(tag);
    // Makes this a coroutine although it awaits nothing; it ends within its first step.
    co_return;
}

Routine nested(ProbeA& p) {
    co_await noWait(p, "no wait");
    co_await parentOf(p, 0.25);  // a grandchild under this child
    p.note("outer ends@" + std::to_string(p.time().frameCount()));
}

TEST_F(Routines, ChildrenNestAndOneWithoutAWaitCostsNoFrame) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(nested(self)); };
    go();
    // The grandchild waits 0.25 s, 15 frames, and resumes in frame 16; its parent's 0.5 s adds 30,
    // which gives 46. The outer routine ends in that frame too, so returning through the levels
    // costs no extra frame.
    step(80);
    EXPECT_EQ(notes(),
              (Journal{"p:no wait", "p:parent begins", "p:child begins@1", "p:child resumes@16",
                       "p:parent goes on@16", "p:parent ends@46", "p:outer ends@46"}));
    EXPECT_EQ(FrameGuard::alive, 0);
}

// However the parent ends, its child ends with it, and neither frame is resumed again.
TEST_F(Routines, EndingTheParentEndsItsChild) {
    enum class End { Stop, StopAll, Deactivate, Unload };
    const std::pair<End, const char*> cases[] = {{End::Stop, "stop"},
                                                 {End::StopAll, "stop all"},
                                                 {End::Deactivate, "deactivate the object"},
                                                 {End::Unload, "unload the scene"}};
    for (auto [end, name] : cases) {
        SCOPED_TRACE(name);
        journal().clear();
        auto& p = probe("holder");
        RoutineId id;
        p.onStart = [&id](ProbeA& self) { id = self.startRoutine(parentOf(self, 0.5)); };
        go();
        // Ten frames are about 0.17 s, less than the child's 0.5 s wait, so both routines are
        // suspended when the case ends them.
        step(10);
        // The routine began in the first of the ten frames, 9 before the current count: at count
        // 10 that is frame 1. It is computed because the cases share one engine.
        const std::string begun = std::to_string(engine.time().frameCount() - 9);
        ASSERT_EQ(FrameGuard::alive, 2);
        if (end == End::Stop) p.stopRoutine(id);
        if (end == End::StopAll) p.stopAllRoutines();
        if (end == End::Deactivate) object("holder").setActive(false);
        if (end == End::Unload) {
            newScene("next", 1);
            begin();
        }
        EXPECT_EQ(FrameGuard::alive, 0);
        // A full second, well past the child's wait, so a wait left behind by mistake would show
        // up in the journal.
        step(60);
        EXPECT_EQ(notes(), (Journal{"holder:parent begins", "holder:child begins@" + begun}));
    }
}

Routine childStopsItsOwner(ProbeA& p) {
    FrameGuard guard;
    co_await waitSeconds(0.1);
    // Called from within the running child, which cannot be destroyed while it executes; it goes
    // on to its next co_await and ends there, and the parent is never resumed.
    p.stopAllRoutines();
    p.note("child goes on to its next wait");
    co_await waitSeconds(0.1);
    p.note("never");
}

Routine parentOfStopper(ProbeA& p) {
    FrameGuard guard;
    co_await childStopsItsOwner(p);
    p.note("never after the child");
}

TEST_F(Routines, ChildThatStopsItsOwnerEndsWithItsParentAtItsNextWait) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(parentOfStopper(self)); };
    go();
    runFor(1);
    EXPECT_EQ(notes(), (Journal{"p:child goes on to its next wait"}));
    EXPECT_EQ(FrameGuard::alive, 0);
}

Routine childThrows() {
    co_await waitSeconds(0.1);
    throw std::runtime_error("boom");
}

Routine parentOfThrower(ProbeA& p) {
    FrameGuard guard;
    // The child's error ends the parent at this await, and the parent's guard is destroyed with
    // it.
    co_await childThrows();
    p.note("never after the error");
}

TEST_F(Routines, ErrorInAChildEndsItsParentWithAWarning) {
    auto& p = probe();
    p.onStart = [](ProbeA& self) { self.startRoutine(parentOfThrower(self)); };
    go();
    runFor(0.5);
    EXPECT_EQ(notes(), Journal{});
    EXPECT_EQ(FrameGuard::alive, 0);
    EXPECT_TRUE(engine.warnings().contains("p: ProbeA: a routine ended by an error: boom"));
}

}  // namespace
}  // namespace fw::test
