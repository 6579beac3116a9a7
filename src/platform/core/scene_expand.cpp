// Expanding: prefabs and repetition, into the tree of objects to build.
//
// Assumes: the documents read, the prefabs registered by name and the top-level objects array.
// Does: follows each prefab's "prefab" chain once (no unknown names, no cycles, at most
// kMaxPrefabChain long), merges an instance's keys over its prefab's, makes the copies a
// "repeat" asks for ("{i}" becomes the copy's index, steps offset the copies), and turns every
// object into a Node: its name, path, tag, flags, local pose and, per component, the class and
// the fields the class table knows, with their JSON values not yet looked at. A prefab nothing
// uses is expanded on its own under "prefabs.Name", so that its faults are listed too.
// Guarantees: nodes_ holds the scene's objects (the first sceneNodes_, parents before children)
// and then the unused prefabs' (standalone); each path maps to the first object of that name
// (paths_); every component has a class that can be created; the scene stays within
// kMaxObjects, kMaxObjectDepth and the size budget, or the load is aborted. Copies identical to
// an earlier one are quiet, so each fault is listed once.
#include "platform/core/scene_loader.h"

namespace fw::scene_loader {

namespace {

void replaceAll(std::string& s, const std::string& index) {
    size_t at = s.find("{i}");
    if (at == std::string::npos) return;
    std::string out;
    size_t from = 0;
    for (; at != std::string::npos; from = at + 3, at = s.find("{i}", from))
        out.append(s, from, at - from).append(index);
    out.append(s, from, std::string::npos);
    s = std::move(out);
}

bool valueHasPlaceholder(const Json& v) {
    if (v.is_string()) return v.get_ref<const std::string&>().find("{i}") != std::string::npos;
    if (v.is_array() || v.is_object())
        for (const auto& e : v)
            if (valueHasPlaceholder(e)) return true;
    return false;
}

// A nested repeated child keeps its "{i}" for its own index.
bool defHasPlaceholder(const Json& def) {
    for (const auto& [k, v] : members(def)) {
        if (k == "repeat") continue;
        if (k == "children" && v.is_array()) {
            for (const auto& c : v) {
                if (c.is_object() && member(c, "repeat")) continue;
                if (c.is_object() ? defHasPlaceholder(c) : valueHasPlaceholder(c)) return true;
            }
        } else if (valueHasPlaceholder(v)) {
            return true;
        }
    }
    return false;
}

void substituteValue(Json& v, const std::string& index) {
    if (v.is_string())
        replaceAll(v.get_ref<std::string&>(), index);
    else if (v.is_array() || v.is_object())
        for (auto& e : v) substituteValue(e, index);
}

void substituteDef(Json& def, const std::string& index) {
    for (auto& [k, v] : def.get_ref<Json::object_t&>()) {
        if (k == "repeat") continue;
        if (k == "children" && v.is_array()) {
            for (auto& c : v) {
                if (c.is_object() && member(c, "repeat")) continue;
                if (c.is_object())
                    substituteDef(c, index);
                else
                    substituteValue(c, index);
            }
        } else {
            substituteValue(v, index);
        }
    }
}

}  // namespace

// Prefabs, then the main file's objects, then what no object used.
void Loader::expandObjects(const std::string& label) {
    checkPrefabChains();
    const Ctx c{&label};
    if (objects_)
        for (size_t i = 0; i < objects_->size() && !aborted_; ++i)
            expand((*objects_)[i], -1, i, 0, c);
    sceneNodes_ = nodes_.size();
    checkUnusedPrefabs();
}

// Follows each prefab's "prefab" chain once, so that resolving later cannot loop.
void Loader::checkPrefabChains() {
    for (const auto& name : prefabOrder_) {
        if (prefabs_[name].checked) continue;
        std::vector<std::string> chain{name};
        const bool bad = chainFault(name, chain);
        // A fault anywhere in the chain breaks every prefab before it.
        for (const auto& s : chain) {
            PrefabDef& d = prefabs_[s];
            if (d.checked) continue;
            d.checked = true;
            d.bad = bad;
        }
    }
}

// Adds the prefabs name builds on to chain, up to one already checked; true on a fault.
bool Loader::chainFault(const std::string& name, std::vector<std::string>& chain) {
    const PrefabDef& start = prefabs_[name];
    const Ctx c{start.label};
    const std::string where = "prefabs." + shown(name);
    for (const Json* cur = start.json; const Json* base = member(*cur, "prefab");) {
        if (!base->is_string()) {
            fault(c, where, "prefab: expected a prefab name");
            return true;
        }
        const std::string& b = base->get_ref<const std::string&>();
        auto it = prefabs_.find(b);
        if (it == prefabs_.end()) {
            fault(c, where, "unknown prefab " + inQuotes(b));
            return true;
        }
        if (std::find(chain.begin(), chain.end(), b) != chain.end()) {
            std::string text;
            for (const auto& s : chain) text += s + " -> ";
            fault(c, where, "prefab cycle: " + text + b);
            return true;
        }
        if (it->second.checked) {
            if (!it->second.bad) return false;
            fault(c, where, "builds on prefab " + inQuotes(b) + ", which has faults");
            return true;
        }
        if (chain.size() >= kMaxPrefabChain) {
            fault(c, where, "prefab chain longer than " + std::to_string(kMaxPrefabChain));
            return true;
        }
        chain.push_back(b);
        cur = it->second.json;
    }
    return false;
}

const Json* Loader::resolvePrefab(const std::string& name) {
    PrefabDef& p = prefabs_[name];
    p.used = true;
    if (p.bad) return nullptr;
    if (p.resolved) return p.resolved;
    const Json* base = member(*p.json, "prefab");
    if (!base) return p.resolved = p.json;
    const Json* resolvedBase = resolvePrefab(base->get<std::string>());
    if (!resolvedBase || !spend(weight(*resolvedBase) + weight(*p.json), *p.label)) return nullptr;
    return p.resolved = own(mergeObjects(*resolvedBase, *p.json));
}

const Json* Loader::own(Json j) {
    owned_.push_back(std::make_unique<Json>(std::move(j)));
    return owned_.back().get();
}

namespace {

// Each entry of over merges into the first unmatched entry of mine with an equal key; the rest
// are appended.
template <class Merge>
void mergeList(Json& mine, const Json& over, const char* key, Merge merge) {
    std::vector<bool> taken(mine.size(), false);
    for (const auto& oc : over) {
        const Json* id = oc.is_object() ? member(oc, key) : nullptr;
        bool done = false;
        for (size_t i = 0; id && i < taken.size() && !done; ++i) {
            Json& bc = mine[i];
            const Json* bid = bc.is_object() ? member(bc, key) : nullptr;
            if (taken[i] || !bid || *bid != *id) continue;
            taken[i] = done = true;
            merge(bc, oc);
        }
        if (!done) mine.push_back(oc);
    }
}

}  // namespace

// The instance's keys over the prefab's. Components match by type, the n-th of a type in the
// instance merging into the n-th of that type in the prefab; children match by name. What does
// not match is appended. A child that names its own prefab replaces the one it matches.
Json Loader::mergeObjects(const Json& base, const Json& over) {
    Json merged = base;
    for (const auto& [k, v] : members(over)) {
        if (k == "prefab") continue;
        auto found = merged.find(k);
        Json* mine = found == merged.end() ? nullptr : &*found;
        const bool both = mine && mine->is_array() && v.is_array();
        if (both && k == "components") {
            mergeList(*mine, v, "type", [](Json& bc, const Json& oc) {
                for (const auto& [fk, fv] : members(oc)) bc[fk] = fv;
            });
        } else if (both && k == "children") {
            mergeList(*mine, v, "name", [this](Json& bc, const Json& oc) {
                bc = member(oc, "prefab") ? oc : mergeObjects(bc, oc);
            });
        } else {
            merged[k] = v;
        }
    }
    return merged;
}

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
    const Json* prefab = member(def, "prefab");
    if (prefab && !(obj = instance(def, *prefab, parent, index, c))) return;
    if (prefab) prefabStack_.push_back(prefab->get<std::string>());
    if (const Json* r = member(*obj, "repeat"))
        repeat(*obj, *r, parent, index, depth, c);
    else
        addNode(*obj, parent, index, depth, c, std::nullopt, Vec3(0.f));
    if (prefab) prefabStack_.pop_back();
}

