/*
 * Stores each line, then prints it with an explicit length, as a string_view need not end in NUL.
 */
#include "platform/services/log.h"

#include <cstdio>

namespace fw {

void DiagnosticLog::write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) std::printf("%.*s\n", int(line.size()), line.data());
}

}  // namespace fw
