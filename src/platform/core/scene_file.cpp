#include "platform/core/scene_file.h"

#include "platform/core/scene_file_loader.h"

namespace fw {

std::string SceneLoadResult::message() const {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

namespace scene_loader {

void Loader::fault(bool quiet, std::string line) {
    if (quiet) return;
    if (faults_.size() < kMaxFaults)
        faults_.push_back(std::move(line));
    else
        moreFaults_ = true;
}

bool Loader::spend(size_t bytes, const std::string& label) {
    spent_ += bytes;
    if (spent_ <= kMaxBudget) return true;
    if (!aborted_)
        fault(false, label + ": scene too large after prefabs and repetition (over the " +
                         sizeText(kMaxBudget) + " limit)");
    aborted_ = true;
    return false;
}

void Loader::fault(const Ctx& c, std::string_view path, std::string_view what) {
    std::string line = *c.label;
    if (!path.empty()) line.append(": ").append(path);
    line.append(": ").append(what);
    fault(c.quiet, std::move(line));
}

bool Loader::fieldFault(const FieldCtx& f, std::string_view suffix, std::string_view what) {
    const Node& n = nodes_[size_t(f.node)];
    std::string line = *n.label;
    line.append(": ").append(n.path).append(": ").append(f.cls->name).append(".");
    line.append(f.field->name).append(suffix).append(": ").append(what);
    fault(n.quiet, std::move(line));
    return false;
}

// Keys that start with "//" are the author's notes; nothing reads them. Depth is bounded by the
// nesting check before parsing.
void dropComments(Json& v) {
    if (v.is_object()) {
        auto& members = v.get_ref<Json::object_t&>();
        for (auto it = members.begin(); it != members.end();)
            if (it->first.rfind("//", 0) == 0)
                it = members.erase(it);
            else
                dropComments((it++)->second);
    } else if (v.is_array()) {
        for (auto& e : v) dropComments(e);
    }
}

const SourceFile* Loader::parseDoc(std::string_view text, std::string label) {
    auto file = std::make_unique<SourceFile>();
    file->label = std::move(label);
    const Ctx c{&file->label};
    if (nestedTooDeep(text)) {
        fault(c, "", "values nested deeper than " + std::to_string(kMaxJsonDepth));
        return nullptr;
    }
    if (!spend(text.size() * 4, file->label)) return nullptr;
    try {
        file->doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        fault(c, "", parseErrorText(e));
        return nullptr;
    } catch (const Json::exception& e) {
        // Numbers past a double ("1e999") end up here, without a position.
        const std::string what = e.what();
        const size_t bracket = what.find("] ");
        fault(c, "", bracket == std::string::npos ? what : what.substr(bracket + 2));
        return nullptr;
    }
    if (!file->doc.is_object()) {
        fault(c, "", "expected a JSON object at the top");
        return nullptr;
    }
    dropComments(file->doc);
    files_.push_back(std::move(file));
    return files_.back().get();
}

void Loader::topLevel(const SourceFile& file, bool main) {
    const Ctx c{&file.label};
    for (const auto& [k, v] : members(file.doc)) {
        if (k == "include") {
            includes(v, file.label);
        } else if (k == "materials") {
            materials(v, file.label);
        } else if (k == "prefabs") {
            prefabs(v, file.label);
        } else if (main && k == "objects") {
            if (v.is_array())
                objects_ = &v;
            else
                fault(c, "objects", "expected an array of objects");
        } else if (main && k == "startOrder") {
            if (!v.is_array()) {
                fault(c, "startOrder", "expected an array of class names");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string where = "startOrder[" + std::to_string(i) + "]";
                if (!v[i].is_string())
                    fault(c, where, "expected a class name");
                else if (!ClassRegistry::global().find(v[i].get_ref<const std::string&>()))
                    fault(c, where,
                          "unknown class " + inQuotes(v[i].get_ref<const std::string&>()));
                else
                    startOrder_.push_back(v[i].get<std::string>());
            }
        } else {
            fault(c, "", "unknown key " + inQuotes(k));
        }
    }
}

void Loader::includes(const Json& list, const std::string& label) {
    const Ctx c{&label};
    if (!list.is_array()) {
        fault(c, "include", "expected an array of file names");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "include[" + std::to_string(i) + "]";
        if (!list[i].is_string() || list[i].get_ref<const std::string&>().empty()) {
            fault(c, where, "expected a file name");
            continue;
        }
        const std::string& name = list[i].get_ref<const std::string&>();
        const std::filesystem::path rel(name);
        if (rel.has_root_path()) {
            fault(c, where, inQuotes(name) + ": absolute paths are not allowed");
            continue;
        }
        if (std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; })) {
            fault(c, where, inQuotes(name) + ": \"..\" is not allowed");
            continue;
        }
        const std::string key = rel.lexically_normal().generic_string();
        if (std::find(includeStack_.begin(), includeStack_.end(), key) != includeStack_.end()) {
            std::string cycle;
            for (const auto& s : includeStack_) cycle += s + " -> ";
            fault(c, where, "include cycle: " + cycle + key);
            continue;
        }
        if (!included_.insert(key).second) continue;  // already read by another include
        if (includeStack_.size() >= kMaxIncludeDepth) {
            fault(c, where, "includes nested deeper than " + std::to_string(kMaxIncludeDepth));
            continue;
        }
        const std::filesystem::path full = includeDir_ / rel;
        std::string text, why;
        if (!readFile(full, text, why)) {
            fault(c, where, inQuotes(full.generic_string()) + ": " + why);
            continue;
        }
        const SourceFile* f = parseDoc(text, full.generic_string());
        includesRead_.emplace_back(full, std::move(text));
        if (f) {
            includeStack_.push_back(key);
            topLevel(*f, false);
            includeStack_.pop_back();
        }
    }
}

namespace {

const std::vector<std::string>& textureNames() {
    return ClassRegistry::global().materialTextures();
}

// No texture is plain colour; a renderer that names no textures takes any.
bool knownTexture(const std::string& name) {
    const auto& n = textureNames();
    return name.empty() || n.empty() || std::find(n.begin(), n.end(), name) != n.end();
}

std::string unknownTexture(const std::string& name) {
    std::string list;
    for (const std::string& n : textureNames()) list.append(list.empty() ? "" : ", ").append(n);
    return inQuotes(name) + " is not one of: " + list;
}

}  // namespace

void Loader::materials(const Json& m, const std::string& label) {
    const Ctx c{&label};
    if (!m.is_object()) {
        fault(c, "materials", "expected an object of materials by name");
        return;
    }
    for (const auto& [name, def] : members(m)) {
        const std::string where = "materials." + shown(name);
        if (materialIndex_.count(name)) {
            fault(c, where, "defined twice");
            continue;
        }
        if (!def.is_object()) {
            fault(c, where, "expected an object");
            continue;
        }
        MaterialDef mat;
        mat.name = name;
        bool ok = true;
        for (const auto& [k, v] : members(def)) {
            if (k == "color") {
                if (!readColor(v, mat.color))
                    ok = false, fault(c, where + ".color", "expected [r, g, b] or [r, g, b, a]");
            } else if (k == "texture") {
                if (!v.is_string())
                    ok = false, fault(c, where + ".texture", "expected a texture name");
                else if (!knownTexture(v.get_ref<const std::string&>()))
                    // Kept, so its users are not faulted again for it.
                    fault(c, where + ".texture", unknownTexture(v.get<std::string>()));
                else
                    mat.texture = v.get<std::string>();
            } else if (k == "textureScale") {
                if (!readVec2(v, mat.textureScale))
                    ok = false, fault(c, where + ".textureScale", "expected [x, y]");
            } else {
                ok = false, fault(c, where, "unknown key " + inQuotes(k));
            }
        }
        if (!ok) continue;
        materialIndex_.emplace(name, materials_.size());
        materials_.push_back(std::move(mat));
    }
}

void Loader::prefabs(const Json& p, const std::string& label) {
    const Ctx c{&label};
    if (!p.is_object()) {
        fault(c, "prefabs", "expected an object of prefabs by name");
        return;
    }
    for (const auto& [name, def] : members(p)) {
        const std::string where = "prefabs." + shown(name);
        if (!def.is_object()) {
            fault(c, where, "expected an object");
            continue;
        }
        if (prefabs_.count(name)) {
            fault(c, where, "defined twice (also in " + *prefabs_[name].label + ")");
            continue;
        }
        PrefabDef d;
        d.json = &def;
        d.label = &label;
        prefabs_.emplace(name, d);
        prefabOrder_.push_back(name);
    }
}

// Follows each prefab's "prefab" chain once, so that resolving later cannot loop.
void Loader::checkPrefabChains() {
    for (const auto& name : prefabOrder_) {
        PrefabDef& start = prefabs_[name];
        if (start.checked) continue;
        std::vector<std::string> chain{name};
        const Ctx c{start.label};
        const std::string where = "prefabs." + shown(name);
        bool bad = false;
        for (const Json* cur = start.json; const Json* base = member(*cur, "prefab");) {
            if (!base->is_string()) {
                fault(c, where, "prefab: expected a prefab name");
                bad = true;
                break;
            }
            const std::string& b = base->get_ref<const std::string&>();
            auto it = prefabs_.find(b);
            if (it == prefabs_.end()) {
                fault(c, where, "unknown prefab " + inQuotes(b));
                bad = true;
                break;
            }
            if (std::find(chain.begin(), chain.end(), b) != chain.end()) {
                std::string text;
                for (const auto& s : chain) text += s + " -> ";
                fault(c, where, "prefab cycle: " + text + b);
                bad = true;
                break;
            }
            if (it->second.checked) {
                if (it->second.bad) {
                    fault(c, where, "builds on prefab " + inQuotes(b) + ", which has faults");
                    bad = true;
                }
                break;
            }
            if (chain.size() >= kMaxPrefabChain) {
                fault(c, where, "prefab chain longer than " + std::to_string(kMaxPrefabChain));
                bad = true;
                break;
            }
            chain.push_back(b);
            cur = it->second.json;
        }
        // A fault anywhere in the chain breaks every prefab before it.
        for (const auto& s : chain) {
            PrefabDef& d = prefabs_[s];
            if (d.checked) continue;
            d.checked = true;
            d.bad = bad;
        }
    }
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

// The instance's keys over the prefab's. Components match by type, the n-th of a type in the
// instance merging into the n-th of that type in the prefab; children match by name. What does
// not match is appended. A child that names its own prefab replaces the one it matches.

// A value of its own for each build: bindings and states are shared_ptrs that patch() fills.
FieldValue fresh(const FieldValue& v) {
    if (auto* b = std::get_if<std::shared_ptr<Binding>>(&v)) return std::make_shared<Binding>(**b);
    if (auto* st = std::get_if<std::shared_ptr<std::vector<AnimationState>>>(&v))
        return std::make_shared<std::vector<AnimationState>>(**st);
    return v;
}

void Loader::patch(const Pending& p, FieldValue& value, Scene& scene) const {
    switch (p.field->kind) {
        case FieldKind::Object:
            std::get<GameObject*>(value) = objectOf(p.refs[0]);
            break;
        case FieldKind::Component:
            std::get<Component*>(value) = componentOf(p.refs[0]);
            break;
        case FieldKind::Material:
            if (!p.material.empty()) std::get<Material*>(value) = scene.findMaterial(p.material);
            break;
        case FieldKind::ObjectArray: {
            auto& v = std::get<std::vector<GameObject*>>(value);
            for (size_t i = 0; i < v.size(); ++i) v[i] = objectOf(p.refs[i]);
            break;
        }
        case FieldKind::ComponentArray: {
            auto& v = std::get<std::vector<Component*>>(value);
            for (size_t i = 0; i < v.size(); ++i) v[i] = componentOf(p.refs[i]);
            break;
        }
        case FieldKind::Binding:
            std::get<std::shared_ptr<Binding>>(value)->target = componentOf(p.refs[0]);
            break;
        case FieldKind::States: {
            size_t r = 0;
            for (auto& st : *std::get<std::shared_ptr<std::vector<AnimationState>>>(value)) {
                for (auto& t : st.tracks) t.target = objectOf(p.refs[r++]);
                for (auto& e : st.events) e.call.target = componentOf(p.refs[r++]);
            }
            break;
        }
        default:
            break;
    }
}

std::shared_ptr<Scene> Loader::build(std::string name, int buildIndex) {
    auto scene = std::make_shared<Scene>(engine_, std::move(name), buildIndex);
    for (const auto& m : materials_) {
        Material& mat = scene->createMaterial(m.name);
        mat.color = m.color;
        mat.texture = m.texture;
        mat.textureScale = m.textureScale;
    }
    for (size_t i = 0; i < sceneNodes_; ++i) {
        Node& n = nodes_[i];
        GameObject* parent = n.parent < 0 ? nullptr : nodes_[size_t(n.parent)].built;
        GameObject& o = scene->createObject(n.name, parent);
        n.built = &o;
        n.builtComps.clear();
        if (n.tag) o.setTag(*n.tag);
        if (!n.active) o.setActive(false);
        o.setLocalPosition(n.position);
        o.setLocalRotation(n.turn);
        o.setLocalScale(n.scale);
        for (const CompDef& cd : n.comps) {
            Component& c = o.addComponent(cd.info->create(), *cd.info);
            if (!cd.enabled) c.setEnabled(false);
            n.builtComps.push_back(&c);
        }
    }
    // Every object and component exists now, so references can point anywhere.
    for (size_t i = 0; i < sceneNodes_; ++i) {
        Node& n = nodes_[i];
        for (size_t ci = 0; ci < n.comps.size(); ++ci)
            for (const Pending& p : n.comps[ci].values) {
                FieldValue v = fresh(p.value);
                patch(p, v, *scene);
                p.field->set(*n.builtComps[ci], std::move(v));
            }
    }
    scene->setStartOrder(startOrder_);
    return scene;
}

bool Loader::check(std::string_view text, const std::string& label, const std::string& mainKey) {
    try {
        if (!mainKey.empty()) {
            includeStack_.push_back(mainKey);
            included_.insert(mainKey);
        }
        if (const SourceFile* main = parseDoc(text, label)) {
            topLevel(*main, true);
            checkPrefabChains();
            const Ctx c{&main->label};
            if (objects_)
                for (size_t i = 0; i < objects_->size() && !aborted_; ++i)
                    expand((*objects_)[i], -1, i, 0, c);
            sceneNodes_ = nodes_.size();
            checkUnusedPrefabs();
            checkValues();
            for (size_t i = 0; i < sceneNodes_ && faults_.empty(); ++i)
                nodes_[i].turn = quatFromEulerDegrees(nodes_[i].rotation);
        }
    } catch (const std::exception& e) {
        faults_.push_back(label + ": cannot load: " + e.what());
    }
    prototypes_.clear();
    if (moreFaults_) faults_.push_back(label + ": more faults not listed");
    moreFaults_ = false;
    return faults_.empty();
}

SceneLoadResult Loader::run(std::string_view text, const std::string& label,
                            const std::string& mainKey, std::string name, int buildIndex) {
    SceneLoadResult result;
    if (check(text, label, mainKey)) result = buildResult(label, std::move(name), buildIndex);
    if (!faults_.empty()) result.errors = std::move(faults_);
    return result;
}

SceneLoadResult Loader::buildResult(const std::string& label, std::string name, int buildIndex) {
    SceneLoadResult result;
    try {
        result.scene = build(std::move(name), buildIndex);
        result.errors = builtFaults();
        if (!result.errors.empty()) result.scene.reset();
    } catch (const std::exception& e) {
        result.scene.reset();
        result.errors.push_back(label + ": cannot load: " + e.what());
    }
    return result;
}

}  // namespace scene_loader

using scene_loader::Loader;

SceneLoadResult loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string name,
                              int buildIndex) {
    return engine.sceneFiles().load(engine, file, std::move(name), buildIndex);
}

SceneLoadResult loadSceneText(Engine& engine, std::string_view json, const std::string& label,
                              std::string name, int buildIndex,
                              const std::filesystem::path& includeDir) {
    Loader loader(engine, includeDir);
    return loader.run(json, label, std::string(), std::move(name), buildIndex);
}

}  // namespace fw
