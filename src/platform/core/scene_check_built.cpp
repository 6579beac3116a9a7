// Checking the built scene: what only live objects show.
//
// Assumes: a scene just built from a checked definition, nothing of it run; nodes_ point at
// their objects and components.
// Does: holds every animator's default state to its own states, and every reference field
// that a script plays states on (Describer::animatorField) to the animator on the object it
// names: that animator must have each of them. An empty reference is the script's to warn of.
// Identical repeats are left out, as in the check stage. Then it counts, for every class a class
// of the scene needs one of (ClassInfo::needsOne), the live components of that class.
// Guarantees: faults name file, object path and Class.field, and list the states there are;
// a scene holding a class that needs one of another holds exactly one of it, enabled, on an
// object that scene data makes active in the hierarchy, else a fault names the file, both classes
// and the count; with any fault the build's scene is dropped.
#include "platform/core/scene_loader.h"

namespace fw::scene_loader {

std::vector<std::string> Loader::builtFaults(const std::string& label) const {
    std::vector<std::string> out;
    needsFaults(label, out);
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

// Scripts that reach a controller through its registration hold it as a reference, so the
// scene must hold that controller once, live from the start.
void Loader::needsFaults(const std::string& label, std::vector<std::string>& out) const {
    struct Need {
        ComponentTypeRef type;
        const ClassInfo* by;  // the first class that needs it
        int live = 0;
    };
    std::vector<Need> needs;
    for (size_t i = 0; i < sceneNodes_; ++i)
        for (const CompDef& c : nodes_[i].comps)
            for (const ComponentTypeRef& t : c.info->needsOne)
                if (std::none_of(needs.begin(), needs.end(),
                                 [&](const Need& n) { return n.type.isInstance == t.isInstance; }))
                    needs.push_back({t, c.info});
    for (size_t i = 0; i < sceneNodes_ && !needs.empty(); ++i) {
        bool active = true;  // the object and every ancestor, as scene data sets them
        for (int at = int(i); at >= 0 && active; at = nodes_[size_t(at)].parent)
            active = nodes_[size_t(at)].active;
        const Node& node = nodes_[i];
        for (size_t ci = 0; active && ci < node.comps.size() && ci < node.builtComps.size(); ++ci)
            for (Need& n : needs)
                if (node.comps[ci].enabled && node.builtComps[ci] &&
                    n.type.isInstance(*node.builtComps[ci]))
                    ++n.live;
    }
    for (const Need& n : needs)
        if (n.live != 1)
            out.push_back(label + ": " + n.by->name + " needs one " + n.type.name() +
                          " live in the scene; it has " + std::to_string(n.live));
}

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
