// Reading: scene text to JSON documents.
//
// Assumes: the main file's text, the label its faults go under and the folder its includes are read
// from. Nothing of it has been looked at.
// Does: bounds the nesting before parsing, so the parser cannot run out of stack; parses; drops the
// "//" notes; reads the top-level keys of the main file and of every include (relative paths inside
// the folder, no "..", no cycles, at most kMaxIncludeDepth deep, each read once); reads the
// materials (their textures among the texture table's names) and registers the prefabs by name.
// Every include is kept with the text it held, so that the cache can tell when a definition went
// stale. Guarantees: every document read is a JSON object with no notes, and lives as long as the
// loader, so later stages hold pointers into it; materials are checked and indexed by name; prefabs
// are known by name, in file order, with the file they came from; objects_ is an array or null;
// startOrder_ holds registered classes only. Faults name the file and the key. The small readers of
// JSON values and of texts for faults, which every stage uses, come first.
#include "platform/core/scene_loader.h"

namespace fw::scene_loader {

std::string inQuotes(std::string_view s) {
    // JSON escaping keeps every fault on one line, whatever the names hold.
    constexpr size_t kShown = 80;
    std::string out =
        Json(std::string(s.substr(0, kShown))).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > kShown) out.insert(out.size() - 1, "...");
    return out;
}

namespace {

bool plain(std::string_view s) {
    return s.size() <= 80 && std::all_of(s.begin(), s.end(), [](char ch) {
               return static_cast<unsigned char>(ch) >= 0x20 && ch != '"';
           });
}

}  // namespace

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

bool readFile(const std::filesystem::path& file, std::string& text, std::string& why) {
    return readBoundedFile(file, kMaxFileBytes, text, why);
}

namespace {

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

}  // namespace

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
            startOrder(v, c);
        } else {
            fault(c, "", "unknown key " + inQuotes(k));
        }
    }
}

void Loader::startOrder(const Json& v, const Ctx& c) {
    if (!v.is_array()) {
        fault(c, "startOrder", "expected an array of class names");
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string where = "startOrder[" + std::to_string(i) + "]";
        if (!v[i].is_string())
            fault(c, where, "expected a class name");
        else if (!ClassRegistry::global().find(v[i].get_ref<const std::string&>()))
            fault(c, where, "unknown class " + inQuotes(v[i].get_ref<const std::string&>()));
        else
            startOrder_.push_back(v[i].get<std::string>());
    }
}

void Loader::includes(const Json& list, const std::string& label) {
    const Ctx c{&label};
    if (!list.is_array()) {
        fault(c, "include", "expected an array of file names");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
        include(list[i], c, "include[" + std::to_string(i) + "]");
}

void Loader::include(const Json& item, const Ctx& c, const std::string& where) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
        fault(c, where, "expected a file name");
        return;
    }
    const std::string& name = item.get_ref<const std::string&>();
    const std::filesystem::path rel(name);
    if (rel.has_root_path()) {
        fault(c, where, inQuotes(name) + ": absolute paths are not allowed");
        return;
    }
    if (std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; })) {
        fault(c, where, inQuotes(name) + ": \"..\" is not allowed");
        return;
    }
    const std::string key = rel.lexically_normal().generic_string();
    if (std::find(includeStack_.begin(), includeStack_.end(), key) != includeStack_.end()) {
        std::string cycle;
        for (const auto& s : includeStack_) cycle += s + " -> ";
        fault(c, where, "include cycle: " + cycle + key);
        return;
    }
    if (!included_.insert(key).second) return;  // already read by another include
    if (includeStack_.size() >= kMaxIncludeDepth) {
        fault(c, where, "includes nested deeper than " + std::to_string(kMaxIncludeDepth));
        return;
    }
    readInclude(includeDir_ / rel, key, c, where);
}

void Loader::readInclude(const std::filesystem::path& full, const std::string& key, const Ctx& c,
                         const std::string& where) {
    std::string text, why;
    if (!readFile(full, text, why)) {
        fault(c, where, inQuotes(full.generic_string()) + ": " + why);
        return;
    }
    const SourceFile* f = parseDoc(text, full.generic_string());
    includesRead_.emplace_back(full, std::move(text));
    if (!f) return;
    includeStack_.push_back(key);
    topLevel(*f, false);
    includeStack_.pop_back();
}

namespace {

bool readLook(const Json& v, Look& out) {
    if (!v.is_string()) return false;
    for (const EnumName<Look>& n : kLooks)
        if (v.get_ref<const std::string&>() == n.name) return out = n.value, true;
    return false;
}

std::string lookNames() {
    std::string list;
    for (const EnumName<Look>& n : kLooks) list.append(list.empty() ? "" : ", ").append(n.name);
    return "expected one of: " + list;
}

std::string unknownTexture(const std::string& name) {
    std::string list;
    for (const EnumName<Texture>& n : kTextureNames)
        list.append(list.empty() ? "" : ", ").append(n.name);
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
        if (!materialKeys(def, c, where, mat)) continue;
        materialIndex_.emplace(name, materials_.size());
        materials_.push_back(std::move(mat));
    }
}

bool Loader::materialKeys(const Json& def, const Ctx& c, const std::string& where,
                          MaterialDef& mat) {
    bool ok = true;
    for (const auto& [k, v] : members(def)) {
        if (k == "color") {
            if (!readColor(v, mat.color))
                ok = false, fault(c, where + ".color", "expected [r, g, b] or [r, g, b, a]");
        } else if (k == "texture") {
            if (!v.is_string())
                ok = false, fault(c, where + ".texture", "expected a texture name");
            else if (!v.get_ref<const std::string&>().empty() &&
                     !enumValue(kTextureNames, v.get_ref<const std::string&>(), mat.texture))
                // Kept, so its users are not faulted again for it.
                fault(c, where + ".texture", unknownTexture(v.get<std::string>()));
        } else if (k == "textureScale") {
            if (!readVec2(v, mat.textureScale))
                ok = false, fault(c, where + ".textureScale", "expected [x, y]");
        } else if (k == "look") {
            if (!readLook(v, mat.look)) ok = false, fault(c, where + ".look", lookNames());
        } else {
            ok = false, fault(c, where, "unknown key " + inQuotes(k));
        }
    }
    return ok;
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

}  // namespace fw::scene_loader
