#include "support/game_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace fw::test {

namespace {

// CTest starts every test program in a temporary HOME (fresh_home). A test program started by
// hand runs in the real one: its programs get a temporary one instead.
bool homeIsTemporary() {
    const char* home = std::getenv("HOME");
    if (!home) return false;
    const std::string tmp = std::filesystem::temp_directory_path().string() + "/";
    return std::string(home).starts_with(tmp);
}

// This process's environment with `extra` set over it: an entry replaces one of the same name,
// since a program reads the first of two.
std::vector<std::string> environmentWith(std::vector<std::string> extra) {
    if (!homeIsTemporary()) {
        static const TempDir home("fieldwork-test-home");
        const auto fresh = home.homeEnvironment();
        extra.insert(extra.begin(), fresh.begin(), fresh.end());
    }
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) all.emplace(nameOf(*e), *e);
    for (const auto& e : extra) all[nameOf(e)] = e;
    std::vector<std::string> out;
    for (auto& [name, entry] : all) out.push_back(std::move(entry));
    return out;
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

std::vector<std::string> endingLines(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("state ", 0) == 0 || line.rfind("fieldwork: ended in scene", 0) == 0)
            out.push_back(line);
    return out;
}

}  // namespace fw::test
