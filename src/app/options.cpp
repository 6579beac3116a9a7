/*
 * Turns the words of the command line into an `Options` value, or into one error message and no
 * value. `parseOptions` walks the words once, notes each flag in a map under a shared key and
 * checks the form and range of a flag's value as it meets it. Rules about flags that need or
 * exclude each other wait until the walk is over, so the order of the flags does not matter to
 * them. The replay rules sit in a helper that reads the same map. The first mistake found ends the
 * parse, so one message comes back even when several things are wrong.
 */
#include "app/options.h"

#include "app/parse_number.h"

#include "app/autoplay.h"

#include <charconv>
#include <cmath>
#include <map>

namespace fw::app {

namespace {

// The finite check comes on top of the parse because an infinity or NaN would pass or confuse the
// `s < 0` tests that follow in `parseOptions`.
bool parseNumber(const std::string& text, double& out) {
    return parseDecimal(text, out) && std::isfinite(out);
}

// Whole text or nothing: `from_chars` skips no blanks and takes no plus sign, and the end check
// refuses "12x", where it stops at the x. A number too large for `long` comes back as an error
// code rather than a wrapped value. A minus sign is accepted, so callers test the range
// themselves.
bool parseCount(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// The ranges and defaults in this text are written out by hand and repeat those of `parseOptions`
// and `Options`; a change to one needs the same change in the other.
std::string usage() {
    return "usage: fieldwork [options]\n"
           "  --headless          run without window and sound, at a fixed 1/60 s frame\n"
           "  --data-dir DIR      keep the stored progress in DIR\n"
           "                        (default $XDG_DATA_HOME/fieldwork or "
           "~/.local/share/fieldwork)\n"
           "  --assets DIR        read scenes/ and config/ from DIR (default $FIELDWORK_ASSETS,\n"
           "                        else the installed data, else the source tree)\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --frames N          stop after N frames\n"
           "  --level N           open level N (1 to 10) straight away, without the menu\n"
           "  --vehicle K         play it with tractor K (0 to 3; default 0)\n"
           "  --autoplay          let the built-in player play the levels (in the window as a\n"
           "                        demo, or with --headless) and print one line per level:\n"
           "                        outcome, game time, coins the level paid, coins in all\n"
           "  --levels LIST       the levels it plays, like 2,3 or 2-5 (default 1-10)\n"
           "  --digest            with --autoplay, --record or --replay: print \"state SCENE\n"
           "                        DIGEST\" as each scene ends, a fingerprint of the objects,\n"
           "                        store, ads and log\n"
           "  --record FILE       write a replay of this run to FILE: what the devices, the\n"
           "                        screen and the built-in player gave the game each frame\n"
           "  --replay FILE       play FILE back, headless or in the window; ends with the same\n"
           "                        summary (and --digest lines) as the recorded run\n"
           "  --script FILE       run the steps in FILE against the live game:\n"
           "                        wait SECONDS | click OBJECT-PATH | slide OBJECT-PATH VALUE |\n"
           "                        key NAME | set-int KEY VALUE | set-float KEY VALUE |\n"
           "                        dump FILE | quit\n"
           "  --fullscreen        open the window full screen (F11 toggles)\n"
           "  --windowed          open it in a window (the default)\n"
           "  --no-ads            hide the advertising placeholders\n"
           "  --screenshot FILE   save a PNG of the window at --at SECONDS of game time, then "
           "exit\n"
           "  --at SECONDS        when to take the screenshot (default: at --seconds, else 0)\n"
           "  --schema            write a JSON Schema of the scene files' components, then exit\n"
           "  --help              show this text\n";
}

namespace {

// A replay brings its own levels, player, length and store; a recording needs every press.
bool checkReplayOptions(const Options& o, const std::map<std::string, std::string>& seen,
                        std::string& error) {
    if (!o.record.empty() && !o.stepScript.empty()) {
        error = "--record goes without --script (a step script is a replay of its own)";
        return false;
    }
    if (o.replay.empty()) return true;
    // Looks at the flags as given, not at the fields of `Options`, because `--vehicle 0` or `--at
    // 0` leaves a field at its default and could not be told from a flag left out. With several
    // clashes the message names the first in this list, not the first typed.
    for (const char* other :
         {"--level", "--vehicle", "--autoplay", "--levels", "--script", "--record", "--seconds",
          "--frames", "--screenshot", "--at", "--data-dir"})
        if (seen.count(other)) {
            error = std::string("--replay goes without ") + other +
                    ": the replay brings the run's own levels, length and stored progress";
            return false;
        }
    return true;
}

}  // namespace

// --fullscreen and --windowed are one choice: the second of them would silently win.
std::string flagName(const std::string& arg) {
    if (arg == "-h") return "--help";
    if (arg == "--windowed") return "--fullscreen";
    return arg;
}

// Expects the arguments without the program's name, since the walk starts at index 0 and would
// refuse that name as an unknown argument. Success shows in the returned value alone: `error` is
// not cleared on entry.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    bool sawVehicle = false;
    bool sawLevels = false;
    bool sawAt = false;
    std::map<std::string, std::string> seen;  // each flag as first given
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // `emplace` keeps the first spelling, which picks the message: `--seconds 5 --seconds 6`
        // gives "--seconds is given twice", while `--fullscreen --windowed` share a key and give
        // "--windowed goes against --fullscreen".
        if (const auto [it, fresh] = seen.emplace(flagName(a), a); !fresh && a.starts_with("-")) {
            error = it->second == a ? a + " is given twice" : a + " goes against " + it->second;
            return std::nullopt;
        }
        // Fetches the word after the current flag, or sets `error` and returns null, so callers
        // need only pass the failure on. The word is taken whatever it begins with: `--frames -1`
        // reaches the range check and gets that flag's own message.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            // An empty folder or file would quietly mean the default or nothing at all.
            if (args[i + 1].empty()) {
                error = a + " needs " + what + ", not an empty text";
                return nullptr;
            }
            // Steps the loop's own index, so the value is not read as a flag on the next round.
            // `a` still names the flag, as the reference was bound before the step.
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Only notes the wish and goes on, so a wrong argument after `--help` still fails the
            // parse.
            o.help = true;
        } else if (a == "--schema") {
            o.schema = true;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--assets") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.assetDir = *v;
        } else if (a == "--seconds") {
            const std::string* v = value("a number of seconds");
            double s;
            if (!v) return std::nullopt;
            // `s` has no value until the parse succeeds; the order of the two tests keeps it from
            // being read before that.
            if (!parseNumber(*v, s) || s < 0) {
                error = "--seconds needs a number of seconds, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            long n;
            if (!v) return std::nullopt;
            if (!parseCount(*v, n) || n < 0) {
                error = "--frames needs a whole number of frames, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--level" || a == "--vehicle") {
            const bool level = a == "--level";
            const std::string* v = value(level ? "a level from 1 to 10" : "a tractor from 0 to 3");
            long n;
            if (!v) return std::nullopt;
            // The bounds serve both the test and the message. The test runs on the `long`, before
            // the cast to `int`, so a huge number cannot wrap into the range.
            const long lo = level ? 1 : 0, hi = level ? 10 : 3;
            if (!parseCount(*v, n) || n < lo || n > hi) {
                error = a + " needs a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", not \"" + *v + "\"";
                return std::nullopt;
            }
            if (level) {
                o.level = int(n);
            } else {
                o.vehicle = int(n);
                // `vehicle` is a plain number with default 0, so an explicit `--vehicle 0` needs
                // this mark to be noticed later. `level` is an optional and shows by itself
                // whether it was given.
                sawVehicle = true;
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            const std::string* v = value("a list of levels like 2,3 or 2-5");
            if (!v) return std::nullopt;
            // The list parser is handed `error` because no message is added here when it fails.
            if (!parseLevelList(*v, o.autoplayLevels, error)) return std::nullopt;
            sawLevels = true;
        } else if (a == "--digest") {
            o.digest = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--screenshot") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--at") {
            const std::string* v = value("a number of seconds");
            double s;
            if (!v) return std::nullopt;
            if (!parseNumber(*v, s) || s < 0) {
                error = "--at needs a number of seconds, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.screenshotAt = s;
            // Tells an explicit `--at 0` from the default 0. With `--seconds 5`, `--at 0` keeps
            // the screenshot at 0, while leaving `--at` out moves it to 5.
            sawAt = true;
        } else if (a == "--record" || a == "--replay") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            (a == "--record" ? o.record : o.replay) = *v;
        } else if (a == "--script") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            o.stepScript = *v;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Tests whether a level was given, not its number. `--vehicle 2 --level 3` passes in either
    // order; `--vehicle 2` alone is refused, as nothing would use the tractor.
    if (sawVehicle && !o.level && !o.autoplay) {
        error = "--vehicle goes with --level or --autoplay";
        return std::nullopt;
    }
    if (sawLevels && !o.autoplay) {
        error = "--levels goes with --autoplay";
        return std::nullopt;
    }
    if (o.digest && !o.autoplay && o.replay.empty() && o.record.empty()) {
        error = "--digest goes with --autoplay, --record or --replay";
        return std::nullopt;
    }
    if (!checkReplayOptions(o, seen, error)) return std::nullopt;
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs the window; it goes without --headless";
        return std::nullopt;
    }
    // A run told to end at S seconds shows its last frame rather than the splash.
    if (!o.screenshot.empty() && !sawAt && o.seconds) o.screenshotAt = *o.seconds;
    // `--levels` is the way to choose levels here: `--autoplay --levels 3` passes, `--autoplay
    // --level 3` does not.
    if (o.autoplay && (o.level || !o.stepScript.empty())) {
        error = "--autoplay chooses its own levels; it goes without --level and --script";
        return std::nullopt;
    }
    return o;
}

}  // namespace fw::app
