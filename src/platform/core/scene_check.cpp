// Checking: every field value against its class's field table.
//
// Assumes: the expanded nodes, each component with its class and its fields' JSON values, and
// paths_ for the objects a path can find. Standalone nodes (unused prefabs) have no place in a
// scene, so their references are checked for form only.
// Does: converts each value to the field's kind: numbers in range, texts among the field's allowed
// names, enumerations by name, vectors and colours of the right length, positive where the field
// must be; references as paths to objects, to their first component of the field's type, or to all
// of an object's children ("Path/*"); bindings to an operation of a script on the target, with an
// argument of the kind it takes; animator states (scene_check_states.cpp). Then the rotations,
// Euler degrees in the file, become quaternions once for every build.
// Guarantees: when there are no faults, every component holds a Pending per field, ready to be set
// as it stands but for references (nodes and components by index) and materials (by name), which
// the build fills in; every node has its turn. Faults name file, object path and Class.field.
#include "platform/core/scene_loader.h"

#include <algorithm>

namespace fw::scene_loader {

namespace {

// About the bytes a checked value of that kind holds; only texts and lists can be large.
size_t valueCost(FieldKind kind, const Json& v) {
    // A value of the wrong JSON type counts as nothing in the text and flat list cases, as
    // convert() refuses it anyway. A flat list counts 16 bytes an element, so 100 numbers cost
    // 1600; nested kinds are weighed whole.
    switch (kind) {
        case FieldKind::String:
        case FieldKind::Enum:
        case FieldKind::Material:
            return v.is_string() ? v.get_ref<const std::string&>().size() : 0;
        case FieldKind::IntArray:
        case FieldKind::FloatArray:
        case FieldKind::ObjectArray:
        case FieldKind::ComponentArray:
            return v.is_array() ? 16 * v.size() : 0;
        case FieldKind::StringArray:
        case FieldKind::Binding:
        case FieldKind::States:
            return weight(v);
        default:
            return 0;
    }
}

// An unregistered base class (Script, Collider) has no scene name of its own.
std::string typeText(const ComponentTypeRef& t) {
    // Both a missing name function and the bare answer "component" would tell the reader nothing,
    // so the fault then says "has no matching component".
    const std::string name = t.name ? t.name() : std::string();
    return name.empty() || name == "component" ? "matching component" : name;
}

// The phrases finish the sentence "<operation> takes ..." in opTarget(). The return after the
// switch covers a value that matches no case.
const char* argKindText(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a text";
        case ArgKind::Bool:
            return "a boolean";
    }
    return "a value";
}

// The argument as the operation takes it; false when it is of another kind.
bool readArg(const Json& arg, ArgKind kind, OpArg& a) {
    // Callers must not pass a missing or null argument here, because an operation of kind None
    // refuses whatever it is given. After a false return, a may hold a meaningless number and must
    // be dropped.
    bool fits = true;
    switch (kind) {
        case ArgKind::None:
            fits = false;
            break;
        case ArgKind::Int: {
            int x = 0;
            // readInt() and readFloat() return an error text, or null on success, hence the
            // negation. The text is dropped, since opTarget() names the kind the operation takes
            // instead.
            fits = !readInt(arg, x);
            a = x;
            break;
        }
        case ArgKind::Float: {
            float x = 0;
            fits = !readFloat(arg, x);
            a = x;
            break;
        }
        case ArgKind::String:
            fits = arg.is_string();
            // Read only after the type test, because get() throws on a value of another type.
            if (fits) a = arg.get<std::string>();
            break;
        case ArgKind::Bool:
            fits = arg.is_boolean();
            if (fits) a = arg.get<bool>();
            break;
    }
    return fits;
}

// All three components are tested, so callers with fewer numbers must fill the rest with something
// that cannot fail by itself. Written as "> 0", the test also turns down a NaN.
bool positiveEnough(const FieldInfo& field, const Vec3& v) {
    return !field.positive || (v.x > 0 && v.y > 0 && v.z > 0);
}

}  // namespace

