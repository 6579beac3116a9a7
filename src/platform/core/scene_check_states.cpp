// Checking animator states: lengths, tracks of keys and timed events.
//
// Assumes: what the check stage assumes, for a field of kind States.
// Does: reads each state's length and loop flag; each track's target as a path below the
// animator's object ("" is the object itself) and its position, rotation and scale keys, each
// [t, x, y, z] with t not negative (rotations in Euler degrees become quaternions, scales must
// be positive); each event's time and the operation it calls, on its own object's scripts unless
// it names another object. Keys and events are put in time order; equal times keep file order.
// Guarantees: the Pending holds the states, and its refs in the order the build fills them: per
// state, one for each track, then one for each event in time order.
#include "platform/core/scene_loader.h"

namespace fw::scene_loader {

namespace {

bool readKey3(const Json& k, std::pair<float, Vec3>& out) {
    float v[4];
    if (!readFloats(k, 4, v)) return false;
    out = {v[0], Vec3(v[1], v[2], v[3])};
    return true;
}

bool readRotationKey(const Json& k, std::pair<float, Quat>& out) {
    std::pair<float, Vec3> e;
    if (!readKey3(k, e)) return false;
    out = {e.first, quatFromEulerDegrees(e.second)};
    return true;
}

}  // namespace

// A keyed scale of zero would divide by zero in the world pose as a static one would.
bool Loader::positiveScaleKeys(const FieldCtx& f, const std::string& suffix, const Json& v) {
    bool ok = true;
    for (size_t i = 0; v.is_array() && i < v.size(); ++i) {
        std::pair<float, Vec3> key;
        if (readKey3(v[i], key) && !(key.second.x > 0 && key.second.y > 0 && key.second.z > 0))
            ok = fieldFault(f, suffix + "[" + std::to_string(i) + "]", "must be greater than zero");
    }
    return ok;
}

template <class T>
bool Loader::keys(const FieldCtx& f, const std::string& suffix, const Json& v, std::vector<T>& out,
                  bool (*makeKey)(const Json&, T&)) {
    if (!v.is_array()) return fieldFault(f, suffix, "expected [[t, x, y, z], ...]");
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        T key;
        const std::string at = suffix + "[" + std::to_string(i) + "]";
        if (!makeKey(v[i], key))
            ok = fieldFault(f, at, "expected [t, x, y, z]");
        else if (key.first < 0)
            ok = fieldFault(f, at, "negative time");
        else
            out.push_back(key);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const T& a, const T& b) { return a.first < b.first; });
    return ok;
}

// Refs go in the order the build fills them: per state, its tracks, then its events.
bool Loader::states(const FieldCtx& f, const Json& v, Pending& p) {
    if (!v.is_object()) return fieldFault(f, "", "expected {\"state\": {\"length\": s, ...}}");
    auto out = std::make_shared<std::vector<AnimationState>>();
    bool ok = true;
    for (const auto& [name, sv] : members(v)) {
        const std::string at = "." + shown(name);
        if (name.empty()) {
            ok = fieldFault(f, at, "empty state name");
            continue;
        }
        if (!sv.is_object()) {
            ok = fieldFault(f, at, "expected an object");
            continue;
        }
        AnimationState st;
        st.name = name;
        ok = state(f, at, sv, st, p.refs) && ok;
        out->push_back(std::move(st));
    }
    p.value = std::move(out);
    return ok;
}

