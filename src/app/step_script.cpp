/*
 * Turns a text of one-line commands into checked steps and plays them against the live engine.
 * StepScript::parse splits a line into words, and parseStep matches them with the kForms table and
 * checks the numbers, so the casts in runSteps rely on checks already made. runSteps takes the
 * steps in order; only a wait calls the caller's frame function, and the other steps act between
 * frames. A step keeps its line number so that messages at run time can point to it. A missing or
 * unusable control gives a warning and the script goes on, while a dump that is refused or fails
 * ends it with an error.
 */
#include "app/step_script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/parse_number.h"
#include "app/shortcuts.h"
#include "app/state_dump.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/bounded_file.h"
#include "platform/store/store.h"
#include "platform/ui/ui_components.h"

namespace fw::app {

namespace {

using Kind = StepScript::Step::Kind;

// Splits a line into words; "double quotes" keep spaces. False on an unclosed quote.
bool words(std::string_view line, std::vector<std::string>& out) {
    // A quote counts only at the start of a word: "a b" in quotes is one word, while a quote
    // inside an unquoted word is an ordinary character. An empty pair of quotes gives an empty
    // word.
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters for bytes above 127, as in UTF-8 names: isspace is undefined for a
        // negative char.
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            w = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return true;
}

// NaN has to be stopped here, since it compares false with every limit and would slip through the
// range tests in parseStep.
bool number(const std::string& s, double& out) {
    return parseDecimal(s, out) && std::isfinite(out);
}

constexpr double kFrameTime = 1.0 / 60.0;
// The game clock counts frames exactly in a double up to 2^53 of them.
constexpr double kMaxWaitSeconds = double(int64_t(1) << 53) * kFrameTime;

// One row for each step; args counts the words after the step's name, and usage is shown when that
// count is wrong.
struct Form {
    const char* name;
    Kind kind;
    int args;
    const char* usage;
};

// A new step needs a row here and a case in runSteps. parseStep reads the second word of any
// two-argument step as a number, so a step with two texts would need its own branch there.
constexpr Form kForms[] = {
    {"wait", Kind::Wait, 1, "wait SECONDS"},
    {"click", Kind::Click, 1, "click OBJECT-PATH"},
    {"slide", Kind::Slide, 2, "slide OBJECT-PATH VALUE"},
    {"key", Kind::Key, 1, "key NAME"},
    {"set-int", Kind::SetInt, 2, "set-int KEY VALUE"},
    {"set-float", Kind::SetFloat, 2, "set-float KEY VALUE"},
    {"dump", Kind::Dump, 1, "dump FILE"},
    {"quit", Kind::Quit, 0, "quit"},
};

// Checks one line's words; empty on success, else what is wrong.
std::string parseStep(const std::vector<std::string>& w, StepScript::Step& step) {
    // The caller must pass at least one word; parse skips lines without any.
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if (w[0] == f.name) form = &f;
    if (!form) return "unknown step \"" + w[0] + "\"";
    // The name is a word too: "set-int lives 3" has three words and two arguments.
    if (int(w.size()) - 1 != form->args) return std::string("expected: ") + form->usage;
    step.kind = form->kind;
    if (form->args >= 1) step.text = w[1];
    if (form->kind == Kind::Wait) {
        if (!number(w[1], step.number) || step.number < 0)
            return "wait needs a number of seconds, not \"" + w[1] + "\"";
        // 2^53 frames at 60 a second come to about 1.5e14 seconds. The limit also keeps the frame
        // count in runSteps well inside 64 bits.
        if (step.number > kMaxWaitSeconds)
            return "wait of " + w[1] + " s is more than the game can count (at most " +
                   std::to_string(int64_t(kMaxWaitSeconds)) + " s)";
    } else if (form->args == 2) {
        if (!number(w[2], step.number)) return "\"" + w[2] + "\" is not a number";
        // Converting a double beyond float's range is undefined, and runSteps converts these
        // values to float.
        if ((form->kind == Kind::SetFloat || form->kind == Kind::Slide) &&
            std::fabs(step.number) > double(std::numeric_limits<float>::max()))
            return "\"" + w[2] + "\" is too large (a game number is at most 3.4e38)";
        // A double holds each 32-bit integer exactly, so the comparisons are exact: 2.5 differs
        // from its floor 2 and is refused, and so is 2147483648, one above the largest.
        if (form->kind == Kind::SetInt &&
            (step.number != std::floor(step.number) ||
             step.number < double(std::numeric_limits<int32_t>::min()) ||
             step.number > double(std::numeric_limits<int32_t>::max())))
            return "set-int needs a 32-bit whole number, not \"" + w[2] + "\"";
    }
    return {};
}

}  // namespace

// The first bad line ends the parse with no script at all, so a mistake near the end is found
// before any step has run.
std::optional<StepScript> StepScript::parse(std::string_view text, const std::string& label,
                                            std::string& error) {
    StepScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    // Blank and comment lines are counted too, so the number matches an editor's. The carriage
    // return of a CRLF line is white space to words and drops out.
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> w;
        if (!words(line, w)) {
            error = label + ":" + std::to_string(number) + ": unclosed quote";
            return std::nullopt;
        }
        // An empty quoted first word is harmless to index, as a std::string gives a null character
        // there; parseStep then reports it as unknown.
        if (w.empty() || w[0][0] == '#') continue;
        // Quit is only a filler until parseStep sets the kind.
        Step step{Kind::Quit, {}, 0, number};
        const std::string problem = parseStep(w, step);
        if (!problem.empty()) {
            error = label + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

// The file's path serves as the label, so both read and parse errors begin with it.
std::optional<StepScript> StepScript::load(const std::filesystem::path& file, std::string& error) {
    std::string text, why;
    if (!readBoundedFile(file, kMaxFileBytes, text, why)) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    return parse(text, file.string(), error);
}

namespace {

// A press or drag lands only where a player's touch would; anything else is a warning.
template <class T>
T* control(Engine& engine, const StepScript::Step& s, const char* what) {
    // No scene, no such object and no such component all end in the same warning and a null
    // result.
    GameObject* o = engine.scene() ? engine.scene()->find(s.text) : nullptr;
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c)
        engine.warnings().warn("script line " + std::to_string(s.line) + ": no " + what + " at " +
                               s.text);
    return c;
}

void warnNotUsable(Engine& engine, const StepScript::Step& s) {
    engine.warnings().warn("script line " + std::to_string(s.line) + ": " + s.text +
                           " is not live or not usable; nothing happens");
}

// Why a dump may not go to `target`, empty when it may: the store's own files are never written
// over, and opening a pipe to write would wait for a reader.
std::string refusedDumpTarget(Engine& engine, const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // status follows links, so a link to a pipe is judged as a pipe. A missing file is fine, as
    // the dump creates it; a status that cannot be read is refused.
    const fs::file_status st = fs::status(target, ec);
    if (st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular)
        return "not a regular file";
    const fs::path store = engine.store().file();
    if (store.empty()) return {};
    // absolute comes first because weakly_canonical may leave a path relative when its first part
    // does not exist.
    const fs::path canonical = fs::weakly_canonical(fs::absolute(target, ec), ec);
    // SQLite keeps its journal, write-ahead log and shared memory beside the database under these
    // suffixes. equivalent recognises an existing file under another name, such as a hard link;
    // the path comparison covers files that do not exist yet.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::path own = store;
        own += suffix;
        if (fs::equivalent(target, own, ec) ||
            (!canonical.empty() && canonical == fs::weakly_canonical(own, ec)))
            return "it is the stored progress";
    }
    return {};
}

}  // namespace

bool runSteps(const StepScript& script, Engine& engine, const std::function<void()>& frame,
              const std::function<bool()>& keepGoing, std::string& error) {
    for (const auto& s : script.steps) {
        // Stopping early counts as success; false is kept for a step that could not be carried
        // out.
        if (engine.app().quitRequested() || !keepGoing()) return true;
        switch (s.kind) {
            case Kind::Wait: {
                // Rounded to whole frames: 0.5 s is 30, 0.01 s is 0.6 and so 1, and 0.008 s is
                // 0.48 and so none.
                const int64_t frames = std::llround(s.number / kFrameTime);
                for (int64_t i = 0; i < frames && !engine.app().quitRequested() && keepGoing(); ++i)
                    frame();
                break;
            }
            case Kind::Click:
                // The test of b keeps a missing button to the one warning control has already
                // given.
                if (auto* b = control<Button>(engine, s, "button"); b && !b->click())
                    warnNotUsable(engine, s);
                break;
            case Kind::Slide:
                if (auto* sl = control<Slider>(engine, s, "slider")) {
                    if (sl->interactable && sl->isLive())
                        sl->setValue(float(s.number));
                    else
                        warnNotUsable(engine, s);
                }
                break;
            case Kind::Key:
                // Keys that stand for an on-screen button press it; any other is one frame's press.
                if (!pressShortcut(engine.scene(), s.text)) engine.input().tap(s.text);
                break;
            case Kind::SetInt:
                engine.store().setInt(s.text, int32_t(s.number));
                break;
            case Kind::SetFloat:
                engine.store().setFloat(s.text, float(s.number));
                break;
            case Kind::Dump: {
                // Asked before the file is opened, since opening with trunc would already have
                // emptied it.
                if (const std::string why = refusedDumpTarget(engine, s.text); !why.empty()) {
                    error = "script line " + std::to_string(s.line) + ": will not write " + s.text +
                            " (" + why + ")";
                    return false;
                }
                std::ofstream out(s.text, std::ios::binary | std::ios::trunc);
                out << dumpState(engine).dump(2) << "\n";
                if (!out) {
                    error = "script line " + std::to_string(s.line) + ": cannot write " + s.text;
                    return false;
                }
                break;
            }
            // Ends the script without telling the engine to quit; what follows is up to the
            // caller.
            case Kind::Quit:
                return true;
        }
    }
    return true;
}

}  // namespace fw::app
