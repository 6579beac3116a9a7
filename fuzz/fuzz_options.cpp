// Any command line: the input's lines are the arguments. Parsed or refused with a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(std::move(arg));
            arg.clear();
        } else {
            arg += char(data[i]);
        }
    }
    if (size > 0) args.push_back(std::move(arg));
    std::string error;
    if (!fw::app::parseOptions(args, error) && error.empty()) __builtin_trap();
    return 0;
}
