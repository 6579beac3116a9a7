// Checking field values: references, bindings and animator states.
#include "platform/core/scene_file_loader.h"

#include <algorithm>

namespace fw::scene_loader {

// Runs convert on each component field and keeps what passes in the component's values for the
// build. A rejected value is left out, while its fault lands in faults_, so one pass can report
// many mistakes. The fault limit and the abort flag are tested between nodes, so a node that has
// been started is finished unless the budget runs out.
void Loader::checkValues() {
    for (size_t i = 0; i < nodes_.size() && faults_.size() < kMaxFaults && !aborted_; ++i) {
        for (size_t ci = 0; ci < nodes_[i].comps.size(); ++ci) {
            // nodes_ does not grow while values are checked, so cd stays valid.
            CompDef& cd = nodes_[i].comps[ci];
            // Nodes of an unused prefab get resolve false: their values are checked for shape, but
            // object paths, material names and operations are not looked up, since the prefab has
            // no place in the scene.
            const FieldCtx base{int(i), cd.info, nullptr, !nodes_[i].standalone};
            for (const auto& [field, json] : cd.fields) {
                FieldCtx f = base;
                f.field = field;
                Pending p;
                p.field = field;
                const bool ok = convert(f, *json, p);
                if (!spend(valueCost(field->kind, *json) + p.refs.size() * 3 * sizeof(Ref),
                           *nodes_[i].label))
                    return;
                if (ok) cd.values.push_back(std::move(p));
            }
        }
    }
}

namespace {

// Callers widen their value to three components so that one test serves numbers and vectors. Zero
// fails as well as negatives, and one bad component is enough to refuse the vector.
bool positiveEnough(const FieldInfo& field, const Vec3& v) {
    return !field.positive || (v.x > 0 && v.y > 0 && v.z > 0);
}

// A field without a list of names takes any text. With a list, the empty text passes only if the
// field allows it or the list itself holds it.
bool named(const FieldInfo& field, const std::string& v) {
    const auto& n = field.names;
    return n.empty() || (v.empty() && field.emptyAllowed) ||
           std::find(n.begin(), n.end(), v) != n.end();
}

}  // namespace

bool Loader::notPositive(const FieldCtx& f) {
    return fieldFault(f, "", "must be greater than zero");
}

// Lists the accepted names in the fault, so a misspelt value can be corrected from the message
// alone. For names a and b the line ends in "is not one of: a, b".
bool Loader::notNamed(const FieldCtx& f, const std::string& value) {
    std::string list;
    for (const std::string& n : f.field->names) list.append(list.empty() ? "" : ", ").append(n);
    return fieldFault(f, "", inQuotes(value) + " is not one of: " + list);
}

// Turns one JSON value into the FieldValue its kind calls for, or lists a fault and returns false.
// References cannot be pointers yet, so those kinds store null pointers in p.value and the node
// and component indexes in p.refs, in matching order. On failure p may be half filled; checkValues
// drops it.
bool Loader::convert(const FieldCtx& f, const Json& v, Pending& p) {
    // Runs a reader over the array's elements and goes on after a bad one, so each wrong element
    // gets its own fault under its index, such as "[2]". The reader returns null for success or
    // the text of the fault.
    auto each = [&](auto read) {
        if (!v.is_array()) return fieldFault(f, "", "expected an array");
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i)
            if (const char* e = read(v[i], i)) ok = fieldFault(f, "[" + std::to_string(i) + "]", e);
        return ok;
    };
    switch (f.field->kind) {
        case FieldKind::Int: {
            int x = 0;
            if (const char* e = readInt(v, x)) return fieldFault(f, "", e);
            // The number is copied into all three components, so the shared test comes down to x >
            // 0.
            if (!positiveEnough(*f.field, Vec3(float(x)))) return notPositive(f);
            p.value = x;
            return true;
        }
        case FieldKind::Float: {
            float x = 0;
            if (const char* e = readFloat(v, x)) return fieldFault(f, "", e);
            if (!positiveEnough(*f.field, Vec3(x))) return notPositive(f);
            p.value = x;
            return true;
        }
        case FieldKind::Bool:
            if (!v.is_boolean()) return fieldFault(f, "", "expected a boolean");
            p.value = v.get<bool>();
            return true;
        case FieldKind::String:
            if (!v.is_string()) return fieldFault(f, "", "expected a text");
            // Unlike an Enum, a String keeps its text even when the field restricts it to a list
            // of names.
            if (!named(*f.field, v.get_ref<const std::string&>()))
                return notNamed(f, v.get<std::string>());
            p.value = v.get<std::string>();
            return true;
        case FieldKind::Enum: {
            if (!v.is_string()) return fieldFault(f, "", "expected a name");
            const auto& n = f.field->names;
            const auto it = std::find(n.begin(), n.end(), v.get_ref<const std::string&>());
            if (it == n.end()) return notNamed(f, v.get<std::string>());
            // With names A, B, C the text "B" is stored as 1, so the order of the names must match
            // the setter's table.
            p.value = int(it - n.begin());  // the enumeration's setter reads its table by this
            return true;
        }
        case FieldKind::Vec2: {
            Vec2 x;
            if (!readVec2(v, x)) return fieldFault(f, "", "expected [x, y]");
            // The missing third component is filled with 1 so that it can't fail the test.
            if (!positiveEnough(*f.field, Vec3(x, 1.f))) return notPositive(f);
            p.value = x;
            return true;
        }
        case FieldKind::Vec3: {
            Vec3 x;
            if (!readVec3(v, x)) return fieldFault(f, "", "expected [x, y, z]");
            if (!positiveEnough(*f.field, x)) return notPositive(f);
            p.value = x;
            return true;
        }
        case FieldKind::Color: {
            Vec4 x;
            if (!readColor(v, x)) return fieldFault(f, "", "expected [r, g, b] or [r, g, b, a]");
            p.value = x;
            return true;
        }
        case FieldKind::Object: {
            Ref r;
            if (!objectRef(f, "", v, r)) return false;
            // The cast gives the value its pointer type now; the single Ref beside it says which
            // object belongs there. A JSON null gives an empty Ref, and the field stays null.
            p.value = static_cast<GameObject*>(nullptr);
            p.refs = {r};
            return true;
        }
        case FieldKind::Component: {
            Ref r;
            if (!componentRef(f, "", v, r)) return false;
            p.value = static_cast<Component*>(nullptr);
            p.refs = {r};
            return true;
        }
        case FieldKind::Material:
            // Set before the null test, so a null material is a valid value with an empty name. A
            // named one travels as text in p.material, not as a Ref.
            p.value = static_cast<Material*>(nullptr);
            if (v.is_null()) return true;
            if (!v.is_string()) return fieldFault(f, "", "expected a material name");
            if (f.resolve && !materialIndex_.count(v.get_ref<const std::string&>()))
                return fieldFault(f, "",
                                  "unknown material " + inQuotes(v.get_ref<const std::string&>()));
            p.material = v.get<std::string>();
            return true;
        case FieldKind::IntArray: {
            // The vector gets its full size first because the reader writes straight into out[i].
            // For anything but an array it stays empty, and the fault comes from each.
            std::vector<int> out(v.is_array() ? v.size() : 0);
            if (!each([&](const Json& e, size_t i) { return readInt(e, out[i]); })) return false;
            p.value = std::move(out);
            return true;
        }
        case FieldKind::FloatArray: {
            std::vector<float> out(v.is_array() ? v.size() : 0);
            if (!each([&](const Json& e, size_t i) { return readFloat(e, out[i]); })) return false;
            p.value = std::move(out);
            return true;
        }
        case FieldKind::StringArray: {
            std::vector<std::string> out(v.is_array() ? v.size() : 0);
            const bool ok = each([&](const Json& e, size_t i) -> const char* {
                if (!e.is_string()) return "expected a text";
                out[i] = e.get<std::string>();
                return nullptr;
            });
            if (!ok) return false;
            p.value = std::move(out);
            return true;
        }
        case FieldKind::ObjectArray: {
            if (!objectList(f, v, p.refs)) return false;
            // One null slot per ref, so that slot i of the array belongs to refs[i]. Empty refs
            // keep their slots too.
            p.value = std::vector<GameObject*>(p.refs.size(), nullptr);
            return true;
        }
        case FieldKind::ComponentArray: {
            if (!objectList(f, v, p.refs)) return false;
            bool ok = true;
            for (Ref& r : p.refs) {
                // A null element, or a path that was not looked up, has no object to search and
                // stays an empty slot.
                if (r.node < 0) continue;
                // A long list of objects lacking the component could add a fault for each; once
                // the list of faults is full there is no point in searching on.
                if (faults_.size() >= kMaxFaults) return false;
                r.comp = firstComponent(r.node, f.field->componentType);
                if (r.comp < 0)
                    ok = lacks(f, "", r.node, "has no " + typeText(f.field->componentType));
            }
            p.value = std::vector<Component*>(p.refs.size(), nullptr);
            return ok;
        }
        case FieldKind::Binding: {
            auto b = std::make_shared<Binding>();
            Ref r;
            // A JSON null passes with the Binding untouched and an empty ref, which leaves the
            // field bound to nothing.
            if (!binding(f, "", v, *b, r)) return false;
            p.value = std::move(b);
            p.refs = {r};
            return true;
        }
        case FieldKind::States:
            return states(f, v, p);
    }
    // Reached by a kind that has no case above, since each case returns.
    return fieldFault(f, "", "cannot be set from scene data");
}

