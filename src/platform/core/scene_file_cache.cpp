// Keeping checked scene definitions. A definition holds its parsed documents for as long as it is
// kept, so a level change neither parses nor tears down any JSON; the files are read again and
// compared byte for byte, which costs little beside the parse and stays true to what is on disk.
#include "platform/core/scene_file_loader.h"

namespace fw {

struct SceneFileCache::Entry {
    std::string path;
    std::string text;
    std::unique_ptr<scene_loader::Loader> loader;
};

SceneFileCache::SceneFileCache() = default;
SceneFileCache::~SceneFileCache() = default;

bool SceneFileCache::stillTrue(const Entry& e, std::string_view mainText) const {
    if (e.text != mainText) return false;
    std::string text, why;
    for (const auto& [file, was] : e.loader->includesRead())
        if (!scene_loader::readFile(file, text, why) || text != was) return false;
    return true;
}

SceneLoadResult SceneFileCache::load(Engine& engine, const std::filesystem::path& file,
                                     std::string name, int buildIndex) {
    const std::string label = file.generic_string();
    std::string text, why;
    if (!scene_loader::readFile(file, text, why)) {
        SceneLoadResult r;
        r.errors.push_back(label + ": " + why);
        return r;
    }
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e->path == label; });
    if (it != entries_.end() && stillTrue(**it, text))
        return (*it)->loader->buildResult(label, std::move(name), buildIndex);
    if (it != entries_.end()) entries_.erase(it);

    ++checks_;
    auto loader = std::make_unique<scene_loader::Loader>(engine, file.parent_path());
    if (!loader->check(text, label, file.filename().generic_string())) {
        SceneLoadResult r;
        r.errors = loader->faults();
        return r;
    }
    SceneLoadResult r = loader->buildResult(label, std::move(name), buildIndex);
    if (r.ok())
        entries_.push_back(
            std::make_unique<Entry>(Entry{label, std::move(text), std::move(loader)}));
    return r;
}

}  // namespace fw
