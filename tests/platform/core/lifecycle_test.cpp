/*
 * Pins down when a script's creation, start and per-frame steps run, and how activation, enabling,
 * delayed calls and time scale shift them. The tests build objects holding probes, which write
 * their steps to the shared journal; begin() runs the creation steps, step() advances frames, and
 * the journal is then compared with the expected lines. Labels and creation hooks have to be set
 * before begin(), because the creation steps run inside it.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "probes.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

using Journal = std::vector<std::string>;

class Lifecycle : public SceneFixture {
  protected:
    Lifecycle() {
        registerProbes();
        // The journal is one static list for the whole process, so lines of an earlier test would
        // otherwise remain in it.
        journal().clear();
    }

    template <class P>
    P& add(GameObject& o, const std::string& label) {
        P& p = o.addComponent<P>();
        // Set after the component was added, yet in time for its creation step, which waits for
        // begin() or a later activation.
        p.label = label;
        return p;
    }

    // The journal without the per-frame lines, which most tests do not care about.
    static Journal steps() {
        Journal out;
        for (const auto& e : journal())
            if (e.find("update@") == std::string::npos) out.push_back(e);
        return out;
    }
};

TEST_F(Lifecycle, CreationStepsOfTheWholeSceneRunBeforeAnyStart) {
    auto& s = newScene();
    add<ProbeA>(s.createObject("one"), "one");
    add<ProbeB>(s.createObject("two"), "two");
    begin();
    EXPECT_EQ(journal(), (Journal{"one:awake", "two:awake"}));
    step();
    EXPECT_EQ(journal(), (Journal{"one:awake", "two:awake", "one:start", "two:start",
                                  "one:update@1", "two:update@1"}));
}

TEST_F(Lifecycle, StartStepsFollowTheClassOrderThenSceneOrder) {
    auto& s = newScene();
    add<ProbeB>(s.createObject("b1"), "b1");
    add<ProbeC>(s.createObject("c1"), "c1");
    add<ProbeA>(s.createObject("a1"), "a1");
    add<ProbeA>(s.createObject("a2"), "a2");
    // ProbeC is not listed, so c1 starts after the listed classes although it was created second.
    // The order applies to starts alone: the creation steps below keep scene order, b1 first.
    s.setStartOrder({"ProbeA", "ProbeB"});
    begin();
    step();
    EXPECT_EQ(steps(), (Journal{"b1:awake", "c1:awake", "a1:awake", "a2:awake", "a1:start",
                                "a2:start", "b1:start", "c1:start"}));
}

TEST_F(Lifecycle, ScriptActivatedDuringStartStartsAfterThoseAlreadyDue) {
    auto& s = newScene();
    GameObject& hidden = s.createObject("hidden");
    // Switched off before begin(), so it gets no creation step there and is absent from the first
    // lines of the journal.
    hidden.setActive(false);
    add<ProbeC>(hidden, "hidden");
    add<ProbeA>(s.createObject("a"), "a").onStart = [&](auto&) { hidden.setActive(true); };
    add<ProbeB>(s.createObject("b"), "b");
    s.setStartOrder({"ProbeA", "ProbeB", "ProbeC"});
    begin();
    step();
    // Its creation step runs at activation, inside a's start; its start waits for b's.
    EXPECT_EQ(steps(), (Journal{"a:awake", "b:awake", "a:start", "hidden:awake", "b:start",
                                "hidden:start"}));
}

TEST_F(Lifecycle, InactiveObjectsGetTheirCreationStepOnFirstActivation) {
    auto& s = newScene();
    GameObject& parent = s.createObject("parent");
    GameObject& child = s.createObject("child", &parent);
    // Only the parent is switched off, yet the child is held back too: an object counts as active
    // only if its parent is.
    parent.setActive(false);
    add<ProbeB>(child, "child");
    add<ProbeA>(s.createObject("switch"), "switch").onUpdate = [&](auto& p) {
        if (p.time().frameCount() == 3) parent.setActive(true);
    };
    begin();
    step(5);
    // Activated in frame 3's per-frame steps: started at the top of frame 4, updated from then on
    // (per-frame steps run in scene order, and the child comes first).
    EXPECT_EQ(journal(),
              (Journal{"switch:awake", "switch:start", "switch:update@1", "switch:update@2",
                       "switch:update@3", "child:awake", "child:start", "child:update@4",
                       "switch:update@4", "child:update@5", "switch:update@5"}));
}

TEST_F(Lifecycle, DeactivatedObjectsStopTheirPerFrameStepsAndResumeWhenActivated) {
    auto& s = newScene();
    GameObject& o = s.createObject("o");
    add<ProbeA>(o, "o");
    begin();
    step(2);
    // Frames 3 and 4 pass while the object is off. On its return the updates go on at frame 5, and
    // neither the creation step nor the start is repeated.
    o.setActive(false);
    step(2);
    o.setActive(true);
    step(1);
    EXPECT_EQ(journal(), (Journal{"o:awake", "o:start", "o:update@1", "o:update@2", "o:update@5"}));
}

TEST_F(Lifecycle, DisabledScriptIsCreatedButNotStartedUntilEnabled) {
    auto& s = newScene();
    auto& p = add<ProbeA>(s.createObject("o"), "o");
    // Unlike an inactive object, a disabled script on an active one still gets its creation step.
    // Its start waits and then runs in the same frame as its first update, frame 3.
    p.setEnabled(false);
    begin();
    step(2);
    EXPECT_EQ(journal(), (Journal{"o:awake"}));
    p.setEnabled(true);
    step(1);
    EXPECT_EQ(journal(), (Journal{"o:awake", "o:start", "o:update@3"}));
}

TEST_F(Lifecycle, DelayedCallOfZeroFromCreationRunsInTheFirstFrameAfterAllStarts) {
    auto& s = newScene();
    // A delay of 0 does not call at once: the ping is set before any frame has run and comes after
    // the starts and updates of frame 1.
    add<ProbeA>(s.createObject("a"), "a").onAwake = [](auto& p) { p.invoke("ping", 0.f); };
    add<ProbeB>(s.createObject("b"), "b");
    begin();
    step();
    EXPECT_EQ(journal(), (Journal{"a:awake", "b:awake", "a:start", "b:start", "a:update@1",
                                  "b:update@1", "a:ping@1"}));
}

TEST_F(Lifecycle, DelayedCallWaitsItsGameTimeAndUnknownOperationIsWarned) {
    auto& s = newScene();
    auto& a = add<ProbeA>(s.createObject("a"), "a");
    a.onStart = [](auto& p) {
        p.invoke("ping", 0.5f);
        // An operation the class does not describe ends in a warning and leaves the other delayed
        // call untouched.
        p.invoke("nosuch", 0.f);
    };
    begin();
    step(framesFor(0.5) + 1);  // started in frame 1, so due in frame 31
    Journal pings;
    for (const auto& e : journal())
        if (e.find("ping") != std::string::npos) pings.push_back(e);
    EXPECT_EQ(pings, (Journal{"a:ping@31"}));
    EXPECT_TRUE(engine.warnings().contains("a: ProbeA: missing operation \"nosuch\""));
}

// Two delayed calls fall due within one long frame: they run in the order of their due times,
// whoever set theirs first, and in the order they were set when due together.
TEST_F(Lifecycle, DelayedCallsDueInOneFrameRunInDueOrderThenSetOrder) {
    struct Case {
        const char* name;
        float aDelay, bDelay;
        int framesBetween;  // frames after a sets its call before b sets its own
        Journal expected;
    };
    const Case cases[] = {
        {"b due first though set later", 0.5f, 0.2f, 0, {"b:ping", "a:ping"}},
        {"a due first", 0.2f, 0.5f, 0, {"a:ping", "b:ping"}},
        {"due together: set order", 0.3f, 0.3f, 0, {"a:ping", "b:ping"}},
        {"b set 9 frames later, due sooner", 0.6f, 0.1f, 9, {"b:ping", "a:ping"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        auto& s = newScene();
        auto& a = add<ProbeA>(s.createObject("a"), "a");
        auto& b = add<ProbeB>(s.createObject("b"), "b");
        begin();
        step();
        a.invoke("ping", c.aDelay);
        // Nine frames are 0.15 s, so in the last case b falls due 0.15 + 0.1 = 0.25 s after a set
        // its call, ahead of a's 0.6 s.
        step(c.framesBetween);
        b.invoke("ping", c.bDelay);
        // One frame of a full second outlasts the longest delay, so both calls fall due within it
        // and only their order is tested.
        engine.frame(1.0);
        Journal pings;
        // Lines are cut after "ping", dropping the frame number, which the nine extra frames of
        // the last case would change.
        for (const auto& e : journal())
            if (auto at = e.find("ping@"); at != std::string::npos)
                pings.push_back(e.substr(0, at + 4));
        EXPECT_EQ(pings, c.expected);
    }
}

TEST_F(Lifecycle, TimeScaleScalesGameTimeButNotRealTime) {
    newScene();
    begin();
    step(60);
    // The first 60 frames add 1 s to both clocks. At scale 0 the next 60 add 1 s of real time and
    // no game time, while frames are still counted.
    engine.setTimeScale(0.f);
    step(60);
    EXPECT_NEAR(engine.time().gameTime(), 1.0, 1e-9);
    EXPECT_NEAR(engine.time().realTime(), 2.0, 1e-9);
    EXPECT_EQ(engine.time().frameCount(), 120u);
}

}  // namespace
}  // namespace fw::test