// Ends early at the fault limit, on abort, or when spend() refuses more memory. The fault limit is
// tested between nodes, so the node in hand is still finished.
void Loader::checkValues() {
    for (size_t i = 0; i < nodes_.size() && faults_.size() < kMaxFaults && !aborted_; ++i) {
        for (size_t ci = 0; ci < nodes_[i].comps.size(); ++ci) {
            // nodes_ does not grow while values are checked, so cd stays valid.
            CompDef& cd = nodes_[i].comps[ci];
            // The last member is the resolve flag: false for a standalone node, which makes the
            // reference checks below stop before any path, material or operation is looked up.
            const FieldCtx base{int(i), cd.info, nullptr, !nodes_[i].standalone};
            for (const auto& [field, json] : cd.fields) {
                FieldCtx f = base;
                f.field = field;
                Pending p;
                p.field = field;
                const bool ok = convert(f, *json, p);
                // The cost is charged whether or not the value converted, and it must be worked
                // out before p is moved from below. References count three times their size: 100
                // of them are charged as 300 Refs.
                if (!spend(valueCost(field->kind, *json) + p.refs.size() * 3 * sizeof(Ref),
                           *nodes_[i].label))
                    return;
                // A refused value is left out, so the component's values are complete only if no
                // conversion failed. setValues() relies on that and does not look for gaps.
                if (ok) cd.values.push_back(std::move(p));
            }
        }
    }
}

// Done only once all is well: a build uses the turn, never the Euler angles.
void Loader::turnRotations() {
    // Covers the same range of nodes that createObjects() reads turn from; standalone nodes are
    // not built and keep theirs untouched.
    for (size_t i = 0; i < sceneNodes_ && faults_.empty(); ++i)
        nodes_[i].turn = quatFromEulerDegrees(nodes_[i].rotation);
}

// Returns false in every case, so a caller can write "return fieldFault(...)" to stop or "ok =
// fieldFault(...)" to go on and collect more. With path Room/Door, class Mover, field stops and
// suffix "[2]", the line reads "<label>: Room/Door: Mover.stops[2]: <what>".
bool Loader::fieldFault(const FieldCtx& f, std::string_view suffix, std::string_view what) {
    const Node& n = nodes_[size_t(f.node)];
    std::string line = *n.label;
    line.append(": ").append(n.path).append(": ").append(f.cls->name).append(".");
    line.append(f.field->name).append(suffix).append(": ").append(what);
    fault(n.quiet, std::move(line));
    return false;
}

// Needs the full path as stored in paths_. The result is an index into nodes_, or -1 when there is
// no such object.
int Loader::find(std::string_view path) const {
    auto it = paths_.find(std::string(path));
    return it == paths_.end() ? -1 : it->second;
}

// Goes down one name at a time: "Arm/Hand" first looks for a child Arm of node, then for a child
// Hand of that one. An empty path is node itself, and a missing step makes node -1, which ends the
// loop.
int Loader::findFrom(int node, std::string_view relative) const {
    while (!relative.empty() && node >= 0) {
        const size_t slash = relative.find('/');
        const std::string_view head = relative.substr(0, slash);
        int next = -1;
        for (int ch : nodes_[size_t(node)].children)
            if (nodes_[size_t(ch)].name == head) {
                // Among children of the same name, the first in order is taken.
                next = ch;
                break;
            }
        node = next;
        relative =
            slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        // Refuses a path that ends in a slash. For "Arm/" the rest is now empty, and without this
        // line the loop would end and return Arm.
        if (slash != std::string_view::npos && relative.empty()) return -1;
    }
    return node;
}

