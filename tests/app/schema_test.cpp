// `fieldwork --schema` is what an editor completes and checks scene files with: it must name
// every class the game registers, and the game's own scenes must pass it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_classes.h"
#include "platform/core/class_info.h"
#include "support/game_process.h"

namespace fw {
namespace {

using Json = nlohmann::json;

Json schemaFromTheBinary() {
    const test::GameRun run = test::runGame(FW_BINARY, "--schema", false);
    EXPECT_EQ(run.code, 0);
    // With exceptions off, output that is not JSON comes back as a discarded value, which the
    // is_object check in the first test turns into a plain failure.
    return Json::parse(run.output, nullptr, false);
}

// Field names and allowed names only; the loader checks the rest.
void faultsOf(const Json& defs, const Json& comp, const std::string& where,
              std::vector<std::string>& out) {
    const std::string type = comp.value("type", "");
    // An unknown type has no field list to check against, so it is the component's only fault. A
    // component without a type is reported the same way, with an empty name. Indexing a const Json
    // by a missing key is undefined, so this test has to come before the lookup below.
    if (!defs.contains(type)) return out.push_back(where + ": unknown type \"" + type + "\"");
    const Json& props = defs[type]["properties"];
    // The "type" key goes through this loop too, so the schema must list it among each class's
    // properties or every component would be reported.
    for (const auto& [k, v] : comp.items()) {
        // Keys that start with "//" are notes in the scene file, not fields.
        if (k.rfind("//", 0) == 0) continue;
        if (!props.contains(k)) {
            out.push_back(where + ": " + type + "." + k + " is not a field");
        } else if (props[k].contains("enum")) {
            // Values are compared as JSON, so the kind must match as well as the text. An Image
            // with fill "horizonal" gives: scene: Image.fill: "horizonal", the quotes coming from
            // dump().
            const auto& names = props[k]["enum"];
            if (std::find(names.begin(), names.end(), v) == names.end())
                out.push_back(where + ": " + type + "." + k + ": " + v.dump());
        }
    }
}

// Every "components" list anywhere in a scene file: objects, children, prefabs, overrides.
void walk(const Json& defs, const Json& v, const std::string& where, std::vector<std::string>& out,
          int& seen) {
    if (v.is_array()) {
        for (const Json& e : v) walk(defs, e, where, out, seen);
        return;
    }
    if (!v.is_object()) return;
    for (const auto& [k, e] : v.items()) {
        // Components go to faultsOf and are not searched any deeper. A "components" entry that is
        // not a list is walked like any other value.
        if (k == "components" && e.is_array()) {
            // Counts every component looked at, faulty or not, so a caller can tell a clean result
            // from an empty search.
            for (const Json& c : e) faultsOf(defs, c, where, out), ++seen;
        } else {
            walk(defs, e, where, out, seen);
        }
    }
}

// `seen` is added to, never reset, so one counter can run over many files.
std::vector<std::string> faultsIn(const Json& defs, const Json& scene, int& seen) {
    std::vector<std::string> out;
    walk(defs, scene, "scene", out, seen);
    return out;
}

TEST(Schema, IsJsonNamingEveryRegisteredClassWithItsFields) {
    const Json schema = schemaFromTheBinary();
    ASSERT_TRUE(schema.is_object());
    const Json& defs = schema["$defs"];
    // The binary registered its classes in its own process; this one has to fill its own registry
    // before the two can be compared.
    app::registerGameClasses();
    // With an empty registry the loop below would pass without checking anything.
    ASSERT_FALSE(ClassRegistry::global().all().empty());
    for (const auto& c : ClassRegistry::global().all()) {
        SCOPED_TRACE(c->name);
        ASSERT_TRUE(defs.contains(c->name));
        for (const FieldInfo& f : c->fields)
            EXPECT_TRUE(defs[c->name]["properties"].contains(f.name)) << f.name;
    }
    EXPECT_EQ(defs["Image"]["properties"]["fill"]["enum"],
              Json({"none", "horizontal", "vertical", "radial"}));
    EXPECT_EQ(defs["Text"]["properties"]["align"]["enum"], Json({"left", "center", "right"}));
    // An exclusive minimum of 0 refuses a mass of exactly 0 but accepts 0.001.
    EXPECT_EQ(defs["Rigidbody"]["properties"]["mass"]["exclusiveMinimum"], 0);
}

TEST(Schema, TheGamesScenesPassItAndMisspeltOnesDoNot) {
    const Json defs = schemaFromTheBinary()["$defs"];
    int seen = 0, files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(FW_GAME_ASSETS "/scenes")) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().filename().string());
        std::ifstream in(e.path());
        const Json scene = Json::parse(in, nullptr, false);
        ASSERT_FALSE(scene.is_discarded());
        EXPECT_EQ(faultsIn(defs, scene, seen), std::vector<std::string>{});
        ++files;
    }
    // These two keep the test from passing on an empty folder, or on scenes in which the walk
    // found hardly any components.
    EXPECT_GT(files, 0);
    EXPECT_GT(seen, 100);
    const Json bad = Json::parse(R"({"objects": [{"name": "Bar", "components": [
        {"type": "Image", "fill": "horizonal"}, {"type": "Text", "colour": [1, 1, 1]},
        {"type": "Lamp"}]}]})");
    int planted = 0;
    // One fault for each planted component, in list order: a value outside the enum, an unknown
    // field, an unknown type.
    EXPECT_EQ(faultsIn(defs, bad, planted),
              (std::vector<std::string>{"scene: Image.fill: \"horizonal\"",
                                        "scene: Text.colour is not a field",
                                        "scene: unknown type \"Lamp\""}));
}

// A sprite is one of the textures, or none for a plain rectangle.
TEST(Schema, SpritesAreTextureNamesOrEmpty) {
    const Json defs = schemaFromTheBinary()["$defs"];
    for (const char* type : {"Image", "SpriteRenderer"}) {
        SCOPED_TRACE(type);
        const Json& names = defs[type]["properties"]["sprite"]["enum"];
        ASSERT_TRUE(names.is_array());
        for (const char* n : {"rounded", "circle", "coin", "hay", ""})
            EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
        // A misspelling of "hay" must be missing from the list, so that an editor can flag it.
        EXPECT_EQ(std::find(names.begin(), names.end(), "hya"), names.end());
    }
}

}  // namespace
}  // namespace fw
