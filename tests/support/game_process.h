#pragma once

#include <filesystem>
#include <string>

namespace fw::test {

/// What a run of the game binary printed and how it ended.
struct GameRun {
    int code = -1;       // the exit code; -1 when it did not exit normally
    std::string output;  // standard output, and standard error when asked for
};

/// Runs the game binary with arguments made of fixed words and paths the test made itself.
GameRun runGame(const std::string& binary, const std::string& args, bool withErrors = true);

/// A fresh folder for one test's store and files, removed afterwards.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "fieldwork-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace fw::test
