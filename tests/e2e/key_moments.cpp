// The key moments of each level as the game's rules time them, checked on the timeline of a
// level the built-in player played.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e_fixture.h"

namespace fw::test {

namespace {

const char* const kBlack = "Overlays/BlackScreen";
const char* const kComplete = "OutcomeCanvas/CompletePanel";

std::string nth(const char* base, int i) {
    return base + std::to_string(i);
}

// The trolley of vehicle k, which rides behind its tractor.
std::string trolley(int k) {
    return nth("Tractors/Tractor", k + 1) + "/trolly";
}

}  // namespace

void PlayedLevel::expectShownFor(const std::string& path, double seconds, size_t n) const {
    const long from = t().on(path, n), to = t().off(path, n);
    ASSERT_GE(from, 0) << path << " never came on";
    EXPECT_EQ(to - from, frames(seconds)) << path;
}

// The bar grows by `step` for each patch (two patches in one frame grow it twice) until it
// is full at the last of `patches`; returns the frame it filled. The game empties a full bar
// in the frame it fills, so a drop right after the last step but one is that frame.
long PlayedLevel::barFilledBy(double step, int patches) const {
    const auto& bar = t().bar();
    int counted = 0;
    float was = 0;
    for (const auto& [frame, amount] : bar) {
        if (amount < was) {
            if (was < 1.f) ++counted;  // filled and emptied at once
            EXPECT_EQ(counted, patches) << "emptied at frame " << frame;
            return frame;
        }
        const double steps = (amount - was) / step;
        if (amount < 1.f) {
            EXPECT_NEAR(steps, std::round(steps), 1e-3) << "at frame " << frame;
        }
        // The sum is kept at 1, so the last patch may add less than a step.
        counted += amount < 1.f ? int(std::lround(steps)) : int(std::ceil(steps - 1e-3));
        was = amount;
        if (amount == 1.f) {
            EXPECT_EQ(counted, patches) << "full at frame " << frame;
            return frame;
        }
    }
    ADD_FAILURE() << "the bar never filled: " << counted << " patches";
    return -1;
}

void PlayedLevel::moments(int level, int k) {
    const long done = t().on(kComplete);
    ASSERT_GE(done, 0);
    switch (level) {
        case 1: {
            // The presentation: the slide of the chosen tractor from 0.5 s to 5.5 s after the
            // press, then that tractor in the world; the end scene after 1.5 s of black.
            ASSERT_FALSE(t().taps().empty());
            const long press = t().taps().back();
            const std::string slide = nth("TracktorSlideScene/TracktorSlideScene", k);
            EXPECT_EQ(t().on(slide), press + frames(0.5));
            EXPECT_EQ(t().off(slide), press + frames(5.5));
            for (int other = 0; other < 4; ++other) {
                if (other != k) {
                    EXPECT_EQ(t().timesOn(nth("TracktorSlideScene/TracktorSlideScene", other)), 0u);
                }
            }
            const std::string tractor = nth("Tractors/Tractor", k + 1);
            EXPECT_EQ(t().on(tractor, t().timesOn(tractor) - 1), press + frames(5.5));
            // At the counter the walk's goal moves on: no more counter, nothing over the slide,
            // and the tractor to climb into once it stands there and the flash has cleared.
            EXPECT_EQ(t().goalSaid("Walk up to the counter", press), -1);
            const long climb = t().goalSaid("Walk to your new tractor and climb in", press);
            EXPECT_GE(climb, press + frames(6.5));
            EXPECT_LE(climb, press + frames(8));
            // Black for 1 s from the press (it may be up already), and again with the tractor.
            const std::string black = "TpcOverlays/TPCcanvasblackscreenoff";
            EXPECT_TRUE(t().wentOffAt(black, press + frames(1)));
            EXPECT_TRUE(t().cameOnAt(black, press + frames(5.5)));
            EXPECT_TRUE(t().wentOffAt(black, press + frames(6.5)));
            expectShownFor("EndScenes/EndScenes1", 4);
            EXPECT_EQ(t().on("EndScenes/EndScenes1") - t().on(kBlack, t().timesOn(kBlack) - 2),
                      frames(1.5));
            EXPECT_EQ(done, t().off("EndScenes/EndScenes1") + frames(1.5));
            break;
        }
        case 2: {
            // Twenty patches of 0.05; the finish view takes the controls and completes 6 s on.
            const long full = barFilledBy(0.05, 20);
            EXPECT_EQ(t().off("VehicleControls", t().timesOn("VehicleControls") - 1), full);
            EXPECT_EQ(done, full + frames(6));
            break;
        }
        case 3:
            barFilledBy(0.05, 20);
            expectShownFor("EndScenes/EndScenes2", 15);
            EXPECT_EQ(done, t().off("EndScenes/EndScenes2"));
            break;
        case 4: {
            // Hitched at the station: black for 1 s, the chosen trolley, 2 s on the controls
            // come back, and the waiting trolley goes 4 s after that.
            const long hitch = t().on(kBlack);
            EXPECT_EQ(t().on(trolley(k)), hitch + frames(1));
            EXPECT_EQ(t().off(kBlack), hitch + frames(3));
            EXPECT_EQ(t().off("Levels/Level4/dummtTrolly"), hitch + frames(7));
            // The store gate: 5, 2, 2, 2 and 2 s, then the controls again.
            const long gate = t().on("L3Oblects/L3Oblects0");
            expectShownFor("L3Oblects/L3Oblects0", 5);
            EXPECT_EQ(t().on(kBlack, 1), gate + frames(5));
            EXPECT_EQ(t().on("L3Oblects/L3Oblects5"), gate + frames(7));
            expectShownFor("L3Oblects/L3Oblects5", 2);
            expectShownFor("L3Oblects/L3Oblects6", 2);
            EXPECT_EQ(t().on(kBlack, 2), gate + frames(11));
            EXPECT_EQ(t().off(kBlack, 2), gate + frames(13));
            // On foot after the drop, then fifteen patches of 0.07 fill the spraying bar.
            EXPECT_GT(t().on("TpcControlls"), gate + frames(13));
            barFilledBy(0.07, 15);
            break;
        }
        case 5:
            expectShownFor("MidScenes/MidScenes2", 5);
            EXPECT_EQ(t().on(kBlack), t().off("MidScenes/MidScenes2"));
            expectShownFor(kBlack, 1.5);
            expectShownFor("MidScenes/MidScenes3", 5);
            EXPECT_EQ(t().on("Levels/Level5/L5Finish"), t().off("MidScenes/MidScenes3"));
            // The watering at the finish: 1.5 s of black, then 9 s to the complete panel.
            EXPECT_EQ(t().on("EndScenes/EndScenes3") - t().on(kBlack, 1), frames(1.5));
            EXPECT_EQ(done, t().on("EndScenes/EndScenes3") + frames(9));
            break;
        case 6:
            expectShownFor("MidScenes/MidScenes4", 5);
            // The wood goes onto the chosen tractor's trolley as the scene ends.
            EXPECT_TRUE(t().liveAfter(trolley(k), t().off("MidScenes/MidScenes4")));
            expectShownFor(kBlack, 1.5);
            break;
        case 7:
            expectShownFor("MidScenes/MidScenes5", 5);
            EXPECT_EQ(t().on("Harvester"), t().off("MidScenes/MidScenes5") + frames(1.2));
            expectShownFor("MidScenes/MidScenes6", 5);
            expectShownFor("EndScenes/EndScenes4", 5);
            EXPECT_EQ(done, t().off("EndScenes/EndScenes4"));
            break;
        case 8:
            // The harvester whatever the tractor; twenty patches of 0.05 and done when full.
            for (int i = 1; i <= 4; ++i) EXPECT_EQ(t().timesOn(nth("Tractors/Tractor", i)), 0u);
            EXPECT_EQ(t().on("Harvester"), t().on("VehicleCamera"));
            // The harvester's check in the field waits 1 s, then completes and empties the bar.
            EXPECT_EQ(barFilledBy(0.05, 20), done);
            break;
        case 9: {
            // The grain runs for 9 s, then the finish shows; the chosen tractor's end scene
            // plays 17.5 s.
            EXPECT_EQ(t().on("Levels/Level9/L9finish"),
                      t().off("Levels/Level9/Unload") + frames(9));
            const std::string end = nth("EndScenes/EndScenes", 5 + k);
            expectShownFor(end, 17.5);
            EXPECT_EQ(done, t().off(end));
            break;
        }
        case 10:
            EXPECT_GE(t().on("Levels/Level10/sheeps"), 0);
            EXPECT_LT(t().on("Levels/Level10/sheeps"), done);
            break;
        default:
            FAIL() << "no level " << level;
    }
}

}  // namespace fw::test
