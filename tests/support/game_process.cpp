#include "support/game_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace fw::test {

namespace {

std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) all.emplace_back(*e);
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (auto& w : words) out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

pid_t startProgram(const std::vector<std::string>& argv, const Launch& how) {
    std::vector<std::string> words = argv, env = environmentWith(how.env);
    std::vector<char*> args = pointers(words), envp = pointers(env);
    const std::string log = how.log.empty() ? "/dev/null" : how.log.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int mode = O_WRONLY | O_CREAT | (how.appendLog ? O_APPEND : O_TRUNC);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), mode, 0644);
    if (how.withErrors)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (how.passFd >= 0) posix_spawn_file_actions_adddup2(&actions, how.passFd, 3);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitProgram(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

GameRun runProgram(const std::vector<std::string>& argv, Launch how) {
    // A file rather than a pipe: a helper the program leaves running (Xvfb, D-Bus) cannot hold
    // the output open after it ends.
    const TempDir own("fieldwork-run");
    if (how.log.empty()) how.log = own.path() / "output.txt";
    GameRun r;
    r.code = waitProgram(startProgram(argv, how));
    r.output = readAll(how.log);
    return r;
}

GameRun runGame(const std::string& binary, const std::string& args, bool withErrors) {
    Launch how;
    how.withErrors = withErrors;
    return runProgram({"/bin/sh", "-c", binary + " " + args}, how);
}

}  // namespace fw::test