// Tries the cheap answers first: a type without a test accepts every class, then an equal name,
// then a result remembered for this pair of test and class. Only after these is a component
// created to ask.
bool Loader::matches(const ComponentTypeRef& type, const ClassInfo* cls) {
    if (!type.isInstance) return true;
    if (type.name && type.name() == cls->name) return true;
    for (const auto& m : matches_)
        if (m.isInstance == type.isInstance && m.cls == cls) return m.result;
    // Subclasses are only told apart by an instance: one throwaway per class and load.
    Component* proto = nullptr;
    for (const auto& [info, c] : prototypes_)
        if (info == cls) proto = c.get();
    // The prototype is kept for further questions about the same class with other types. Growing
    // prototypes_ does not harm proto, which points at the component and not at the list's entry.
    if (!proto) {
        prototypes_.emplace_back(cls, cls->create());
        proto = prototypes_.back().second.get();
    }
    // If create() gave nothing, the answer is no. That answer is remembered too, so the next call
    // for the pair returns from the loop above.
    const bool result = proto && type.isInstance(*proto);
    matches_.push_back({type.isInstance, cls, result});
    return result;
}

// The index is a position in comps, and the build uses the same position in builtComps, as
// createObjects() adds one entry per definition. Disabled components are counted as well.
int Loader::firstComponent(int node, const ComponentTypeRef& type) {
    const auto& comps = nodes_[size_t(node)].comps;
    for (size_t i = 0; i < comps.size(); ++i)
        if (matches(type, comps[i].info)) return int(i);
    return -1;
}

bool Loader::notPositive(const FieldCtx& f) {
    return fieldFault(f, "", "must be greater than zero");
}

// Lists every allowed name so the data can be corrected from the message alone: with the names
// Left and Right, the value Up gives "is not one of: Left, Right".
bool Loader::notNamed(const FieldCtx& f, const std::string& value) {
    std::string list;
    for (const std::string& n : f.field->names) list.append(list.empty() ? "" : ", ").append(n);
    return fieldFault(f, "", inQuotes(value) + " is not one of: " + list);
}

// On success p.value must hold the variant alternative that belongs to the field's kind, because
// patch() opens it with std::get, which throws on another one. False means the value must not be
// used; a fault was reported unless lacks() kept quiet about an incomplete node.
bool Loader::convert(const FieldCtx& f, const Json& v, Pending& p) {
    switch (f.field->kind) {
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::Bool:
        case FieldKind::String:
        case FieldKind::Enum:
            return scalarValue(f, v, p);
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Color:
            return vectorValue(f, v, p);
        case FieldKind::IntArray:
        case FieldKind::FloatArray:
        case FieldKind::StringArray:
            return listValue(f, v, p);
        case FieldKind::Object:
        case FieldKind::Component:
        case FieldKind::Material:
        case FieldKind::Binding:
            return referenceValue(f, v, p);
        case FieldKind::ObjectArray:
        case FieldKind::ComponentArray:
            return referenceList(f, v, p);
        case FieldKind::States:
            return states(f, v, p);
    }
    // Reached by a kind that has no case above, so a new kind is refused with a fault until it
    // gets a converter here.
    return fieldFault(f, "", "cannot be set from scene data");
}