// Resolves a path to a node index and leaves comp at -1, which marks the object itself. Success
// does not mean a node was found: null, and any path while resolve is false, return true with an
// empty ref. Callers that need an object must test out.node.
bool Loader::objectRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out) {
    out = {};
    if (v.is_null()) return true;
    if (!v.is_string()) return fieldFault(f, suffix, "expected an object path");
    const std::string& path = v.get_ref<const std::string&>();
    if (!f.resolve) return true;
    out.node = find(path);
    if (out.node < 0) return fieldFault(f, suffix, "no object at " + inQuotes(path));
    return true;
}

bool Loader::componentRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out) {
    if (!objectRef(f, suffix, v, out)) return false;
    // Covers both a null reference and an unresolved check; neither has an object whose components
    // could be searched.
    if (out.node < 0) return true;
    out.comp = firstComponent(out.node, f.field->componentType);
    if (out.comp >= 0) return true;
    return lacks(f, suffix, out.node, "has no " + typeText(f.field->componentType));
}

// Reports something missing from an object and returns false in either case, so the value is
// refused even when no new fault is listed.
bool Loader::lacks(const FieldCtx& f, std::string_view suffix, int node, const std::string& what) {
    const Node& n = nodes_[size_t(node)];
    if (n.incomplete) return false;  // its own fault says why
    return fieldFault(f, suffix, inQuotes(n.path) + " " + what);
}

