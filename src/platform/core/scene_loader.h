#pragma once

// The scene loader's inner parts, shared by its source files only. A load runs in four stages,
// one file each: read (scene_read.cpp), expand (scene_expand.cpp), check (scene_check.cpp) and
// build (scene_build.cpp); scene_file.cpp runs them in order and keeps checked files.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/animation.h"
#include "platform/core/animator.h"
#include "platform/core/binding.h"
#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/material.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/services/bounded_file.h"

namespace fw::scene_loader {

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

// Readers of JSON values and texts for faults (scene_read.cpp), used by every stage.
std::string inQuotes(std::string_view s);
std::string shown(std::string_view s);
bool usableName(std::string_view s);
const Json::object_t& members(const Json& o);
const Json* member(const Json& o, std::string_view key);
size_t weight(const Json& v);
bool oneOf(std::string_view key, std::initializer_list<std::string_view> keys);
const char* readInt(const Json& v, int& out);
const char* readFloat(const Json& v, float& out);
bool readFloats(const Json& v, size_t n, float* out);
bool readVec3(const Json& v, Vec3& out);
bool readVec2(const Json& v, Vec2& out);
bool readColor(const Json& v, Vec4& out);
bool readFile(const std::filesystem::path& file, std::string& text, std::string& why);

// A material as read; the build makes one per scene.
struct MaterialDef {
    std::string name;
    Vec4 color{1.f};
    Texture texture = Texture::None;
    Vec2 textureScale{1.f};
    Look look = Look::Lit;
};

// A prefab as read; expansion checks its chain and resolves it once, on first use.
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

// A component as expanded: its class, its fields with their JSON values, and their checked
// values once the check is done.
struct CompDef {
    const ClassInfo* info = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, const Json*>> fields;
    std::vector<Pending> values;
};

// An object as expanded: what the build makes it from.
struct Node {
    std::string name, path;
    const std::string* tag = nullptr;  // into the definition, which outlives the build
    bool active = true;
    Vec3 position{0.f}, rotation{0.f}, scale{1.f};
    Quat turn{1.f, 0.f, 0.f, 0.f};  // rotation, worked out once for every build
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

// Where expansion is: the file faults go under, and whether they are listed.
struct Ctx {
    explicit Ctx(const std::string* l, bool q = false, bool s = false, std::string_view root = {})
        : label(l), quiet(q), standalone(s), rootPath(root) {}
    const std::string* label;
    bool quiet;
    bool standalone;
    std::string_view rootPath;  // an unused prefab's root, shown as "prefabs.Name"
    // Lengths grow with the appended index, so a later copy may fail where the first did not.
    Ctx loud() const { return Ctx(label, false, standalone); }
};

struct RepeatShape {
    int64_t nx = 1, ny = 1;
    bool grid = false;
    int start = 0;
    Vec3 step[2] = {Vec3(0.f), Vec3(0.f)};
};

// A document read, with the label its faults go under.
struct SourceFile {
    std::string label;
    Json doc;
};

class Loader {
  public:
    Loader(Engine& engine, std::filesystem::path includeDir)
        : engine_(engine), includeDir_(std::move(includeDir)) {}

    /// Checks and builds once: loadSceneText.
    SceneLoadResult run(std::string_view text, const std::string& label, const std::string& mainKey,
                        std::string name, int buildIndex);
    /// Reads and checks everything; false when there are faults (faults()).
    bool check(std::string_view text, const std::string& label, const std::string& mainKey);
    const std::vector<std::string>& faults() const { return faults_; }
    /// A new scene from the checked definition; called again, it builds another copy.
    SceneLoadResult buildResult(const std::string& label, std::string name, int buildIndex);
    /// Every include read, with the text it held: the definition is good while they still do.
    const std::vector<std::pair<std::filesystem::path, std::string>>& includesRead() const {
        return includesRead_;
    }

  private:
    struct FieldCtx {
        int node;
        const ClassInfo* cls;
        const FieldInfo* field;
        bool resolve;
    };

    // Faults and the size budget, for every stage (scene_file.cpp).
    void fault(bool quiet, std::string line);
    bool spend(size_t bytes, const std::string& label);
    void fault(const Ctx& c, std::string_view path, std::string_view what);

    // Read (scene_read.cpp).
    const SourceFile* parseDoc(std::string_view text, std::string label);
    void topLevel(const SourceFile& file, bool main);
    void startOrder(const Json& v, const Ctx& c);
    void includes(const Json& list, const std::string& label);
    void include(const Json& item, const Ctx& c, const std::string& where);
    void readInclude(const std::filesystem::path& full, const std::string& key, const Ctx& c,
                     const std::string& where);
    void materials(const Json& m, const std::string& label);
    bool materialKeys(const Json& def, const Ctx& c, const std::string& where, MaterialDef& mat);
    void prefabs(const Json& p, const std::string& label);

    // Expand (scene_expand.cpp).
    void expandObjects(const std::string& label);
    void checkPrefabChains();
    bool chainFault(const std::string& name, std::vector<std::string>& chain);
    const Json* resolvePrefab(const std::string& name);
    const Json* own(Json j);
    Json mergeObjects(const Json& base, const Json& over);
    std::string slotPath(int parent, size_t index, const Json* def, const Ctx& c) const;
    void expand(const Json& def, int parent, size_t index, int depth, const Ctx& c);
    const Json* instance(const Json& def, const Json& prefab, int parent, size_t index,
                         const Ctx& c);
    void repeat(const Json& obj, const Json& r, int parent, size_t index, int depth, const Ctx& c);
    bool parseRepeat(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where);
    bool repeatCount(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where);
    bool repeatKeys(const Json& r, RepeatShape& s, const Ctx& c, const std::string& where);
    void addNode(const Json& obj, int parent, size_t index, int depth, const Ctx& c,
                 std::optional<int> appendIndex, const Vec3& offset);
    bool nameNode(const Json& obj, int parent, size_t index, const Ctx& c,
                  std::optional<int> appendIndex, Node& n);
    const Json* nodeKeys(const Json& obj, Node& n, const Ctx& here);
    void components(const Json& list, Node& n);
    std::optional<CompDef> component(const Json& def, const std::string& slot, const Node& n,
                                     const Ctx& c);
    void checkUnusedPrefabs();