bool Loader::scalarValue(const FieldCtx& f, const Json& v, Pending& p) {
    switch (f.field->kind) {
        case FieldKind::Int: {
            int x = 0;
            if (const char* e = readInt(v, x)) return fieldFault(f, "", e);
            // The number fills all three components, so the shared test works for a single value:
            // 0 is refused and 1 accepted when the field must be positive.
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
            p.value = v.get<std::string>();
            return true;
        case FieldKind::Enum: {
            if (!v.is_string()) return fieldFault(f, "", "expected a name");
            const auto& n = f.field->names;
            const std::string& name = v.get_ref<const std::string&>();
            // Tested before the search, as the empty name need not be in the table. It is stored
            // as the marker kEmptyName and not as an index.
            if (name.empty() && f.field->emptyAllowed) return p.value = kEmptyName, true;
            // The stored value is the position in names: with Left and Right, the text Right
            // becomes 1. Reordering names therefore changes what the setter receives.
            const auto it = std::find(n.begin(), n.end(), name);
            if (it == n.end()) return notNamed(f, name);
            p.value = int(it - n.begin());  // the enumeration's setter reads its table by this
            return true;
        }
        default:
            break;
    }
    return fieldFault(f, "", "cannot be set from scene data");
}

bool Loader::vectorValue(const FieldCtx& f, const Json& v, Pending& p) {
    switch (f.field->kind) {
        case FieldKind::Vec2: {
            Vec2 x;
            if (!readVec2(v, x)) return fieldFault(f, "", "expected [x, y]");
            // The third component is filled with 1 so that x and y alone decide.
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
        default:
            break;
    }
    return fieldFault(f, "", "cannot be set from scene data");
}

// The shared loop goes on after a bad element, so one pass reports each of them with its index, as
// in "[3]". read returns an error text, or null when the element is good.
bool Loader::listValue(const FieldCtx& f, const Json& v, Pending& p) {
    auto each = [&](auto read) {
        if (!v.is_array()) return fieldFault(f, "", "expected an array");
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i)
            if (const char* e = read(v[i], i)) ok = fieldFault(f, "[" + std::to_string(i) + "]", e);
        return ok;
    };
    switch (f.field->kind) {
        case FieldKind::IntArray: {
            // Sized before the loop because the reader writes straight into out[i]. A value that
            // is no array gets an empty vector here and its fault from each().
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
            // The return type is spelled out because a text and nullptr would otherwise be deduced
            // as two different types, which does not compile.
            const bool ok = each([&](const Json& e, size_t i) -> const char* {
                if (!e.is_string()) return "expected a text";
                out[i] = e.get<std::string>();
                return nullptr;
            });
            if (!ok) return false;
            p.value = std::move(out);
            return true;
        }
        default:
            break;
    }
    return fieldFault(f, "", "cannot be set from scene data");
}

bool Loader::referenceValue(const FieldCtx& f, const Json& v, Pending& p) {
    switch (f.field->kind) {
        case FieldKind::Object: {
            Ref r;
            if (!objectRef(f, "", v, r)) return false;
            // The cast picks the GameObject* alternative of the variant, which a bare nullptr
            // would not settle. The real pointer comes from refs[0], so one Ref is stored even
            // when the reference is null.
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
            // Set before the null test, so a null in the file still yields a typed empty pointer.
            // p.material then stays empty, and patch() skips the lookup.
            p.value = static_cast<Material*>(nullptr);
            if (v.is_null()) return true;
            if (!v.is_string()) return fieldFault(f, "", "expected a material name");
            if (f.resolve && !materialIndex_.count(v.get_ref<const std::string&>()))
                return fieldFault(f, "",
                                  "unknown material " + inQuotes(v.get_ref<const std::string&>()));
            p.material = v.get<std::string>();
            return true;
        case FieldKind::Binding: {
            // Operation and argument are settled here, the target only at build time. Each build
            // works on its own copy made by fresh(), so this one is not written to again by
            // patch().
            auto b = std::make_shared<Binding>();
            Ref r;
            if (!binding(f, "", v, *b, r)) return false;
            p.value = std::move(b);
            p.refs = {r};
            return true;
        }
        default:
            break;
    }
    return fieldFault(f, "", "cannot be set from scene data");
}

bool Loader::referenceList(const FieldCtx& f, const Json& v, Pending& p) {
    switch (f.field->kind) {
        case FieldKind::ObjectArray: {
            if (!objectList(f, v, p.refs)) return false;
            p.value = std::vector<GameObject*>(p.refs.size(), nullptr);
            return true;
        }
        case FieldKind::ComponentArray: {
            if (!objectList(f, v, p.refs)) return false;
            bool ok = true;
            for (Ref& r : p.refs) {
                // An empty element, or one from a standalone node, has no object to search. It
                // keeps its place in the list.
                if (r.node < 0) continue;
                // One wildcard can bring in many objects that all lack the component, so the fault
                // limit is tested inside the list as well.
                if (faults_.size() >= kMaxFaults) return false;
                r.comp = firstComponent(r.node, f.field->componentType);
                if (r.comp < 0)
                    ok = lacks(f, "", r.node, "has no " + typeText(f.field->componentType));
            }
            p.value = std::vector<Component*>(p.refs.size(), nullptr);
            return ok;
        }
        default:
            break;
    }
    return fieldFault(f, "", "cannot be set from scene data");
}

// Null is a valid empty reference and leaves out at its default. Callers that need an object must
// test out.node themselves, as binding() and eventObject() do.
bool Loader::objectRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out) {
    out = {};
    if (v.is_null()) return true;
    if (!v.is_string()) return fieldFault(f, suffix, "expected an object path");
    const std::string& path = v.get_ref<const std::string&>();
    // The type was tested first, so a standalone node still has its form checked; its out.node
    // stays unset because there is no scene to look in.
    if (!f.resolve) return true;
    out.node = find(path);
    if (out.node < 0) return fieldFault(f, suffix, "no object at " + inQuotes(path));
    return true;
}

bool Loader::componentRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out) {
    if (!objectRef(f, suffix, v, out)) return false;
    // Covers both a null reference and a path that was not looked up; neither has an object whose
    // components could be searched.
    if (out.node < 0) return true;
    out.comp = firstComponent(out.node, f.field->componentType);
    if (out.comp >= 0) return true;
    return lacks(f, suffix, out.node, "has no " + typeText(f.field->componentType));
}