// A list of paths, each maybe "Path/*" for all of Path's children, or "Path/*" alone.
bool Loader::objectList(const FieldCtx& f, const Json& v, std::vector<Ref>& out) {
    // Set when an expansion would pass the limit, to end the walk over the list; other faults let
    // it go on to the next element.
    bool tooLong = false;
    auto add = [&](const Json& e, const std::string& suffix) {
        if (e.is_string()) {
            const std::string& s = e.get_ref<const std::string&>();
            if (s.size() >= 2 && s.compare(s.size() - 2, 2, "/*") == 0) {
                if (!f.resolve) return true;
                const std::string_view parent(s.data(), s.size() - 2);
                const int p = find(parent);
                if (p < 0) return fieldFault(f, suffix, "no object at " + inQuotes(parent));
                // Tested before anything is added: with 199990 refs collected, a parent of 20
                // children would make 200010, over the limit of 200000, so none of them is added.
                if (out.size() + nodes_[size_t(p)].children.size() > kMaxObjects) {
                    tooLong = true;
                    return fieldFault(f, suffix,
                                      "more than " + std::to_string(kMaxObjects) + " elements");
                }
                for (int c : nodes_[size_t(p)].children) out.push_back({c, -1});
                return true;
            }
        }
        // An element that isn't an expansion is a plain reference. A null one is added as an empty
        // ref, which keeps its place in the list.
        Ref r;
        if (!objectRef(f, suffix, e, r)) return false;
        out.push_back(r);
        return true;
    };
    // A lone text is treated as a list with one entry, so its faults carry no index.
    if (v.is_string()) return add(v, "");
    if (!v.is_array()) return fieldFault(f, "", "expected an array of object paths or \"Path/*\"");
    bool ok = true;
    for (size_t i = 0; i < v.size() && !tooLong; ++i)
        if (!add(v[i], "[" + std::to_string(i) + "]")) ok = false;
    return ok;
}

