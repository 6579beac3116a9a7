#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// One value of an enumeration as scene data spells it. Each enumerated field has one table
/// of these, which the loader reads names with and the schema lists. A table may give one value
/// several names; the first is its own.
template <class E>
struct EnumName {
    const char* name;
    E value;
};

/// The scene name of a value ("" for a value the table lacks). A table is any array of rows
/// with a `name` and a `value`.
template <class Row, std::size_t N, class E>
constexpr const char* enumName(const Row (&table)[N], E value) {
    for (const Row& e : table)
        if (e.value == value) return e.name;
    return "";
}

/// The value a table names `name`; false, and `out` left alone, for a name it lacks.
template <class Row, std::size_t N, class E>
constexpr bool enumValue(const Row (&table)[N], std::string_view name, E& out) {
    for (const Row& e : table)
        if (name == e.name) return out = e.value, true;
    return false;
}

/// Whether the first `count` rows of a table hold the values `first`, `first` + 1, ... in
/// order, so that a value finds its row by number.
template <class Row, std::size_t N>
constexpr bool rowsInOrder(const Row (&table)[N], std::size_t first = 0, std::size_t count = N) {
    for (std::size_t i = 0; i < count && i < N; ++i)
        if (std::size_t(table[i].value) != first + i) return false;
    return count <= N;
}

/// Every name of a table, in its order.
template <class Row, std::size_t N>
std::vector<std::string> enumNames(const Row (&table)[N]) {
    std::vector<std::string> names;
    for (const Row& e : table) names.emplace_back(e.name);
    return names;
}

}  // namespace fw
