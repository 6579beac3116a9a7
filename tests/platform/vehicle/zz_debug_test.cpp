/*
 * Prints a trace of a tractor on autopilot and checks nothing. It lines up patches in three rows
 * with a station at the end, then runs frame by frame and prints the tractor's state at intervals
 * and on new journal events.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "vehicle_fixture.h"
namespace fw::test {
class Dbg : public VehicleFixture {};
TEST_F(Dbg, Trace) {
    ground();
    for (int row = 0; row < 3; ++row)
        for (int j = 0; j < 5; ++j)
            probe(staticBox("Patch" + std::to_string(row) + "_" + std::to_string(j),
                Vec3(10.f * float(row), 1.f, 8.f + 7.f * float(j)), Vec3(4.f, 2.f, 4.f), true));
    GameObject& station = staticBox("Station", Vec3(20.f, 1.5f, 56.f), Vec3(4.f, 3.f, 2.f), false);
    auto& sp = probe(station);
    GameObject& t = tractor("Tractor", Vec3(0.f));
    auto& tp = probe(t);
    auto& pilot = t.addComponent<Autopilot>();
    pilot.waypoints = {&point("W0", Vec3(0.f, 0.f, 44.f)), &point("W1", Vec3(10.f, 0.f, 44.f)),
                       &point("W2", Vec3(10.f, 0.f, 0.f)), &point("W3", Vec3(20.f, 0.f, 0.f)),
                       &point("W4", Vec3(20.f, 0.f, 44.f)), &station};
    begin();
    // Index of the first journal entry not yet handled.
    size_t j = 0;
    for (int i = 0; i < 60*60; ++i) {
        frames(1);
        // rfind with position 0 gives 0 only when the entry starts with "stay", so a non-zero
        // result means some other event. Those force a line between the regular ones, which come
        // every 30 frames.
        bool ev=false; for (size_t k=j;k<tp.journal.size();++k) if (tp.journal[k].rfind("stay",0)) ev=true; if (i % 30 == 0 || ev) {
            auto* vc = t.getComponent<VehicleController>();
            printf("t=%.2f pos=(%.2f %.2f %.2f) fwd=(%.2f %.2f) v=%.2f next=%zu cmd=(%.2f %.2f %.2f)", i/60.0, t.position().x, t.position().y, t.position().z, t.forward().x, t.forward().z, vc->forwardSpeed(), pilot.nextWaypoint(), vc->lastCommand().throttle, vc->lastCommand().brake, vc->lastCommand().steer);
            for (; j < tp.journal.size(); ++j) if (tp.journal[j].rfind("stay", 0)) printf(" %s", tp.journal[j].c_str());
            j = tp.journal.size();
            printf("\n");
        }
        j = tp.journal.size();
        // Stops early once the station has recorded two collisions; otherwise the run lasts 3600
        // frames.
        if (sp.collisions.size() >= 2) break;
    }
}
}
