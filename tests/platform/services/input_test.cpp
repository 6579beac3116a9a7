// The named axes and buttons as a mover reads them, frame by frame.
#include "platform/services/input.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

struct Seen {
    bool down, pressed;
};

// One frame: what a mover reads, then the frame ends.
Seen frame(Input& in, const char* name) {
    const Seen s{in.button(name), in.pressed(name)};
    in.endFrame();
    return s;
}

TEST(Input, ATapIsDownAndPressedForExactlyOneFrame) {
    Input in;
    in.tap("horn");
    const Seen first = frame(in, "horn"), second = frame(in, "horn");
    EXPECT_TRUE(first.down);
    EXPECT_TRUE(first.pressed);
    EXPECT_FALSE(second.down);
    EXPECT_FALSE(second.pressed);
}

TEST(Input, AHeldButtonIsPressedOnlyInTheFrameItWentDown) {
    Input in;
    in.setButton("brake", true);
    const Seen first = frame(in, "brake");
    in.setButton("brake", true);  // a device repeating its state every frame
    const Seen held = frame(in, "brake");
    in.setButton("brake", false);
    const Seen released = frame(in, "brake");
    in.setButton("brake", true);
    const Seen again = frame(in, "brake");
    EXPECT_TRUE(first.down && first.pressed);
    EXPECT_TRUE(held.down);
    EXPECT_FALSE(held.pressed);
    EXPECT_FALSE(released.down || released.pressed);
    EXPECT_TRUE(again.down && again.pressed);
}

TEST(Input, AxesStayWithinMinusOneAndOneAndUnknownNamesReadAsRest) {
    struct Case {
        float set, read;
    };
    const Case cases[] = {{0.25f, 0.25f}, {1.f, 1.f}, {3.f, 1.f}, {-7.f, -1.f}, {-0.5f, -0.5f}};
    Input in;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        in.setAxis("throttle", c.set);
        EXPECT_EQ(in.axis("throttle"), c.read);
        in.endFrame();
        EXPECT_EQ(in.axis("throttle"), c.read);  // an axis holds until it is set again
    }
    EXPECT_EQ(in.axis("steer"), 0.f);
    EXPECT_FALSE(in.button("horn") || in.pressed("horn"));
    in.clear();
    EXPECT_EQ(in.axis("throttle"), 0.f);
}

// A mover reads by a name looked up once; whoever feeds the input may still use the text.
TEST(Input, ANameLookedUpOnceAndItsTextAreTheSameAxisOrButton) {
    const InputName throttle("throttle"), horn("horn"), unused("neverSet");
    Input in;
    in.setAxis("throttle", 0.5f);
    EXPECT_EQ(in.axis(throttle), 0.5f);
    in.setAxis(throttle, 2.f);
    EXPECT_EQ(in.axis("throttle"), 1.f);
    EXPECT_EQ(in.axis("steer"), 0.f);  // another name is another axis
    in.tap("horn");
    EXPECT_TRUE(in.button(horn));
    in.endFrame();
    EXPECT_FALSE(in.button(horn));
    in.setButton(horn, true);
    EXPECT_TRUE(in.pressed("horn"));
    EXPECT_EQ(in.axis(unused), 0.f);
    EXPECT_FALSE(in.button(unused));
    in.clear();
    EXPECT_EQ(in.axis(throttle), 0.f);
    EXPECT_FALSE(in.button(horn));
}

}  // namespace
}  // namespace fw