// The object merged over its prefab, or nullptr after a fault.
const Json* Loader::instance(const Json& def, const Json& prefab, int parent, size_t index,
                             const Ctx& c) {
    if (!prefab.is_string()) {
        fault(c, slotPath(parent, index, &def, c), "prefab: expected a prefab name");
        return nullptr;
    }
    const std::string& name = prefab.get_ref<const std::string&>();
    if (!prefabs_.count(name)) {
        fault(c, slotPath(parent, index, &def, c), "unknown prefab " + inQuotes(name));
        return nullptr;
    }
    if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end()) {
        fault(c, slotPath(parent, index, &def, c),
              "prefab cycle: " + inQuotes(name) + " contains itself");
        return nullptr;
    }
    const Json* base = resolvePrefab(name);
    if (!base) return nullptr;  // its faults are already listed
    if (!spend(weight(*base) + weight(def), *c.label)) return nullptr;
    return own(mergeObjects(*base, def));
}

void Loader::repeat(const Json& obj, const Json& r, int parent, size_t index, int depth,
                    const Ctx& c) {
    RepeatShape shape;
    if (!parseRepeat(r, shape, c, slotPath(parent, index, &obj, c))) return;
    const bool placeholder = defHasPlaceholder(obj);
    const Json* name = member(obj, "name");
    const bool nameHasIndex = name && name->is_string() &&
                              name->get_ref<const std::string&>().find("{i}") != std::string::npos;
    const int64_t total = shape.nx * shape.ny;
    for (int64_t k = 0; k < total && !aborted_; ++k) {
        const int i = int(shape.start + k);
        const std::string text = std::to_string(i);
        const Json* copy = &obj;
        if (placeholder) {
            Json j = obj;
            substituteDef(j, text);
            if (!spend(weight(j), *c.label)) break;
            copy = own(std::move(j));
        }
        Ctx cc = c;
        cc.quiet = c.quiet || (k > 0 && !placeholder);
        const Vec3 offset =
            shape.step[0] * float(k % shape.nx) + shape.step[1] * float(k / shape.nx);
        addNode(*copy, parent, index, depth, cc,
                nameHasIndex ? std::nullopt : std::optional<int>(i), offset);
    }
}

