// Checks over the loaded gameplay scene that catch content a player would find misplaced: a
// field patch that fills a bar but lies off the drawn field, a cut-scene shot that films
// something other than what it is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "harvest/OntriggerTextureChange.h"
#include "platform/core/animator.h"
#include "platform/physics/collider.h"
#include "platform/render/field_surface.h"
#include "platform/render/mesh_names.h"
#include "platform/render/render_components.h"
#include "staging/FailPanel.h"
#include "staging/FailReason.h"
#include "support/gameplay_fixture.h"

namespace fw::test {
namespace {

struct Box {
    Vec3 lo{std::numeric_limits<float>::max()};
    Vec3 hi{std::numeric_limits<float>::lowest()};
    void add(Vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool empty() const { return lo.x > hi.x; }
    // The footprint on the ground, with a few centimetres of slack for rounding.
    bool holdsFootprint(const Box& b) const {
        constexpr float slack = 0.05f;
        return b.lo.x >= lo.x - slack && b.hi.x <= hi.x + slack && b.lo.z >= lo.z - slack &&
               b.hi.z <= hi.z + slack;
    }
};

std::string where(const Box& b) {
    auto v = [](Vec3 p) {
        return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")";
    };
    return v(b.lo) + " to " + v(b.hi);
}

// The unit cube of a primitive (or a box collider's size) through the object's world matrix.
void addCube(Box& box, const GameObject& o, Vec3 centre, Vec3 size) {
    const Mat4 m = o.worldMatrix();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        box.add(Vec3(m * Vec4(centre + corner * size, 1.f)));
    }
}

Box drawnBounds(const GameObject& root) {
    Box box;
    auto visit = [&](auto& self, const GameObject& o) -> void {
        if (o.getComponent<MeshRenderer>()) addCube(box, o, Vec3(0.f), Vec3(1.f));
        for (const GameObject* c : o.children()) self(self, *c);
    };
    visit(visit, root);
    return box;
}

Box triggerBounds(const GameObject& o) {
    Box box;
    if (const auto* c = o.getComponent<BoxCollider>()) addCube(box, o, c->center, c->size);
    return box;
}

void descendants(GameObject& root, std::vector<GameObject*>& out) {
    for (GameObject* c : root.children()) {
        out.push_back(c);
        descendants(*c, out);
    }
}

class SceneContent : public GameplayFixture {
  protected:
    void SetUp() override { openLevel(1, 0); }
};

// A bar fills only from patches a player can see and reach: each lies on the level's drawn
// field and inside its work zone, where the job is under way.
TEST_F(SceneContent, EveryPatchThatFillsABarLiesOnTheDrawnFieldAndInTheWorkZone) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameObject& root = object("Levels/Level" + std::to_string(level));
        std::vector<GameObject*> all;
        descendants(root, all);
        std::vector<GameObject*> patches, zones;
        for (GameObject* o : all) {
            if (o->compareTag("land") || o->getComponent<OntriggerTextureChange>())
                patches.push_back(o);
            if (o->compareTag("effecton")) zones.push_back(o);
        }
        if (patches.empty()) continue;
        const Box field = drawnBounds(object(root.path() + "/Field"));
        ASSERT_EQ(zones.size(), 1u) << "one work zone per field";
        const Box zone = triggerBounds(*zones[0]);
        for (GameObject* p : patches) {
            const Box b = triggerBounds(*p);
            EXPECT_TRUE(field.holdsFootprint(b))
                << p->path() << " at " << where(b) << " lies off the field " << where(field);
            EXPECT_TRUE(zone.holdsFootprint(b))
                << p->path() << " at " << where(b) << " lies outside the work zone " << where(zone);
        }
    }
}

