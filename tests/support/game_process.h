#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fw::test {

/// What a run of the game binary printed and how it ended.
struct GameRun {
    int code = -1;       // the exit code; -1 when it did not exit normally
    std::string output;  // standard output, and standard error when asked for
};

/// Runs the game binary with arguments made of fixed words and paths the test made itself.
GameRun runGame(const std::string& binary, const std::string& args, bool withErrors = true);

/// Starts a program without a shell, with this process's environment plus `env`; standard
/// output and error go to `log` (appended to, or started afresh), and `passFd`, when given,
/// becomes its descriptor 3. Returns its pid, or -1.
pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::filesystem::path& log, bool appendLog = false, int passFd = -1);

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
