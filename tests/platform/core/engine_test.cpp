/*
 * Drives an engine frame by frame and checks scene loading, registrations, UI components,
 * animation, error handling and transforms. The Engines fixture registers Keeper and the probe
 * classes, empties the shared journal and writes three small scene files for the loading tests.
 * Other tests build a scene in code with newScene() or from text with loadText(). Results are read
 * from the journal, the engine's warnings and the state of the objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/animator.h"
#include "platform/core/registration.h"
#include "platform/core/scene_file.h"
#include "platform/core/script.h"
#include "platform/ui/ui_components.h"
#include "probes.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

/// A controller that registers itself when created, like the menu's.
class Keeper : public Script {
  public:
    // One registration serves the whole class, so the newest Keeper to run awake replaces the one
    // before it.
    static inline Registration<Keeper> Instance;
    int value = 0;
    bool requestOnUpdate = false;
    void awake() override { Instance.set(*this); }
    void update() override {
        if (!requestOnUpdate) return;
        // Cleared before the request, so that a later update does not ask again.
        requestOnUpdate = false;
        loadScene(1);
        // Written after loadScene has returned: "scene A" in this line proves that the switch was
        // put off and the update finished in the old scene.
        journal().push_back("after the request, scene " + scene().name());
    }
    static void describe(Describer<Keeper>& d) { d.field("value", &Keeper::value); }
};

class Engines : public SceneFixture {
  protected:
    Engines() {
        registerProbes();
        ClassRegistry::global().add<Keeper>("Keeper");
        journal().clear();
        // The values differ, 7 here and 9 in c.json, so a test can tell whose Keeper is
        // registered.
        write("a.json", R"({"objects": [{"name": "K", "components": [
            {"type": "Keeper", "value": 7}]}]})");
        write("b.json", R"({"objects": [{"name": "Other"}]})");
        write("c.json", R"({"objects": [{"name": "K2", "components": [
            {"type": "Keeper", "value": 9}]}]})");
        BuildList list;
        list.scenes = {{"A", dir_ / "a.json"}, {"B", dir_ / "b.json"}, {"C", dir_ / "c.json"}};
        // A scene's place in the list is its build index: A is 0, B is 1 and C is 2.
        engine.setBuildList(list);
    }
    void write(const std::string& name, const std::string& text) { tmp_.write(name, text); }
    TempDir tmp_{"fieldwork-engine"};
    // Bound to what tmp_.path() returns, so tmp_ has to be declared first: members are initialised
    // in declaration order.
    const fs::path& dir_ = tmp_.path();
};

TEST_F(Engines, SceneLoadRequestedMidFrameTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine.loadSceneNow(0));
    Keeper::Instance.get()->requestOnUpdate = true;
    step();
    // The operation that asked went on in the old scene; the new one is there after the frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"after the request, scene A"}));
    EXPECT_EQ(scene().name(), "B");
    // Requests are logged as text, so loadScene(1) appears as "1".
    EXPECT_EQ(engine.loadRequests(), (std::vector<std::string>{"1"}));
}

// An index outside the list, an unknown name and a file that does not parse each fail with a
// message naming the cause, and the current scene stays C throughout. Scene files are read when
// they are loaded, which is why b.json can be broken after the build list was set.
TEST_F(Engines, LoadByNameAndUnknownScenesGiveClearErrorsNotCrashes) {
    engine.requestLoad("C");
    step();
    EXPECT_EQ(scene().name(), "C");
    engine.requestLoad(7);
    step();
    EXPECT_EQ(scene().name(), "C");
    EXPECT_NE(engine.lastLoadError().find("no scene with build index 7"), std::string::npos);
    engine.requestLoad("Nowhere");
    step();
    EXPECT_NE(engine.lastLoadError().find("no scene named \"Nowhere\""), std::string::npos);
    write("b.json", "{ broken");
    EXPECT_FALSE(engine.loadSceneNow(1));
    EXPECT_EQ(scene().name(), "C");
    EXPECT_NE(engine.lastLoadError().find("b.json"), std::string::npos);
}

TEST_F(Engines, ALoadThatFailsDuringPlayIsHeldForTheErrorScreenUntilALoadSucceeds) {
    ASSERT_TRUE(engine.loadSceneNow(0));
    write("b.json", "{ broken");
    engine.requestLoad(1);
    step();
    EXPECT_EQ(scene().name(), "A");
    EXPECT_NE(engine.loadFailure().find("b.json"), std::string::npos) << engine.loadFailure();
    // The failure outlasts the frame it happened in, as an error screen has to keep showing it.
    step(3);
    EXPECT_FALSE(engine.loadFailure().empty());
    // The error screen's way back: a load that works clears it.
    engine.requestLoad("C");
    step();
    EXPECT_EQ(scene().name(), "C");
    EXPECT_TRUE(engine.loadFailure().empty());
    // b.json is still broken, so this request fails again and gives dismissLoadFailure something
    // to clear.
    engine.requestLoad(1);
    step();
    ASSERT_FALSE(engine.loadFailure().empty());
    engine.dismissLoadFailure();
    EXPECT_TRUE(engine.loadFailure().empty());
    // A load asked for at once (the first scene, tests) reports through its result instead.
    EXPECT_FALSE(engine.loadSceneNow(1));
    EXPECT_TRUE(engine.loadFailure().empty());
}

TEST_F(Engines, RegistrationReadAfterItsSceneIsGoneKeepsItsValue) {
    ASSERT_TRUE(engine.loadSceneNow(0));
    // A weak pointer does not keep scene A alive, so expired() shows whether something else does.
    // Scene B has no Keeper, so A's stays registered and its 11 can still be read; C's Keeper then
    // takes the registration over in awake, A is freed and the value read is 9.
    std::weak_ptr<Scene> first = engine.sceneRef();
    Keeper::Instance.get()->value = 11;  // changed while playing, as a slider would be
    ASSERT_TRUE(engine.loadSceneNow(1));
    step(10);
    ASSERT_FALSE(first.expired());  // the registration keeps the old scene's values alive
    EXPECT_FALSE(first.lock()->running());
    EXPECT_EQ(Keeper::Instance.get()->value, 11);
    // get() still answers for a scene that has ended; live() is what tells the two cases apart.
    EXPECT_FALSE(Keeper::Instance.live());
    ASSERT_TRUE(engine.loadSceneNow(2));
    EXPECT_TRUE(first.expired());  // the next registration of the class let it go
    EXPECT_EQ(Keeper::Instance.get()->value, 9);
}

TEST_F(Engines, EmptyRegistrationSaysSoInsteadOfCrashing) {
    auto& s = newScene();
    auto& p = s.createObject("asker").addComponent<ProbeA>();
    begin();
    // Null comes back along with the warning, so a caller has to test the result before using it.
    EXPECT_EQ(Keeper::Instance.require(p, "Keeper"), nullptr);
    EXPECT_TRUE(engine.warnings().contains("asker: ProbeA: missing registration Keeper"));
}

TEST_F(Engines, TwentyAdditionsOfFivePercentFillTheBarExactly) {
    auto& s = newScene();
    auto& bar = s.createObject("Fillbar").addComponent<Image>();
    begin();
    bar.setFillAmount(0);
    // 0.05 has no exact float value, so repeated additions need not arrive at exactly 1. After
    // nineteen the bar must still be below full, at about 0.95, and after the twentieth it must
    // equal 1.f with no tolerance. Values past either end are held at 1 and 0.
    for (int i = 0; i < 19; ++i) bar.setFillAmount(bar.fillAmount() + 0.05f);
    EXPECT_LT(bar.fillAmount(), 1.f);
    bar.setFillAmount(bar.fillAmount() + 0.05f);
    EXPECT_EQ(bar.fillAmount(), 1.f);
    bar.setFillAmount(bar.fillAmount() + 0.05f);
    EXPECT_EQ(bar.fillAmount(), 1.f);
    bar.setFillAmount(-0.5f);
    EXPECT_EQ(bar.fillAmount(), 0.f);
}

TEST_F(Engines, ButtonClickCallsItsBoundOperationOnlyWhenUsable) {
    loadText(R"({"objects": [
        {"name": "Target", "components": [{"type": "ProbeA", "label": "t"}]},
        {"name": "Go", "components": [{"type": "Button",
            "onClick": {"object": "Target", "op": "ping"}}]}]})");
    step();
    auto& b = component<Button>("Go");
    EXPECT_TRUE(b.click());
    b.interactable = false;
    EXPECT_FALSE(b.click());
    // Usable again, so that the inactive object alone is the reason the next click is refused.
    b.interactable = true;
    object("Go").setActive(false);
    EXPECT_FALSE(b.click());
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "t:ping@1"), 1);
}

TEST_F(Engines, AnimatorPlaysNamedStatesPosesTracksAndFiresEvents) {
    loadText(R"({"objects": [
        {"name": "Gate", "components": [
            {"type": "ProbeA", "label": "gate"},
            {"type": "Animator", "defaultState": "open", "states": {
                "open": {"length": 1, "tracks": [{"target": "Leaf",
                    "position": [[0, 0, 0, 0], [1, 2, 0, 0]]}],
                    "events": [{"time": 0.5, "op": "ping"}]},
                "shut": {"length": 1, "tracks": [{"target": "Leaf",
                    "position": [[0, 2, 0, 0], [1, 0, 0, 0]]}]}}}],
         "children": [{"name": "Leaf"}]}]})");
    auto& anim = component<Animator>("Gate");
    // Half a second is 30 frames of 1/60 s. A key is a time followed by x, y and z, so halfway
    // between x = 0 at time 0 and x = 2 at time 1 the leaf stands at 1, and the event at 0.5 fires
    // in frame 30.
    runFor(0.5);
    EXPECT_NEAR(object("Gate/Leaf").localPosition().x, 1.0f, 1e-4);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "gate:ping@30"), 1);
    runFor(1);
    EXPECT_NEAR(object("Gate/Leaf").localPosition().x, 2.0f, 1e-4);  // holds its last pose
    EXPECT_TRUE(anim.play("shut"));
    runFor(1);
    EXPECT_NEAR(object("Gate/Leaf").localPosition().x, 0.0f, 1e-4);
    // An unknown state is refused with a warning and the current state stays "shut".
    EXPECT_FALSE(anim.play("fly"));
    EXPECT_EQ(anim.currentState(), "shut");
    EXPECT_TRUE(engine.warnings().contains("Gate: Animator: missing animator state \"fly\""));
}

TEST_F(Engines, ErrorInAStepBecomesAWarningAndTheFrameGoesOn) {
    auto& s = newScene();
    auto& bad = s.createObject("bad").addComponent<ProbeA>();
    bad.label = "bad";
    // Thrown in every update. Since bad comes first in the scene, a line from good in frame 2
    // shows that neither that frame nor the one before was cut short.
    bad.onUpdate = [](auto&) { throw std::runtime_error("kaput"); };
    auto& good = s.createObject("good").addComponent<ProbeB>();
    good.label = "good";
    begin();
    step(2);
    EXPECT_TRUE(engine.warnings().contains("bad: ProbeA: update failed: kaput"));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "good:update@2"), 1);
}

TEST_F(Engines, RotateAroundTurnsPositionAndOrientation) {
    auto& s = newScene();
    GameObject& cam = s.createObject("cam");
    cam.setPosition({10, 2, 0});
    begin();
    // A quarter turn about the y axis takes (x, y, z) to (z, y, -x), so (10, 2, 0) goes to (0, 2,
    // -10).
    cam.rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_NEAR(cam.position().x, 0, 1e-4);
    EXPECT_NEAR(cam.position().y, 2, 1e-4);
    EXPECT_NEAR(cam.position().z, -10, 1e-4);
    EXPECT_NEAR(cam.forward().x, 1, 1e-4);  // it faced +z; a quarter turn left faces +x
}

TEST_F(Engines, WorldTransformsFollowTheParent) {
    auto& s = newScene();
    GameObject& parent = s.createObject("p");
    GameObject& child = s.createObject("c", &parent);
    parent.setPosition({5, 0, 0});
    parent.setRotation(quatFromEulerDegrees({0, 90, 0}));
    // The parent's turn takes the child's local +z to world +x, so the child stands at 5 + 1 = 6
    // on x.
    child.setLocalPosition({0, 0, 1});
    EXPECT_NEAR(child.position().x, 6, 1e-4);
    EXPECT_NEAR(child.position().z, 0, 1e-4);
    // A world position is converted through the parent; kept unconverted as the local one, it
    // would read back as (5, 0, 0).
    child.setPosition({0, 0, 0});
    EXPECT_NEAR(child.position().x, 0, 1e-4);
    EXPECT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(parent.child(3), nullptr);
    EXPECT_EQ(s.find("p/c"), &child);
    EXPECT_EQ(s.find("p/x"), nullptr);
}

// World poses are remembered between reads; every way of moving an object moves what it holds.
TEST_F(Engines, AGrandchildFollowsEveryWayItsGrandparentMoves) {
    const Quat quarter = quatFromEulerDegrees({0, 90, 0});  // +z turns to +x
    // position and forward are the world values expected of hand, the grandchild, once apply has
    // moved root.
    struct Case {
        const char* move;
        std::function<void(GameObject&)> apply;
        Vec3 position, forward;
    };
    // The hand starts at (0, 0, 1) + (1, 0, 0) = (1, 0, 1), facing +z. A quarter turn of root
    // takes that to (1, 0, -1), facing +x; a shift of root is simply added to it.
    const std::vector<Case> cases = {
        {"local position",
         [](GameObject& o) {
             o.setLocalPosition({5, 0, 0});
         },
         {6, 0, 1},
         {0, 0, 1}},
        {"world position",
         [](GameObject& o) {
             o.setPosition({0, 3, 0});
         },
         {1, 3, 1},
         {0, 0, 1}},
        {"world rotation", [&](GameObject& o) { o.setRotation(quarter); }, {1, 0, -1}, {1, 0, 0}},
        {"local rotation",
         [&](GameObject& o) { o.setLocalRotation(quarter); },
         {1, 0, -1},
         {1, 0, 0}},
        {"quiet pose",
         [&](GameObject& o) {
             o.setWorldPoseQuietly({2, 0, 0}, quarter);
         },
         {3, 0, -1},
         {1, 0, 0}},
        {"turn about a point",
         [](GameObject& o) {
             o.rotateAround({0, 0, 0}, {0, 1, 0}, 90);
         },
         {1, 0, -1},
         {1, 0, 0}},
        {"scale",
         [](GameObject& o) {
             // Scale stretches the offsets below root, so (1, 0, 1) becomes (2, 0, 2), while the
             // facing stays as it was.
             o.setLocalScale({2, 2, 2});
         },
         {2, 0, 2},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        auto& s = newScene();
        GameObject& root = s.createObject("root");
        GameObject& arm = s.createObject("arm", &root);
        GameObject& hand = s.createObject("hand", &arm);
        arm.setLocalPosition({0, 0, 1});
        hand.setLocalPosition({1, 0, 0});
        begin();
        // These reads before the move matter: they fill the remembered poses, so a move that
        // failed to renew the grandchild's would give (1, 0, 1) again below.
        EXPECT_NEAR(glm::length(hand.position() - Vec3(1, 0, 1)), 0, 1e-4);
        EXPECT_NEAR(glm::length(hand.forward() - Vec3(0, 0, 1)), 0, 1e-4);
        c.apply(root);
        EXPECT_NEAR(glm::length(hand.position() - c.position), 0, 1e-4)
            << hand.position().x << " " << hand.position().z;
        EXPECT_NEAR(glm::length(hand.forward() - c.forward), 0, 1e-4);
    }
}

}  // namespace
}  // namespace fw::test
