// The sound slots each level's ending starts and stops, from the finish to the complete panel:
// heard from silence, a slot it starts; with every slot playing, a slot it stops.
#include <gtest/gtest.h>

#include "tractor/tractor_fixture.h"

namespace fw::test {
namespace {

class EndingSounds : public TractorFixture {};

TEST_F(EndingSounds, EachEndingStartsAndStopsItsOwnSlots) {
    struct Ending {
        int level;
        const char* finish;
        std::set<size_t> starts, stops;
    };
    const Ending endings[] = {
        {1, "Levels/Level1/Finish", {4}, {0}},
        {3, "Levels/Level3/L4Finish", {}, {0, 4}},
        {5, "Levels/Level5/L5Finish", {6}, {0, 1}},
        {6, "Levels/Level6/L6finish", {}, {}},
        {9, "Levels/Level9/L9finish", {1}, {0, 2, 3, 5}},
        {10, "Levels/Level10/Finish", {}, {}},
    };
    for (const Ending& e : endings)
        for (const bool allPlaying : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(e.level) +
                         (allPlaying ? ", every slot playing" : ", silence"));
            openLevel(e.level, 0);
            if (e.level == 1) {
                step();
                object("VehicleCanvas").setActive(true);  // as boarding the tractor does
            } else {
                runFor(8);  // past the opening's own sounds
            }
            object(e.finish).setActive(true);  // as the level's job does
            setAllSlots(allPlaying);
            moveTo(e.finish);
            ASSERT_GT(stepUntil([&] { return live("OutcomeCanvas/CompletePanel"); }, framesFor(30)),
                      0);
            std::set<size_t> expected = e.starts;
            if (allPlaying)
                for (size_t n = 0; n < 7; ++n)
                    if (!e.stops.count(n)) expected.insert(n);
            EXPECT_EQ(playingSlots(), expected);
        }
}

}  // namespace
}  // namespace fw::test
