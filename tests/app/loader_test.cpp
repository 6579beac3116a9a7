// Outside files the game reads: each loader refuses what is not a regular file and what is over
// its size limit before reading, so a pipe or a device is a clear error rather than a hang.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/step_script.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/services/config.h"
#include "support/game_process.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Empty when the file loaded, else the loader's message.
using LoadFn = std::function<std::string(const fs::path&)>;

struct Loader {
    const char* what;
    LoadFn load;
    uintmax_t limit;
    const char* limitText;
    std::string validText;  // what a good file of this kind holds; padded to the limit
};

std::string loadSteps(const fs::path& p) {
    std::string error;
    return StepScript::load(p, error) ? std::string() : error;
}

std::string loadSettings(const fs::path& p) {
    std::string error;
    Config c;
    return c.load(p, error) ? std::string() : error;
}

std::string loadBuildList(const fs::path& p) {
    std::string error;
    BuildList::load(p, error);
    return error;
}

std::string loadScene(const fs::path& p) {
    Engine engine(EngineOptions{{}, false, false});
    return loadSceneFile(engine, p, "case", 0).message();
}

// A scene whose only include is the file under test.
std::string loadInclude(const fs::path& p) {
    const fs::path main = p.parent_path() / "includer.json";
    std::ofstream(main) << R"({"include": [")" << p.filename().string() << R"("]})";
    return loadScene(main);
}

std::vector<Loader> loaders() {
    return {
        {"step script", loadSteps, 1 << 20, "1 MB", "wait 1\n"},
        {"settings", loadSettings, 64 << 10, "64 KB", R"({"privacyPage": "https://a.b"})"},
        {"build list", loadBuildList, 64 << 10, "64 KB", R"({"scenes": []})"},
        {"scene", loadScene, 16 << 20, "16 MB", R"({"objects": []})"},
        {"scene include", loadInclude, 16 << 20, "16 MB", R"({"materials": {}})"},
    };
}

// Spaces at the end: every format here allows them.
void writePadded(const fs::path& p, const std::string& text, uintmax_t size) {
    std::ofstream out(p, std::ios::binary);
    out << text << std::string(size - text.size(), ' ');
}

TEST(Loaders, RefuseWhatIsNotARegularFileOrIsTooLarge) {
    TempDir dir;
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir.path() / "zero";
    fs::create_symlink("/dev/zero", zero);
    for (const Loader& l : loaders()) {
        SCOPED_TRACE(l.what);
        const fs::path big = dir.path() / "big", exact = dir.path() / "exact";
        writePadded(big, l.validText, l.limit + 1);
        writePadded(exact, l.validText, l.limit);
        struct Case {
            fs::path file;
            std::string message;  // empty: loads
        };
        const Case cases[] = {
            {folder, "is a directory, not a regular file"},
            {fifo, "is a pipe, not a regular file"},
            {zero, "is a device, not a regular file"},
            {dir.path() / "absent", "cannot be read: No such file or directory"},
            {big, std::string("larger than the ") + l.limitText + " limit"},
            {exact, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file.string());
            const std::string error = l.load(c.file);
            if (c.message.empty()) {
                EXPECT_EQ(error, "");
                continue;
            }
            EXPECT_NE(error.find(c.file.filename().string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

TEST(Loaders, AScriptThatIsNotAFileStopsTheGameWithCode2) {
    TempDir dir;
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& script : {fifo, dir.path()}) {
        SCOPED_TRACE(script.string());
        const test::GameRun r = test::runGame(
            FW_BINARY, "--headless --assets " + std::string(FW_TEST_ASSETS) + " --data-dir " +
                           (dir.path() / "data").string() + " --script " + script.string());
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find("not a regular file"), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace fw::app
