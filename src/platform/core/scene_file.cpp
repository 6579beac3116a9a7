// Loading a scene file: the stages in order, and the cache of checked files.
//
// A load reads the text into JSON documents (scene_read.cpp), expands prefabs and repetition into
// a tree of nodes (scene_expand.cpp), checks every value against the field tables
// (scene_check.cpp) and, only if nothing was wrong, builds the scene (scene_build.cpp). Each
// stage lists every fault it finds and goes on, so that one load shows them all, up to
// kMaxFaults; a fault that stops the load (too large, too deep) aborts the stages after it.
// A checked definition is kept by path with the text of every file it read; a file is read
// again on each load and compared byte for byte, which costs little beside the parse and stays
// true to what is on disk, and a definition kept holds its parsed documents, so a level change
// neither parses nor tears down any JSON.
#include "platform/core/scene_file.h"

#include "platform/core/scene_loader.h"

namespace fw {

std::string SceneLoadResult::message() const {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

namespace scene_loader {

void Loader::fault(bool quiet, std::string line) {
    if (quiet) return;
    if (faults_.size() < kMaxFaults)
        faults_.push_back(std::move(line));
    else
        moreFaults_ = true;
}

bool Loader::spend(size_t bytes, const std::string& label) {
    spent_ += bytes;
    if (spent_ <= kMaxBudget) return true;
    if (!aborted_)
        fault(false, label + ": scene too large after prefabs and repetition (over the " +
                         sizeText(kMaxBudget) + " limit)");
    aborted_ = true;
    return false;
}

void Loader::fault(const Ctx& c, std::string_view path, std::string_view what) {
    std::string line = *c.label;
    if (!path.empty()) line.append(": ").append(path);
    line.append(": ").append(what);
    fault(c.quiet, std::move(line));
}

bool Loader::check(std::string_view text, const std::string& label, const std::string& mainKey) {
    try {
        if (!mainKey.empty()) {
            includeStack_.push_back(mainKey);
            included_.insert(mainKey);
        }
        if (const SourceFile* main = parseDoc(text, label)) {
            topLevel(*main, true);
            expandObjects(main->label);
            checkValues();
            turnRotations();
        }
    } catch (const std::exception& e) {
        faults_.push_back(label + ": cannot load: " + e.what());
    }
    prototypes_.clear();
    if (moreFaults_) faults_.push_back(label + ": more faults not listed");
    moreFaults_ = false;
    return faults_.empty();
}

SceneLoadResult Loader::run(std::string_view text, const std::string& label,
                            const std::string& mainKey, std::string name, int buildIndex) {
    SceneLoadResult result;
    if (check(text, label, mainKey)) result = buildResult(label, std::move(name), buildIndex);
    if (!faults_.empty()) result.errors = std::move(faults_);
    return result;
}

}  // namespace scene_loader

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

using scene_loader::Loader;

SceneLoadResult loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string name,
                              int buildIndex) {
    return engine.sceneFiles().load(engine, file, std::move(name), buildIndex);
}

SceneLoadResult loadSceneText(Engine& engine, std::string_view json, const std::string& label,
                              std::string name, int buildIndex,
                              const std::filesystem::path& includeDir) {
    Loader loader(engine, includeDir);
    return loader.run(json, label, std::string(), std::move(name), buildIndex);
}

}  // namespace fw
