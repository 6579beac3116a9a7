#pragma once

#include <nlohmann/json.hpp>

namespace fw {

class ClassRegistry;

/// A JSON Schema of scene files' components, made from the field tables: one definition per
/// registered class under "$defs", with each field's type, its allowed names and whether it must
/// be above zero. An editor given it completes and checks the "components" of scene files.
nlohmann::json classSchema(const ClassRegistry& registry);

}  // namespace fw
