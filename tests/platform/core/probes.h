#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/script.h"

namespace fw::test {

/// What the probes saw, in order: "A:awake", "B:start", "A:update@3" (frame number).
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

/// A script that writes its steps to the journal and can run a hook in any of them.
template <int N>
class Probe : public Script {
  public:
    static inline const char* kName = N == 0 ? "ProbeA" : N == 1 ? "ProbeB" : "ProbeC";
    std::string label = "?";
    std::function<void(Probe&)> onAwake, onStart, onUpdate;

    void awake() override {
        note("awake");
        if (onAwake) onAwake(*this);
    }
    void start() override {
        note("start");
        if (onStart) onStart(*this);
    }
    void update() override {
        note("update@" + std::to_string(time().frameCount()));
        if (onUpdate) onUpdate(*this);
    }
    void ping() { note("ping@" + std::to_string(time().frameCount())); }
    void note(const std::string& what) { journal().push_back(label + ":" + what); }

    static void describe(Describer<Probe>& d) {
        d.field("label", &Probe::label).op("ping", &Probe::ping);
    }
};

using ProbeA = Probe<0>;
using ProbeB = Probe<1>;
using ProbeC = Probe<2>;

inline void registerProbes() {
    auto& r = ClassRegistry::global();
    r.add<ProbeA>("ProbeA");
    r.add<ProbeB>("ProbeB");
    r.add<ProbeC>("ProbeC");
}

}  // namespace fw::test