    // Check (scene_check.cpp, animator states in scene_check_states.cpp).
    void checkValues();
    void turnRotations();
    bool fieldFault(const FieldCtx& f, std::string_view suffix, std::string_view what);
    int find(std::string_view path) const;
    int findFrom(int node, std::string_view relative) const;
    bool matches(const ComponentTypeRef& type, const ClassInfo* cls);
    int firstComponent(int node, const ComponentTypeRef& type);
    bool convert(const FieldCtx& f, const Json& v, Pending& p);
    bool scalarValue(const FieldCtx& f, const Json& v, Pending& p);
    bool vectorValue(const FieldCtx& f, const Json& v, Pending& p);
    bool listValue(const FieldCtx& f, const Json& v, Pending& p);
    bool referenceValue(const FieldCtx& f, const Json& v, Pending& p);
    bool referenceList(const FieldCtx& f, const Json& v, Pending& p);
    bool notPositive(const FieldCtx& f);
    bool notNamed(const FieldCtx& f, const std::string& value);
    bool objectRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out);
    bool componentRef(const FieldCtx& f, std::string_view suffix, const Json& v, Ref& out);
    bool lacks(const FieldCtx& f, std::string_view suffix, int node, const std::string& what);
    bool objectList(const FieldCtx& f, const Json& v, std::vector<Ref>& out);
    bool binding(const FieldCtx& f, std::string_view suffix, const Json& v, Binding& out, Ref& ref);
    bool opTarget(const FieldCtx& f, const std::string& suffix, int node, const Json* script,
                  const Json* op, const Json* arg, Binding& out, Ref& ref);
    bool findOp(const FieldCtx& f, const std::string& suffix, int node, const ClassInfo* named,
                const std::string& opName, const OpInfo*& info, int& ci);
    bool states(const FieldCtx& f, const Json& v, Pending& p);
    bool state(const FieldCtx& f, const std::string& at, const Json& sv, AnimationState& st,
               std::vector<Ref>& refs);
    bool tracks(const FieldCtx& f, const std::string& at, const Json& e, AnimationState& st,
                std::vector<Ref>& refs);
    bool trackKeys(const FieldCtx& f, const std::string& ta, const Json& t, AnimationTrack& track,
                   Ref& target);
    bool events(const FieldCtx& f, const std::string& at, const Json& e, AnimationState& st,
                std::vector<Ref>& refs, std::vector<std::pair<float, size_t>>& order);
    bool eventKeys(const FieldCtx& f, const std::string& ea, const Json& ev, AnimationEvent& event);
    bool eventObject(const FieldCtx& f, const std::string& ea, const Json& ev, Ref& on);
    bool positiveScaleKeys(const FieldCtx& f, const std::string& suffix, const Json& v);
    template <class T>
    bool keys(const FieldCtx& f, const std::string& suffix, const Json& v, std::vector<T>& out,
              bool (*makeKey)(const Json&, T&));

    // Build (scene_build.cpp).
    std::shared_ptr<Scene> build(std::string name, int buildIndex);
    void createObjects(Scene& scene);
    void setValues(Scene& scene);
    void patch(const Pending& p, FieldValue& value, Scene& scene) const;
    GameObject* objectOf(const Ref& r) const { return r.node < 0 ? nullptr : nodes_[r.node].built; }
    // Check of the built scene (scene_check_built.cpp).
    std::vector<std::string> builtFaults(const std::string& label) const;
    void needsFaults(const std::string& label, std::vector<std::string>& out) const;
    void animatorFaults(size_t node, const Animator& a, std::vector<std::string>& out) const;
    void playsFaults(size_t node, const ClassInfo& cls, const Component& c,
                     std::vector<std::string>& out) const;
    Component* componentOf(const Ref& r) const {
        return r.node < 0 || r.comp < 0 ? nullptr : nodes_[r.node].builtComps[r.comp];
    }

    Engine& engine_;
    std::filesystem::path includeDir_;
    std::vector<std::string> faults_;
    bool moreFaults_ = false;
    bool aborted_ = false;
    size_t spent_ = 0;

    // What reading makes.
    std::vector<std::pair<std::filesystem::path, std::string>> includesRead_;
    std::vector<std::unique_ptr<SourceFile>> files_;
    std::vector<std::string> includeStack_;
    std::unordered_set<std::string> included_;
    const Json* objects_ = nullptr;
    std::vector<std::string> startOrder_;

    std::vector<MaterialDef> materials_;
    std::unordered_map<std::string, size_t> materialIndex_;
    std::unordered_map<std::string, PrefabDef> prefabs_;
    std::vector<std::string> prefabOrder_;

    // What expansion makes: merged and substituted copies, and the nodes.
    std::vector<std::unique_ptr<Json>> owned_;
    std::vector<std::string> prefabStack_;
    std::vector<Node> nodes_;
    size_t sceneNodes_ = 0;
    std::unordered_map<std::string, int> paths_;

    // The check's answers to "is this class that type", for one load.
    struct Match {
        bool (*isInstance)(const Component&);
        const ClassInfo* cls;
        bool result;
    };
    std::vector<Match> matches_;
    std::vector<std::pair<const ClassInfo*, std::unique_ptr<Component>>> prototypes_;
};

}  // namespace fw::scene_loader