// The value is refused either way; an incomplete node only saves a second fault that would follow
// from the first.
bool Loader::lacks(const FieldCtx& f, std::string_view suffix, int node, const std::string& what) {
    const Node& n = nodes_[size_t(node)];
    if (n.incomplete) return false;  // its own fault says why
    return fieldFault(f, suffix, inQuotes(n.path) + " " + what);
}

// A list of paths, each maybe "Path/*" for all of Path's children, or "Path/*" alone.
bool Loader::objectList(const FieldCtx& f, const Json& v, std::vector<Ref>& out) {
    // Once a wildcard goes over the limit, the remaining elements are skipped, so the same fault
    // is not repeated for each of them.
    bool tooLong = false;
    auto add = [&](const Json& e, const std::string& suffix) {
        if (e.is_string()) {
            const std::string& s = e.get_ref<const std::string&>();
            if (s.size() >= 2 && s.compare(s.size() - 2, 2, "/*") == 0) {
                if (!f.resolve) return true;
                const std::string_view parent(s.data(), s.size() - 2);
                const int p = find(parent);
                if (p < 0) return fieldFault(f, suffix, "no object at " + inQuotes(parent));
                // Tested before anything is added, so a refused wildcard leaves out as it was and
                // no part of its children gets in.
                if (out.size() + nodes_[size_t(p)].children.size() > kMaxObjects) {
                    tooLong = true;
                    return fieldFault(f, suffix,
                                      "more than " + std::to_string(kMaxObjects) + " elements");
                }
                // Direct children only, in their order in the definition. The component index
                // starts at -1; referenceList() fills it in when the field wants components.
                for (int c : nodes_[size_t(p)].children) out.push_back({c, -1});
                return true;
            }
        }
        // A plain path, or a null element. Null still adds an entry, so the elements after it keep
        // their positions.
        Ref r;
        if (!objectRef(f, suffix, e, r)) return false;
        out.push_back(r);
        return true;
    };
    // A text without an array around it counts as a list with one element, whether it is a
    // wildcard or a plain path.
    if (v.is_string()) return add(v, "");
    if (!v.is_array()) return fieldFault(f, "", "expected an array of object paths or \"Path/*\"");
    bool ok = true;
    for (size_t i = 0; i < v.size() && !tooLong; ++i)
        if (!add(v[i], "[" + std::to_string(i) + "]")) ok = false;
    return ok;
}

