// The scripts and the scenes agree on tags: a tag a script tests that no object carries is a
// reaction that can never happen, and a tag an object carries that nothing tests is content that
// does nothing (often a misspelling of one that does).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/tags.h"
#include "gameplay_fixture.h"
#include "platform/core/scene_file.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// Where a tag is found: the scene file and the object's path in the built scene.
using Carriers = std::map<std::string, std::vector<std::string>>;

bool testedByAScript(std::string_view t) {
    return std::find(tag::all.begin(), tag::all.end(), t) != tag::all.end();
}

bool theRuntimes(std::string_view t) {
    return std::any_of(std::begin(tag::runtimeOnly), std::end(tag::runtimeOnly),
                       [&](const tag::RuntimeTag& r) { return r.text == t; });
}

std::string list(const std::vector<std::string>& where) {
    std::string out;
    for (size_t i = 0; i < where.size() && i < 5; ++i) out += "\n  " + where[i];
    if (where.size() > 5) out += "\n  and " + std::to_string(where.size() - 5) + " more";
    return out;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script folders, whose tag tests the scenes must answer.
const char* const kScriptFolders[] = {"front",   "gameplay", "cutscenes", "staging",
                                      "tractor", "onfoot",   "harvest"};

class SceneTags : public GameplayFixture {
  protected:
    // Every object of every scene in the build list, built by the game's own loader (prefabs
    // and repeats expanded), by the tag it carries.
    Carriers carriers() {
        Carriers out;
        const auto& scenes = engine.buildList().scenes;
        for (size_t i = 0; i < scenes.size(); ++i) {
            const auto& entry = scenes[i];
            SceneLoadResult r = loadSceneFile(engine, entry.file, entry.name, int(i));
            EXPECT_TRUE(r.ok()) << r.message();
            if (!r.ok()) continue;
            for (const auto& o : r.scene->objects())
                out[o->tag()].push_back(entry.file.filename().string() + ": " + o->path());
        }
        return out;
    }
};

TEST_F(SceneTags, EveryTagAScriptTestsIsCarriedBySomeObject) {
    const Carriers carried = carriers();
    for (std::string_view t : tag::all)
        EXPECT_TRUE(carried.count(std::string(t)))
            << "\"" << t << "\" is tested by a script, but no object in the scenes carries it";
}

TEST_F(SceneTags, EveryTagAnObjectCarriesIsTestedBySomeScriptOrIsTheRuntimes) {
    for (const auto& [t, where] : carriers())
        EXPECT_TRUE(testedByAScript(t) || theRuntimes(t))
            << "\"" << t << "\" is tested by no script, yet carried by" << list(where);
}

// The two checks above hold the scenes to tag::all; this one holds tag::all to the scripts:
// each script tests tags through its constants, and each constant is tested somewhere.
TEST_F(SceneTags, TheScriptsTestExactlyTheListedTagsThroughTheirConstants) {
    const std::regex literal(R"(compareTag\(\s*")");
    const std::regex constant(R"(\btag::(\w+))");
    std::set<std::string> used;
    for (const char* folder : kScriptFolders) {
        for (const auto& f : fs::directory_iterator(fs::path(FW_ASSET_DIR) / "src" / folder)) {
            const std::string text = readFile(f.path());
            EXPECT_FALSE(std::regex_search(text, literal))
                << f.path().filename() << " tests a tag by a literal text, not a tag:: constant";
            for (auto m = std::sregex_iterator(text.begin(), text.end(), constant);
                 m != std::sregex_iterator(); ++m)
                used.insert((*m)[1]);
        }
    }
    for (const std::string& name : used) {
        SCOPED_TRACE("tag::" + name);
        if (name == "all" || name == "runtimeOnly" || name == "RuntimeTag") continue;
        EXPECT_TRUE(testedByAScript(name)) << "a script tests a tag that tag::all leaves out";
    }
    for (std::string_view t : tag::all)
        EXPECT_TRUE(used.count(std::string(t)))
            << "\"" << t << "\" is listed but no script tests it";
}

}  // namespace
}  // namespace fw::test