bool Loader::state(const FieldCtx& f, const std::string& at, const Json& sv, AnimationState& st,
                   std::vector<Ref>& refs) {
    bool ok = true;
    std::vector<Ref> trackRefs, eventRefs;
    std::vector<std::pair<float, size_t>> eventOrder;
    for (const auto& [k, e] : members(sv)) {
        if (k == "length") {
            if (const char* err = readFloat(e, st.length))
                ok = fieldFault(f, at + ".length", err);
            else if (st.length < 0)
                ok = fieldFault(f, at + ".length", "must not be negative");
        } else if (k == "loop") {
            if (e.is_boolean())
                st.loop = e.get<bool>();
            else
                ok = fieldFault(f, at + ".loop", "expected a boolean");
        } else if (k == "tracks") {
            ok = tracks(f, at, e, st, trackRefs) && ok;
        } else if (k == "events") {
            ok = events(f, at, e, st, eventRefs, eventOrder) && ok;
        } else {
            ok = fieldFault(f, at, "unknown key " + inQuotes(k));
        }
    }
    // Events fire in time order; their refs follow them.
    std::stable_sort(eventOrder.begin(), eventOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AnimationEvent> sorted;
    for (const auto& [t, i] : eventOrder) {
        sorted.push_back(std::move(st.events[i]));
        trackRefs.push_back(eventRefs[i]);
    }
    st.events = std::move(sorted);
    refs.insert(refs.end(), trackRefs.begin(), trackRefs.end());
    return ok;
}

bool Loader::tracks(const FieldCtx& f, const std::string& at, const Json& e, AnimationState& st,
                    std::vector<Ref>& refs) {
    if (!e.is_array()) return fieldFault(f, at + ".tracks", "expected an array");
    bool ok = true;
    for (size_t i = 0; i < e.size(); ++i) {
        const std::string ta = at + ".tracks[" + std::to_string(i) + "]";
        const Json& t = e[i];
        if (!t.is_object()) {
            ok = fieldFault(f, ta, "expected an object");
            continue;
        }
        AnimationTrack track;
        Ref target{f.node, -1};
        ok = trackKeys(f, ta, t, track, target) && ok;
        st.tracks.push_back(std::move(track));
        refs.push_back(target);
    }
    return ok;
}

bool Loader::trackKeys(const FieldCtx& f, const std::string& ta, const Json& t,
                       AnimationTrack& track, Ref& target) {
    bool ok = true;
    for (const auto& [tk, tv] : members(t)) {
        if (tk == "target") {
            if (!tv.is_string()) {
                ok = fieldFault(f, ta + ".target", "expected a child path");
            } else if (f.resolve) {
                target.node = findFrom(f.node, tv.get_ref<const std::string&>());
                if (target.node < 0)
                    ok = fieldFault(f, ta + ".target",
                                    "no child at " + inQuotes(tv.get_ref<const std::string&>()));
            }
        } else if (tk == "position") {
            ok = keys(f, ta + ".position", tv, track.position, &readKey3) && ok;
        } else if (tk == "rotation") {
            ok = keys(f, ta + ".rotation", tv, track.rotation, &readRotationKey) && ok;
        } else if (tk == "scale") {
            ok = keys(f, ta + ".scale", tv, track.scale, &readKey3) && ok;
            ok = positiveScaleKeys(f, ta + ".scale", tv) && ok;
        } else {
            ok = fieldFault(f, ta, "unknown key " + inQuotes(tk));
        }
    }
    return ok;
}

// Events in file order; order gets each one's time and index for sorting.
bool Loader::events(const FieldCtx& f, const std::string& at, const Json& e, AnimationState& st,
                    std::vector<Ref>& refs, std::vector<std::pair<float, size_t>>& order) {
    if (!e.is_array()) return fieldFault(f, at + ".events", "expected an array");
    bool ok = true;
    for (size_t i = 0; i < e.size(); ++i) {
        const std::string ea = at + ".events[" + std::to_string(i) + "]";
        const Json& ev = e[i];
        if (!ev.is_object()) {
            ok = fieldFault(f, ea, "expected an object");
            continue;
        }
        AnimationEvent event;
        ok = eventKeys(f, ea, ev, event) && ok;
        // An event calls its own object's scripts unless it names another object.
        Ref ref, on{f.node, -1};
        if (!eventObject(f, ea, ev, on)) {
            ok = false;
            continue;
        }
        if (!opTarget(f, ea, on.node, member(ev, "script"), member(ev, "op"), member(ev, "arg"),
                      event.call, ref))
            ok = false;
        order.emplace_back(event.time, st.events.size());
        st.events.push_back(std::move(event));
        refs.push_back(ref);
    }
    return ok;
}

bool Loader::eventKeys(const FieldCtx& f, const std::string& ea, const Json& ev,
                       AnimationEvent& event) {
    bool ok = true;
    for (const auto& [ek, evv] : members(ev))
        if (!oneOf(ek, {"time", "object", "op", "script", "arg"}))
            ok = fieldFault(f, ea, "unknown key " + inQuotes(ek));
    if (const Json* t = member(ev, "time")) {
        if (const char* err = readFloat(*t, event.time))
            ok = fieldFault(f, ea + ".time", err);
        else if (event.time < 0)
            ok = fieldFault(f, ea + ".time", "negative time");
    }
    return ok;
}

bool Loader::eventObject(const FieldCtx& f, const std::string& ea, const Json& ev, Ref& on) {
    const Json* o = member(ev, "object");
    if (!o) return true;
    if (!objectRef(f, ea + ".object", *o, on)) return false;
    if (f.resolve && on.node < 0) return fieldFault(f, ea + ".object", "expected an object path");
    return true;
}

}  // namespace fw::scene_loader
