// Small readers and text helpers of the scene loader.
#include "platform/core/scene_file_loader.h"

namespace fw::scene_loader {

// Supplies the rest of the loader with its small tools: quoting names for faults, reading JSON
// values into C++ ones, estimating sizes, and finding and replacing "{i}". The number readers
// return null on success and otherwise a text that the caller puts behind the path and key. The
// placeholder test and the substitution are a pair and must walk the same parts of a definition.
// The depth test works on raw text and needs no parsed document.
std::string inQuotes(std::string_view s) {
    // JSON escaping keeps every fault on one line, whatever the names hold.
    constexpr size_t kShown = 80;
    // The cut at 80 bytes can split a UTF-8 character; the replace handler puts a substitute
    // character there, where the default handler would throw.
    std::string out =
        Json(std::string(s.substr(0, kShown))).dump(-1, ' ', false, Json::error_handler_t::replace);
    // Goes in before the closing quote, so the dots stand inside the quotes.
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
    // The cast below matters where char is signed: bytes of UTF-8 letters would be negative and
    // pass for control characters.
    return !s.empty() && s.size() <= kMaxNameLength && s.find('/') == std::string_view::npos &&
           std::none_of(s.begin(), s.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
}

const Json::object_t& members(const Json& o) {
    // Throws if the value is not an object, so callers test that first. The result refers into o
    // and lives no longer than it does.
    return o.get_ref<const Json::object_t&>();
}

const Json* member(const Json& o, std::string_view key) {
    const auto& m = members(o);
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

// About the bytes a copy of v takes.
size_t weight(const Json& v) {
    // A flat 16 per value, plus text and key lengths. {"a": [1, 2]} comes to 16 for the object, 1
    // for the key and 48 for the array with its two numbers, 65 in all.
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

const char* readInt(const Json& v, int& out) {
    // Must come before the signed case, which also accepts unsigned values: read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range test.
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
    // Numbers written with a fraction or exponent end up here too, so 3.0 is not taken as 3.
    return "expected an integer";
}

const char* readFloat(const Json& v, float& out) {
    if (!v.is_number()) return "expected a number";
    const double d = v.get<double>();
    // Tested as a double, before narrowing: 1e39 is finite here but has no float value.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return "number out of range";
    out = float(d);
    return nullptr;
}

// Exactly n numbers.
bool readFloats(const Json& v, size_t n, float* out) {
    // A failure partway leaves the earlier numbers written, so [1, "a", 3] has already set out[0].
    // Callers must not use the target after false.
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (readFloat(v[i], out[i])) return false;
    return true;
}

bool readVec3(const Json& v, Vec3& out) {
    // Relies on x, y and z lying next to each other as floats.
    return readFloats(v, 3, &out.x);
}
bool readVec2(const Json& v, Vec2& out) {
    return readFloats(v, 2, &out.x);
}
bool readColor(const Json& v, Vec4& out) {
    // Three numbers leave alpha at 1 and four overwrite it. Any other length is read as three and
    // so fails the size test.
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

// Builds the result in one pass and does not search the inserted index again. "Row{i}/Cow{i}" with
// index 3 becomes "Row3/Cow3"; a text without "{i}" is left untouched.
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

// Looks at values at any depth but not at object keys, just as substituteValue leaves keys alone.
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
        // The repeat has its own reading in expand, taken before any substitution, so a "{i}"
        // inside it does not count.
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

// Has to skip exactly what defHasPlaceholder skips. If it replaced more than that function looks
// for, copies could share a definition that needed its own text.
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
            // The character after a backslash is passed over, so in "a\"[" the inner quote does
            // not end the text and the bracket is not counted.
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
    // Skips the three characters of "at " and keeps the text from "line" on.
    if (at != std::string::npos) return what.substr(at + 3);
    const size_t bracket = what.find("] ");
    const std::string rest = bracket == std::string::npos ? what : what.substr(bracket + 2);
    // Messages without a line fall back to the byte position, with the bracketed exception name
    // cut off if there is one.
    return "byte " + std::to_string(e.byte) + ": " + rest;
}

bool readFile(const std::filesystem::path& file, std::string& text, std::string& why) {
    return readBoundedFile(file, kMaxFileBytes, text, why);
}

}  // namespace fw::scene_loader