// What shows a field's work stands on its counted patches: level 2's surface fills in each patch
// that fills its bar, and each of level 3's grass tiles has the trigger of one such patch, so it
// shows in the frame that patch counts.
TEST_F(SceneContent, WhatShowsAFieldsProgressCoversExactlyThePatchesThatFillItsBar) {
    auto ofTag = [&](int level, const char* tag) {
        std::vector<GameObject*> all, tagged;
        descendants(object("Levels/Level" + std::to_string(level)), all);
        for (GameObject* o : all)
            if (o->compareTag(tag)) tagged.push_back(o);
        return tagged;
    };
    const auto ploughed = ofTag(2, "land");
    const auto& surface = component<FieldSurface>("Levels/Level2/Field");
    EXPECT_EQ(std::set<GameObject*>(surface.patches.begin(), surface.patches.end()),
              std::set<GameObject*>(ploughed.begin(), ploughed.end()));

    const auto sown = ofTag(3, "land"), tiles = ofTag(3, "grassgrow");
    ASSERT_EQ(tiles.size(), sown.size());
    for (GameObject* t : tiles) {
        const Box b = triggerBounds(*t);
        const auto same = [&](GameObject* p) {
            const Box q = triggerBounds(*p);
            return q.holdsFootprint(b) && b.holdsFootprint(q);
        };
        EXPECT_EQ(std::count_if(sown.begin(), sown.end(), same), 1)
            << t->path() << " at " << where(b) << " is not over one field patch";
    }
}

// How long each shot stays on screen once a sequence switches it on (seconds of game time).
struct Shot {
    const char* path;
    double live;
};

const Shot kShots[] = {
    {"StartScenes/StartScenes0", 2.7},
    {"StartScenes/StartScenes1", 11.2},
    {"StartScenes/StartScenes2", 3.7},
    {"StartScenes/StartScenes3", 4.5},
    {"StartScenes/StartScenes4", 4.5},
    {"MidScenes/MidScenes0", 8},
    {"MidScenes/MidScenes1", 5},
    {"MidScenes/MidScenes2", 5},
    {"MidScenes/MidScenes3", 5},
    {"MidScenes/MidScenes4", 5},
    {"MidScenes/MidScenes5", 5},
    {"MidScenes/MidScenes6", 5},
    {"EndScenes/EndScenes1", 4},
    {"EndScenes/EndScenes2", 15},
    {"EndScenes/EndScenes3", 9},
    {"EndScenes/EndScenes4", 5},
    {"EndScenes/EndScenes5", 17.5},
    {"EndScenes/EndScenes6", 17.5},
    {"EndScenes/EndScenes7", 17.5},
    {"EndScenes/EndScenes8", 17.5},
    {"TracktorSlideScene/TracktorSlideScene0", 5},
    {"TracktorSlideScene/TracktorSlideScene1", 5},
    {"TracktorSlideScene/TracktorSlideScene2", 5},
    {"TracktorSlideScene/TracktorSlideScene3", 5},
    {"L3Oblects/L3Oblects0", 5},
    {"L3Oblects/L3Oblects5", 2},
    {"L3Oblects/L3Oblects6", 2},
};

// Where a world point lands on a 16:9 screen, in -1..1 both ways; false when behind the camera.
bool onScreen(const Camera& cam, Vec3 p) {
    const GameObject& o = cam.object();
    const Quat r = o.rotation();
    const Mat4 view =
        glm::lookAtLH(o.position(), o.position() + r * Vec3(0, 0, 1), r * Vec3(0, 1, 0));
    const Mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), 16.f / 9.f,
                                            cam.nearPlane, cam.farPlane);
    const Vec4 c = proj * view * Vec4(p, 1.f);
    if (c.w <= cam.nearPlane) return false;
    return std::abs(c.x / c.w) <= 1.f && std::abs(c.y / c.w) <= 1.f;
}

// The first corner of the subject's drawn bounds that falls off the screen, or -1.
int cornerOffScreen(const Camera& cam, const Box& box) {
    for (int i = 0; i < 8; ++i) {
        const Vec3 p(i & 1 ? box.hi.x : box.lo.x, i & 2 ? box.hi.y : box.lo.y,
                     i & 4 ? box.hi.z : box.lo.z);
        if (!onScreen(cam, p)) return i;
    }
    return -1;
}

