#pragma once

#include <cstddef>

namespace fw {

/// One value of an enumeration as scene data spells it. Each enumerated field has one table
/// of these, which the loader reads names with and the schema lists.
template <class E>
struct EnumName {
    const char* name;
    E value;
};

/// The scene name of a value ("" for a value the table lacks).
template <class E, std::size_t N>
constexpr const char* enumName(const EnumName<E> (&table)[N], E value) {
    for (const EnumName<E>& e : table)
        if (e.value == value) return e.name;
    return "";
}

}  // namespace fw