bool Loader::parseRepeat(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where) {
    if (!r.is_object()) {
        fault(c, where, "repeat: expected {\"count\": n, \"step\": [x, y, z]}");
        return false;
    }
    bool ok = repeatCount(r, s, c, where);
    if (ok && s.nx * s.ny > int64_t(kMaxObjects)) {
        fault(c, where, "repeat.count: more than " + std::to_string(kMaxObjects) + " copies");
        ok = false;
    }
    ok = repeatKeys(r, s, c, where) && ok;
    if (ok && int64_t(s.start) + s.nx * s.ny - 1 > INT_MAX) {
        fault(c, where, "repeat.start: index out of range");
        ok = false;
    }
    return ok;
}

bool Loader::repeatCount(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where) {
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
        return false;
    }
    if (!cnt->is_array()) return count(*cnt, s.nx);
    s.grid = true;
    if (cnt->size() != 2) {
        fault(c, where, "repeat.count: expected n or [nx, ny]");
        return false;
    }
    return count((*cnt)[0], s.nx) && count((*cnt)[1], s.ny);
}

bool Loader::repeatKeys(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where) {
    bool ok = true;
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
    return ok;
}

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
    const bool named = nameNode(obj, parent, index, c, appendIndex, n);
    if (n.path.size() > kMaxPathLength) {
        fault(c.loud(), n.path.substr(0, 60) + "...",
              "path longer than " + std::to_string(kMaxPathLength) + " characters");
        return;
    }
    if (!spend(sizeof(Node) + 2 * n.path.size(), *c.label)) return;

    const Ctx here{c.label, c.quiet, c.standalone};
    const Json* children = nodeKeys(obj, n, here);
    n.position += offset;

    const int self = int(nodes_.size());
    if (!n.standalone && named && (parent < 0 || nodes_[size_t(parent)].canonical))
        n.canonical = paths_.emplace(n.path, self).second;  // the first of a name wins
    nodes_.push_back(std::move(n));
    if (parent >= 0) nodes_[size_t(parent)].children.push_back(self);
    if (children)
        for (size_t i = 0; i < children->size() && !aborted_; ++i)
            expand((*children)[i], self, i, depth + 1, here);
}