Box subjectBounds(const ShotSubject& named) {
    Box box = drawnBounds(*named.subject);
    if (named.standsAt && !box.empty()) {
        const Vec3 by = named.standsAt->position() - named.subject->position();
        box.lo += by;
        box.hi += by;
    }
    return box;
}

// Each shot says what it is about, and films all of it from the first frame to the last.
TEST_F(SceneContent, EveryShotKeepsItsSubjectInView) {
    constexpr double dt = 0.25;
    for (const Shot& s : kShots) {
        SCOPED_TRACE(s.path);
        GameObject& shot = object(s.path);
        const auto* named = shot.getComponent<ShotSubject>();
        const auto* cam = shot.getComponentInChildren<Camera>();
        if (!named || !named->subject || !cam) {
            ADD_FAILURE() << "the shot names no subject or has no camera";
            continue;
        }
        // A subject that moves by itself (a train) starts with its shot.
        auto* moving = named->subject->getComponentInParent<Animator>();
        const bool wasMoving = moving && moving->object().activeSelf();
        if (moving) {
            moving->object().setActive(true);
            moving->play(moving->defaultState);
        }
        shot.setActive(true);
        auto* anim = shot.getComponent<Animator>();
        if (anim) anim->play(anim->defaultState);
        for (double t = 0; t <= s.live + 1e-6; t += dt) {
            const Box box = subjectBounds(*named);
            const int off = box.empty() ? 0 : cornerOffScreen(*cam, box);
            if (off >= 0) {
                ADD_FAILURE() << named->subject->path() << " leaves the view at " << t
                              << " s (corner " << off << ")";
                break;
            }
            if (anim) anim->advance(float(dt));
            if (moving) moving->advance(float(dt));
        }
        shot.setActive(false);
        if (moving) moving->object().setActive(wasMoving);
    }
}

const Camera* drawingCamera(const Scene& scene) {
    const Camera* best = nullptr;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const Camera* c : o->getComponents<Camera>())
            if (c->isLive() && (!best || c->priority > best->priority)) best = c;
    }
    return best;
}

// Played as in the showroom: from 0.5 s to 5.5 s after the panel's button the slide of the
// chosen tractor is what the screen shows, and its subject is drawn in it.
TEST_F(SceneContent, PresentationSlideShowsTheChosenTractorOnDisplay) {
    for (int vehicle = 0; vehicle < 4; ++vehicle) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        openLevel(1, vehicle);
        runFor(18);
        controller().driveORpanelOff();
        const std::string slide = "TracktorSlideScene/TracktorSlideScene" + std::to_string(vehicle);
        const auto& named = component<ShotSubject>(slide);
        ASSERT_TRUE(named.subject);
        runFor(0.5 + kFrame);
        for (int i = 0; i < 20; ++i, runFor(0.25)) {
            ASSERT_TRUE(live(slide));
            EXPECT_TRUE(named.subject->activeInHierarchy()) << "not drawn at frame " << i;
            const Camera* cam = drawingCamera(scene());
            ASSERT_TRUE(cam && cam->object().path().rfind(slide, 0) == 0);
            EXPECT_EQ(cornerOffScreen(*cam, subjectBounds(named)), -1) << "at frame " << i;
        }
    }
}

