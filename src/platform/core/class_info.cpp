/*
 * Holds the untemplated part of class description: lookups by name, storage, and readable names
 * for field kinds. ClassRegistry::add() fills a ClassInfo through the class's describe() and
 * passes it to put(), after which find() can return it.
 */
#include "platform/core/class_info.h"

namespace fw {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "number";
        case FieldKind::Bool:
            return "boolean";
        case FieldKind::String:
            return "text";
        case FieldKind::Enum:
            return "name";
        case FieldKind::Vec2:
            return "2-vector";
        case FieldKind::Vec3:
            return "3-vector";
        case FieldKind::Color:
            return "colour";
        case FieldKind::Object:
            return "object reference";
        case FieldKind::Component:
            return "component reference";
        case FieldKind::Material:
            return "material name";
        case FieldKind::IntArray:
            return "array of integers";
        case FieldKind::FloatArray:
            return "array of numbers";
        case FieldKind::StringArray:
            return "array of texts";
        case FieldKind::ObjectArray:
            return "array of object references";
        case FieldKind::ComponentArray:
            return "array of component references";
        case FieldKind::Binding:
            return "operation binding";
        case FieldKind::States:
            return "animator states";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind lacks a name.
    return "value";
}

// The first match wins, so the order of describing, including where inherit() is called, decides
// between equal names.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

ClassRegistry& ClassRegistry::global() {
    // Built on the first call, so registration doesn't depend on the initialization order of
    // globals.
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    for (const auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

// Each ClassInfo has its own heap allocation, so ClassInfoOf pointers and returned references
// survive growth of the vector.
const ClassInfo& ClassRegistry::put(std::unique_ptr<ClassInfo> info) {
    classes_.push_back(std::move(info));
    return *classes_.back();
}

}  // namespace fw
