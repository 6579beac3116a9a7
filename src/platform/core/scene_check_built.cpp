// Checking the built scene: what only live objects show.
//
// Assumes: a scene just built from a checked definition, nothing of it run; nodes_ point at
// their objects and components.
// Does: holds every animator's default state to its own states, and every reference field
// that a script plays states on (Describer::animatorField) to the animator on the object it
// names: that animator must have each of them. An empty reference is the script's to warn of.
// Identical repeats are left out, as in the check stage.
// Guarantees: faults name file, object path and Class.field, and list the states there are;
// with any fault the build's scene is dropped.
#include "platform/core/scene_loader.h"

namespace fw::scene_loader {

std::vector<std::string> Loader::builtFaults() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < sceneNodes_ && out.size() < kMaxFaults; ++i) {
        const Node& n = nodes_[i];
        if (n.quiet) continue;
        for (size_t ci = 0; ci < n.comps.size(); ++ci) {
            const Component& c = *n.builtComps[ci];
            if (auto* a = dynamic_cast<const Animator*>(&c)) animatorFaults(i, *a, out);
            playsFaults(i, *n.comps[ci].info, c, out);
        }
    }
    return out;
}

namespace {

std::string stateList(const Animator& a) {
    std::string list;
    for (const AnimationState& s : a.states) list.append(list.empty() ? "" : ", ").append(s.name);
    return list.empty() ? "(no states)" : list;
}

}  // namespace

void Loader::animatorFaults(size_t node, const Animator& a, std::vector<std::string>& out) const {
    if (a.defaultState.empty() || a.hasState(a.defaultState)) return;
    const Node& n = nodes_[node];
    out.push_back(*n.label + ": " + n.path + ": Animator.defaultState: " +
                  inQuotes(a.defaultState) + " is not one of: " + stateList(a));
}

void Loader::playsFaults(size_t node, const ClassInfo& cls, const Component& c,
                         std::vector<std::string>& out) const {
    const Node& n = nodes_[node];
    for (const FieldInfo& f : cls.fields) {
        if (f.plays.empty()) continue;
        const GameObject* o = f.referenced(c);
        if (!o) continue;
        const std::string at = *n.label + ": " + n.path + ": " + cls.name + "." + f.name + ": ";
        const Animator* a = o->getComponent<Animator>();
        if (!a) {
            out.push_back(at + "no Animator on " + inQuotes(o->path()) + " to play " +
                          inQuotes(f.plays[0]));
            continue;
        }
        for (const std::string& s : f.plays)
            if (!a->hasState(s))
                out.push_back(at + "the Animator on " + inQuotes(o->path()) + " has no state " +
                              inQuotes(s) + " (it has: " + stateList(*a) + ")");
    }
}

}  // namespace fw::scene_loader
