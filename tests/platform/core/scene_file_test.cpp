/*
 * Feeds scene descriptions in JSON to the loader and checks both outcomes: the objects, references
 * and bindings a good description builds, and the fault texts a bad one gives. Three small
 * component classes, registered by the fixture under their JSON type names, give the loader fields
 * and operations to fill. Text cases go through the fixture's load(), cases about includes and
 * rereading write files to a temporary folder first. The string helpers wrap a fragment in a valid
 * scene, so that the fragment is what the loader objects to. Results are read through ok(), scene
 * and errors, and scene may be used only once ok() holds.
 */
#include "platform/core/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/animation.h"
#include "platform/core/binding.h"
#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "support/temp_dir.h"

namespace fw {
namespace {

// Target for script references and bindings. Its three operations cover the argument kinds the
// cases use (none, an integer, a text), and each leaves a trace in a member, so a test can tell
// which instance was called and with what.
class LoaderScript : public Script {
  public:
    int hp = 0;
    int pings = 0;
    // The start values of lastInt and lastText differ from what the scenes pass (7, "early",
    // "late"), so a call that did not arrive can't look like one that did.
    int lastInt = -1;
    std::string lastText = "-";

    void Ping() { ++pings; }
    void SetInt(int v) { lastInt = v; }
    void Say(const std::string& s) { lastText = s; }

    static void describe(Describer<LoaderScript>& d) {
        // The quoted names are what the JSON must use. The tests expect "Jump" to be refused as an
        // operation because it is not listed here, so a new member stays out of reach of scene
        // files until it is added.
        d.field("hp", &LoaderScript::hp)
            .op("Ping", &LoaderScript::Ping)
            .op("SetInt", &LoaderScript::SetInt)
            .op("Say", &LoaderScript::Say);
    }
};

// Also has "Ping", so a binding can pick between the two by class.
class LoaderOther : public Script {
  public:
    // Counted apart from LoaderScript's pings: when a binding gives only the operation "Ping",
    // comparing the two counters shows which class the loader chose.
    int pings = 0;
    void Ping() { ++pings; }
    static void describe(Describer<LoaderOther>& d) { d.op("Ping", &LoaderOther::Ping); }
};

// Has a field for each kind of value the cases convert: numbers, flag, text, vectors, references,
// lists, a binding and animation states. It derives from Component and not from Script, so an
// object that carries only this one counts as having no script.
class LoaderThing : public Component {
  public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    Vec2 size{0.f};
    Vec3 offset{0.f};
    Vec4 tint{0.f};
    GameObject* target = nullptr;
    LoaderScript* script = nullptr;
    // Declared as the base class, so any script on the named object will do. With several on it,
    // the first in component order is taken, unlike the field above, which asks for one class.
    Script* anyScript = nullptr;
    Material* material = nullptr;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> words;
    std::vector<GameObject*> items;
    // References to this same class: a list element names an object by its path, and the loader
    // has to find the LoaderThing on it. A null element is allowed and stays in the list as a null
    // pointer.
    std::vector<LoaderThing*> things;
    Binding onClick;
    // In JSON this is an object keyed by state name, as in "clips": {"Open": {...}}, not an array;
    // the key becomes the state's name. An array here is one of the malformed cases.
    std::vector<AnimationState> clips;

    static void describe(Describer<LoaderThing>& d) {
        // Fault texts quote these names behind the class name, as in "LoaderThing.count", so
        // renaming a field here means changing the scenes and the expected faults as well.
        d.field("count", &LoaderThing::count)
            .field("speed", &LoaderThing::speed)
            .field("on", &LoaderThing::on)
            .field("label", &LoaderThing::label)
            .field("size", &LoaderThing::size)
            .field("offset", &LoaderThing::offset)
            .field("tint", &LoaderThing::tint)
            .field("target", &LoaderThing::target)
            .field("script", &LoaderThing::script)
            .field("anyScript", &LoaderThing::anyScript)
            .field("material", &LoaderThing::material)
            .field("ints", &LoaderThing::ints)
            .field("floats", &LoaderThing::floats)
            .field("words", &LoaderThing::words)
            .field("items", &LoaderThing::items)
            .field("things", &LoaderThing::things)
            .field("onClick", &LoaderThing::onClick)
            .field("clips", &LoaderThing::clips);
    }
};

// Compares by component with a small tolerance, since positions from repeats and directions from
// rotations go through float arithmetic. The label goes into the failure text, because the
// reported place is in this helper and not at the caller.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Puts the fault list into assertion output, so that a load that fails unexpectedly says why.
std::string joined(const SceneLoadResult& r) {
    return r.message();
}

// GoogleTest constructs the fixture anew for each test, so each starts with a fresh engine and
// with no scene file known to it. The class registry, by contrast, is global and shared by the
// whole process.
class SceneFileTest : public ::testing::Test {
  protected:
    SceneFileTest() : engine(EngineOptions{{}, false, false}) {
        // Component types are looked up by name while a scene loads, so the classes must be
        // registered before the first load. The constructor runs once per test, which means the
        // same three names are added again and again.
        auto& r = ClassRegistry::global();
        r.add<LoaderScript>("LoaderScript");
        r.add<LoaderOther>("LoaderOther");
        r.add<LoaderThing>("LoaderThing");
    }

    // "case.json" is only a label here: no such file is read, but faults begin with it. "case" and
    // 3 become the scene's name and build index. The folder is where includes are looked up, and
    // only the include tests pass one.
    SceneLoadResult load(const std::string& text, const std::filesystem::path& dir = {}) {
        return loadSceneText(engine, text, "case.json", "case", 3, dir);
    }

