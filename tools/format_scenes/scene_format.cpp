// The scene files are read back by a loader that may depend on key order and on "//" notes
// staying where they are, so the document is held as raw tokens, never as parsed values.
#include "scene_format.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace fw::scene_format {
namespace {

constexpr int kMaxDepth = 256;

struct Node {
    enum class Kind { Scalar, Object, Array } kind = Kind::Scalar;
    std::string text;               // a scalar's exact token
    std::vector<std::string> keys;  // an object's keys, quoted as written
    std::vector<Node> items;        // members' values or array elements
};

// Reads a document already known to be valid JSON, so only its shape matters here.
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}

    bool read(Node& out) { return value(out, 0); }

  private:
    std::string_view s_;
    size_t at_ = 0;

    void skipSpace() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r'))
            ++at_;
    }

    std::string string() {
        const size_t start = at_++;
        while (at_ < s_.size() && s_[at_] != '"') at_ += s_[at_] == '\\' ? 2 : 1;
        ++at_;
        return std::string(s_.substr(start, at_ - start));
    }

    std::string literal() {
        const size_t start = at_;
        while (at_ < s_.size() && std::string_view(",]} \n\t\r").find(s_[at_]) == s_.npos) ++at_;
        return std::string(s_.substr(start, at_ - start));
    }

    bool value(Node& n, int depth) {
        if (depth > kMaxDepth) return false;
        skipSpace();
        const char c = s_[at_];
        if (c != '{' && c != '[') {
            n.text = c == '"' ? string() : literal();
            return true;
        }
        n.kind = c == '{' ? Node::Kind::Object : Node::Kind::Array;
        ++at_;
        skipSpace();
        const char close = c == '{' ? '}' : ']';
        while (s_[at_] != close) {
            if (n.kind == Node::Kind::Object) {
                n.keys.push_back(string());
                skipSpace();
                ++at_;  // the colon
            }
            if (!value(n.items.emplace_back(), depth + 1)) return false;
            skipSpace();
            if (s_[at_] == ',') ++at_;
            skipSpace();
        }
        ++at_;
        return true;
    }
};

// Columns as a reader sees them: UTF-8 continuation bytes take none.
size_t columns(std::string_view s) {
    size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string compact(const Node& n) {
    if (n.kind == Node::Kind::Scalar) return n.text;
    const bool object = n.kind == Node::Kind::Object;
    std::string out(1, object ? '{' : '[');
    for (size_t i = 0; i < n.items.size(); ++i) {
        if (i) out += ", ";
        if (object) out += n.keys[i] + ": ";
        out += compact(n.items[i]);
    }
    return out + (object ? '}' : ']');
}

// Writes `n` after `prefix` (the indent and the key) on a line of its own.
void layout(const Node& n, const std::string& prefix, const std::string& indent, bool comma,
            std::string& out) {
    const std::string tail = comma ? "," : "";
    const std::string flat = compact(n);
    if (n.kind == Node::Kind::Scalar || n.items.empty() ||
        columns(prefix) + columns(flat) + tail.size() <= kColumns) {
        out += prefix + flat + tail + "\n";
        return;
    }
    const bool object = n.kind == Node::Kind::Object;
    out += prefix + (object ? "{" : "[") + "\n";
    const std::string inner = indent + "  ";
    for (size_t i = 0; i < n.items.size(); ++i) {
        const std::string key = object ? n.keys[i] + ": " : "";
        layout(n.items[i], inner + key, inner, i + 1 < n.items.size(), out);
    }
    out += indent + (object ? "}" : "]") + tail + "\n";
}

}  // namespace

Result format(std::string_view json) {
    using Json = nlohmann::ordered_json;
    Json before;
    try {
        before = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& e) {
        return {{}, e.what()};
    }
    Node root;
    if (!Reader(json).read(root)) return {{}, "nested deeper than " + std::to_string(kMaxDepth)};
    Result r;
    layout(root, "", "", false, r.text);
    // The layout only moves white space; a different document would be a fault of its own.
    if (Json::parse(r.text) != before) return {{}, "formatting changed the document"};
    return r;
}

}  // namespace fw::scene_format
