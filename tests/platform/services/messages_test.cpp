// What the player and the developer are told about faults the game survives: warnings once
// each on standard error, counted; notices on screen for six seconds after their last post.
#include <gtest/gtest.h>

#include "platform/services/notices.h"
#include "platform/services/warnings.h"

namespace fw {
namespace {

TEST(Warnings, EachTextIsPrintedOnceAndEveryOccurrenceCounted) {
    Warnings w;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) w.warn("setActive: Canvas.Panel is not set");
    w.warn("sound: no audio device");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "warning: setActive: Canvas.Panel is not set\n"
              "warning: sound: no audio device\n");
    ASSERT_EQ(w.entries().size(), 2u);
    EXPECT_EQ(w.entries()[0].count, 3);
    EXPECT_EQ(w.entries()[1].count, 1);
    EXPECT_TRUE(w.contains("no audio"));
    EXPECT_FALSE(w.contains("damaged"));
}

TEST(Notices, ANoticeShowsForSixSecondsAfterItsLastPost) {
    double now = 100;
    Notices n;
    n.setClock([&] { return now; });
    n.post("Progress could not be saved");
    now = 103;
    n.post("Progress kept aside");
    now = 105.9;
    EXPECT_EQ(n.shown().size(), 2u);
    now = 106;  // six seconds after the first
    ASSERT_EQ(n.shown().size(), 1u);
    EXPECT_EQ(n.shown()[0]->text, "Progress kept aside");
    // The same text again shows it again, once, for six more seconds.
    n.post("Progress could not be saved");
    now = 111.9;
    ASSERT_EQ(n.shown().size(), 1u);
    EXPECT_EQ(n.shown()[0]->text, "Progress could not be saved");
    EXPECT_EQ(n.shown()[0]->count, 2);
    now = 112;
    EXPECT_TRUE(n.shown().empty());
    EXPECT_EQ(n.entries().size(), 2u);
    EXPECT_EQ(n.posted(), 3);
}

}  // namespace
}  // namespace fw
