// Any text as a replay: read back or refused with a line number, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!fw::app::Replay::parse(text, "fuzz", error) && error.empty()) __builtin_trap();
    return 0;
}
