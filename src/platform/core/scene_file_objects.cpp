// Expanding prefabs and repetition into the tree of objects to build.
#include "platform/core/scene_file_loader.h"

namespace fw::scene_loader {

// Turns JSON object definitions into the flat list nodes_, where a parent stands before its
// children. expand settles the prefab by merging, unrolls the repeat and hands the copies to
// addNode, which appends a node and calls expand again for its children. Most faults are listed
// while the walk goes on, so one load can report many; aborted_ ends it early. Nodes keep pointers
// into the JSON they came from, so merged and substituted copies go through own() and must outlive
// nodes_. The lookups at the end work by node index, path or component type on what was built.
Json Loader::mergeObjects(const Json& base, const Json& over) {
    Json merged = base;
    for (const auto& [k, v] : members(over)) {
        // The instance's prefab key names the base that is being merged in, so it is not carried
        // into the result.
        if (k == "prefab") continue;
        auto found = merged.find(k);
        Json* mine = found == merged.end() ? nullptr : &*found;
        const bool both = mine && mine->is_array() && v.is_array();
        if (both && k == "components") {
            // A base component takes at most one override, so repeated types pair up in order.
            // With base [A, B, A] and overrides [A, A, A], the first goes to index 0, the second
            // to index 2 and the third is appended. The size is fixed before the loop, so appended
            // entries are not matched by later overrides.
            std::vector<bool> taken(mine->size(), false);
            for (const auto& oc : v) {
                const Json* type = oc.is_object() ? member(oc, "type") : nullptr;
                bool done = false;
                for (size_t i = 0; type && i < taken.size() && !done; ++i) {
                    Json& bc = (*mine)[i];
                    const Json* bt = bc.is_object() ? member(bc, "type") : nullptr;
                    if (taken[i] || !bt || *bt != *type) continue;
                    taken[i] = done = true;
                    // Fields are replaced whole: an array field from the override takes the place
                    // of the base's array, without joining them.
                    for (const auto& [fk, fv] : members(oc)) bc[fk] = fv;
                }
                if (!done) mine->push_back(oc);
            }
        } else if (both && k == "children") {
            std::vector<bool> taken(mine->size(), false);
            for (const auto& oc : v) {
                const Json* name = oc.is_object() ? member(oc, "name") : nullptr;
                bool done = false;
                for (size_t i = 0; name && i < taken.size() && !done; ++i) {
                    Json& bc = (*mine)[i];
                    const Json* bn = bc.is_object() ? member(bc, "name") : nullptr;
                    if (taken[i] || !bn || *bn != *name) continue;
                    taken[i] = done = true;
                    // A child that brings its own prefab replaces the base's child in its place,
                    // since its content comes from that other prefab; mixing in the old fields
                    // would override it. Without one the two are merged by the same rules, level
                    // by level.
                    bc = member(oc, "prefab") ? oc : mergeObjects(bc, oc);
                }
                if (!done) mine->push_back(oc);
            }
        } else {
            // Other keys, and a components or children key that is not an array on both sides,
            // take the override's value as it is.
            merged[k] = v;
        }
    }
    return merged;
}

// Gives a fault a place to point at even when the object has no usable name: the third child of
// "Canvas" without one is "Canvas/children[2]". The parent must already be in nodes_, because its
// path is read from there. The index is the position in the definition's list, before any
// repetition.
std::string Loader::slotPath(int parent, size_t index, const Json* def, const Ctx& c) const {
    if (parent < 0 && !c.rootPath.empty()) return std::string(c.rootPath);
    std::string base = parent < 0 ? std::string() : nodes_[size_t(parent)].path + "/";
    if (def && def->is_object())
        if (const Json* n = member(*def, "name"); n && n->is_string()) {
            const std::string& s = n->get_ref<const std::string&>();
            if (usableName(s)) return base + s;
        }
    return base + (parent < 0 ? "objects[" : "children[") + std::to_string(index) + "]";
}

// Works on one definition, which may yield no node, one or many. The definition must outlive
// nodes_, as addNode stores pointers to its texts and field values. prefabStack_ has to be as long
// on return as on entry, so the returns in the prefab part all come before the push.
void Loader::expand(const Json& def, int parent, size_t index, int depth, const Ctx& c) {
    if (aborted_) return;
    if (!def.is_object()) {
        fault(c, slotPath(parent, index, nullptr, c), "expected an object");
        return;
    }
    // Faults that stop the load are never quiet: the copy that meets them may be a silent one.
    if (depth > kMaxObjectDepth) {
        fault(false, *c.label + ": " + slotPath(parent, index, &def, c) +
                         ": objects nested deeper than " + std::to_string(kMaxObjectDepth));
        aborted_ = true;
        return;
    }
    const Json* obj = &def;
    bool pushed = false;
    if (const Json* p = member(def, "prefab")) {
        if (!p->is_string()) {
            fault(c, slotPath(parent, index, &def, c), "prefab: expected a prefab name");
            return;
        }
        const std::string& name = p->get_ref<const std::string&>();
        if (!prefabs_.count(name)) {
            fault(c, slotPath(parent, index, &def, c), "unknown prefab " + inQuotes(name));
            return;
        }
        // The stack holds the prefabs whose content is being expanded right now. A prefab that has
        // itself somewhere among its children would otherwise expand without end until the depth
        // limit stopped it.
        if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end()) {
            fault(c, slotPath(parent, index, &def, c),
                  "prefab cycle: " + inQuotes(name) + " contains itself");
            return;
        }
        const Json* base = resolvePrefab(name);
        if (!base) return;  // its faults are already listed
        // The cost is charged before the merge, so a copy that goes over the budget is not made.
        if (!spend(weight(*base) + weight(def), *c.label)) return;
        obj = own(mergeObjects(*base, def));
        prefabStack_.push_back(name);
        pushed = true;
    }
    // Looked up in the merged object, so a repeat written in the prefab counts for an instance
    // that has none of its own. If it has faults, no copy is added, but the code still runs on to
    // the pop below.
    if (const Json* r = member(*obj, "repeat")) {
        const std::string where = slotPath(parent, index, obj, c);
        RepeatShape shape;
        if (parseRepeat(*r, shape, c, where)) {
            const bool placeholder = defHasPlaceholder(*obj);
            const Json* name = member(*obj, "name");
            // Asked of the definition before substitution, when "{i}" is still there. "Cow{i}"
            // becomes "Cow0" by substitution, while plain "Cow" gets the same name by appending
            // the index in addNode.
            const bool nameHasIndex =
                name && name->is_string() &&
                name->get_ref<const std::string&>().find("{i}") != std::string::npos;
            const int64_t total = shape.nx * shape.ny;
            // A count of 0 gives no nodes and no fault. With at least one copy nx is above zero,
            // so the division and remainder below are defined.
            for (int64_t k = 0; k < total && !aborted_; ++k) {
                const int i = int(shape.start + k);
                const std::string text = std::to_string(i);
                const Json* copy = obj;
                // Without "{i}" the copies differ just in offset and appended index, so they share
                // one definition. With it, the substituted copy has its own text and is charged to
                // the budget; the break, unlike a return, still reaches the pop.
                if (placeholder) {
                    Json j = *obj;
                    substituteDef(j, text);
                    if (!spend(weight(j), *c.label)) break;
                    copy = own(std::move(j));
                }
                Ctx cc = c;
                // Copies that share a definition would list the same faults again, so the first
                // one speaks for them. Substituted copies differ in text and may fail on their
                // own, so they stay audible unless the surrounding context is quiet.
                cc.quiet = c.quiet || (k > 0 && !placeholder);
                // The first step runs fastest: with nx = 3, copy k = 4 is in column 1 of row 1 and
                // moves by one of each step.
                const Vec3 offset =
                    shape.step[0] * float(k % shape.nx) + shape.step[1] * float(k / shape.nx);
                addNode(*copy, parent, index, depth, cc,
                        nameHasIndex ? std::nullopt : std::optional<int>(i), offset);
            }
        }
    } else {
        addNode(*obj, parent, index, depth, c, std::nullopt, Vec3(0.f));
    }
    // The name stays on the stack while the children are expanded, because that is where a cycle
    // would show.
    if (pushed) prefabStack_.pop_back();
}

