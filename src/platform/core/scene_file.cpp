#include "platform/core/scene_file.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/core/animation.h"
#include "platform/core/binding.h"
#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/material.h"
#include "platform/core/scene.h"

namespace fw {

std::string SceneLoadResult::message() const {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

namespace {

// Not ordered_json: its inserts are linear, so one crafted object with many keys would take ages.
using Json = nlohmann::json;

constexpr int kMaxObjectDepth = 64;
constexpr int kMaxJsonDepth = 512;
constexpr size_t kMaxPrefabChain = 64;
constexpr size_t kMaxIncludeDepth = 16;
constexpr size_t kMaxObjects = 200000;
constexpr size_t kMaxFaults = 50;
constexpr size_t kMaxNameLength = 128;
constexpr size_t kMaxPathLength = 1024;
constexpr uintmax_t kMaxFileBytes = uintmax_t(16) << 20;
// Rough bytes of copies, paths and values a load may make; repetition multiplies them.
constexpr size_t kMaxBudget = size_t(128) << 20;

std::string inQuotes(std::string_view s) {
    // JSON escaping keeps every fault on one line, whatever the names hold.
    constexpr size_t kShown = 80;
    std::string out =
        Json(std::string(s.substr(0, kShown))).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > kShown) out.insert(out.size() - 1, "...");
    return out;
}

bool plain(std::string_view s) {
    return s.size() <= 80 && std::all_of(s.begin(), s.end(), [](char ch) {
               return static_cast<unsigned char>(ch) >= 0x20 && ch != '"';
           });
}

// A key or name from the file as a fault shows it: bare when harmless, else quoted.
std::string shown(std::string_view s) {
    return plain(s) ? std::string(s) : inQuotes(s);
}

// Names become paths in faults and lookups.
bool usableName(std::string_view s) {
    return !s.empty() && s.size() <= kMaxNameLength && s.find('/') == std::string_view::npos &&
           std::none_of(s.begin(), s.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
}

const Json::object_t& members(const Json& o) {
    return o.get_ref<const Json::object_t&>();
}

const Json* member(const Json& o, std::string_view key) {
    const auto& m = members(o);
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

// About the bytes a copy of v takes.
size_t weight(const Json& v) {
    size_t w = 16;
    if (v.is_string()) {
        w += v.get_ref<const std::string&>().size();
    } else if (v.is_object()) {
        for (const auto& [k, e] : members(v)) w += k.size() + weight(e);
    } else if (v.is_array()) {
        for (const auto& e : v) w += weight(e);
    }
    return w;
}

bool oneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// About the bytes a checked value of that kind holds; only texts and lists can be large.
size_t valueCost(FieldKind kind, const Json& v) {
    switch (kind) {
        case FieldKind::String:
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

const char* readInt(const Json& v, int& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > uint64_t(INT_MAX)) return "integer out of range";
        out = int(u);
        return nullptr;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return "integer out of range";
        out = int(i);
        return nullptr;
    }
    return "expected an integer";
}

const char* readFloat(const Json& v, float& out) {
    if (!v.is_number()) return "expected a number";
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return "number out of range";
    out = float(d);
    return nullptr;
}

// Exactly n numbers.
bool readFloats(const Json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (readFloat(v[i], out[i])) return false;
    return true;
}

bool readVec3(const Json& v, Vec3& out) {
    return readFloats(v, 3, &out.x);
}
bool readVec2(const Json& v, Vec2& out) {
    return readFloats(v, 2, &out.x);
}
bool readColor(const Json& v, Vec4& out) {
    out.w = 1.f;
    return readFloats(v, v.is_array() && v.size() == 4 ? 4 : 3, &out.x);
}

// An unregistered base class (Script, Collider) has no scene name of its own.
std::string typeText(const ComponentTypeRef& t) {
    const std::string name = t.name ? t.name() : std::string();
    return name.empty() || name == "component" ? "matching component" : name;
}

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

// Bracket depth outside strings, stopping once past the limit; the parser reports bad syntax.
bool nestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." becomes
// "line 3, column 5: syntax error ...".
std::string parseErrorText(const Json::parse_error& e) {
    std::string what = e.what();
    const size_t at = what.find("at line ");
    if (at != std::string::npos) return what.substr(at + 3);
    const size_t bracket = what.find("] ");
    const std::string rest = bracket == std::string::npos ? what : what.substr(bracket + 2);
    return "byte " + std::to_string(e.byte) + ": " + rest;
}

bool readFile(const std::filesystem::path& file, std::string& text, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "cannot read the file";
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        why = "cannot read the file";
        return false;
    }
    if (size > kMaxFileBytes) {
        why = "file larger than 64 MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read the file";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = std::move(s).str();
    return true;
}

struct MaterialDef {
    std::string name;
    Vec4 color{1.f};
    std::string texture;
    Vec2 textureScale{1.f};
};

struct PrefabDef {
    const Json* json = nullptr;
    const std::string* label = nullptr;
    bool checked = false;
    bool bad = false;
    bool used = false;
    const Json* resolved = nullptr;
};

// A built thing a field points at: an object (comp < 0) or one of its components; node < 0 is none.
struct Ref {
    int node = -1;
    int comp = -1;
};

// A checked field value; references are filled in once the objects exist.
struct Pending {
    const FieldInfo* field = nullptr;
    FieldValue value;
    std::vector<Ref> refs;
    std::string material;
};

struct CompDef {
    const ClassInfo* info = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, const Json*>> fields;
    std::vector<Pending> values;
};

struct Node {
    std::string name, path;
    const std::string* tag = nullptr;  // into the definition, which outlives the build
    bool active = true;
    Vec3 position{0.f}, rotation{0.f}, scale{1.f};
    int parent = -1;
    std::vector<int> children;
    std::vector<CompDef> comps;
    const std::string* label = nullptr;
    bool quiet = false;       // an identical copy of an earlier repeat: its faults are the same
    bool standalone = false;  // part of an unused prefab, checked on its own
    bool canonical = false;   // the one its path finds
    // A component of it was not understood: what it seems to lack is that fault again.
    bool incomplete = false;
    GameObject* built = nullptr;
    std::vector<Component*> builtComps;
};

struct Ctx {
    explicit Ctx(const std::string* l, bool q = false, bool s = false, std::string_view root = {})
        : label(l), quiet(q), standalone(s), rootPath(root) {}
    const std::string* label;
    bool quiet;
    bool standalone;
    std::string_view rootPath;  // an unused prefab's root, shown as "prefabs.Name"
};

struct RepeatShape {
    int64_t nx = 1, ny = 1;
    bool grid = false;
    int start = 0;
    Vec3 step[2] = {Vec3(0.f), Vec3(0.f)};
};

struct SourceFile {
    std::string label;
    Json doc;
};

class Loader {
  public:
    Loader(Engine& engine, std::filesystem::path includeDir)
        : engine_(engine), includeDir_(std::move(includeDir)) {}

    SceneLoadResult run(std::string_view text, const std::string& label, const std::string& mainKey,
                        std::string name, int buildIndex);

  private:
    struct FieldCtx {
        int node;
        const ClassInfo* cls;
        const FieldInfo* field;
        bool resolve;
    };

    void fault(bool quiet, std::string line);
    bool spend(size_t bytes, const std::string& label);
    void fault(const Ctx& c, std::string_view path, std::string_view what);
    bool fieldFault(const FieldCtx& f, std::string_view suffix, std::string_view what);

    const SourceFile* parseDoc(std::string_view text, std::string label);
    void topLevel(const SourceFile& file, bool main);
    void includes(const Json& list, const std::string& label);
    void materials(const Json& m, const std::string& label);
    void prefabs(const Json& p, const std::string& label);

    void checkPrefabChains();
    const Json* resolvePrefab(const std::string& name);
    const Json* own(Json j);
    Json mergeObjects(const Json& base, const Json& over);

    std::string slotPath(int parent, size_t index, const Json* def, const Ctx& c) const;
    void expand(const Json& def, int parent, size_t index, int depth, const Ctx& c);
    bool parseRepeat(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where);
    void addNode(const Json& obj, int parent, size_t index, int depth, const Ctx& c,
                 std::optional<int> appendIndex, const Vec3& offset);
    void components(const Json& list, Node& n);
    void checkUnusedPrefabs();

    int find(std::string_view path) const;
    int findFrom(int node, std::string_view relative) const;
    bool matches(const ComponentTypeRef& type, const ClassInfo* cls);
    int firstComponent(int node, const ComponentTypeRef& type);

    void checkValues();
    bool convert(const FieldCtx& f, const Json& v, Pending& p);
    bool objectRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out);
    bool componentRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out);
    bool lacks(const FieldCtx& f, std::string_view suffix, int node, const std::string& what);
    bool objectList(const FieldCtx& f, const Json& v, std::vector<Ref>& out);
    bool binding(const FieldCtx& f, std::string_view suffix, const Json& v, Binding& out, Ref& ref);
    bool opTarget(const FieldCtx& f, const std::string& suffix, int node, const Json* script,
                  const Json* op, const Json* arg, Binding& out, Ref& ref);
    bool states(const FieldCtx& f, const Json& v, Pending& p);
    template <class T>
    bool keys(const FieldCtx& f, const std::string& suffix, const Json& v, std::vector<T>& out,
              bool (*makeKey)(const Json&, T&));

    std::shared_ptr<Scene> build(std::string name, int buildIndex);
    void patch(Pending& p, Scene& scene);
    GameObject* objectOf(const Ref& r) const { return r.node < 0 ? nullptr : nodes_[r.node].built; }
    Component* componentOf(const Ref& r) const {
        return r.node < 0 || r.comp < 0 ? nullptr : nodes_[r.node].builtComps[r.comp];
    }

    Engine& engine_;
    std::filesystem::path includeDir_;
    std::vector<std::string> faults_;
    bool moreFaults_ = false;
    bool aborted_ = false;
    size_t spent_ = 0;

    std::vector<std::unique_ptr<SourceFile>> files_;
    std::vector<std::unique_ptr<Json>> owned_;
    std::vector<std::string> includeStack_;
    std::unordered_set<std::string> included_;
    const Json* objects_ = nullptr;
    std::vector<std::string> startOrder_;

    std::vector<MaterialDef> materials_;
    std::unordered_map<std::string, size_t> materialIndex_;
    std::unordered_map<std::string, PrefabDef> prefabs_;
    std::vector<std::string> prefabOrder_;
    std::vector<std::string> prefabStack_;

    std::vector<Node> nodes_;
    size_t sceneNodes_ = 0;
    std::unordered_map<std::string, int> paths_;

    struct Match {
        bool (*isInstance)(const Component&);
        const ClassInfo* cls;
        bool result;
    };
    std::vector<Match> matches_;
    std::vector<std::pair<const ClassInfo*, std::unique_ptr<Component>>> prototypes_;
};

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
    if (!aborted_) fault(false, label + ": scene too large after prefabs and repetition");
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
        if (const SourceFile* f = parseDoc(text, full.generic_string())) {
            includeStack_.push_back(key);
            topLevel(*f, false);
            includeStack_.pop_back();
        }
    }
}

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
                if (v.is_string())
                    mat.texture = v.get<std::string>();
                else
                    ok = false, fault(c, where + ".texture", "expected a texture name");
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
Json Loader::mergeObjects(const Json& base, const Json& over) {
    Json merged = base;
    for (const auto& [k, v] : members(over)) {
        if (k == "prefab") continue;
        auto found = merged.find(k);
        Json* mine = found == merged.end() ? nullptr : &*found;
        const bool both = mine && mine->is_array() && v.is_array();
        if (both && k == "components") {
            std::vector<bool> taken(mine->size(), false);
            for (const auto& oc : v) {
                const Json* type = oc.is_object() ? member(oc, "type") : nullptr;
                bool done = false;
                for (size_t i = 0; type && i < taken.size() && !done; ++i) {
                    Json& bc = (*mine)[i];
                    const Json* bt = bc.is_object() ? member(bc, "type") : nullptr;
                    if (taken[i] || !bt || *bt != *type) continue;
                    taken[i] = done = true;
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
                    bc = member(oc, "prefab") ? oc : mergeObjects(bc, oc);
                }
                if (!done) mine->push_back(oc);
            }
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
        if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end()) {
            fault(c, slotPath(parent, index, &def, c),
                  "prefab cycle: " + inQuotes(name) + " contains itself");
            return;
        }
        const Json* base = resolvePrefab(name);
        if (!base) return;  // its faults are already listed
        if (!spend(weight(*base) + weight(def), *c.label)) return;
        obj = own(mergeObjects(*base, def));
        prefabStack_.push_back(name);
        pushed = true;
    }
    if (const Json* r = member(*obj, "repeat")) {
        const std::string where = slotPath(parent, index, obj, c);
        RepeatShape shape;
        if (parseRepeat(*r, shape, c, where)) {
            const bool placeholder = defHasPlaceholder(*obj);
            const Json* name = member(*obj, "name");
            const bool nameHasIndex =
                name && name->is_string() &&
                name->get_ref<const std::string&>().find("{i}") != std::string::npos;
            const int64_t total = shape.nx * shape.ny;
            for (int64_t k = 0; k < total && !aborted_; ++k) {
                const int i = int(shape.start + k);
                const std::string text = std::to_string(i);
                const Json* copy = obj;
                if (placeholder) {
                    Json j = *obj;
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
    } else {
        addNode(*obj, parent, index, depth, c, std::nullopt, Vec3(0.f));
    }
    if (pushed) prefabStack_.pop_back();
}

bool Loader::parseRepeat(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where) {
    if (!r.is_object()) {
        fault(c, where, "repeat: expected {\"count\": n, \"step\": [x, y, z]}");
        return false;
    }
    bool ok = true;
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
    if (ok && int64_t(s.start) + s.nx * s.ny - 1 > INT_MAX) {
        fault(c, where, "repeat.start: index out of range");
        ok = false;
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
    if (!spend(sizeof(Node) + 2 * n.path.size(), *c.label)) return;

    const Ctx here{c.label, c.quiet, c.standalone};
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
            if (!readVec3(v, dst)) fault(here, n.path, k + ": expected [x, y, z]");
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
        prefabStack_.push_back(name);
        expand(*p.json, -1, 0, 0, c);
        prefabStack_.pop_back();
    }
}

int Loader::find(std::string_view path) const {
    auto it = paths_.find(std::string(path));
    return it == paths_.end() ? -1 : it->second;
}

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

int Loader::firstComponent(int node, const ComponentTypeRef& type) {
    const auto& comps = nodes_[size_t(node)].comps;
    for (size_t i = 0; i < comps.size(); ++i)
        if (matches(type, comps[i].info)) return int(i);
    return -1;
}

void Loader::checkValues() {
    for (size_t i = 0; i < nodes_.size() && faults_.size() < kMaxFaults && !aborted_; ++i) {
        for (size_t ci = 0; ci < nodes_[i].comps.size(); ++ci) {
            // nodes_ does not grow while values are checked, so cd stays valid.
            CompDef& cd = nodes_[i].comps[ci];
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

bool Loader::convert(const FieldCtx& f, const Json& v, Pending& p) {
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
            p.value = x;
            return true;
        }
        case FieldKind::Float: {
            float x = 0;
            if (const char* e = readFloat(v, x)) return fieldFault(f, "", e);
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
        case FieldKind::Vec2: {
            Vec2 x;
            if (!readVec2(v, x)) return fieldFault(f, "", "expected [x, y]");
            p.value = x;
            return true;
        }
        case FieldKind::Vec3: {
            Vec3 x;
            if (!readVec3(v, x)) return fieldFault(f, "", "expected [x, y, z]");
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
            p.value = static_cast<Material*>(nullptr);
            if (v.is_null()) return true;
            if (!v.is_string()) return fieldFault(f, "", "expected a material name");
            if (f.resolve && !materialIndex_.count(v.get_ref<const std::string&>()))
                return fieldFault(f, "",
                                  "unknown material " + inQuotes(v.get_ref<const std::string&>()));
            p.material = v.get<std::string>();
            return true;
        case FieldKind::IntArray: {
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
            p.value = std::vector<GameObject*>(p.refs.size(), nullptr);
            return true;
        }
        case FieldKind::ComponentArray: {
            if (!objectList(f, v, p.refs)) return false;
            bool ok = true;
            for (Ref& r : p.refs) {
                if (r.node < 0) continue;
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
            if (!binding(f, "", v, *b, r)) return false;
            p.value = std::move(b);
            p.refs = {r};
            return true;
        }
        case FieldKind::States:
            return states(f, v, p);
    }
    return fieldFault(f, "", "cannot be set from scene data");
}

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
    if (out.node < 0) return true;
    out.comp = firstComponent(out.node, f.field->componentType);
    if (out.comp >= 0) return true;
    return lacks(f, suffix, out.node, "has no " + typeText(f.field->componentType));
}

bool Loader::lacks(const FieldCtx& f, std::string_view suffix, int node, const std::string& what) {
    const Node& n = nodes_[size_t(node)];
    if (n.incomplete) return false;  // its own fault says why
    return fieldFault(f, suffix, inQuotes(n.path) + " " + what);
}

// A list of paths, each maybe "Path/*" for all of Path's children, or "Path/*" alone.
bool Loader::objectList(const FieldCtx& f, const Json& v, std::vector<Ref>& out) {
    bool tooLong = false;
    auto add = [&](const Json& e, const std::string& suffix) {
        if (e.is_string()) {
            const std::string& s = e.get_ref<const std::string&>();
            if (s.size() >= 2 && s.compare(s.size() - 2, 2, "/*") == 0) {
                if (!f.resolve) return true;
                const std::string_view parent(s.data(), s.size() - 2);
                const int p = find(parent);
                if (p < 0) return fieldFault(f, suffix, "no object at " + inQuotes(parent));
                if (out.size() + nodes_[size_t(p)].children.size() > kMaxObjects) {
                    tooLong = true;
                    return fieldFault(f, suffix,
                                      "more than " + std::to_string(kMaxObjects) + " elements");
                }
                for (int c : nodes_[size_t(p)].children) out.push_back({c, -1});
                return true;
            }
        }
        Ref r;
        if (!objectRef(f, suffix, e, r)) return false;
        out.push_back(r);
        return true;
    };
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
    if (f.resolve && target.node < 0)
        return fieldFault(f, s + ".object", "expected an object path");
    return opTarget(f, s, target.node, member(v, "script"), member(v, "op"), member(v, "arg"), out,
                    ref) &&
           ok;
}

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
    if (arg && !arg->is_null() && !arg->is_primitive())
        return fieldFault(f, suffix + ".arg", "expected a number, a text or a boolean");
    if (!f.resolve) return true;

    const Node& n = nodes_[size_t(node)];
    const OpInfo* info = nullptr;
    int ci = -1;
    if (named) {
        for (size_t i = 0; i < n.comps.size() && ci < 0; ++i)
            if (n.comps[i].info == named || matches(named->type, n.comps[i].info)) ci = int(i);
        if (ci < 0) return lacks(f, suffix, node, "has no " + named->name);
        info = n.comps[size_t(ci)].info->op(opName);
        if (!info)
            return fieldFault(f, suffix + ".op",
                              named->name + " has no operation " + inQuotes(opName));
    } else {
        for (size_t i = 0; i < n.comps.size() && ci < 0; ++i)
            if (n.comps[i].info->isScript && (info = n.comps[i].info->op(opName))) ci = int(i);
        if (ci < 0)
            return lacks(f, suffix + ".op", node,
                         "has no script with an operation " + inQuotes(opName));
    }

    OpArg a;
    if (arg && !arg->is_null()) {
        bool fits = true;
        switch (info->arg) {
            case ArgKind::None:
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
                            ok = keys(f, ta + ".position", tv, track.position, &readKey3) && ok;
                        } else if (tk == "rotation") {
                            ok = keys(f, ta + ".rotation", tv, track.rotation, &readRotationKey) &&
                                 ok;
                        } else if (tk == "scale") {
                            ok = keys(f, ta + ".scale", tv, track.scale, &readKey3) && ok;
                        } else {
                            ok = fieldFault(f, ta, "unknown key " + inQuotes(tk));
                        }
                    }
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
                        if (!oneOf(ek, {"time", "op", "script", "arg"}))
                            ok = fieldFault(f, ea, "unknown key " + inQuotes(ek));
                    if (const Json* t = member(ev, "time")) {
                        if (const char* err = readFloat(*t, event.time))
                            ok = fieldFault(f, ea + ".time", err);
                        else if (event.time < 0)
                            ok = fieldFault(f, ea + ".time", "negative time");
                    }
                    Ref ref;
                    if (!opTarget(f, ea, f.node, member(ev, "script"), member(ev, "op"),
                                  member(ev, "arg"), event.call, ref))
                        ok = false;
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
        for (const auto& [t, i] : eventOrder) {
            sorted.push_back(std::move(st.events[i]));
            trackRefs.push_back(eventRefs[i]);
        }
        st.events = std::move(sorted);
        p.refs.insert(p.refs.end(), trackRefs.begin(), trackRefs.end());
        out->push_back(std::move(st));
    }
    p.value = std::move(out);
    return ok;
}

void Loader::patch(Pending& p, Scene& scene) {
    switch (p.field->kind) {
        case FieldKind::Object:
            std::get<GameObject*>(p.value) = objectOf(p.refs[0]);
            break;
        case FieldKind::Component:
            std::get<Component*>(p.value) = componentOf(p.refs[0]);
            break;
        case FieldKind::Material:
            if (!p.material.empty()) std::get<Material*>(p.value) = scene.findMaterial(p.material);
            break;
        case FieldKind::ObjectArray: {
            auto& v = std::get<std::vector<GameObject*>>(p.value);
            for (size_t i = 0; i < v.size(); ++i) v[i] = objectOf(p.refs[i]);
            break;
        }
        case FieldKind::ComponentArray: {
            auto& v = std::get<std::vector<Component*>>(p.value);
            for (size_t i = 0; i < v.size(); ++i) v[i] = componentOf(p.refs[i]);
            break;
        }
        case FieldKind::Binding:
            std::get<std::shared_ptr<Binding>>(p.value)->target = componentOf(p.refs[0]);
            break;
        case FieldKind::States: {
            size_t r = 0;
            for (auto& st : *std::get<std::shared_ptr<std::vector<AnimationState>>>(p.value)) {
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
        if (n.tag) o.setTag(*n.tag);
        if (!n.active) o.setActive(false);
        o.setLocalPosition(n.position);
        o.setLocalRotation(quatFromEulerDegrees(n.rotation));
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
            for (Pending& p : n.comps[ci].values) {
                patch(p, *scene);
                p.field->set(*n.builtComps[ci], std::move(p.value));
            }
    }
    scene->setStartOrder(std::move(startOrder_));
    return scene;
}

SceneLoadResult Loader::run(std::string_view text, const std::string& label,
                            const std::string& mainKey, std::string name, int buildIndex) {
    SceneLoadResult result;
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
        }
        if (faults_.empty()) result.scene = build(std::move(name), buildIndex);
    } catch (const std::exception& e) {
        faults_.push_back(label + ": cannot load: " + e.what());
        result.scene.reset();
    }
    prototypes_.clear();
    if (moreFaults_) faults_.push_back(label + ": more faults not listed");
    result.errors = std::move(faults_);
    if (!result.errors.empty()) result.scene.reset();
    return result;
}

}  // namespace

SceneLoadResult loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string name,
                              int buildIndex) {
    const std::string label = file.generic_string();
    std::string text, why;
    if (!readFile(file, text, why)) {
        SceneLoadResult r;
        r.errors.push_back(label + ": " + why);
        return r;
    }
    Loader loader(engine, file.parent_path());
    return loader.run(text, label, file.filename().generic_string(), std::move(name), buildIndex);
}

SceneLoadResult loadSceneText(Engine& engine, std::string_view json, const std::string& label,
                              std::string name, int buildIndex,
                              const std::filesystem::path& includeDir) {
    Loader loader(engine, includeDir);
    return loader.run(json, label, std::string(), std::move(name), buildIndex);
}

}  // namespace fw