// Each tractor, and its model on the presentation slide, is drawn with its own shapes: the
// mesh names that scene data gives its parts are among those the renderer makes.
TEST_F(SceneContent, EachTractorIsDrawnWithItsOwnMeshes) {
    openLevel(1, 0);
    const std::pair<const char*, const char*> parts[] = {{"Body", ""},
                                                         {"Hood", "_hood"},
                                                         {"Cabin", "_glass"},
                                                         {"Roof", "_roof"},
                                                         {"Exhaust", "_exhaust"},
                                                         {"WheelRearLeft", "_rear"},
                                                         {"WheelRearRight", "_rear"},
                                                         {"WheelFrontLeft", "_front"},
                                                         {"WheelFrontRight", "_front"}};
    for (int k = 1; k <= 4; ++k) {
        const std::string tractor = "Tractors/Tractor" + std::to_string(k) + "/";
        const std::string model =
            "TracktorSlideScene/TracktorSlideScene" + std::to_string(k - 1) + "/OnDisplay/";
        const std::string mesh = "tractor" + std::to_string(k);
        for (const auto& [part, suffix] : parts) {
            SCOPED_TRACE(tractor + part);
            const auto& r = component<MeshRenderer>(tractor + part);
            EXPECT_EQ(meshName(r.mesh), mesh + suffix);
        }
        for (const auto& [part, suffix] : {std::pair{"Body", ""},
                                           {"Hood", "_hood"},
                                           {"Cabin", "_glass"},
                                           {"Roof", "_roof"},
                                           {"WheelRear0", "_rear"},
                                           {"WheelFront1", "_front"}}) {
            SCOPED_TRACE(model + part);
            EXPECT_EQ(meshName(component<MeshRenderer>(model + part).mesh), mesh + suffix);
        }
    }
}