// Goes through all keys even after a fault, so that one load lists as many as possible. Keys that
// are missing leave the defaults of RepeatShape in place.
bool Loader::parseRepeat(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where) {
    if (!r.is_object()) {
        fault(c, where, "repeat: expected {\"count\": n, \"step\": [x, y, z]}");
        return false;
    }
    bool ok = true;
    // Reads into an int and hands on 64 bits: the product of two counts then cannot overflow
    // before it is compared with kMaxObjects.
    auto count = [&](const Json& v, int64_t& out) {
        int n = 0;
        if (const char* e = readInt(v, n)) {
            fault(c, where, std::string("repeat.count: ") + e);
            return false;
        }
        if (n < 0) {
            fault(c, where, "repeat.count: must not be negative");
            return false;
        }
        out = n;
        return true;
    };
    const Json* cnt = member(r, "count");
    if (!cnt) {
        fault(c, where, "repeat: missing count");
        ok = false;
    } else if (cnt->is_array()) {
        // Set before the size is checked, so that step is held to the grid form even when the
        // count itself is faulty. This is also why count is read ahead of the loop over the keys.
        s.grid = true;
        if (cnt->size() != 2) {
            fault(c, where, "repeat.count: expected n or [nx, ny]");
            ok = false;
        } else {
            ok = count((*cnt)[0], s.nx) && count((*cnt)[1], s.ny);
        }
    } else {
        ok = count(*cnt, s.nx);
    }
    if (ok && s.nx * s.ny > int64_t(kMaxObjects)) {
        fault(c, where, "repeat.count: more than " + std::to_string(kMaxObjects) + " copies");
        ok = false;
    }
    for (const auto& [k, v] : members(r)) {
        if (k == "count") continue;
        if (k == "start") {
            if (const char* e = readInt(v, s.start)) {
                fault(c, where, std::string("repeat.start: ") + e);
                ok = false;
            }
        } else if (k == "step") {
            const bool pair = v.is_array() && v.size() == 2 && v[0].is_array();
            if (s.grid && !(pair && readVec3(v[0], s.step[0]) && readVec3(v[1], s.step[1]))) {
                fault(c, where, "repeat.step: a grid expects [[x, y, z], [x, y, z]]");
                ok = false;
            } else if (!s.grid && !readVec3(v, s.step[0])) {
                fault(c, where, "repeat.step: expected [x, y, z]");
                ok = false;
            }
        } else {
            fault(c, where, "repeat: unknown key " + inQuotes(k));
            ok = false;
        }
    }
    // expand narrows the index to int, so the last one must fit. A start of 2147483647 is accepted
    // with one copy and refused with two.
    if (ok && int64_t(s.start) + s.nx * s.ny - 1 > INT_MAX) {
        fault(c, where, "repeat.start: index out of range");
        ok = false;
    }
    return ok;
}