// Checks the binding's keys and its object, then leaves the operation and argument to opTarget,
// which animation events share. On success out holds the operation and ref the component to call
// it on; with resolve false, or for null, both stay empty.
bool Loader::binding(const FieldCtx& f, std::string_view suffix, const Json& v, Binding& out,
                     Ref& ref) {
    ref = {};
    if (v.is_null()) return true;
    if (!v.is_object()) return fieldFault(f, suffix, "expected {\"object\": path, \"op\": name}");
    bool ok = true;
    for (const auto& [k, e] : members(v))
        if (!oneOf(k, {"object", "script", "op", "arg"}))
            ok = fieldFault(f, suffix, "unknown key " + inQuotes(k));
    const Json* object = member(v, "object");
    const std::string s(suffix);
    if (!object) return fieldFault(f, suffix, "missing object");
    Ref target;
    if (!objectRef(f, s + ".object", *object, target)) return false;
    // objectRef accepts null, but a binding needs an object, and opTarget uses the index to read
    // nodes_.
    if (f.resolve && target.node < 0)
        return fieldFault(f, s + ".object", "expected an object path");
    // opTarget is called before ok is tested, so an unknown key doesn't hide the faults in the
    // operation.
    return opTarget(f, s, target.node, member(v, "script"), member(v, "op"), member(v, "arg"), out,
                    ref) &&
           ok;
}

// Finds the component and operation a call refers to and checks the argument against it. When
// f.resolve is true, node must be a valid index. out and ref are written only at the very end, so
// a failed call leaves them as they were.
bool Loader::opTarget(const FieldCtx& f, const std::string& suffix, int node, const Json* script,
                      const Json* op, const Json* arg, Binding& out, Ref& ref) {
    const ClassInfo* named = nullptr;
    if (script) {
        if (!script->is_string()) return fieldFault(f, suffix + ".script", "expected a class name");
        named = ClassRegistry::global().find(script->get_ref<const std::string&>());
        if (!named)
            return fieldFault(f, suffix + ".script",
                              "unknown class " + inQuotes(script->get_ref<const std::string&>()));
    }
    if (!op) return fieldFault(f, suffix, "missing op");
    if (!op->is_string()) return fieldFault(f, suffix + ".op", "expected an operation name");
    const std::string& opName = op->get_ref<const std::string&>();
    // Arrays and objects are refused here, before the operation is known, so this is caught in
    // unused prefabs too. Whether the type fits the operation can only be judged further down.
    if (arg && !arg->is_null() && !arg->is_primitive())
        return fieldFault(f, suffix + ".arg", "expected a number, a text or a boolean");
    // Past this point a real node is needed; when nothing is resolved, node may be -1.
    if (!f.resolve) return true;

    const Node& n = nodes_[size_t(node)];
    const OpInfo* info = nullptr;
    int ci = -1;
    // A named class picks the first component that is of that class or matches its type, and that
    // component must have the operation. A later component of the same class is not tried.
    if (named) {
        for (size_t i = 0; i < n.comps.size() && ci < 0; ++i)
            if (n.comps[i].info == named || matches(named->type, n.comps[i].info)) ci = int(i);
        if (ci < 0) return lacks(f, suffix, node, "has no " + named->name);
        // Asked of the component's own class, which can differ from the named one when it was
        // found by type.
        info = n.comps[size_t(ci)].info->op(opName);
        if (!info)
            return fieldFault(f, suffix + ".op",
                              named->name + " has no operation " + inQuotes(opName));
    } else {
        // Without a class name, the first script that has the operation wins, in component order.
        // Components that are not scripts are passed over, so their operations need "script" to be
        // reached. The loop ends at the first hit, which keeps info and ci on the same component.
        for (size_t i = 0; i < n.comps.size() && ci < 0; ++i)
            if (n.comps[i].info->isScript && (info = n.comps[i].info->op(opName))) ci = int(i);
        if (ci < 0)
            return lacks(f, suffix + ".op", node,
                         "has no script with an operation " + inQuotes(opName));
    }

    OpArg a;
    // A missing or null argument leaves a in its default state and is no fault, even for an
    // operation that takes one.
    if (arg && !arg->is_null()) {
        bool fits = true;
        switch (info->arg) {
            case ArgKind::None:
                // An operation without a parameter refuses any argument that is given.
                fits = false;
                break;
            case ArgKind::Int: {
                int x = 0;
                fits = !readInt(*arg, x);
                a = x;
                break;
            }
            case ArgKind::Float: {
                float x = 0;
                fits = !readFloat(*arg, x);
                a = x;
                break;
            }
            case ArgKind::String:
                fits = arg->is_string();
                if (fits) a = arg->get<std::string>();
                break;
            case ArgKind::Bool:
                fits = arg->is_boolean();
                if (fits) a = arg->get<bool>();
                break;
        }
        if (!fits)
            return fieldFault(f, suffix + ".arg", opName + " takes " + argKindText(info->arg));
    }
    out.op = info;
    out.arg = std::move(a);
    ref = {node, ci};
    return true;
}

