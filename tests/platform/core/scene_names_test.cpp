// Fills and alignments are enumerations read by name; textures, sprites and animator states are
// checked names. A misspelt one used to load and draw or play nothing; now it is a load error
// that names file, object and field and lists what would do.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/animator.h"
#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/core/script.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"

namespace fw {
namespace {

// Plays "open" and "shut" on the gate it names, by object or by its animator.
class GateKeeper : public Script {
  public:
    // The two fields cover both ways of reaching an animator: through the object that carries it,
    // or as the component itself. In the scene text both are filled with an object's name, so
    // "Gate" does for either.
    GameObject* gate = nullptr;
    Animator* gateAnimator = nullptr;
    // The states listed beside each field are the ones its animator must have. The expected faults
    // below name "open" before "shut", as here, so reordering a list can reorder them.
    static void describe(Describer<GateKeeper>& d) {
        d.animatorField("gate", &GateKeeper::gate, {"open", "shut"})
            .animatorField("gateAnimator", &GateKeeper::gateAnimator, {"open", "shut"});
    }
};

// Each test calls this first, since gtest may run a test alone or in another order. In a full run
// it therefore happens several times in one process, and registering the same classes again has to
// be harmless.
void registerAll() {
    registerCoreComponents();
    registerRenderComponents();
    registerUiComponents();
    ClassRegistry::global().add<GateKeeper>("GateKeeper");
}

// A gate with an animator of `states`, and a keeper whose fields are `keeper`.
std::string gateScene(const std::string& states, const std::string& keeper,
                      const std::string& gateName = "Gate") {
    // The states land between their own braces, so an empty string still gives valid JSON with no
    // states. The keeper text follows a comma and must hold at least one field.
    return R"({"objects": [{"name": ")" + gateName +
           R"(", "components": [{"type": "Animator", "states": {)" + states +
           R"(}}]}, {"name": "Keeper", "components": [{"type": "GateKeeper", )" + keeper + "}]}]}";
}

// Has no outer braces, because callers splice it inside a "states" object.
const std::string kOpenShut = R"("open": {"length": 1}, "shut": {"length": 1})";

// The object is called "Cart" because the expected faults spell that name out. The field text
// follows a comma, so it can't be empty.
std::string with(const std::string& type, const std::string& field) {
    return R"({"objects": [{"name": "Cart", "components": [{"type": ")" + type + "\", " + field +
           "}]}]}";
}

// Here the states come before the field, while the "known names" case writes defaultState ahead of
// them; both orders have to work.
std::string animatorWith(const std::string& field) {
    return with("Animator", R"("states": {)" + kOpenShut + "}, " + field);
}

TEST(SceneNames, MisspeltTexturesSpritesAndStatesAreLoadErrorsListingTheAllowedOnes) {
    registerAll();
    Engine engine(EngineOptions{{}, false, false});
    struct Case {
        const char* what;
        std::string json;
        std::string fault;  // empty: loads
    };
    // Faults are compared as whole strings, so this must match the loader's list in spelling and
    // order. Adding or moving a texture there means changing it here too. Material textures and
    // both kinds of sprite share the one list.
    const std::string textures =
        "furrows, seeded, soil, grass, wheat, wood, arrows, road, gravel, brick, roof, water, hay, "
        "concrete, checker, stubble, youngcrop, sprayed, circle, ring, rounded, wheel, arrow, pedal, coin, particle, "
        "furrowed_soil, ploughed, plowed, seeded_soil, seeds, arrow_strip, planks, asphalt, dirt";
    // An empty sprite or default state loads although no list contains it. Names are
    // case-sensitive: "coin" loads, "Coin" does not. A material belongs to no object, so its fault
    // gives the path materials.straw.texture where the others give object, component and field.
    const Case cases[] = {
        {"known names",
         R"({"materials": {"straw": {"texture": "hay"}, "mud": {"texture": "dirt"},
             "plain": {"color": [1, 0, 0]}},
             "objects": [{"name": "Cart", "components": [
             {"type": "Image", "sprite": "rounded"}, {"type": "SpriteRenderer", "sprite": "coin"},
             {"type": "Animator", "defaultState": "shut", "states": {)" +
             kOpenShut + "}}]}]}",
         ""},
        {"plain rectangle", with("Image", R"("sprite": "")"), ""},
        {"no default state", animatorWith(R"("defaultState": "")"), ""},
        {"misspelt material texture", R"({"materials": {"straw": {"texture": "hya"}}})",
         "farm.json: materials.straw.texture: \"hya\" is not one of: " + textures},
        {"misspelt image sprite", with("Image", R"("sprite": "roundd")"),
         "farm.json: Cart: Image.sprite: \"roundd\" is not one of: " + textures},
        {"sprite in capitals", with("SpriteRenderer", R"("sprite": "Coin")"),
         "farm.json: Cart: SpriteRenderer.sprite: \"Coin\" is not one of: " + textures},
        {"misspelt default state", animatorWith(R"("defaultState": "opne")"),
         "farm.json: Cart: Animator.defaultState: \"opne\" is not one of: open, shut"},
        {"default state of no states", with("Animator", R"("defaultState": "open")"),
         "farm.json: Cart: Animator.defaultState: \"open\" is not one of: (no states)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneLoadResult r = loadSceneText(engine, c.json, "farm.json", "farm", 2);
        if (c.fault.empty()) {
            EXPECT_TRUE(r.ok()) << r.message();
            continue;
        }
        // Must be an ASSERT, as errors[0] below would be out of range on an empty list. It ends
        // the whole test, so later cases do not run after it fails.
        ASSERT_EQ(r.errors.size(), 1u) << r.message();
        EXPECT_EQ(r.errors[0], c.fault);
        // One bad name rejects the whole scene; no partly loaded one is handed back.
        EXPECT_EQ(r.scene, nullptr);
    }
}

// A script that plays states on an animator it reaches through a field says which; an animator
// there without one of them would have played nothing, so the scene does not load.
TEST(SceneNames, StatesAScriptPlaysMustBeOnTheAnimatorItsFieldNames) {
    registerAll();
    Engine engine(EngineOptions{{}, false, false});
    struct Case {
        const char* what;
        std::string json;
        // One entry for each expected fault, in the order reported.
        std::vector<std::string> faults;  // empty: loads
    };
    // Faults are laid at the keeper, which owns the field, and not at the gate whose animator
    // falls short.
    const std::string keeperOf = "farm.json: Keeper: GateKeeper.";
    // A null field is not checked: "no gate named" loads although its animator lacks "shut".
    // Missing states are reported one by one, so an animator with none gives two faults. With no
    // animator at all there is a single fault, naming just the first state, "open".
    const Case cases[] = {
        {"both states", gateScene(kOpenShut, R"("gate": "Gate", "gateAnimator": "Gate")"), {}},
        {"no gate named", gateScene(R"("open": {"length": 1})", R"("gate": null)"), {}},
        {"a state missing",
         gateScene(R"("open": {"length": 1})", R"("gate": "Gate")"),
         {keeperOf + "gate: the Animator on \"Gate\" has no state \"shut\" (it has: open)"}},
        {"misspelt in the animator",
         gateScene(R"("opne": {"length": 1}, "shut": {"length": 1})", R"("gateAnimator": "Gate")"),
         {keeperOf +
          "gateAnimator: the Animator on \"Gate\" has no state \"open\" (it has: opne, shut)"}},
        {"both missing",
         gateScene("", R"("gate": "Gate")"),
         {keeperOf + "gate: the Animator on \"Gate\" has no state \"open\" (it has: (no states))",
          keeperOf + "gate: the Animator on \"Gate\" has no state \"shut\" (it has: (no states))"}},
        {"no animator there",
         R"({"objects": [{"name": "Wall"}, {"name": "Keeper", "components": [
             {"type": "GateKeeper", "gate": "Wall"}]}]})",
         {keeperOf + "gate: no Animator on \"Wall\" to play \"open\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneLoadResult r = loadSceneText(engine, c.json, "farm.json", "farm", 2);
        // Comparing the whole vectors checks number, text and order at once, and an empty list
        // stands for a clean load.
        EXPECT_EQ(r.errors, c.faults);
        // The scene must be null exactly when faults are expected, so a case can't pass by
        // reporting a fault and still returning a scene.
        EXPECT_EQ(r.scene == nullptr, !c.faults.empty());
    }
}

// Each name reads as its own value, so a table out of step would draw the wrong fill.
TEST(SceneNames, FillAndAlignmentNamesBecomeTheirValues) {
    registerAll();
    Engine engine(EngineOptions{{}, false, false});
    struct Case {
        const char* fill;
        FillMethod method;
        const char* align;
        TextAlign alignment;
    };
    // There are four fills but three alignments, so "right" appears twice to fill the last row.
    const Case cases[] = {{"none", FillMethod::None, "left", TextAlign::Left},
                          {"horizontal", FillMethod::Horizontal, "center", TextAlign::Center},
                          {"vertical", FillMethod::Vertical, "right", TextAlign::Right},
                          {"radial", FillMethod::Radial, "right", TextAlign::Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        // The first value is wrapped in std::string because two plain character pointers can't be
        // joined with +. The second row, for example, yields "fill": "horizontal" and "align":
        // "center" on one object.
        const std::string json = R"({"objects": [{"name": "Bar", "components": [
            {"type": "Image", "fill": ")" +
                                 std::string(c.fill) + R"("}, {"type": "Text", "align": ")" +
                                 c.align + R"("}]}]})";
        const SceneLoadResult r = loadSceneText(engine, json, "farm.json", "farm", 2);
        // Stops here on a failed load, because the next line goes through r.scene.
        ASSERT_TRUE(r.ok()) << r.message();
        GameObject* bar = r.scene->find("Bar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getComponent<Image>()->fill, c.method);
        EXPECT_EQ(bar->getComponent<Text>()->align, c.alignment);
    }
}

}  // namespace
}  // namespace fw
