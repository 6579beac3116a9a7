// A prefab is called what its root object is called, so that a reader who meets either name
// finds the other.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ScenePrefabs, EachNamedRootCarriesItsPrefabsName) {
    int named = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(FW_ASSET_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        const auto doc = nlohmann::ordered_json::parse(in);
        if (!doc.is_object() || !doc.contains("prefabs")) continue;
        for (const auto& [key, prefab] : doc["prefabs"].items()) {
            if (key.starts_with("//") || !prefab.contains("name")) continue;
            EXPECT_EQ(prefab["name"], key);
            ++named;
        }
    }
    // The gameplay scene's prefabs alone name more than forty roots.
    EXPECT_GT(named, 40);
}

}  // namespace
