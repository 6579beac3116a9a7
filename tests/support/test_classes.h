#pragma once

namespace fw::test {

/// Registers every platform component class the tests may name (idempotent).
void registerTestableClasses();

}  // namespace fw::test