// Builds the node apart, appends it, then expands its children. A bad name or field is listed but
// the node is still added, so the faults further down are found too; an overlong path or a spent
// budget drops it together with its children.
void Loader::addNode(const Json& obj, int parent, size_t index, int depth, const Ctx& c,
                     std::optional<int> appendIndex, const Vec3& offset) {
    if (aborted_) return;
    if (nodes_.size() >= kMaxObjects) {
        fault(false, *c.label + ": more than " + std::to_string(kMaxObjects) + " objects");
        aborted_ = true;
        return;
    }
    Node n;
    n.parent = parent;
    n.label = c.label;
    n.quiet = c.quiet;
    n.standalone = c.standalone;
    // The root of a prefab checked on its own may lack a name, which an instance would supply; it
    // then goes by the context's root path.
    const bool prefabRoot = parent < 0 && !c.rootPath.empty();

    bool named = false;
    const Json* nameJson = member(obj, "name");
    std::string problem;
    // Lengths grow with the appended index, so a later copy may fail where the first did not.
    const Ctx loud(c.label, false, c.standalone);
    bool byIndex = false;
    if (!nameJson) {
        if (prefabRoot) n.name = std::string(c.rootPath);  // the instance names it
        problem = prefabRoot ? "" : "missing name";
    } else if (!nameJson->is_string()) {
        problem = "name: expected a text";
    } else {
        n.name = nameJson->get<std::string>();
        // Appended before the checks, so they judge the final name: an empty name in a repeat
        // becomes "0" and passes as not empty.
        if (appendIndex) n.name += std::to_string(*appendIndex);
        if (n.name.empty())
            problem = "empty name";
        else if ((byIndex = n.name.size() > kMaxNameLength))
            problem = "name longer than " + std::to_string(kMaxNameLength) + " characters";
        else if (n.name.find('/') != std::string::npos)
            problem = "name " + inQuotes(n.name) + " contains '/'";
        else if (!usableName(n.name))
            problem = "name " + inQuotes(n.name) + " contains a control character";
        else
            named = true;
    }
    if (prefabRoot)
        n.path = std::string(c.rootPath);
    else if (named)
        n.path = (parent < 0 ? std::string() : nodes_[size_t(parent)].path + "/") + n.name;
    else
        n.path = slotPath(parent, index, nullptr, c);
    if (!problem.empty()) fault(byIndex ? loud : c, n.path, problem);
    if (n.path.size() > kMaxPathLength) {
        fault(loud, n.path.substr(0, 60) + "...",
              "path longer than " + std::to_string(kMaxPathLength) + " characters");
        return;
    }
    // The path is counted twice because it can be held both in the node and as a key of paths_.
    if (!spend(sizeof(Node) + 2 * n.path.size(), *c.label)) return;

    const Ctx here{c.label, c.quiet, c.standalone};
    // Children are set aside until the node is in nodes_, since they need its index as their
    // parent and its path for their own.
    const Json* children = nullptr;
    for (const auto& [k, v] : members(obj)) {
        if (k == "name" || k == "prefab" || k == "repeat") continue;
        if (k == "tag") {
            if (v.is_string())
                n.tag = &v.get_ref<const std::string&>();
            else
                fault(here, n.path, "tag: expected a text");
        } else if (k == "active") {
            if (v.is_boolean())
                n.active = v.get<bool>();
            else
                fault(here, n.path, "active: expected a boolean");
        } else if (k == "position" || k == "rotation" || k == "scale") {
            Vec3& dst = k == "position" ? n.position : k == "rotation" ? n.rotation : n.scale;
            if (!readVec3(v, dst))
                fault(here, n.path, k + ": expected [x, y, z]");
            else if (k == "scale" && !(dst.x > 0 && dst.y > 0 && dst.z > 0))
                fault(here, n.path, "scale: must be greater than zero");
        } else if (k == "components") {
            components(v, n);
        } else if (k == "children") {
            if (v.is_array())
                children = &v;
            else
                fault(here, n.path, "children: expected an array of objects");
        } else {
            fault(here, n.path, "unknown key " + inQuotes(k));
        }
    }
    // Added after the keys are read; a position in the definition would otherwise overwrite the
    // offset.
    n.position += offset;

    const int self = int(nodes_.size());
    // A node can be found by path only if its parent can. Of two roots named "Canvas" the first
    // owns the path, and a "Panel" under the second does not claim "Canvas/Panel", even if the
    // first has no such child.
    if (!n.standalone && named && (parent < 0 || nodes_[size_t(parent)].canonical))
        n.canonical = paths_.emplace(n.path, self).second;  // the first of a name wins
    // This may move the whole vector, so nodes are referred to by index and no reference to one
    // may be kept across the expansion of children.
    nodes_.push_back(std::move(n));
    if (parent >= 0) nodes_[size_t(parent)].children.push_back(self);
    if (children)
        for (size_t i = 0; i < children->size() && !aborted_; ++i)
            expand((*children)[i], self, i, depth + 1, here);
}