// Splits [t, x, y, z] into a time and a vector; [0.5, 1, 2, 3] becomes time 0.5 and (1, 2, 3). out
// is written only when all four numbers can be read.
bool readKey3(const Json& k, std::pair<float, Vec3>& out) {
    float v[4];
    if (!readFloats(k, 4, v)) return false;
    out = {v[0], Vec3(v[1], v[2], v[3])};
    return true;
}

// Reads the same four numbers, taking the last three as Euler angles in degrees, and stores a
// quaternion, so the track holds no angles.
bool readRotationKey(const Json& k, std::pair<float, Quat>& out) {
    std::pair<float, Vec3> e;
    if (!readKey3(k, e)) return false;
    out = {e.first, quatFromEulerDegrees(e.second)};
    return true;
}

// A keyed scale of zero would divide by zero in the world pose as a static one would.
bool Loader::positiveScaleKeys(const FieldCtx& f, const std::string& suffix, const Json& v) {
    // Reads the JSON again instead of the finished keys, because keys sorts those and the index in
    // the fault would no longer match the file. Malformed entries are passed over here, as keys
    // has already reported them.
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
    // Shared by position, rotation and scale; makeKey decides what the three numbers after the
    // time become. A bad key is reported and left out while the rest are still checked, and an
    // empty array is accepted as a track without keys.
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
    // Keys may be written in any order and end up sorted by time. The sort is stable, so keys with
    // equal times keep their written order: times 1, 0, 1 become 0, then the first 1, then the
    // second.
    std::stable_sort(out.begin(), out.end(),
                     [](const T& a, const T& b) { return a.first < b.first; });
    return ok;
}

