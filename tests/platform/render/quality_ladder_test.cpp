#include <gtest/gtest.h>

#include "platform/render/quality_ladder.h"

namespace fw {
namespace {

// The look a software rasterizer gave a 1280x720 window before there was a ladder.
constexpr RenderQuality kSoftwareLook{1.f, 1024, 45.f};

void run(QualityLadder& l, int frames, double ms) {
    for (int i = 0; i < frames; ++i) l.noteFrame(ms / 1000.0);
}

TEST(QualityLadder, StartsAtTheSoftwareLookAndClimbsToTheFullOneWhileFramesAreQuick) {
    QualityLadder l;
    l.resize(1280, 720);
    EXPECT_EQ(l.quality(), kSoftwareLook);
    run(l, QualityLadder::kWindow * 10, 5);
    EXPECT_EQ(l.quality(), QualityLadder::kFull);
}

TEST(QualityLadder, NeverGoesBelowTheSoftwareLookOfA1280x720Window) {
    struct Case {
        int width, height;
        float floorScale;  // the world drawn at 1280x720's pixels, never fewer
    } cases[] = {
        {1280, 720, 1.f}, {640, 360, 1.f}, {1920, 1080, 1280.f / 1920.f}, {2560, 1440, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        QualityLadder l;
        l.resize(c.width, c.height);
        run(l, QualityLadder::kWindow * 20, 40);
        EXPECT_EQ(l.quality().shadowMap, 1024);
        EXPECT_EQ(l.quality().shadowReach, 45.f);
        EXPECT_NEAR(l.quality().renderScale, c.floorScale, 1e-4f);
    }
}

TEST(QualityLadder, ARungThatOverranIsNotTriedAgain) {
    QualityLadder l;
    l.resize(1280, 720);
    run(l, QualityLadder::kWindow, 5);  // one rung up: a 1536 map
    ASSERT_EQ(l.quality().shadowMap, 1536);
    run(l, QualityLadder::kWindow, 5);  // the full look, which turns out too slow
    ASSERT_EQ(l.quality(), QualityLadder::kFull);
    run(l, QualityLadder::kWindow, 18);
    EXPECT_EQ(l.quality().shadowMap, 1536);
    run(l, QualityLadder::kWindow * 10, 5);
    EXPECT_EQ(l.quality().shadowMap, 1536);
}

TEST(QualityLadder, AnotherSceneMayTryTheFinerRungsAgainFromWhereItStands) {
    QualityLadder l;
    l.resize(1280, 720);
    run(l, QualityLadder::kWindow * 2, 5);
    run(l, QualityLadder::kWindow, 18);  // the full look overran here
    ASSERT_EQ(l.quality().shadowMap, 1536);
    l.retry();
    EXPECT_EQ(l.quality().shadowMap, 1536);
    run(l, QualityLadder::kWindow, 5);
    EXPECT_EQ(l.quality(), QualityLadder::kFull);
}

// A single slow frame (a scene loading, a hitch of the machine) moves nothing; the median does.
TEST(QualityLadder, OneSlowFrameInAWindowDoesNotStepDown) {
    QualityLadder l;
    l.resize(1280, 720);
    run(l, QualityLadder::kWindow * 2, 5);
    ASSERT_EQ(l.quality(), QualityLadder::kFull);
    l.noteFrame(0.2);
    run(l, QualityLadder::kWindow - 1, 12);
    EXPECT_EQ(l.quality(), QualityLadder::kFull);
}

TEST(QualityLadder, ANewWindowSizeStartsAgainFromItsFloor) {
    QualityLadder l;
    l.resize(1280, 720);
    run(l, QualityLadder::kWindow * 4, 5);
    l.resize(1920, 1080);
    EXPECT_EQ(l.quality().shadowMap, 1024);
    EXPECT_NEAR(l.quality().renderScale, 1280.f / 1920.f, 1e-4f);
    run(l, QualityLadder::kWindow * 20, 5);
    EXPECT_EQ(l.quality(), QualityLadder::kFull);
}

}  // namespace
}  // namespace fw
