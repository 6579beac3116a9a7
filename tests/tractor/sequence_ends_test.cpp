// What each of the tractor's sequences leaves switched on and off once it is over: the next
// goal and the driving rig on, the guide, the station and the scene's pictures off.
#include <gtest/gtest.h>

#include "tractor_fixture.h"

namespace fw::test {
namespace {

class SequenceEnds : public TractorFixture {};

TEST_F(SequenceEnds, EachSequenceLeavesTheNextGoalOnAndItsOwnPartsOff) {
    struct Sequence {
        const char* name;
        int level;
        std::vector<const char*> stops;  // where the tractor is put, 8 s apart
        double after;                    // from the last stop to past the sequence's end
        std::vector<const char*> on, off;
        // Metres along x past the last stop, facing back: clear of a guide row's end there,
        // which would take the row away by itself.
        float past = 0;
    };
    const Sequence sequences[] = {
        {"trolley hitched",
         4,
         {"Levels/Level4/Station"},
         8,
         {"Levels/Level4/L3arrows2", "VehicleCamera", "VehicleControls",
          "Tractors/Tractor1/trolly"},
         {"Levels/Level4/L3arrows1", "Levels/Level4/dummtTrolly", "Overlays/BlackScreen"}},
        {"store drop",
         4,
         {"Levels/Level4/Station", "Levels/Level4/DropStoreThings"},
         1,
         {"L3Oblects/L3Oblects3", "L3Oblects/L3Oblects4", "TpcControlls", "TpcCanvas",
          "TpcEventSystem"},
         {"Levels/Level4/L3arrows2", "Levels/Level4/DropStoreThings", "VehicleCamera",
          "VehicleControls", "VehicleEventSystem"},
         2.4f},
        {"refuelling",
         5,
         {"Levels/Level5/Station"},
         12,
         {"Levels/Level5/L5Finish", "Levels/Level5/L52arrows", "VehicleCamera", "VehicleControls"},
         {"Levels/Level5/L51arrows", "Levels/Level5/Station", "FuelHud/fuelicon",
          "FuelHud/fuelgage", "MidScenes/MidScenes2", "MidScenes/MidScenes3",
          "Overlays/BlackScreen"}},
        {"wood loaded",
         6,
         {"Levels/Level6/Station"},
         7,
         {"Levels/Level6/L62arrows", "Levels/Level6/L6finish", "VehicleCamera", "VehicleControls",
          "Tractors/Tractor1/trolly"},
         {"Levels/Level6/L61arrows", "Levels/Level6/Station", "MidScenes/MidScenes4",
          "Overlays/BlackScreen"}},
        {"harvester called",
         7,
         {"Levels/Level7/Station"},
         12,
         {"Levels/Level7/L72arrows", "Levels/Level7/L7finish", "Harvester"},
         {"Levels/Level7/L71arrows", "Levels/Level7/Station", "MidScenes/MidScenes5",
          "MidScenes/MidScenes6", "Overlays/BlackScreen", "Tractors/Tractor1/finishparticles"}},
        {"grain unloaded",
         9,
         {"Levels/Level9/Unload"},
         9.5,
         {"Levels/Level9/L9finish", "Levels/Level9/L92arrows",
          "Tractors/Tractor1/trolly/trollywheat"},
         {"Levels/Level9/L91arrows", "Levels/Level9/Unload"}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        openLevel(s.level, 0);
        runFor(8);  // past the openings, which hand over the controls by 7.5 s
        for (const char* stop : s.stops) {
            if (stop != s.stops.front()) runFor(8);
            if (stop != s.stops.back() || s.past == 0) {
                moveTo(stop);
                continue;
            }
            tractor().setRotation(glm::angleAxis(glm::radians(-90.f), Vec3(0, 1, 0)));
            moveTo(object(stop).position() + Vec3(s.past, 0, 0));
        }
        runFor(s.after);
        for (const char* o : s.on) EXPECT_TRUE(object(o).activeSelf()) << o << " is off";
        for (const char* o : s.off) EXPECT_FALSE(object(o).activeSelf()) << o << " is on";
    }
}

}  // namespace
}  // namespace fw::test