// Refs go in the order the build fills them: per state, its tracks, then its events.
bool Loader::states(const FieldCtx& f, const Json& v, Pending& p) {
    if (!v.is_object()) return fieldFault(f, "", "expected {\"state\": {\"length\": s, ...}}");
    auto out = std::make_shared<std::vector<AnimationState>>();
    bool ok = true;
    // Json keeps an object's members sorted by key, so the states come out in name order, not in
    // the order they were written. Most faults below only clear ok and move on, to report as many
    // mistakes as possible in one pass.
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
        std::vector<Ref> trackRefs, eventRefs;
        // Each event's time with its index in st.events, so that sorting can move the events and
        // their refs alike.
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
                if (!e.is_array()) {
                    ok = fieldFault(f, at + ".tracks", "expected an array");
                    continue;
                }
                for (size_t i = 0; i < e.size(); ++i) {
                    const std::string ta = at + ".tracks[" + std::to_string(i) + "]";
                    const Json& t = e[i];
                    if (!t.is_object()) {
                        ok = fieldFault(f, ta, "expected an object");
                        continue;
                    }
                    AnimationTrack track;
                    // A track without a target moves the object that holds the component. A given
                    // target is a path relative to that object.
                    Ref target{f.node, -1};
                    for (const auto& [tk, tv] : members(t)) {
                        if (tk == "target") {
                            if (!tv.is_string()) {
                                ok = fieldFault(f, ta + ".target", "expected a child path");
                            } else if (f.resolve) {
                                target.node = findFrom(f.node, tv.get_ref<const std::string&>());
                                if (target.node < 0)
                                    ok = fieldFault(f, ta + ".target",
                                                    "no child at " +
                                                        inQuotes(tv.get_ref<const std::string&>()));
                            }
                        } else if (tk == "position") {
                            // keys stands before ok in the condition so that it still runs, and
                            // reports, after an earlier fault.
                            ok = keys(f, ta + ".position", tv, track.position, &readKey3) && ok;
                        } else if (tk == "rotation") {
                            ok = keys(f, ta + ".rotation", tv, track.rotation, &readRotationKey) &&
                                 ok;
                        } else if (tk == "scale") {
                            ok = keys(f, ta + ".scale", tv, track.scale, &readKey3) && ok;
                            ok = positiveScaleKeys(f, ta + ".scale", tv) && ok;
                        } else {
                            ok = fieldFault(f, ta, "unknown key " + inQuotes(tk));
                        }
                    }
                    // A track and its ref are added together, even after a fault in the track, so
                    // that both lists keep the same length and order.
                    st.tracks.push_back(std::move(track));
                    trackRefs.push_back(target);
                }
            } else if (k == "events") {
                if (!e.is_array()) {
                    ok = fieldFault(f, at + ".events", "expected an array");
                    continue;
                }
                for (size_t i = 0; i < e.size(); ++i) {
                    const std::string ea = at + ".events[" + std::to_string(i) + "]";
                    const Json& ev = e[i];
                    if (!ev.is_object()) {
                        ok = fieldFault(f, ea, "expected an object");
                        continue;
                    }
                    AnimationEvent event;
                    for (const auto& [ek, evv] : members(ev))
                        if (!oneOf(ek, {"time", "object", "op", "script", "arg"}))
                            ok = fieldFault(f, ea, "unknown key " + inQuotes(ek));
                    // An event without a time keeps the one AnimationEvent starts with.
                    if (const Json* t = member(ev, "time")) {
                        if (const char* err = readFloat(*t, event.time))
                            ok = fieldFault(f, ea + ".time", err);
                        else if (event.time < 0)
                            ok = fieldFault(f, ea + ".time", "negative time");
                    }
                    // An event calls its own object's scripts unless it names another object.
                    Ref ref, on{f.node, -1};
                    if (const Json* o = member(ev, "object")) {
                        if (!objectRef(f, ea + ".object", *o, on)) {
                            ok = false;
                            continue;
                        }
                        // A null object passes objectRef with an empty ref. The event must stop
                        // here, since opTarget would use -1 as an index.
                        if (f.resolve && on.node < 0) {
                            ok = fieldFault(f, ea + ".object", "expected an object path");
                            continue;
                        }
                    }
                    if (!opTarget(f, ea, on.node, member(ev, "script"), member(ev, "op"),
                                  member(ev, "arg"), event.call, ref))
                        ok = false;
                    // Recorded even if opTarget failed: the index is taken before the push, and
                    // events, refs and order entries must stay in step.
                    eventOrder.emplace_back(event.time, st.events.size());
                    st.events.push_back(std::move(event));
                    eventRefs.push_back(ref);
                }
            } else {
                ok = fieldFault(f, at, "unknown key " + inQuotes(k));
            }
        }
        // Events fire in time order; their refs follow them.
        std::stable_sort(eventOrder.begin(), eventOrder.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<AnimationEvent> sorted;
        // Events at times 2, 0.5 and 1 are taken by index as 1, 2, 0, and their refs are appended
        // in that same order. Each index occurs once, so no event is read after it was moved out.
        for (const auto& [t, i] : eventOrder) {
            sorted.push_back(std::move(st.events[i]));
            trackRefs.push_back(eventRefs[i]);
        }
        st.events = std::move(sorted);
        // The refs of all states form one flat list without separators, so the counts of tracks
        // and events are what divides it. A state with two tracks and three events uses five refs,
        // and the next state starts at the sixth.
        p.refs.insert(p.refs.end(), trackRefs.begin(), trackRefs.end());
        out->push_back(std::move(st));
    }
    p.value = std::move(out);
    return ok;
}

}  // namespace fw::scene_loader

