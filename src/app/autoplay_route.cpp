/*
 * Turns a routes file into the per-level lists of legs that the built-in player follows.
 * loadRoutes parses the text and hands one JSON leg at a time to leg(), which builds it with
 * target(), text() and number(). Those helpers throw Bad without knowing where the bad value
 * stands; loadRoutes catches it and adds the file, level and leg number. Paths are checked for
 * being strings, not for naming an object that exists.
 */
#include "app/autoplay_route.h"

#include <nlohmann/json.hpp>

#include "platform/services/bounded_file.h"

namespace fw::app {

namespace {

using nlohmann::json;

// The routes of ten levels are a few kilobytes.
constexpr uintmax_t kMaxRoutesBytes = 1024 * 1024;

struct Bad {
    std::string what;
};

std::string text(const json& j, const char* what) {
    if (!j.is_string()) throw Bad{std::string(what) + " must be an object path"};
    return j.get<std::string>();
}

// A missing key gives `fallback`, while a key of the wrong type is an error rather than a silent
// default. contains() must come first, since operator[] on a const object may not be asked for a
// key it lacks.
float number(const json& leg, const char* key, float fallback) {
    if (!leg.contains(key)) return fallback;
    if (!leg[key].is_number()) throw Bad{std::string("\"") + key + "\" must be a number"};
    return leg[key].get<float>();
}

// The first key found decides: an object with both "between" and "at" becomes a gap and its "at"
// is ignored.
Target target(const json& j) {
    Target t;
    if (j.is_string()) {
        t.paths = {j.get<std::string>()};
    } else if (j.is_object() && j.contains("between")) {
        const json& b = j["between"];
        if (!b.is_array() || b.size() != 2) throw Bad{"\"between\" takes two object paths"};
        t.paths = {text(b[0], "\"between\""), text(b[1], "\"between\"")};
    } else if (j.is_object() && j.contains("follow")) {
        t.paths = {text(j["follow"], "\"follow\"")};
        t.follow = true;
    } else if (j.is_object() && j.contains("at")) {
        t.paths = {text(j["at"], "\"at\"")};
    } else {
        throw Bad{
            "a target is a path, {\"at\": PATH}, {\"between\": [PATH, PATH]} or "
            "{\"follow\": PATH}"};
    }
    if (j.is_object() && j.contains("offset")) {
        const json& o = j["offset"];
        if (!o.is_array() || o.size() != 3 || !o[0].is_number() || !o[1].is_number() ||
            !o[2].is_number())
            throw Bad{"\"offset\" takes three numbers"};
        t.offset = Vec3(o[0].get<float>(), o[1].get<float>(), o[2].get<float>());
    }
    return t;
}

Leg goLeg(const json& points, Rig rig) {
    if (!points.is_array() || points.empty()) throw Bad{"a way needs a list of targets"};
    Leg l;
    l.kind = Leg::Kind::Go;
    l.rig = rig;
    for (const json& p : points) l.points.push_back(target(p));
    return l;
}

Leg leg(const json& j) {
    if (!j.is_object()) throw Bad{"a leg is an object"};
    Leg l;
    if (j.contains("drive")) {
        l = goLeg(j["drive"], Rig::Vehicle);
    } else if (j.contains("walk")) {
        l = goLeg(j["walk"], Rig::Walker);
    } else if (j.contains("ride")) {
        l = goLeg(j["ride"], Rig::Bike);
    } else if (j.contains("work")) {
        l.kind = Leg::Kind::Work;
        l.path = text(j["work"], "\"work\"");
        const std::string rig = j.value("rig", "drive");
        if (rig != "drive" && rig != "walk") throw Bad{"\"rig\" is \"drive\" or \"walk\""};
        l.rig = rig == "walk" ? Rig::Walker : Rig::Vehicle;
        l.lane = number(j, "lane", l.lane);
        if (l.lane <= 0) throw Bad{"\"lane\" must be above 0"};
        // A missing "bar" comes through as a null value, which text() refuses, so a work leg
        // cannot be read without one.
        l.bar = text(j.value("bar", json()), "\"bar\"");
        const std::string along = j.value("along", "long");
        if (along != "long" && along != "short") throw Bad{"\"along\" is \"long\" or \"short\""};
        l.alongShort = along == "short";
    } else if (j.contains("press")) {
        l.kind = Leg::Kind::Press;
        l.path = text(j["press"], "\"press\"");
    } else if (j.contains("waitFor")) {
        l.kind = Leg::Kind::WaitFor;
        l.path = text(j["waitFor"], "\"waitFor\"");
    } else if (j.contains("wait")) {
        l.kind = Leg::Kind::Wait;
        l.seconds = number(j, "wait", 0);
    } else {
        throw Bad{"a leg is drive, walk, ride, work, press, waitFor or wait"};
    }
    // Read after the branches because goLeg's result replaces the whole leg. Without a "speed" key
    // the leg keeps its default of 5.
    l.speed = number(j, "speed", l.speed);
    return l;
}

}  // namespace

bool loadRoutes(const std::filesystem::path& file, Routes& out, std::string& error) {
    std::string text, why;
    if (!readBoundedFile(file, kMaxRoutesBytes, text, why)) {
        error = file.string() + " " + why;
        return false;
    }
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("levels") || !j["levels"].is_object()) {
        error = file.string() + ": expected {\"levels\": {\"N\": [leg, ...]}}";
        return false;
    }
    // Cleared once the outer shape is right. A failure further down leaves the legs read so far in
    // `out`, so use it only when true is returned.
    out.clear();
    for (const auto& [key, legs] : j["levels"].items()) {
        int level = 0;
        try {
            level = std::stoi(key);
        } catch (...) {
        }
        // Writing the number back rejects what stoi lets through: "07" and "7x" both parse as 7,
        // but neither equals "7". A key that is no number leaves level at 0 and fails the range.
        if (level < 1 || level > 10 || std::to_string(level) != key || !legs.is_array()) {
            error = file.string() + ": \"" + key + "\" is not a level from 1 to 10 with a list";
            return false;
        }
        for (size_t i = 0; i < legs.size(); ++i) {
            try {
                // The map entry is made here, so a level with an empty list gets none.
                out[level].push_back(leg(legs[i]));
            } catch (const Bad& b) {
                error = file.string() + ": level " + key + ", leg " + std::to_string(i + 1) + ": " +
                        b.what;
                return false;
            }
        }
    }
    return true;
}

}  // namespace fw::app
