#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// The game's diagnostic log: only the lines the scripts write. Echoed to standard output.
class DiagnosticLog {
  public:
    void write(std::string_view line);
    const std::vector<std::string>& lines() const { return lines_; }
    void setEcho(bool echo) { echo_ = echo; }

  private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace fw