// The driving screen's goal line names the next goal, and the one after once it is reached.
TEST_F(SceneContent, GoalLineNamesTheNextGoalAndMovesOnWhenItIsReached) {
    struct Case {
        int level;
        const char* first;
        const char* reached;  // what reaching the first goal switches, as the level's script does
        bool on;
        const char* then;
    };
    const Case cases[] = {
        {3, "Sow the field: drive over all of it until the bar is full", "Levels/Level3/L4Finish",
         true, "The field is sown: drive to the green finish flag"},
        {5, "Low on fuel: drive to the pump under the violet light", "Levels/Level5/L5Finish", true,
         "Fuel is full: drive to the green finish flag"},
        {9, "Drive onto the green pad by the harvester", "Levels/Level9/Unload", false, ""},
        {10, "Drive to the station under the violet light", "Levels/Level10/Station", false,
         "Take the trolley out to the sheep at the green finish flag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        openLevel(c.level, 2);
        runFor(11);  // past every opening
        EXPECT_EQ(text("VehicleCanvas/GoalLine"), c.first);
        object(c.reached).setActive(c.on);
        step();
        EXPECT_EQ(text("VehicleCanvas/GoalLine"), c.then);
    }
}

// Scene events call the operations that exist to be called by them, each from the moment of
// a sequence where it belongs; `load` has no such moment (a second opening would switch the
// driving rig off again in levels 3, 9 and 10).
TEST_F(SceneContent, SceneEventsCallTheOperationsBoundToThem) {
    std::map<std::string, std::set<std::string>> callers;
    for (const auto& o : scene().objects())
        for (const Animator* a : o->getComponents<Animator>())
            for (const AnimationState& st : a->states)
                for (const AnimationEvent& e : st.events)
                    if (e.call.valid()) callers[e.call.op->name].insert(o->path());
    const std::map<std::string, std::set<std::string>> expected = {
        {"trainsound", {"StartScenes/StartScenes1/Cue"}},
        {"playl4", {"MidScenes/MidScenes1/Cue"}},
        {"harvestON", {"Levels/Level7/L7finish/Cue"}},
        {"WaitAndPipeaimOff", {"HarvesyBody/cropThroughPipe/cropthrougEffect"}},
        {"MIDcutScene", {"Levels/Level1/AimT/Cue"}},
    };
    for (const auto& [op, from] : expected) EXPECT_EQ(callers[op], from) << op;
    EXPECT_EQ(callers.count("load"), 0u);
}

// Level 7: as its finish comes up the harvester is handed over (the director's routine runs).
TEST_F(SceneContent, Level7FinishCallsTheHarvesterHandOver) {
    openLevel(7, 0);
    runFor(11);
    object("VehicleControls").setActive(false);
    object("VehicleCamera").setActive(false);
    object("Levels/Level7/L7finish").setActive(true);
    step();
    EXPECT_TRUE(live("VehicleCamera"));
    EXPECT_FALSE(live("Tractors/Tractor1"));
    EXPECT_FALSE(live("VehicleControls"));
    runFor(0.1 + kFrame);
    EXPECT_TRUE(live("VehicleControls"));
}

// Level 9: the grain pipe swings back 9 s after its stream starts, by its own scene event too.
TEST_F(SceneContent, Level9GrainStreamSwingsThePipeBackAfterNineSeconds) {
    openLevel(9, 3);
    step();
    object("HarvesyBody/cropThroughPipe/cropthrougEffect").setActive(true);
    auto& pipe = component<Animator>("HarvesyBody/cropThroughPipe");
    runFor(8.9);
    EXPECT_NE(pipe.currentState(), "harvestCropThroughOff");
    runFor(0.2);
    EXPECT_EQ(pipe.currentState(), "harvestCropThroughOff");
}

// Every tag the scripts react to sits on a live object of a level a player plays through, where
// the one it is meant for can reach it.
TEST_F(SceneContent, EveryTagTheScriptsReactToSitsInALevel) {
    const std::pair<const char*, int> tags[] = {
        {"EndGame", 2},
        {"Finish", 1},
        {"arrows", 2},
        {"vfx", 1},
        {"vfx", 2},
        {"BikeParticles", 1},
        {"ShowGate", 1},
        {"DriveTrackTor", 1},
        {"VehicleSelectionPanel", 1},
        {"pickSprayMachine", 4},
        {"effecton", 2},
        {"land", 2},
        {"grassgrow", 3},
        {"Gate", 1},
        {"Gate1", 1},
        {"Pudina", 1},
        {"AimT", 1},
        {"BikeToTCP", 1},
        {"Wheat", 8},
        {"DropStoreThings", 4},
        {"petrolpump", 5},
        {"petrolpump", 9},
        {"StoreGate", 3},
    };
    for (const auto& [tag, level] : tags) {
        SCOPED_TRACE(std::string(tag) + " in level " + std::to_string(level));
        std::vector<GameObject*> all;
        descendants(object("Levels/Level" + std::to_string(level)), all);
        std::vector<GameObject*> live;
        for (GameObject* o : all)
            if (o->compareTag(tag) && o->activeSelf() && o->getComponent<Collider>())
                live.push_back(o);
        EXPECT_FALSE(live.empty());
        // The tractor's effect marker plays its own particles when reached.
        if (std::string(tag) == "vfx" && level == 2) {
            for (GameObject* o : live) EXPECT_TRUE(o->getComponent<ParticleSystem>()) << o->path();
        }
    }
}

// Whatever can fail a level says why on the panel it shows: every fail zone carries a reason,
// and every fail panel a line to say it in.
TEST_F(SceneContent, EveryFailZoneCarriesTheReasonItsPanelShows) {
    int zones = 0;
    for (const auto& o : scene().objects()) {
        if (o->compareTag("EndGame")) {
            ++zones;
            const auto* why = o->getComponent<FailReason>();
            EXPECT_TRUE(why && !why->text.empty()) << o->path();
        }
    }
    EXPECT_GE(zones, 10);  // a pond in every level
    for (const char* panel : {"OutcomeCanvas/failPanel", "TpcCanvas/failPanel"}) {
        const auto* p = object(panel).getComponent<FailPanel>();
        EXPECT_TRUE(p && p->Reason) << panel;
    }
}

// Level 1: the figure that stops the bike brings the middle scene with it.
TEST_F(SceneContent, Level1StopFigureCallsTheMiddleScene) {
    openLevel(1, 0);
    runFor(26);  // riding
    ASSERT_TRUE(live("bikeControlsss"));
    object("Levels/Level1/AimT").setActive(true);
    step();
    EXPECT_FALSE(live("bikeControlsss"));
    runFor(0.1);
    EXPECT_TRUE(live("MidScenes/MidScenes0"));
}

}  // namespace
}  // namespace fw::test