// Sets the node's name and path; true when the name can be found by path. A bad name is a fault.
bool Loader::nameNode(const Json& obj, int parent, size_t index, const Ctx& c,
                      std::optional<int> appendIndex, Node& n) {
    const bool prefabRoot = parent < 0 && !c.rootPath.empty();
    bool named = false;
    const Json* nameJson = member(obj, "name");
    std::string problem;
    bool byIndex = false;
    if (!nameJson) {
        if (prefabRoot) n.name = std::string(c.rootPath);  // the instance names it
        problem = prefabRoot ? "" : "missing name";
    } else if (!nameJson->is_string()) {
        problem = "name: expected a text";
    } else {
        n.name = nameJson->get<std::string>();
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
    if (!problem.empty()) fault(byIndex ? c.loud() : c, n.path, problem);
    return named;
}

// The object's own keys into n; returns its children, if it has an array of them.
const Json* Loader::nodeKeys(const Json& obj, Node& n, const Ctx& here) {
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
    return children;
}

void Loader::components(const Json& list, Node& n) {
    const Ctx c{n.label, n.quiet, n.standalone};
    if (!list.is_array()) {
        fault(c, n.path, "components: expected an array");
        n.incomplete = true;
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (auto cd = component(list[i], "components[" + std::to_string(i) + "]", n, c))
            n.comps.push_back(std::move(*cd));
    n.incomplete = n.comps.size() != list.size();
}

// The component's class and the fields its table knows; nothing after a fault.
std::optional<CompDef> Loader::component(const Json& def, const std::string& slot, const Node& n,
                                         const Ctx& c) {
    if (!def.is_object()) {
        fault(c, n.path, slot + ": expected an object");
        return std::nullopt;
    }
    const Json* type = member(def, "type");
    if (!type || !type->is_string()) {
        fault(c, n.path, slot + ": missing type");
        return std::nullopt;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    const ClassInfo* info = ClassRegistry::global().find(typeName);
    if (!info) {
        fault(c, n.path, "unknown component type " + inQuotes(typeName));
        return std::nullopt;
    }
    if (!info->create) {
        fault(c, n.path, typeName + ": cannot be created from scene data");
        return std::nullopt;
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
    return cd;
}

// A prefab no object uses is still checked, as far as it can be without a place in a scene.
void Loader::checkUnusedPrefabs() {
    for (const auto& name : prefabOrder_) {
        PrefabDef& p = prefabs_[name];
        if (p.used || p.bad || aborted_) continue;
        p.used = true;
        const std::string root = "prefabs." + shown(name);
        Ctx c{p.label, false, true, root};
        prefabStack_.push_back(name);
        expand(*p.json, -1, 0, 0, c);
        prefabStack_.pop_back();
    }
}

}  // namespace fw::scene_loader
