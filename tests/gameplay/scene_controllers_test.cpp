// A scene with a gameplay script holds one live controller and one live director, which its
// scripts then reach as references; any other count is a load error naming the file.
#include <gtest/gtest.h>

#include <string>

#include "app/game_classes.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"
#include "platform/core/scene_file.h"

namespace fw::test {
namespace {

// Builds the JSON of one scene object holding a single component. Name and type are pasted in as
// they stand, so neither may hold a character that JSON would need escaped.
std::string object(const std::string& name, const std::string& type, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": ")" + type + R"("}]})";
}

// Expects the objects already joined by commas, with none trailing, because the text goes straight
// between the array brackets.
std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

TEST(SceneControllers, AGameplayScriptsSceneHoldsOneLiveControllerAndOneLiveDirector) {
    app::registerGameClasses();
    Engine engine(EngineOptions{{}, false, false});
    const std::string clock = object("Clock", "GamePlayTimeCounter");
    const std::string game = object("Game", "GamePlayController");
    const std::string director = object("Director", "CutSceneController");
    // Both texts stop before the count, which each case adds: two directors give "... needs one
    // CutSceneController live in the scene; it has 2".
    const std::string noDirector = "level.json: GamePlayTimeCounter needs one CutSceneController";
    const std::string noGame = "level.json: GamePlayTimeCounter needs one GamePlayController";
    struct Case {
        const char* what;
        std::string json;
        std::string fault;  // empty: loads
    };
    // Each failing case breaks just one of the two requirements, so a single error is due. An
    // object switched off, by itself or through its parent, counts as absent and gives the same
    // "it has 0" as a missing one.
    const Case cases[] = {
        {"both", scene(clock + "," + game + "," + director), ""},
        {"no gameplay script needs neither", scene(object("Label", "Text")), ""},
        {"no director", scene(clock + "," + game), noDirector + " live in the scene; it has 0"},
        {"no controller", scene(clock + "," + director), noGame + " live in the scene; it has 0"},
        {"two directors",
         scene(clock + "," + game + "," + director + "," +
               object("Director2", "CutSceneController")),
         noDirector + " live in the scene; it has 2"},
        {"the director on an inactive object",
         scene(clock + "," + game + "," + object("Director", "CutSceneController", false)),
         noDirector + " live in the scene; it has 0"},
        {"the controller under an inactive parent",
         scene(clock + "," + director + R"(, {"name": "Off", "active": false, "children": [)" +
               game + "]}"),
         noGame + " live in the scene; it has 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The third argument is the file name that the expected errors begin with.
        const SceneLoadResult r = loadSceneText(engine, c.json, "level.json", "level", 2);
        if (c.fault.empty()) {
            EXPECT_TRUE(r.ok()) << r.message();
            continue;
        }
        EXPECT_FALSE(r.ok());
        // Stops here unless there is one error, since the next line reads the first entry.
        ASSERT_EQ(r.errors.size(), 1u) << r.message();
        EXPECT_EQ(r.errors[0], c.fault);
    }
    RegistrationBase::resetAll();
}

}  // namespace
}  // namespace fw::test