    // Returns a reference so that lookups can be chained in expectations. A wrong path throws with
    // the path in the message, which GoogleTest reports as a failure of that test, instead of a
    // null pointer being followed.
    GameObject& at(Scene& s, const std::string& path) {
        GameObject* o = s.find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    // Load results are locals of the test bodies, so the scenes they hold are destroyed before
    // this engine is.
    Engine engine;
};

using test::TempDir;  // a scratch folder for files that include each other

// One scene that uses the format's features together, so that they are also tried in combination.
// Several tests depend on its exact shape: Panel has LoaderOther before LoaderScript, two roots
// are called Dup, and the clip's keys and events are written out of time order. Reordering or
// renaming anything here changes expectations further down.
const char* kGoodScene = R"({
  "startOrder": ["LoaderOther", "LoaderScript"],
  "materials": {"soil": {"color": [0.5, 0.25, 0.125], "texture": "furrows", "textureScale": [2, 3],
                         "look": "water"}},
  "prefabs": {
    "Cart": {"name": "Cart", "tag": "Vehicle",
             "components": [{"type": "LoaderThing", "count": 1, "speed": 2}],
             "children": [{"name": "Wheel", "position": [1, 0, 0]}, {"name": "Seat"}]},
    "BigCart": {"prefab": "Cart", "components": [{"type": "LoaderThing", "count": 10}]}
  },
  "objects": [
    {"name": "Canvas", "children": [
      {"name": "Panel", "active": false, "tag": "Menu",
       "components": [{"type": "LoaderOther"}, {"type": "LoaderScript", "hp": 5}],
       "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]},
      {"name": "Button", "components": [
        {"type": "LoaderThing", "enabled": false,
         "onClick": {"object": "Canvas/Panel", "op": "SetInt", "arg": 7}}]},
      {"name": "Other", "components": [
        {"type": "LoaderThing", "onClick": {"object": "Canvas/Panel", "op": "Ping"}}]},
      {"name": "Named", "components": [
        {"type": "LoaderThing",
         "onClick": {"object": "Canvas/Panel", "script": "LoaderScript", "op": "Ping"}}]}
    ]},
    {"name": "Arrow", "position": [0, 1, 0], "rotation": [0, 90, 0],
     "repeat": {"count": 3, "start": 1, "step": [2, 0, 0]}},
    {"name": "Cell", "repeat": {"count": [2, 2], "step": [[1, 0, 0], [0, 0, 1]]}},
    {"name": "Row{i}", "repeat": {"count": 2},
     "components": [{"type": "LoaderThing", "label": "row {i}", "target": "Cell{i}"}],
     "children": [{"name": "Seed{i}", "repeat": {"count": 2}},
                  {"name": "Tip", "components": [{"type": "LoaderThing", "label": "tip {i}"}]}]},
    {"prefab": "Cart", "name": "Cart1", "position": [5, 0, 0],
     "components": [{"type": "LoaderThing", "speed": 9}],
     "children": [{"name": "Wheel", "scale": [2, 2, 2]}, {"name": "Flag"}]},
    {"prefab": "BigCart", "name": "Cart2"},
    {"name": "Dup", "children": [{"name": "X"}]},
    {"name": "Dup", "children": [{"name": "X"}, {"name": "Y"}]},
    {"name": "Door", "components": [{"type": "LoaderScript"}, {"type": "LoaderThing",
      "clips": {"Open": {"length": 2, "loop": true,
        "tracks": [{"target": "Lid", "position": [[1, 0, 2, 0], [0, 0, 0, 0]],
                    "rotation": [[0, 0, 90, 0]]},
                   {"target": "", "scale": [[0.5, 1, 1, 1]]}],
        "events": [{"time": 1.5, "op": "Say", "arg": "late"},
                   {"time": 0.5, "op": "Say", "arg": "early"}]}}}],
     "children": [{"name": "Lid"}]},
    {"name": "Things", "components": [{"type": "LoaderThing",
      "count": -3, "speed": 4, "on": true, "label": "hi", "size": [4, 5], "offset": [1, 2, 3],
      "tint": [1, 0, 0], "target": "Dup/X", "script": "Canvas/Panel", "anyScript": "Canvas/Panel",
      "material": "soil", "ints": [1, 2], "floats": [0.5, 1], "words": ["a", "b"],
      "items": "Canvas/Panel/*", "things": ["Cart1", "Row0", null, "Canvas/Button"]}]},
    {"name": "Lists", "components": [{"type": "LoaderThing",
      "items": ["Dup/*", "Arrow2", null], "material": null, "target": null}]}
  ]
})";

// Walks through the built scene feature by feature. The load is asserted first, because the rest
// dereferences the scene.
TEST_F(SceneFileTest, GoodFileBuildsTheObjectsFieldsAndBindings) {
    SceneLoadResult r = load(kGoodScene);
    ASSERT_TRUE(r.ok()) << joined(r);
    Scene& s = *r.scene;
    EXPECT_EQ(s.name(), "case");
    EXPECT_EQ(s.buildIndex(), 3);
    EXPECT_EQ(s.startOrder(), (std::vector<std::string>{"LoaderOther", "LoaderScript"}));

    // Roots in file order, copies in place of their definition.
    std::vector<std::string> roots;
    // Collects the top level only. The place in this list matters later: Canvas is 0, three
    // Arrows, four Cells, two Rows and two Carts follow, which puts the first Dup at index 12.
    for (GameObject* o : s.roots()) roots.push_back(o->name());
    // A name without "{i}" gets the copy's index appended, so Arrow with start 1 gives Arrow1 to
    // Arrow3. Row{i} has the index put in place of the mark, and without a start it counts from 0.
    EXPECT_EQ(roots, (std::vector<std::string>{"Canvas", "Arrow1", "Arrow2", "Arrow3", "Cell0",
                                               "Cell1", "Cell2", "Cell3", "Row0", "Row1", "Cart1",
                                               "Cart2", "Dup", "Dup", "Door", "Things", "Lists"}));

    GameObject& panel = at(s, "Canvas/Panel");
    EXPECT_FALSE(panel.activeSelf());
    // Panel is inactive, but its children keep their own flag: activeSelf() tells an object's own
    // setting, not whether its parents are active.
    EXPECT_TRUE(at(s, "Canvas/Panel/A").activeSelf());
    EXPECT_EQ(panel.tag(), "Menu");
    EXPECT_EQ(at(s, "Canvas").tag(), "Untagged");
    EXPECT_EQ(panel.getComponent<LoaderScript>()->hp, 5);

    // Repeats: offset by the step from the definition's own place, index from "start".
    expectNear(at(s, "Arrow1").localPosition(), {0, 1, 0}, "Arrow1");
    // Arrow3 is the third copy, so it has moved two steps of [2, 0, 0] from [0, 1, 0]: x = 0 + 2 *
    // 2 = 4, and y stays 1.
    expectNear(at(s, "Arrow3").localPosition(), {4, 1, 0}, "Arrow3");
    // Rotations are given in degrees as [x, y, z]. 90 about y turns the forward direction from +z
    // to +x, and a repeat copies the rotation unchanged.
    expectNear(at(s, "Arrow2").forward(), {1, 0, 0}, "a quarter turn of yaw");
    expectNear(at(s, "Cell1").localPosition(), {1, 0, 0}, "Cell1");
    // In a grid the first count runs fastest: index 1 is one step along x, index 2 starts the
    // second row at z = 1, and index 3 has both steps.
    expectNear(at(s, "Cell2").localPosition(), {0, 0, 1}, "Cell2");
    expectNear(at(s, "Cell3").localPosition(), {1, 0, 1}, "Cell3");

    // "{i}" everywhere in the copy; a nested repeat counts on its own.
    auto& row1 = *at(s, "Row1").getComponent<LoaderThing>();
    EXPECT_EQ(row1.label, "row 1");
    // The mark was replaced in the reference before the path was looked up, so row 1 points at
    // Cell1. The row's own index is used, not the position in the file.
    EXPECT_EQ(row1.target, &at(s, "Cell1"));
    // Both rows hold Seed0 and Seed1: inside the nested repeat "{i}" is the seed's index. Had the
    // row's index won, Row1 would have two children of the same name.
    EXPECT_TRUE(s.find("Row1/Seed0") && s.find("Row1/Seed1") && s.find("Row0/Seed1"));
    // Tip has no repeat of its own, so the mark in its label takes the index of the row around it.
    EXPECT_EQ(at(s, "Row1/Tip").getComponent<LoaderThing>()->label, "tip 1");

    // Prefab merge: instance keys over the prefab's, components by type, children by name.
    GameObject& cart = at(s, "Cart1");
    EXPECT_EQ(cart.tag(), "Vehicle");
    expectNear(cart.localPosition(), {5, 0, 0}, "Cart1");
    auto carts = cart.getComponents<LoaderThing>();
    // The instance's LoaderThing was merged into the prefab's and not added as a second one. Only
    // the keys it names change: speed goes from 2 to 9, and count keeps the prefab's 1.
    ASSERT_EQ(carts.size(), 1u);
    EXPECT_EQ(carts[0]->count, 1);
    EXPECT_EQ(carts[0]->speed, 9.f);
    std::vector<std::string> parts;
    for (GameObject* c : cart.children()) parts.push_back(c->name());
    // The prefab's children come first in their own order. Wheel matches by name and is merged in
    // place, while Flag has no match and goes to the end.
    EXPECT_EQ(parts, (std::vector<std::string>{"Wheel", "Seat", "Flag"}));
    expectNear(at(s, "Cart1/Wheel").localPosition(), {1, 0, 0}, "prefab's wheel position");
    expectNear(at(s, "Cart1/Wheel").localScale(), {2, 2, 2}, "instance's wheel scale");
    // BigCart builds on Cart, so values pass through two levels: count 10 comes from BigCart,
    // while speed 2 and the Seat child come from Cart.
    EXPECT_EQ(at(s, "Cart2").getComponent<LoaderThing>()->count, 10);
    EXPECT_EQ(at(s, "Cart2").getComponent<LoaderThing>()->speed, 2.f);
    EXPECT_TRUE(s.find("Cart2/Seat"));

    // Plain values and references.
    auto& t = *at(s, "Things").getComponent<LoaderThing>();
    EXPECT_EQ(t.count, -3);
    EXPECT_EQ(t.speed, 4.f);
    EXPECT_TRUE(t.on);
    EXPECT_EQ(t.label, "hi");
    EXPECT_EQ(t.size, Vec2(4, 5));
    EXPECT_EQ(t.offset, Vec3(1, 2, 3));
    // The scene gives three numbers for the tint; alpha is filled in as 1. The material colour
    // below gets the same treatment.
    EXPECT_EQ(t.tint, Vec4(1, 0, 0, 1));
    EXPECT_EQ(t.ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(t.floats, (std::vector<float>{0.5f, 1.f}));
    EXPECT_EQ(t.words, (std::vector<std::string>{"a", "b"}));
    // The second Dup also has a child X, so the path fits two objects. The expected one is fetched
    // by root index, not by path, so that the check doesn't rest on the lookup it is testing.
    EXPECT_EQ(t.target, s.roots()[12]->child(0)) << "the first Dup wins";
    EXPECT_EQ(t.script, panel.getComponent<LoaderScript>());
    EXPECT_EQ(t.anyScript, panel.getComponent<LoaderOther>()) << "the first script on Panel";
    ASSERT_NE(t.material, nullptr);
    // The field points at the scene's own material, so two components that name "soil" share one
    // object.
    EXPECT_EQ(t.material, s.findMaterial("soil"));
    EXPECT_EQ(t.material->texture, Texture::Furrows);
    // Exact comparison holds here because 0.5, 0.25 and 0.125 are exact in binary floating point.
    EXPECT_EQ(t.material->color, Vec4(0.5f, 0.25f, 0.125f, 1.f));
    EXPECT_EQ(t.material->textureScale, Vec2(2, 3));
    EXPECT_EQ(t.material->look, Look::Water);
    EXPECT_EQ(t.items, (std::vector<GameObject*>{&at(s, "Canvas/Panel/A"), &at(s, "Canvas/Panel/B"),
                                                 &at(s, "Canvas/Panel/C")}));
    ASSERT_EQ(t.things.size(), 4u);
    EXPECT_EQ(t.things[0], cart.getComponent<LoaderThing>());
    EXPECT_EQ(t.things[1], at(s, "Row0").getComponent<LoaderThing>());
    // A null element keeps its place, so later elements are not shifted: Canvas/Button is still at
    // index 3.
    EXPECT_EQ(t.things[2], nullptr);
    EXPECT_EQ(t.things[3], at(s, "Canvas/Button").getComponent<LoaderThing>());

    auto& lists = *at(s, "Lists").getComponent<LoaderThing>();
    EXPECT_EQ(lists.items,
              (std::vector<GameObject*>{s.roots()[12]->child(0), &at(s, "Arrow2"), nullptr}));
    EXPECT_EQ(lists.material, nullptr);

    // Bindings call the script they name, or the first script with the operation.
    auto& button = *at(s, "Canvas/Button").getComponent<LoaderThing>();
    // "enabled" is accepted on a component although describe() doesn't list it. The binding of
    // this disabled component still works when it is called directly.
    EXPECT_FALSE(button.enabled());
    auto& script = *panel.getComponent<LoaderScript>();
    auto& other = *panel.getComponent<LoaderOther>();
    ASSERT_TRUE(button.onClick.valid());
    button.onClick.call();
    // No script is named in this binding. LoaderOther comes first on Panel but has no SetInt, so
    // the search goes on to LoaderScript, and the bound argument 7 arrives there.
    EXPECT_EQ(script.lastInt, 7);
    at(s, "Canvas/Other").getComponent<LoaderThing>()->onClick.call();
    // Both scripts have Ping and the binding names neither, so the first on Panel, LoaderOther, is
    // called. The next check makes sure that LoaderScript wasn't called as well.
    EXPECT_EQ(other.pings, 1);
    EXPECT_EQ(script.pings, 0);
    at(s, "Canvas/Named").getComponent<LoaderThing>()->onClick.call();
    EXPECT_EQ(script.pings, 1);
}

// Looks at the data of the loaded animation state without playing it. The scene lists the later
// key and the later event first, so the checks on index 0 show that both lists are sorted by time.
TEST_F(SceneFileTest, AnimatorStatesKeepTargetsAndSortKeysAndEvents) {
    SceneLoadResult r = load(kGoodScene);
    ASSERT_TRUE(r.ok()) << joined(r);
    Scene& s = *r.scene;
    GameObject& door = at(s, "Door");
    auto& clips = door.getComponent<LoaderThing>()->clips;
    ASSERT_EQ(clips.size(), 1u);
    const AnimationState& open = clips[0];
    EXPECT_EQ(open.name, "Open");
    EXPECT_EQ(open.length, 2.f);
    EXPECT_TRUE(open.loop);
    ASSERT_EQ(open.tracks.size(), 2u);
    EXPECT_EQ(open.tracks[0].target, &at(s, "Door/Lid"));
    // An empty target means the object that carries the component, while "Lid" is looked up below
    // that object, not from the scene's roots.
    EXPECT_EQ(open.tracks[1].target, &door);
    ASSERT_EQ(open.tracks[0].position.size(), 2u);
    EXPECT_EQ(open.tracks[0].position[0].first, 0.f);
    // A key is written [t, x, y, z]. The one at t = 1 stood first in the file and is now second,
    // with its value (0, 2, 0) moved along with its time.
    EXPECT_EQ(open.tracks[0].position[1].second, Vec3(0, 2, 0));
    ASSERT_EQ(open.tracks[0].rotation.size(), 1u);
    // The key's angles are stored as a rotation, so it is checked by what it does to a vector: 90
    // degrees of yaw turns +z into +x.
    expectNear(open.tracks[0].rotation[0].second * Vec3(0, 0, 1), {1, 0, 0}, "yaw 90 key");

    ASSERT_EQ(open.events.size(), 2u);
    EXPECT_EQ(open.events[0].time, 0.5f);
    // The events name no object, so their operation is looked up on the Door itself. Calling them
    // by hand shows that each kept its own argument through the sorting.
    auto& script = *door.getComponent<LoaderScript>();
    open.events[0].call.call();
    EXPECT_EQ(script.lastText, "early");
    open.events[1].call.call();
    EXPECT_EQ(script.lastText, "late");
}

struct BadCase {
    const char* what;
    std::string json;
    // Compared as a substring, so a case may leave out the leading "case.json: " or cut the text
    // short where the rest of the wording doesn't matter.
    std::string fault;  // the one fault must contain this
};

// Objects the bad cases may point at.
std::string withObjects(const std::string& objects, const std::string& extra = "") {
    // S and B take indexes 0 and 1, so an object added by the caller is objects[2], which is how
    // faults refer to it when it has no usable name. S has a script and a child, B has no script.
    // The extra text is pasted in front of "objects" and must therefore end with a comma.
    return R"({)" + extra + R"("objects": [
      {"name": "S", "components": [{"type": "LoaderScript"}], "children": [{"name": "Kid"}]},
      {"name": "B", "components": [{"type": "LoaderThing"}]},
      )" + objects +
           "]}";
}
// The fields go behind "type" in a LoaderThing on an object A: one or more "key": value pairs,
// without a comma at the end.
std::string thing(const std::string& fields) {
    return withObjects(R"({"name": "A", "components": [{"type": "LoaderThing", )" + fields + "}]}");
}
// Takes the whole value of the state "Open". A also gets a LoaderScript, so events without an
// object have something to call, and a child Lid that tracks can aim at.
std::string clip(const std::string& state) {
    return withObjects(
        R"({"name": "A", "children": [{"name": "Lid"}], "components": [{"type": "LoaderScript"},
            {"type": "LoaderThing", "clips": {"Open": )" +
        state + "}}]}");
}
// The first loop opens the levels and the second closes them, so the text stays valid JSON at any
// depth. nested(2) gives an object n whose children hold one n with an empty children array. The
// depth limit quoted in the cases is 64.
std::string nested(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// Each case breaks one thing and must give exactly one fault. That also rules out follow-up
// faults: a component of an unknown type is reported itself, but references and bindings to its
// object add nothing.
TEST_F(SceneFileTest, EachMalformedFileGivesOneFaultNamingFileObjectAndField) {
    // Some numbers sit right at a limit. A name of 127 letters gets its index appended: copies 0
    // to 9 reach 128 and pass, copy 10 reaches 129 and fails, hence a count of 11. A repeat that
    // starts at 2147483647 has a valid first index, but its second no longer fits a 32-bit int. A
    // grid of 100000 by 100000 is 10^10 copies, more than a 32-bit product could hold.
    const std::vector<BadCase> cases = {
        {"syntax", R"({"objects": [})", "case.json: line 1, column 14: syntax error"},
        {"not an object", "[1, 2]", "case.json: expected a JSON object at the top"},
        {"top-level key", R"({"objets": []})", R"(case.json: unknown key "objets")"},
        {"objects not array", R"({"objects": {}})", "case.json: objects: expected an array"},
        {"object key", withObjects(R"({"name": "A", "positon": [0, 0, 0]})"),
         R"(case.json: A: unknown key "positon")"},
        {"child key", withObjects(R"({"name": "A", "children": [{"name": "C", "colour": 1}]})"),
         R"(case.json: A/C: unknown key "colour")"},
        {"position length", withObjects(R"({"name": "A", "position": [0, 0]})"),
         "case.json: A: position: expected [x, y, z]"},
        {"active type", withObjects(R"({"name": "A", "active": 1})"),
         "case.json: A: active: expected a boolean"},
        {"children type", withObjects(R"({"name": "A", "children": {}})"),
         "case.json: A: children: expected an array"},
        {"child not object", withObjects(R"({"name": "A", "children": [3]})"),
         "case.json: A/children[0]: expected an object"},
        {"missing name", withObjects(R"({"tag": "x"})"), "case.json: objects[2]: missing name"},
        {"empty name", withObjects(R"({"name": ""})"), "case.json: objects[2]: empty name"},
        {"late copy's name too long",
         withObjects(R"({"name": ")" + std::string(127, 'n') + R"(", "repeat": {"count": 11}})"),
         "case.json: objects[2]: name longer than 128 characters"},
        {"slash in name", withObjects(R"({"name": "a/b"})"), R"(name "a/b" contains '/')"},
        {"component type", withObjects(R"({"name": "A", "components": [{"type": "Nope"}]})"),
         R"(case.json: A: unknown component type "Nope")"},
        {"component without type", withObjects(R"({"name": "A", "components": [{"count": 1}]})"),
         "case.json: A: components[0]: missing type"},
        {"field", thing(R"("cout": 1)"), "case.json: A: LoaderThing.cout: unknown field"},
        {"enabled", thing(R"("enabled": "yes")"),
         "case.json: A: LoaderThing.enabled: expected a boolean"},
        {"int given float", thing(R"("count": 2.5)"), "A: LoaderThing.count: expected an integer"},
        {"int given text", thing(R"("count": "x")"), "A: LoaderThing.count: expected an integer"},
        {"int past 32 bits", thing(R"("count": 3000000000)"),
         "A: LoaderThing.count: integer out of range"},
        {"float given text", thing(R"("speed": "fast")"),
         "A: LoaderThing.speed: expected a number"},
        {"float too big", thing(R"("speed": 1e39)"), "A: LoaderThing.speed: number out of range"},
        {"bool given number", thing(R"("on": 1)"), "A: LoaderThing.on: expected a boolean"},
        {"text given number", thing(R"("label": 1)"), "A: LoaderThing.label: expected a text"},
        {"vec2 length", thing(R"("size": [1, 2, 3])"), "A: LoaderThing.size: expected [x, y]"},
        {"vec3 element", thing(R"("offset": [1, "2", 3])"),
         "A: LoaderThing.offset: expected [x, y, z]"},
        {"colour length", thing(R"("tint": [1, 1, 1, 1, 1])"),
         "A: LoaderThing.tint: expected [r, g, b]"},
        {"array element", thing(R"("ints": [1, 2.5])"),
         "A: LoaderThing.ints[1]: expected an integer"},
        {"words element", thing(R"("words": ["a", 2])"),
         "A: LoaderThing.words[1]: expected a text"},
        {"object path", thing(R"("target": "Nowhere")"),
         R"(A: LoaderThing.target: no object at "Nowhere")"},
        {"object path type", thing(R"("target": 4)"),
         "A: LoaderThing.target: expected an object path"},
        {"nested path", thing(R"("target": "S/Kid/Gone")"), R"(no object at "S/Kid/Gone")"},
        {"component missing", thing(R"("script": "B")"),
         R"(A: LoaderThing.script: "B" has no LoaderScript)"},
        {"base component missing", thing(R"("anyScript": "S/Kid")"),
         R"(A: LoaderThing.anyScript: "S/Kid" has no matching component)"},
        {"children of missing", thing(R"("items": "Gone/*")"),
         R"(A: LoaderThing.items: no object at "Gone")"},
        {"list element", thing(R"("items": ["S", "Gone"])"),
         R"(A: LoaderThing.items[1]: no object at "Gone")"},
        {"component list", thing(R"("things": "S/*")"),
         R"(A: LoaderThing.things: "S/Kid" has no LoaderThing)"},
        {"material", thing(R"("material": "mud")"),
         R"(A: LoaderThing.material: unknown material "mud")"},
        {"binding op", thing(R"("onClick": {"object": "S", "op": "Jump"})"),
         R"(A: LoaderThing.onClick.op: "S" has no script with an operation "Jump")"},
        {"binding no script", thing(R"("onClick": {"object": "B", "op": "Ping"})"),
         R"(A: LoaderThing.onClick.op: "B" has no script with an operation)"},
        {"binding to an object whose script is unknown",
         withObjects(R"({"name": "M", "components": [{"type": "Missing"}]},
                        {"name": "A", "components": [{"type": "LoaderThing", "script": "M",
                         "onClick": {"object": "M", "op": "Play"}}]})"),
         R"(case.json: M: unknown component type "Missing")"},
        {"binding named script absent",
         thing(R"("onClick": {"object": "S", "script": "LoaderOther", "op": "Ping"})"),
         R"(A: LoaderThing.onClick: "S" has no LoaderOther)"},
        {"binding unknown class",
         thing(R"("onClick": {"object": "S", "script": "Nope", "op": "Ping"})"),
         R"(A: LoaderThing.onClick.script: unknown class "Nope")"},
        {"binding object", thing(R"("onClick": {"object": "Gone", "op": "Ping"})"),
         R"(A: LoaderThing.onClick.object: no object at "Gone")"},
        {"binding key", thing(R"("onClick": {"object": "S", "op": "Ping", "args": 1})"),
         R"(A: LoaderThing.onClick: unknown key "args")"},
        {"binding int arg", thing(R"("onClick": {"object": "S", "op": "SetInt", "arg": "7"})"),
         "A: LoaderThing.onClick.arg: SetInt takes an integer"},
        {"binding text arg", thing(R"("onClick": {"object": "S", "op": "Say", "arg": 7})"),
         "A: LoaderThing.onClick.arg: Say takes a text"},
        {"binding arg for no-arg op",
         thing(R"("onClick": {"object": "S", "op": "Ping", "arg": 1})"),
         "A: LoaderThing.onClick.arg: Ping takes no argument"},
        {"binding not object", thing(R"("onClick": "S.Ping")"), "A: LoaderThing.onClick: expected"},
        {"states type", thing(R"("clips": [])"), "A: LoaderThing.clips: expected"},
        {"state key", clip(R"({"lenght": 1})"),
         R"(A: LoaderThing.clips.Open: unknown key "lenght")"},
        {"state length", clip(R"({"length": -1})"),
         "A: LoaderThing.clips.Open.length: must not be negative"},
        {"state loop", clip(R"({"loop": "yes"})"),
         "A: LoaderThing.clips.Open.loop: expected a boolean"},
        {"track key shape", clip(R"({"tracks": [{"position": [[0, 1, 2]]}]})"),
         "A: LoaderThing.clips.Open.tracks[0].position[0]: expected [t, x, y, z]"},
        {"track key time", clip(R"({"tracks": [{"scale": [[0, 1, 1, 1], [-1, 1, 1, 1]]}]})"),
         "A: LoaderThing.clips.Open.tracks[0].scale[1]: negative time"},
        {"track target", clip(R"({"tracks": [{"target": "Hinge"}]})"),
         R"(A: LoaderThing.clips.Open.tracks[0].target: no child at "Hinge")"},
        {"track key", clip(R"({"tracks": [{"rot": []}]})"),
         R"(A: LoaderThing.clips.Open.tracks[0]: unknown key "rot")"},
        {"event op", clip(R"({"events": [{"time": 1, "op": "Nope"}]})"),
         R"(A: LoaderThing.clips.Open.events[0].op: "A" has no script with an operation "Nope")"},
        {"event time", clip(R"({"events": [{"time": -0.5, "op": "Ping"}]})"),
         "A: LoaderThing.clips.Open.events[0].time: negative time"},
        {"event object", clip(R"({"events": [{"object": "Ghost", "op": "Ping"}]})"),
         R"(A: LoaderThing.clips.Open.events[0].object: no object at "Ghost")"},
        {"event op on object", clip(R"({"events": [{"object": "S", "op": "Nope"}]})"),
         R"(A: LoaderThing.clips.Open.events[0].op: "S" has no script with an operation "Nope")"},
        {"event arg", clip(R"({"events": [{"op": "SetInt", "arg": 1.5}]})"),
         "A: LoaderThing.clips.Open.events[0].arg: SetInt takes an integer"},
        {"unknown prefab", withObjects(R"({"name": "A", "prefab": "Ghost"})"),
         R"(case.json: A: unknown prefab "Ghost")"},
        {"prefab cycle",
         withObjects(R"({"name": "A", "prefab": "P"})",
                     R"("prefabs": {"P": {"prefab": "Q"}, "Q": {"prefab": "P"}},)"),
         "case.json: prefabs.P: prefab cycle: P -> Q -> P"},
        {"prefab in itself",
         withObjects(R"({"name": "A", "prefab": "Box"})",
                     R"("prefabs": {"Box": {"children": [{"name": "Inner", "prefab": "Box"}]}},)"),
         R"(case.json: A/Inner: prefab cycle: "Box" contains itself)"},
        {"unused prefab checked",
         withObjects(R"({"name": "A"})",
                     R"("prefabs": {"Spare": {"components": [{"type": "Nope"}]}},)"),
         R"(case.json: prefabs.Spare: unknown component type "Nope")"},
        {"prefab not object", withObjects(R"({"name": "A"})", R"("prefabs": {"P": []},)"),
         "case.json: prefabs.P: expected an object"},
        {"material key",
         withObjects(R"({"name": "A"})", R"("materials": {"m": {"colour": [1, 1, 1]}},)"),
         R"(case.json: materials.m: unknown key "colour")"},
        {"material colour",
         withObjects(R"({"name": "A"})", R"("materials": {"m": {"color": [1, 1]}},)"),
         "case.json: materials.m.color: expected [r, g, b]"},
        {"material look",
         withObjects(R"({"name": "A"})", R"("materials": {"m": {"look": "shiny"}},)"),
         "case.json: materials.m.look: expected one of: lit, glow, cloth, float, water"},
        {"start order", withObjects(R"({"name": "A"})", R"("startOrder": ["Nobody"],)"),
         R"(case.json: startOrder[0]: unknown class "Nobody")"},
        {"repeat negative", withObjects(R"({"name": "A", "repeat": {"count": -1}})"),
         "case.json: A: repeat.count: must not be negative"},
        {"repeat too many", withObjects(R"({"name": "A", "repeat": {"count": [100000, 100000]}})"),
         "case.json: A: repeat.count: more than 200000 copies"},
        {"repeat grid step",
         withObjects(R"({"name": "A", "repeat": {"count": [2, 2], "step": [1, 0, 0]}})"),
         "case.json: A: repeat.step: a grid expects"},
        {"repeat key", withObjects(R"({"name": "A", "repeat": {"count": 2, "stride": 1}})"),
         R"(case.json: A: repeat: unknown key "stride")"},
        {"repeat index range",
         withObjects(R"({"name": "A", "repeat": {"count": 2, "start": 2147483647}})"),
         "case.json: A: repeat.start: index out of range"},
        {"too deep", nested(70), "objects nested deeper than 64"},
        {"include dot-dot", R"({"include": ["../secret.json"]})",
         R"(case.json: include[0]: "../secret.json": ".." is not allowed)"},
        {"include absolute", R"({"include": ["/etc/passwd"]})",
         R"(case.json: include[0]: "/etc/passwd": absolute paths are not allowed)"},
        {"include missing", R"({"include": ["nothing-here.json"]})", "case.json: include[0]: "},
    };
    for (const auto& c : cases) {
        // The cases share the assertions below, so the trace is what names the failing one.
        SCOPED_TRACE(c.what);
        SceneLoadResult r = load(c.json);
        EXPECT_FALSE(r.ok());
        // An assertion, not an expectation, since errors[0] is read next. It ends the whole test,
        // so the cases after a failing one don't run.
        ASSERT_EQ(r.errors.size(), 1u) << joined(r);
        EXPECT_NE(r.errors[0].find(c.fault), std::string::npos)
            << "fault:    " << r.errors[0] << "\nexpected: " << c.fault;
    }
}

// Faults whose wording no case above pins, each with every line the load lists.
TEST_F(SceneFileTest, PrefabChainsOperationsAndLongNamesListExactlyTheirFaults) {
    // Numbers are padded to two digits, so prefab(7) is "P07". The buffer of 8 is enough for the
    // values 0 to 70 used here.
    auto prefab = [](int i) {
        char name[8];
        std::snprintf(name, sizeof name, "P%02d", i);
        return std::string(name);
    };
    std::string chain;  // P00 builds on P01 ... on P70: longer than a chain may be
    for (int i = 0; i < 70; ++i)
        chain += "\"" + prefab(i) + R"(": {"prefab": ")" + prefab(i + 1) + "\"}, ";
    // The last prefab builds on nothing, which ends the chain without a cycle or an unknown name.
    // The only thing wrong with it is its length of 71.
    chain += "\"" + prefab(70) + "\": {}";
    std::string deep, closing;  // eleven names of 100 characters: the path passes 1024
    // Ten names and nine slashes make a path of 1009 characters, which still fits in 1024. The
    // eleventh brings it to 1110. Each level opened here needs its entry in the closing text, or
    // the JSON would be cut off.
    for (int i = 0; i < 11; ++i) {
        deep += R"({"name": ")" + std::string(100, 'n') + R"(", "children": [)";
        closing += "]}";
    }
    struct Case {
        const char* what;
        std::string json;
        // The complete list in the order the loader gives it, unlike BadCase, where a piece of the
        // only fault is enough.
        std::vector<std::string> faults;
    };
    // Faults are not repeated along a chain. A, built on Good, adds nothing to the two prefab
    // faults, and of the 71 chained prefabs only P00 is listed, although the chain from P01 still
    // has 70.
    const std::vector<Case> cases = {
        {"a prefab on a faulty prefab",
         withObjects(R"({"name": "A", "prefab": "Good"})",
                     R"("prefabs": {"Bad": {"prefab": "Ghost"}, "Good": {"prefab": "Bad"}},)"),
         {R"(case.json: prefabs.Bad: unknown prefab "Ghost")",
          R"(case.json: prefabs.Good: builds on prefab "Bad", which has faults)"}},
        {"a chain of 71 prefabs",
         withObjects(R"({"name": "A"})", R"("prefabs": {)" + chain + "},"),
         {"case.json: prefabs.P00: prefab chain longer than 64"}},
        {"a named script without the operation",
         thing(R"("onClick": {"object": "S", "script": "LoaderScript", "op": "Jump"})"),
         {R"(case.json: A: LoaderThing.onClick.op: LoaderScript has no operation "Jump")"}},
        {"a control character in a name",
         withObjects(R"({"name": "a\u0001b"})"),
         {R"(case.json: objects[2]: name "a\u0001b" contains a control character)"}},
        {"a path past 1024 characters",
         withObjects(deep + closing),
         {"case.json: " + std::string(60, 'n') + "...: path longer than 1024 characters"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLoadResult r = load(c.json);
        EXPECT_FALSE(r.ok());
        // Compares whole lists, so a missing, extra, reordered or reworded fault fails the case.
        EXPECT_EQ(r.errors, c.faults) << joined(r);
    }
}

// Loading goes on after a fault, so one attempt shows everything wrong in materials, components,
// children and copies.
TEST_F(SceneFileTest, AllFaultsOfAFileAreListedTogether) {
    const std::string text = R"({
      "materials": {"m": {"texture": 3}},
      "objects": [
        {"name": "A", "components": [{"type": "LoaderThing", "count": "many", "target": "Gone"}]},
        {"name": "B", "spin": 1, "children": [{"name": "C", "components": [{"type": "Ghost"}]}]},
        {"name": "R", "repeat": {"count": 3}, "components": [{"type": "LoaderThing", "speed": "x"}]},
        {"name": "Q{i}", "repeat": {"count": 2},
         "components": [{"type": "LoaderThing", "target": "Missing{i}"}]}
      ]})";
    SceneLoadResult r = load(text);
    EXPECT_FALSE(r.ok());
    // R has three copies with the same wrong speed, and one entry, under R0, stands for them all.
    // The two copies of Q miss different objects, Missing0 and Missing1, so both are listed.
    const std::vector<std::string> expected = {
        "case.json: materials.m.texture: expected a texture name",
        "case.json: A: LoaderThing.count: expected an integer",
        R"(case.json: A: LoaderThing.target: no object at "Gone")",
        R"(case.json: B: unknown key "spin")",
        R"(case.json: B/C: unknown component type "Ghost")",
        "case.json: R0: LoaderThing.speed: expected a number",
        R"(case.json: Q0: LoaderThing.target: no object at "Missing0")",
        R"(case.json: Q1: LoaderThing.target: no object at "Missing1")",
    };
    // Identical copies of a repeat say their fault once; copies that differ say each their own.
    EXPECT_EQ(r.errors.size(), expected.size()) << joined(r);
    // The order is left open here. Since the expected texts all differ, finding each of them in a
    // list of equal size means that there are no others.
    for (const auto& e : expected)
        EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), e), r.errors.end()) << e << "\n"
                                                                                  << joined(r);
}

TEST_F(SceneFileTest, ManyFaultsAreCappedWithANote) {
    std::string text = R"({"objects": [)";
    // Gives 200 objects that each have the unknown key "bad". Their names differ, so no fault can
    // be dropped as a repetition of another.
    for (int i = 0; i < 200; ++i)
        text +=
            (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + R"(", "bad": 1})";
    text += "]}";
    SceneLoadResult r = load(text);
    EXPECT_FALSE(r.ok());
    // back() on an empty vector is undefined, so this has to be asserted before the last entry is
    // read.
    ASSERT_FALSE(r.errors.empty());
    // The limit counts the closing note too: 51 entries with the note last leave room for 50
    // faults.
    EXPECT_LE(r.errors.size(), 51u);
    EXPECT_EQ(r.errors.back(), "case.json: more faults not listed");
}

// Needs real files, since includes are read from disk. The folder holds one good set, two files
// that include each other, and one part with a faulty material.
TEST_F(SceneFileTest, IncludesComeFromTheFileFolderAndNameTheirOwnFileInFaults) {
    TempDir dir;
    // Names colours.json without a folder, although this file is in parts/ and that one is not.
    // Include paths thus start at the folder of the file being loaded, not at that of the file
    // that includes.
    dir.write("parts/prefabs.json", R"({"include": ["colours.json"],
        "prefabs": {"Crate": {"components": [{"type": "LoaderThing", "material": "red"}]}}})");
    dir.write("colours.json", R"({"materials": {"red": {"color": [1, 0, 0, 1]}}})");
    dir.write("farm.json", R"({"include": ["parts/prefabs.json", "colours.json"],
        "objects": [{"name": "Box", "prefab": "Crate"}]})");
    dir.write("loop_a.json", R"({"include": ["loop_b.json"]})");
    dir.write("loop_b.json", R"({"include": ["loop_a.json"]})");
    dir.write("bad_part.json", R"({"materials": {"blue": {"color": "blue"}}})");

    // Includes of includes are found in the same folder, and a file included twice is read once.
    SceneLoadResult ok = loadSceneFile(engine, dir.path() / "farm.json", "farm", 1);
    ASSERT_TRUE(ok.ok()) << joined(ok);
    // This pointer passes through three files: Box in farm.json uses Crate from
    // parts/prefabs.json, which names the material defined in colours.json.
    Material* red = ok.scene->find("Box")->getComponent<LoaderThing>()->material;
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->color, Vec4(1, 0, 0, 1));

    SceneLoadResult cycle = loadSceneFile(engine, dir.path() / "loop_a.json", "loop", 1);
    ASSERT_EQ(cycle.errors.size(), 1u) << joined(cycle);
    // The message lists the way round with the first file repeated at the end, and the cycle gives
    // this one fault.
    EXPECT_NE(cycle.errors[0].find("include cycle: loop_a.json -> loop_b.json -> loop_a.json"),
              std::string::npos)
        << cycle.errors[0];

    // The text comes from memory but its include comes from the folder. The fault must name
    // bad_part.json, where the wrong value is, and not case.json, which only includes it.
    SceneLoadResult bad = load(R"({"include": ["bad_part.json"]})", dir.path());
    ASSERT_EQ(bad.errors.size(), 1u) << joined(bad);
    EXPECT_NE(bad.errors[0].find("bad_part.json: materials.blue.color: expected [r, g, b]"),
              std::string::npos)
        << bad.errors[0];

    // A file that can't be read comes back as a fault in the result like any other, so callers
    // don't need a separate way to handle it.
    SceneLoadResult missing = loadSceneFile(engine, dir.path() / "absent.json", "absent", 1);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("absent.json: cannot be read"), std::string::npos);
}

// Reserves the full length first, as some cases ask for 100000 units.
std::string repeated(const std::string& unit, size_t n) {
    std::string s;
    s.reserve(unit.size() * n);
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
}

// Broken, huge or self-multiplying inputs must end in a short list of short faults, not in a
// crash, a hang or a flood of text. The wording is left open, except for the last case.
TEST_F(SceneFileTest, AdversarialInputsFailCleanly) {
    std::string wide = R"({"objects": [{"name": "W", "components": [{"type": "LoaderThing", )";
    // Puts 20000 unknown keys in one component. The valid "count" behind the loop takes up the
    // last comma, so the text is proper JSON and the keys are the only fault.
    for (int i = 0; i < 20000; ++i) wide += "\"k" + std::to_string(i) + "\": 1, ";
    wide += "\"count\": 1}]}]}";
    // Each level multiplies by ten: the object cap stops it long before it ends.
    std::string bomb = R"({"prefabs": {)";
    // P0 holds ten copies of P1, P1 ten of P2, and so on down to P8. Eight levels make 10^8
    // objects out of less than a kilobyte of text.
    for (int i = 0; i < 8; ++i)
        bomb += "\"P" + std::to_string(i) +
                "\": {\"children\": [{\"name\": \"c\", \"prefab\": \"P" + std::to_string(i + 1) +
                "\", \"repeat\": {\"count\": 10}}]},";
    bomb += R"("P8": {}}, "objects": [{"name": "Top", "prefab": "P0"}]})";

    // One hundred entries that each stand for the 1000 children of Big, so a single list grows to
    // 100000 references. The 5000 copies of L below would make that 500 million.
    std::string lists = R"("Big/*")";
    for (int i = 0; i < 99; ++i) lists += R"(, "Big/*")";
    const std::string fanOut = withObjects(
        R"({"name": "Big", "children": [{"name": "c", "repeat": {"count": 1000}}]},
           {"name": "L", "repeat": {"count": 5000},
            "components": [{"type": "LoaderThing", "items": [)" +
        lists + "]}]}");

    // The case with a NUL byte passes its length of 16, since the text would otherwise end at that
    // byte. In "repeat cap" each count of 1000 is allowed alone, but nested they ask for a million
    // objects. The copies case has to stay last, because its message is checked again through
    // back() after the loop.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"whitespace", "   \n\t "},
        {"null", "null"},
        {"number", "12"},
        {"truncated", R"({"objects": [{"name": "A", "components": [)"},
        {"bad utf-8", "{\"objects\": [{\"name\": \"\xff\xfe\"}]}"},
        {"nul byte", std::string("{\"objects\": [\0]}", 16)},
        {"deep arrays", repeated("[", 100000) + repeated("]", 100000)},
        {"deep in a field", thing(R"("ints": )" + repeated("[", 5000) + repeated("]", 5000))},
        {"deep objects", nested(5000)},
        {"huge exponent", thing(R"("speed": 1e999999)")},
        {"huge integer", thing(R"("count": 123456789012345678901234567890)")},
        {"huge repeat", withObjects(R"({"name": "A", "repeat": {"count": 1e300}})")},
        {"repeat cap", withObjects(R"({"name": "R", "repeat": {"count": 1000},
             "children": [{"name": "C", "repeat": {"count": 1000}}]})")},
        {"prefab bomb", bomb},
        {"wide component", wide},
        {"long name", withObjects(R"({"name": ")" + std::string(1 << 20, 'n') + R"("})")},
        {"control characters", withObjects(R"({"name": "a\nb", "fake": 1})")},
        {"objects of wrong kinds", R"({"objects": [1, "x", null, [], true]})"},
        {"components of wrong kinds",
         withObjects(R"({"name": "A", "components": [1, [], {"type": 5}, {"type": null}]})")},
        {"everything wrong", R"({"startOrder": 1, "include": "x", "materials": [], "prefabs": 3,
                                "objects": "none"})"},
        {"include wrong kinds", R"({"include": [1, "", null, ".", "/"]})"},
        {"placeholder storm", withObjects(R"({"name": "P{i}", "repeat": {"count": 20000},
             "bad": 1, "tag": ")" + repeated("{i}", 300) +
                                          R"("})")},
        {"reference lists past the budget", fanOut},
        {"one list too long",
         withObjects(R"({"name": "Big", "children": [{"name": "c", "repeat": {"count": 1000}}]},
                        {"name": "A", "components": [{"type": "LoaderThing", "items": [)" +
                     lists + ", " + lists + ", " + lists + "]}]}")},
        {"copies past the budget", withObjects(R"({"name": "P", "repeat": {"count": 100000},
             "components": [{"type": "LoaderThing", "label": ")" +
                                               std::string(1 << 20, 'x') + R"("}]})")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        SceneLoadResult r = load(text);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.errors.empty());
        EXPECT_LE(r.errors.size(), 51u);
        for (const auto& e : r.errors) {
            // rfind from position 0 can only match at the start, so this asks whether the fault
            // begins with the file's label, without searching the rest.
            EXPECT_EQ(e.rfind("case.json", 0), 0u) << e.substr(0, 200);
            // A fault must stay on one line even when it quotes a name with a line break in it, as
            // in the case with control characters.
            EXPECT_EQ(e.find('\n'), std::string::npos) << e.substr(0, 200);
            // Names in the input run to a megabyte, so a fault may not quote them in full. The
            // failure output is cut to 200 characters for the same reason.
            EXPECT_LT(e.size(), 2000u);
        }
    }
    // Loads the last case once more, since the results in the loop are gone. With 100000 copies of
    // a label of a megabyte, the size limit has to act before the copies are made.
    const SceneLoadResult copies = load(cases.back().second);
    EXPECT_NE(copies.message().find("case.json: scene too large after prefabs and repetition "
                                    "(over the 128 MB limit)"),
              std::string::npos)
        << copies.message().substr(0, 300);
}

TEST_F(SceneFileTest, DuplicateNamesAreAllowedAndEmptyTextIsAnEmptyScene) {
    SceneLoadResult r =
        load(R"({"objects": [{"name": "Twin"}, {"name": "Twin", "tag": "Second"}]})");
    ASSERT_TRUE(r.ok()) << joined(r);
    EXPECT_EQ(r.scene->roots().size(), 2u);
    // The first Twin has no tag and the second is tagged "Second", so the default tag shows that a
    // lookup by a shared name gives the first in file order.
    EXPECT_EQ(r.scene->find("Twin")->tag(), "Untagged");

    // An object without keys is a valid scene with nothing in it. A text of length zero is not: it
    // is among the inputs that must fail above.
    SceneLoadResult empty = load("{}");
    ASSERT_TRUE(empty.ok()) << joined(empty);
    EXPECT_TRUE(empty.scene->objects().empty());
}

TEST_F(SceneFileTest, CommentKeysAreIgnoredEverywhere) {
    // Keys starting with "//" are tried at the top, in an object and in a component. "//hp" must
    // neither be reported as unknown nor affect the real hp next to it.
    SceneLoadResult r = load(R"({"//": "why the order is so", "objects": [
        {"name": "A", "//name": "not a second name", "components": [
            {"type": "LoaderScript", "//hp": "not a field", "hp": 3}]}]})");
    ASSERT_TRUE(r.ok()) << joined(r);
    EXPECT_EQ(r.scene->find("A")->getComponent<LoaderScript>()->hp, 3);
    // A single slash doesn't make a comment, so "/hp" is an ordinary unknown key and the load
    // fails.
    EXPECT_FALSE(load(R"({"objects": [{"name": "A", "/hp": 1}]})").ok());
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// A scene loaded again from its file is a new, whole copy: its references, bindings and animator
// events point into the new scene, never into the one built before.
TEST_F(SceneFileTest, ALoadedFileBuildsAgainWithoutACheckAndEachCopyIsItsOwn) {
    TempDir dir;
    dir.write("farm.json", kGoodScene);
    const auto file = dir.path() / "farm.json";
    // Both results are kept to the end of the test, so the two scenes exist side by side and their
    // pointers can be told apart.
    SceneLoadResult first = loadSceneFile(engine, file, "farm", 2);
    SceneLoadResult second = loadSceneFile(engine, file, "farm", 2);
    ASSERT_TRUE(first.ok() && second.ok()) << joined(first) << joined(second);
    // Two loads but one check: the second was built from what the engine kept of the first. The
    // count starts at zero because the fixture's engine is new.
    EXPECT_EQ(engine.sceneFiles().checks(), 1u);
    Scene& a = *first.scene;
    Scene& b = *second.scene;
    EXPECT_EQ(b.startOrder(), (std::vector<std::string>{"LoaderOther", "LoaderScript"}));
    EXPECT_EQ(at(b, "Canvas/Panel").tag(), "Menu");
    EXPECT_EQ(at(b, "Canvas/Panel").getComponent<LoaderScript>()->hp, 5);

    auto& things = *at(b, "Things").getComponent<LoaderThing>();
    // Compares addresses in the second scene. A reference carried over from the first would point
    // at an object with the same name and the same values, which only the address gives away.
    EXPECT_EQ(things.target, &at(b, "Dup/X"));
    EXPECT_EQ(things.items.size(), 3u);
    EXPECT_EQ(things.items[0], &at(b, "Canvas/Panel/A"));
    EXPECT_EQ(things.words, (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(things.material, nullptr);
    EXPECT_EQ(things.material, b.findMaterial("soil"));

    // Calls the second scene's binding first and looks at the counters on both sides, then the
    // other way round. A binding shared between the copies would raise the wrong counter in one of
    // the two steps.
    at(b, "Canvas/Named").getComponent<LoaderThing>()->onClick.call();
    EXPECT_EQ(at(b, "Canvas/Panel").getComponent<LoaderScript>()->pings, 1);
    EXPECT_EQ(at(a, "Canvas/Panel").getComponent<LoaderScript>()->pings, 0);
    at(a, "Canvas/Named").getComponent<LoaderThing>()->onClick.call();
    EXPECT_EQ(at(a, "Canvas/Panel").getComponent<LoaderScript>()->pings, 1);
    EXPECT_EQ(at(b, "Canvas/Panel").getComponent<LoaderScript>()->pings, 1);
    const auto& clip = at(b, "Door").getComponent<LoaderThing>()->clips.at(0);
    EXPECT_EQ(clip.tracks.at(0).target, &at(b, "Door/Lid"));
    // The event names no object, so it belongs to the script on its own Door. Here the stored
    // target is compared, without calling it.
    EXPECT_EQ(clip.events.at(0).call.target, at(b, "Door").getComponent<LoaderScript>());
}

// Rewrites a scene and its include between loads and follows the number of checks: one for the
// first load, one for the changed include, two for the faulty version read twice, one after it is
// put right.
TEST_F(SceneFileTest, AChangedFileOrIncludeIsCheckedAgainAndFaultsAreNeverKept) {
    TempDir dir;
    const auto file = dir.path() / "farm.json";
    dir.write("farm.json", R"({"include": ["parts.json"], "objects": [{"prefab": "P"}]})");
    // The object in farm.json has no name of its own and takes the prefab's, so the name in the
    // built scene tells which version of this file was used.
    dir.write("parts.json", R"({"prefabs": {"P": {"name": "Old"}}})");
    ASSERT_TRUE(loadSceneFile(engine, file, "farm", 2).scene->find("Old"));

    // Only the include changes, and "New" is as long as "Old", so neither the main file nor the
    // size of this one shows a difference.
    dir.write("parts.json", R"({"prefabs": {"P": {"name": "New"}}})");
    SceneLoadResult changedInclude = loadSceneFile(engine, file, "farm", 2);
    ASSERT_TRUE(changedInclude.ok()) << joined(changedInclude);
    EXPECT_TRUE(changedInclude.scene->find("New"));

    dir.write("farm.json", R"({"include": ["parts.json"], "objects": [{"prefab": "Q"}]})");
    // Loads the faulty file twice without touching it. Both loads must report the fault and both
    // count as a check, since a result with faults isn't kept.
    for (int i = 0; i < 2; ++i) {
        SceneLoadResult bad = loadSceneFile(engine, file, "farm", 2);
        ASSERT_EQ(bad.errors.size(), 1u) << joined(bad);
        EXPECT_NE(bad.errors[0].find(R"(unknown prefab "Q")"), std::string::npos);
    }
    // Restores the text the first load had. It is still checked again, and the prefab now gives
    // "New", because parts.json was not put back.
    dir.write("farm.json", R"({"include": ["parts.json"], "objects": [{"prefab": "P"}]})");
    SceneLoadResult fixed = loadSceneFile(engine, file, "farm", 2);
    ASSERT_TRUE(fixed.ok()) << joined(fixed);
    EXPECT_TRUE(fixed.scene->find("New"));
    EXPECT_EQ(engine.sceneFiles().checks(), 5u);  // each change and each faulty read
}

}  // namespace
}  // namespace fw
