#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fw::test {

/// A fresh folder for one test's store and files: a new name under the system's temporary
/// folder (`prefix` and a unique suffix), made on construction and removed with everything in
/// it on destruction, even the parts a test made read-only.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "fieldwork-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Writes `text` to a file at `name` inside, making the folders on the way; its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const;
    /// A HOME and XDG data, state, config, cache and runtime folders for a program, made empty
    /// inside this folder: "NAME=value" entries for its environment.
    std::vector<std::string> homeEnvironment() const;

  private:
    std::filesystem::path path_;
};

}  // namespace fw::test
