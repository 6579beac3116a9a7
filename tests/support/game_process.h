#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fw::test {

/// What a run of a program printed and how it ended.
struct GameRun {
    int code = -1;       // the exit code; -1 when it did not exit normally
    std::string output;  // standard output, and standard error when asked for
};

/// How a program is started: always without a shell, with `env` set over this process's
/// environment. That environment's HOME and XDG folders are temporary and empty (the test
/// launcher makes them); a test program started by hand gives its programs temporary ones.
struct Launch {
    std::vector<std::string> env;  // "NAME=value" entries added or overriding
    std::filesystem::path log;     // where its output goes; none: dropped, or read back
    bool appendLog = false;        // added to the log instead of starting it afresh
    bool withErrors = true;        // standard error into the log too, or dropped
    int passFd = -1;               // when given, becomes its descriptor 3
};

/// Starts `argv` (argv[0] a path) and returns its pid at once, or -1.
pid_t startProgram(const std::vector<std::string>& argv, const Launch& how = {});
/// Waits for a started program to end; its exit code, or -1 when it did not exit normally.
int waitProgram(pid_t pid);
/// Runs `argv` to its end; the output is what went to the log (a file of its own when no log
/// is given).
GameRun runProgram(const std::vector<std::string>& argv, Launch how = {});

/// Runs the game binary with arguments made of fixed words and paths the test made itself,
/// split by the shell, so that `binary` may carry a prefix such as `env -u DISPLAY` or
/// `timeout 60`.
GameRun runGame(const std::string& binary, const std::string& args, bool withErrors = true);

/// The lines a run ends with that its replay must print alike: the state digests and the
/// summary.
std::vector<std::string> endingLines(const std::string& output);

}  // namespace fw::test