bool Loader::binding(const FieldCtx& f, std::string_view suffix, const Json& v, Binding& out,
                     Ref& ref) {
    ref = {};
    // A null binding is allowed and leaves out and ref at their defaults, with no operation
    // chosen.
    if (v.is_null()) return true;
    if (!v.is_object()) return fieldFault(f, suffix, "expected {\"object\": path, \"op\": name}");
    bool ok = true;
    // An unknown key does not end the check: the rest is still examined, and ok turns the result
    // to false at the end.
    for (const auto& [k, e] : members(v))
        if (!oneOf(k, {"object", "script", "op", "arg"}))
            ok = fieldFault(f, suffix, "unknown key " + inQuotes(k));
    const Json* object = member(v, "object");
    const std::string s(suffix);
    if (!object) return fieldFault(f, suffix, "missing object");
    Ref target;
    if (!objectRef(f, s + ".object", *object, target)) return false;
    // objectRef() accepts null, but a binding that is written out needs an object. For a
    // standalone node the index is unset in any case, so the test applies only when paths are
    // resolved.
    if (f.resolve && target.node < 0)
        return fieldFault(f, s + ".object", "expected an object path");
    // opTarget() stands before ok in the condition so that it runs, and reports its own faults,
    // even after an unknown key.
    return opTarget(f, s, target.node, member(v, "script"), member(v, "op"), member(v, "arg"), out,
                    ref) &&
           ok;
}

// Shared by bindings and animation events. out and ref are written only at the end, so after a
// fault, or for a standalone node, they stay as the caller set them.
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
    // Arrays and objects fit no operation, so they are refused here, before the operation is
    // known; this holds for standalone nodes too. Null counts as no argument.
    if (arg && !arg->is_null() && !arg->is_primitive())
        return fieldFault(f, suffix + ".arg", "expected a number, a text or a boolean");
    if (!f.resolve) return true;

    const OpInfo* info = nullptr;
    int ci = -1;
    if (!findOp(f, suffix, node, named, opName, info, ci)) return false;
    OpArg a;
    // A missing argument is not a fault, even if the operation takes one: the default OpArg is
    // then stored. An argument that is given must be of the operation's kind.
    if (arg && !arg->is_null() && !readArg(*arg, info->arg, a))
        return fieldFault(f, suffix + ".arg", opName + " takes " + argKindText(info->arg));
    out.op = info;
    out.arg = std::move(a);
    // Node and component index together stand for the target, and componentOf() turns them into a
    // live component in each build.
    ref = {node, ci};
    return true;
}

// The component of node that has the operation: a component of the named class, or else the
// first script with an operation of that name.
bool Loader::findOp(const FieldCtx& f, const std::string& suffix, int node, const ClassInfo* named,
                    const std::string& opName, const OpInfo*& info, int& ci) {
    const Node& n = nodes_[size_t(node)];
    if (named) {
        // A subclass of the named class also fits. The search stops at the first fit, and later
        // components are not tried even if that one lacks the operation.
        for (size_t i = 0; i < n.comps.size() && ci < 0; ++i)
            if (n.comps[i].info == named || matches(named->type, n.comps[i].info)) ci = int(i);
        if (ci < 0) return lacks(f, suffix, node, "has no " + named->name);
        // Looked up in the class of the component that was found, not in the named one, so an
        // operation that a subclass adds can be called through the name of its base.
        info = n.comps[size_t(ci)].info->op(opName);
        if (!info)
            return fieldFault(f, suffix + ".op",
                              named->name + " has no operation " + inQuotes(opName));
    } else {
        // The assignment inside the condition is intended: info keeps the operation of the script
        // that ends the loop. If two scripts both have Open, the one that stands first on the
        // object gets the call; components that are not scripts need to be named.
        for (size_t i = 0; i < n.comps.size() && ci < 0; ++i)
            if (n.comps[i].info->isScript && (info = n.comps[i].info->op(opName))) ci = int(i);
        if (ci < 0)
            return lacks(f, suffix + ".op", node,
                         "has no script with an operation " + inQuotes(opName));
    }
    return true;
}

}  // namespace fw::scene_loader