namespace fw::scene_loader {

// What only the built scene shows: a default state or a state a script plays that the animator
// it names lacks. Identical repeats are left out like their other faults.
std::vector<std::string> Loader::builtFaults() const {
    // Needs a finished build, because it reads the live components: builtComps must line up with
    // comps, index by index. The faults go into a list of their own and leave faults_ alone.
    std::vector<std::string> out;
    for (size_t i = 0; i < sceneNodes_ && out.size() < kMaxFaults; ++i) {
        const Node& n = nodes_[i];
        if (n.quiet) continue;
        for (size_t ci = 0; ci < n.comps.size(); ++ci) {
            const Component& c = *n.builtComps[ci];
            // The cast gives null for any component that isn't an Animator, while playsFaults
            // looks at every component, since any class may have fields that name states to play.
            if (auto* a = dynamic_cast<const Animator*>(&c)) animatorFaults(i, *a, out);
            playsFaults(i, *n.comps[ci].info, c, out);
        }
    }
    return out;
}

namespace {

// Joins the state names for a fault, with a fixed text for an animator that has none, so the
// message doesn't end in nothing.
std::string stateList(const Animator& a) {
    std::string list;
    for (const AnimationState& s : a.states) list.append(list.empty() ? "" : ", ").append(s.name);
    return list.empty() ? "(no states)" : list;
}

}  // namespace

// An empty default state is allowed; only a name the animator doesn't have is a fault.
void Loader::animatorFaults(size_t node, const Animator& a, std::vector<std::string>& out) const {
    if (a.defaultState.empty() || a.hasState(a.defaultState)) return;
    const Node& n = nodes_[node];
    out.push_back(*n.label + ": " + n.path + ": Animator.defaultState: " +
                  inQuotes(a.defaultState) + " is not one of: " + stateList(a));
}

// For each field that declares states to play, follows the reference in the built component to its
// object and checks that object's Animator. It works on the value the component really holds, so a
// reference the scene data never set is checked as well.
void Loader::playsFaults(size_t node, const ClassInfo& cls, const Component& c,
                         std::vector<std::string>& out) const {
    const Node& n = nodes_[node];
    for (const FieldInfo& f : cls.fields) {
        if (f.plays.empty()) continue;
        const GameObject* o = f.referenced(c);
        if (!o) continue;  // an empty reference is the script's to warn about
        const std::string at = *n.label + ": " + n.path + ": " + cls.name + "." + f.name + ": ";
        const Animator* a = o->getComponent<Animator>();
        if (!a) {
            // One fault stands for all the states of the field, naming the first as an example;
            // without an Animator, a line for each would add nothing.
            out.push_back(at + "no Animator on " + inQuotes(o->path()) + " to play " +
                          inQuotes(f.plays[0]));
            continue;
        }
        // Here each missing state gets its own line, along with the states the animator does have.
        for (const std::string& s : f.plays)
            if (!a->hasState(s))
                out.push_back(at + "the Animator on " + inQuotes(o->path()) + " has no state " +
                              inQuotes(s) + " (it has: " + stateList(*a) + ")");
    }
}

}  // namespace fw::scene_loader
