/*
 * Turns the registry's field tables into a JSON Schema. classSchema walks the registered classes,
 * componentSchema makes a closed object definition of each, and fieldSchema picks the rule for one
 * field from its kind, names and flags. The small helpers build array shapes and name lists. These
 * functions return fresh JSON by value and leave the tables untouched.
 */
#include "platform/core/class_schema.h"

#include "platform/core/class_info.h"

namespace fw {

namespace {

using Json = nlohmann::json;

// The limit goes on the items, not on the length: numbers(2, 2, true) takes [0.5, 3] but refuses
// [0, 3] and [1, 2, 3].
Json numbers(size_t min, size_t max, bool positive) {
    Json item{{"type", "number"}};
    if (positive) item["exclusiveMinimum"] = 0;
    return {{"type", "array"}, {"items", item}, {"minItems", min}, {"maxItems", max}};
}

Json arrayOf(Json item) {
    return {{"type", "array"}, {"items", std::move(item)}};
}

Json withEmpty(const std::vector<std::string>& names) {
    Json out = names;
    out.push_back("");
    return out;
}

Json fieldSchema(const FieldInfo& f) {
    // References are written as text, and null stands for a reference that is not set.
    const Json path{{"type", {"string", "null"}}};
    switch (f.kind) {
        case FieldKind::Int:
        case FieldKind::Float: {
            Json s{{"type", f.kind == FieldKind::Int ? "integer" : "number"}};
            if (f.positive) s["exclusiveMinimum"] = 0;
            return s;
        }
        case FieldKind::Bool:
            return {{"type", "boolean"}};
        case FieldKind::String:
        case FieldKind::Enum:
            // Without a table of names there is nothing to check against, so any text passes.
            if (f.names.empty()) return {{"type", "string"}};
            if (f.emptyAllowed) return {{"type", "string"}, {"enum", withEmpty(f.names)}};
            return {{"type", "string"}, {"enum", f.names}};
        case FieldKind::Vec2:
            return numbers(2, 2, f.positive);
        case FieldKind::Vec3:
            return numbers(3, 3, f.positive);
        case FieldKind::Color:
            // Three or four numbers, and f.positive is not passed on, so a channel may be 0.
            return numbers(3, 4, false);
        case FieldKind::Object:
        case FieldKind::Component:
        case FieldKind::Material:
            return path;
        case FieldKind::IntArray:
            return arrayOf({{"type", "integer"}});
        case FieldKind::FloatArray:
            return arrayOf({{"type", "number"}});
        case FieldKind::StringArray:
            return arrayOf({{"type", "string"}});
        case FieldKind::ObjectArray:
        case FieldKind::ComponentArray:
            return arrayOf(path);
        case FieldKind::Binding:
        case FieldKind::States:
            return {{"type", "object"}};
    }
    // Reached only by a kind the switch does not handle; an empty schema accepts any value.
    return Json::object();
}

Json componentSchema(const ClassInfo& c) {
    // The const ties the definition to one class, so an entry cannot match another class's fields.
    // A field named "type" or "enabled" would replace the rule set here.
    Json props{{"type", {{"const", c.name}}}, {"enabled", {{"type", "boolean"}}}};
    for (const FieldInfo& f : c.fields) {
        Json s = fieldSchema(f);
        s["description"] = c.name + "." + f.name + " (" + fieldKindName(f.kind) + ")";
        props[f.name] = std::move(s);
    }
    // Only "type" is required, so a field may be left out, while a misspelled one is refused.
    return {{"type", "object"},
            {"properties", std::move(props)},
            {"required", {"type"}},
            {"additionalProperties", false}};
}

}  // namespace

Json classSchema(const ClassRegistry& registry) {
    // Explicit empty containers, since a plain Json would come out as null if no class were
    // registered.
    Json defs = Json::object();
    Json any = Json::array();
    for (const auto& c : registry.all()) {
        defs[c->name] = componentSchema(*c);
        any.push_back({{"$ref", "#/$defs/" + c->name}});
    }
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "fieldwork scene component"},
            {"description", "One entry of an object's \"components\" in a scene file."},
            {"$defs", std::move(defs)},
            {"anyOf", std::move(any)}};
}

}  // namespace fw
