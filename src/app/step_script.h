#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Engine;
}

namespace fw::app {

/// A tester's list of steps run against the live game, one per line:
///   wait SECONDS | click OBJECT-PATH | slide OBJECT-PATH VALUE | key NAME |
///   set-int KEY VALUE | set-float KEY VALUE | dump FILE | quit
/// Blank lines and lines starting with '#' are skipped; a path or key with spaces is quoted.
struct StepScript {
    struct Step {
        enum class Kind { Wait, Click, Slide, Key, SetInt, SetFloat, Dump, Quit };
        Kind kind;
        std::string text;  // path, key name, store key or file
        double number = 0;
        int line = 0;
    };
    std::vector<Step> steps;
    static constexpr uintmax_t kMaxFileBytes = 1024 * 1024;

    /// The whole text is checked first; a bad line gives "LABEL:LINE: message".
    static std::optional<StepScript> parse(std::string_view text, const std::string& label,
                                           std::string& error);
    static std::optional<StepScript> load(const std::filesystem::path& file, std::string& error);
};

/// Runs the steps; `frame` advances the game by one frame. Returns false (with `error`) when a
/// step cannot be carried out at all (a dump that cannot be written). Stops early when the
/// game quits or `keepGoing` says no.
bool runSteps(const StepScript& script, Engine& engine, const std::function<void()>& frame,
              const std::function<bool()>& keepGoing, std::string& error);

}  // namespace fw::app
