// The replay reader: the header's four lines in their order, stored values before the first
// frame, then events and runs of frames up to the "end" line. Everything is checked as it is
// read; the first bad line ends the reading with its number.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/replay.h"
#include "app/replay_text.h"
#include "platform/services/bounded_file.h"

namespace fw::app {

namespace {

using Kind = Replay::Event::Kind;

// One line cut into words, w[0] being the item's name. Each check returns false and leaves its
// message in `error`, so callers chain them with && and the first failure stops the chain with its
// own message intact. The words are views, so the text being parsed must outlive the reader.
struct LineReader {
    std::vector<std::string_view> w;
    std::string error;

    // `n` counts the item's own word too: count(3) asks for a name and two values. The other
    // checks index `w` without looking at its size, so a count has to come before them.
    bool count(size_t n) {
        if (w.size() == n) return true;
        error = "\"" + std::string(w[0]) + "\" takes " + std::to_string(n - 1) + " values, not " +
                std::to_string(w.size() - 1);
        return false;
    }
    bool name(size_t i, std::string& out) {
        if (unescaped(w[i], out) && !out.empty()) return true;
        error = "\"" + std::string(w[i]) + "\" is not a name";
        return false;
    }
    // strtod needs a terminated string, hence the copy. The end pointer must reach the last
    // character, so "1.5x" is refused, and the finite test turns away "inf", "nan" and overflows
    // such as 1e999.
    bool number(size_t i, double& out) {
        const std::string text(w[i]);
        char* end = nullptr;
        out = std::strtod(text.c_str(), &end);
        if (!text.empty() && end == text.c_str() + text.size() && std::isfinite(out)) return true;
        error = "\"" + text + "\" is not a number";
        return false;
    }
    // A value can be finite as a double and still too large for a float, 1e39 for one, so it is
    // tested again after narrowing.
    bool fnumber(size_t i, float& out) {
        double d = 0;
        if (!number(i, d)) return false;
        out = float(d);
        if (std::isfinite(out)) return true;
        error = "\"" + std::string(w[i]) + "\" is out of range";
        return false;
    }
    // Both bounds are inclusive. `out` may already hold the parsed number when the range test
    // fails, so callers must not use it after false.
    bool whole(size_t i, long long lo, long long hi, long long& out) {
        const char* end = w[i].data() + w[i].size();
        auto [p, ec] = std::from_chars(w[i].data(), end, out);
        if (ec == std::errc() && p == end && out >= lo && out <= hi) return true;
        error = "\"" + std::string(w[i]) + "\" is not a whole number from " + std::to_string(lo) +
                " to " + std::to_string(hi);
        return false;
    }
    bool place(Replay::Event& e) {
        return count(5) && name(1, e.name) && fnumber(2, e.at.x) && fnumber(3, e.at.y) &&
               fnumber(4, e.at.z);
    }
};

// Fills `e` from one event line. On false `e` may be half filled, and parse() drops it along with
// the whole replay.
bool parseEvent(LineReader& r, Replay::Event& e) {
    const std::string_view k = r.w[0];
    long long n = 0;
    if (k == "axis") {
        e.kind = Kind::Axis;
        return r.count(3) && r.name(1, e.name) && r.fnumber(2, e.value);
    }
    if (k == "button") {
        e.kind = Kind::Button;
        if (!r.count(3) || !r.name(1, e.name) || !r.whole(2, 0, 1, n)) return false;
        e.value = float(n);
        return true;
    }
    if (k == "tap") {
        e.kind = Kind::Tap;
        return r.count(2) && r.name(1, e.name);
    }
    if (k == "clear" || k == "hand" || k == "menu") {
        e.kind = k == "clear" ? Kind::Clear : k == "hand" ? Kind::Hand : Kind::Menu;
        return r.count(1);
    }
    if (k == "click") {
        e.kind = Kind::Click;
        return r.count(2) && r.name(1, e.name);
    }
    if (k == "slide") {
        e.kind = Kind::Slide;
        return r.count(3) && r.name(1, e.name) && r.fnumber(2, e.value);
    }
    if (k == "load") {
        e.kind = Kind::Load;
        long long index = 0, level = 0, vehicle = 0;
        // whole() writes a long long, so the values go through locals; the bounds checked here
        // make the casts to int below lossless.
        if (!r.count(4) || !r.whole(1, 0, 1000, index) || !r.whole(2, 0, 1000, level) ||
            !r.whole(3, 0, 3, vehicle))
            return false;
        e.index = int(index);
        e.level = int(level);
        e.vehicle = int(vehicle);
        return true;
    }
    if (k == "object" || k == "place") {
        e.kind = k == "object" ? Kind::Object : Kind::Place;
        return r.place(e);
    }
    if (k == "pilot") {
        e.kind = Kind::Pilot;
        // The waypoint list has no fixed length, so count() does not fit. Six words, the item and
        // five values, is the least that keeps the reads up to w[5] in bounds.
        if (r.w.size() < 6) {
            r.error = "\"pilot\" takes at least 5 values";
            return false;
        }
        if (!r.whole(1, 0, 1, n) || !r.fnumber(2, e.value) || !r.fnumber(3, e.radius) ||
            !r.whole(4, 0, 1LL << 40, e.routes))
            return false;
        e.on = n == 1;
        // "-" means no vehicle and leaves the name empty. As name() refuses empty words, an empty
        // name here can have no other meaning.
        if (r.w[5] != "-" && !r.name(5, e.name)) return false;
        for (size_t i = 6; i < r.w.size(); ++i) {
            std::string p;
            if (!r.name(i, p)) return false;
            e.paths.push_back(p);
        }
        return true;
    }
    r.error = "unknown item \"" + std::string(k) + "\"";
    return false;
}

// The header's lines, in this order, before anything else.
bool parseHeader(LineReader& r, int index, Replay& out) {
    switch (index) {
        case 0: {
            long long v = 0;
            // The header constant is itself two words, so the first two are joined again to
            // compare. Testing the size first also covers a blank first line.
            if (r.w.size() != 3 ||
                std::string(r.w[0]) + " " + std::string(r.w[1]) != kReplayHeader) {
                r.error = "not a replay (it starts with \"" + std::string(kReplayHeader) + " " +
                          std::to_string(kReplayVersion) + "\")";
                return false;
            }
            // Any plausible version is accepted here so that a different one gets the clearer
            // message below instead of a range error.
            if (!r.whole(2, 1, 1000000, v)) return false;
            if (v != kReplayVersion) {
                r.error = "a replay of format " + std::to_string(v) + "; this game reads format " +
                          std::to_string(kReplayVersion);
                return false;
            }
            return true;
        }
        case 1:
        case 2: {
            const char* want = index == 1 ? "build" : "assets";
            if (r.w.empty() || r.w[0] != want || r.w.size() < 2) {
                r.error = std::string("the header lacks its \"") + want + "\" line";
                return false;
            }
            std::string& to = index == 1 ? out.build : out.assets;
            for (size_t i = 1; i < r.w.size(); ++i) to += (i > 1 ? " " : "") + std::string(r.w[i]);
            return true;
        }
    }
    return false;
}

bool parseStore(LineReader& r, Replay& out) {
    std::string key;
    if (!r.count(4) || (r.w[1] != "int" && r.w[1] != "float") || !r.name(2, key)) {
        // Only a wrong type word arrives here without a message; a bad count or key has already
        // set a more exact one.
        if (r.error.empty()) r.error = "a stored value is \"store int|float KEY VALUE\"";
        return false;
    }
    if (r.w[1] == "int") {
        long long v = 0;
        if (!r.whole(3, INT32_MIN, INT32_MAX, v)) return false;
        // The C++ type pushed decides how the entry is stored: int32_t here, float below. The
        // range check above makes this cast exact.
        out.store.push_back({key, int32_t(v)});
        return true;
    }
    float v = 0;
    if (!r.fnumber(3, v)) return false;
    out.store.push_back({key, v});
    return true;
}

// Hands the events gathered since the previous run to this one. The checks all come before the
// move, so a refused line changes neither `pending` nor `out`.
bool parseFrames(LineReader& r, std::vector<Replay::Event>& pending, Replay& out) {
    long long n = 0;
    double seconds = 0;
    if (!r.count(3) || !r.whole(1, 1, 1LL << 40, n) || !r.number(2, seconds)) return false;
    if (seconds <= 0 || seconds > 1) {
        r.error = "a frame lasts more than 0 and at most 1 s, not " + std::string(r.w[2]);
        return false;
    }
    // Subtracting keeps the test itself from overflowing: `n` is at most 2^40, so the right side
    // stays positive and the total never passes 2^50.
    if (out.frameCount > (1LL << 50) - n) {
        r.error = "more frames than any run has";
        return false;
    }
    out.frames.push_back({seconds, n, std::move(pending)});
    out.frameCount += n;
    // A moved-from vector has no promised contents; clearing it makes sure the next run starts
    // with no events.
    pending.clear();
    return true;
}

}  // namespace

// Events wait in `pending` until a "frames" line claims them. A text without an "end" line is
// still accepted, with `ended` left false for the caller to see.
std::optional<Replay> Replay::parse(std::string_view text, const std::string& label,
                                    std::string& error) {
    Replay out;
    std::vector<Event> pending;
    int lineNo = 0, headerLines = 0;
    bool storeDone = false;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        // The last line may lack its newline; `from` then lands past the end and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(from, end - from);
        from = end + 1;
        ++lineNo;
        LineReader r{words(line), {}};
        auto fail = [&] {
            error = label + ":" + std::to_string(lineNo) + ": " + r.error;
            return std::nullopt;
        };
        // This comes before the blank-line skip below, so an empty line inside the header is an
        // error rather than ignored.
        if (headerLines < 4) {
            if (headerLines == 3) {
                if (r.w.empty() || r.w[0] != "options") {
                    r.error = "the header lacks its \"options\" line";
                    return fail();
                }
                // Drops "options" and the space after it, 8 characters, so "options --level 10"
                // keeps "--level 10". The min covers a bare "options" of 7 characters, where
                // substr(8) would throw.
                out.options = std::string(line.substr(std::min(line.size(), size_t(8))));
            } else if (!parseHeader(r, headerLines, out)) {
                return fail();
            }
            ++headerLines;
            continue;
        }
        if (r.w.empty()) continue;
        if (out.ended) {
            r.error = "nothing follows the \"end\" line";
            return fail();
        }
        if (r.w[0] == "store") {
            if (storeDone) {
                r.error = "stored values come before the first frame";
                return fail();
            }
            if (!parseStore(r, out)) return fail();
            continue;
        }
        // Any item other than a stored value closes the store section, an event as well as a run
        // of frames.
        storeDone = true;
        if (r.w[0] == "frames") {
            if (!parseFrames(r, pending, out)) return fail();
        } else if (r.w[0] == "end") {
            long long n = 0;
            if (!r.count(2) || !r.whole(1, 0, 1LL << 50, n)) return fail();
            // Guards against lost or altered runs: after "frames 3" and "frames 2" only "end 5"
            // passes.
            if (n != out.frameCount) {
                r.error = "it says " + std::to_string(n) + " frames but holds " +
                          std::to_string(out.frameCount);
                return fail();
            }
            out.ended = true;
        } else {
            Event e{};
            e.line = lineNo;
            if (!parseEvent(r, e)) return fail();
            pending.push_back(std::move(e));
        }
    }
    // Reached when the text runs out inside the header, an empty file included, so there is no
    // line to name.
    if (headerLines < 4) {
        error = label + ": the header ends after " + std::to_string(headerLines) + " lines";
        return std::nullopt;
    }
    return out;
}

std::optional<Replay> Replay::load(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!readBoundedFile(file, kMaxFileBytes, text, error)) return std::nullopt;
    return parse(text, file.string(), error);
}

}  // namespace fw::app
