// Whole levels played by the built-in driver through the real game binary and real physics.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::string out;  // the driver's lines; with the error stream too when asked for
};

GameRun runGame(const std::string& args, bool withErrors = false) {
    const std::string command =
        std::string(FW_BINARY) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    GameRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

GameRun runGameWithErrors(const std::string& args) {
    return runGame(args, true);
}

class TempDir {
  public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("fieldwork-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    static inline int counter_ = 0;
};

// The store as a second run of the game sees it.
nlohmann::json storeIn(const TempDir& dir) {
    const fs::path script = dir.path() / "dump.txt", dump = dir.path() / "state.json";
    std::ofstream(script) << "dump " << dump.string() << "\nquit\n";
    const GameRun r = runGame("--headless --data-dir " + (dir.path() / "data").string() +
                              " --script " + script.string());
    EXPECT_EQ(r.code, 0);
    std::ifstream in(dump);
    if (!in) return {};
    return nlohmann::json::parse(in)["store"];
}

std::string autoplay(const TempDir& dir, const std::string& levels) {
    return "--headless --autoplay --levels " + levels + " --data-dir " +
           (dir.path() / "data").string();
}

class AutoplayLevel : public testing::TestWithParam<int> {};

TEST_P(AutoplayLevel, IsPlayedToItsEndAndPaysOnce) {
    const int level = GetParam();
    TempDir dir;
    const GameRun r = runGame(autoplay(dir, std::to_string(level)));
    EXPECT_EQ(r.code, 0) << r.out;
    const std::string head = "level " + std::to_string(level) + ": complete after ";
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(", coins 1000\n"), std::string::npos) << r.out;

    const nlohmann::json store = storeIn(dir);
    EXPECT_EQ(store.value("Coin", 0), 1000) << store;
    EXPECT_GE(store.value("levels", 0), level + 1) << store;
}

INSTANTIATE_TEST_SUITE_P(Playable, AutoplayLevel, testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
                         [](const testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

TEST(Autoplay, PlaysTheListedLevelsInOrderAndTheCoinsAddUp) {
    TempDir dir;
    const GameRun r = runGame(autoplay(dir, "10,5-6"));
    EXPECT_EQ(r.code, 0) << r.out;
    const size_t a = r.out.find("level 10: complete"), b = r.out.find("level 5: complete"),
                 c = r.out.find("level 6: complete");
    ASSERT_NE(a, std::string::npos) << r.out;
    ASSERT_NE(b, std::string::npos) << r.out;
    ASSERT_NE(c, std::string::npos) << r.out;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(r.out.find(", coins 3000\n"), std::string::npos) << r.out;
}

TEST(Autoplay, WrongLevelListsExitWithCode2) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--headless --autoplay --levels 0", "--levels needs levels from 1 to 10"},
        {"--headless --autoplay --levels 11", "not \"11\""},
        {"--headless --autoplay --levels 2-x", "not \"2-x\""},
        {"--headless --autoplay --levels 5-3", "not \"5-3\""},
        {"--headless --autoplay --levels 2,,3", "not \"2,,3\""},
        {"--headless --autoplay --levels", "--levels needs a list of levels"},
        {"--headless --levels 2", "--levels goes with --autoplay"},
        {"--headless --autoplay --level 2", "--autoplay chooses its own levels"},
        {"--headless --autoplay --vehicle 4", "--vehicle needs a whole number from 0 to 3"},
    };
    for (const auto& c : cases) {
        const GameRun r = runGameWithErrors(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