// Resolves types and field names, and keeps the field values as pointers for later without
// checking them. An entry without a known, creatable type is dropped, while a faulty field leaves
// its component in place.
void Loader::components(const Json& list, Node& n) {
    const Ctx c{n.label, n.quiet, n.standalone};
    if (!list.is_array()) {
        fault(c, n.path, "components: expected an array");
        n.incomplete = true;
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& def = list[i];
        const std::string slot = "components[" + std::to_string(i) + "]";
        if (!def.is_object()) {
            fault(c, n.path, slot + ": expected an object");
            continue;
        }
        const Json* type = member(def, "type");
        if (!type || !type->is_string()) {
            fault(c, n.path, slot + ": missing type");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const ClassInfo* info = ClassRegistry::global().find(typeName);
        if (!info) {
            fault(c, n.path, "unknown component type " + inQuotes(typeName));
            continue;
        }
        if (!info->create) {
            fault(c, n.path, typeName + ": cannot be created from scene data");
            continue;
        }
        CompDef cd;
        cd.info = info;
        for (const auto& [k, v] : members(def)) {
            if (k == "type") continue;
            if (k == "enabled") {
                if (v.is_boolean())
                    cd.enabled = v.get<bool>();
                else
                    fault(c, n.path, typeName + ".enabled: expected a boolean");
            } else if (const FieldInfo* f = info->field(k)) {
                cd.fields.emplace_back(f, &v);
            } else {
                fault(c, n.path, typeName + "." + shown(k) + ": unknown field");
            }
        }
        n.comps.push_back(std::move(cd));
    }
    // Tells that entries were dropped: three listed and one of unknown type leaves two. Indices
    // into comps then no longer match the positions in the file.
    n.incomplete = n.comps.size() != list.size();
}

// A prefab no object uses is still checked, as far as it can be without a place in a scene.
void Loader::checkUnusedPrefabs() {
    for (const auto& name : prefabOrder_) {
        PrefabDef& p = prefabs_[name];
        if (p.used || p.bad || aborted_) continue;
        p.used = true;
        const std::string root = "prefabs." + shown(name);
        Ctx c{p.label, false, true, root};
        // expand pushes a name just for a "prefab" key, and here the definition is entered
        // directly. Without this push, a prefab that contains itself would be expanded once more
        // before the cycle is noticed.
        prefabStack_.push_back(name);
        expand(*p.json, -1, 0, 0, c);
        prefabStack_.pop_back();
    }
}

int Loader::find(std::string_view path) const {
    auto it = paths_.find(std::string(path));
    return it == paths_.end() ? -1 : it->second;
}

// Walks down one name at a time and takes the first child that matches, so it also works below
// nodes that paths_ does not hold. An empty path gives the node itself; a missing child or a
// trailing slash, as in "Body/", gives -1.
int Loader::findFrom(int node, std::string_view relative) const {
    while (!relative.empty() && node >= 0) {
        const size_t slash = relative.find('/');
        const std::string_view head = relative.substr(0, slash);
        int next = -1;
        for (int ch : nodes_[size_t(node)].children)
            if (nodes_[size_t(ch)].name == head) {
                next = ch;
                break;
            }
        node = next;
        relative =
            slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        if (slash != std::string_view::npos && relative.empty()) return -1;
    }
    return node;
}

// Tries the cheap answers first: no test means a match, then the class's own name, then a
// remembered result. The class must have a create function, which components() has made sure of
// for the ones it keeps.
bool Loader::matches(const ComponentTypeRef& type, const ClassInfo* cls) {
    if (!type.isInstance) return true;
    if (type.name && type.name() == cls->name) return true;
    for (const auto& m : matches_)
        if (m.isInstance == type.isInstance && m.cls == cls) return m.result;
    // Subclasses are only told apart by an instance: one throwaway per class and load.
    Component* proto = nullptr;
    for (const auto& [info, c] : prototypes_)
        if (info == cls) proto = c.get();
    if (!proto) {
        prototypes_.emplace_back(cls, cls->create());
        proto = prototypes_.back().second.get();
    }
    const bool result = proto && type.isInstance(*proto);
    matches_.push_back({type.isInstance, cls, result});
    return result;
}

// Returns an index into comps in listed order, or -1 when none matches.
int Loader::firstComponent(int node, const ComponentTypeRef& type) {
    const auto& comps = nodes_[size_t(node)].comps;
    for (size_t i = 0; i < comps.size(); ++i)
        if (matches(type, comps[i].info)) return int(i);
    return -1;
}

}  // namespace fw::scene_loader
