#include "platform/core/steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probes.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

using Journal = std::vector<std::string>;

// A director with a black overlay and a white flash, as the cut scenes have them.
class Steps : public SceneFixture {
  protected:
    Steps() { registerProbes(); }
    // A fresh scene: the white flash left on by an earlier one, the black overlay off.
    void build() {
        journal().clear();
        Scene& s = newScene();
        black = &s.createObject("BlackScreen");
        white = &s.createObject("whiteScreen");
        black->setActive(false);
        director = &s.createObject("director").addComponent<ProbeA>();
        director->label = "director";
    }
    // What the player sees in the current frame.
    std::string screens() const {
        std::string out = black->activeInHierarchy() ? "black" : "";
        if (white->activeInHierarchy()) out += out.empty() ? "white" : "+white";
        return out.empty() ? "none" : out;
    }
    Journal notes() const {
        Journal out;
        for (const auto& e : journal())
            if (e.find(":after") != std::string::npos) out.push_back(e);
        return out;
    }
    // How often a warning containing `text` was given.
    int warned(const std::string& text) const {
        int n = 0;
        for (const auto& e : engine.warnings().entries())
            if (e.text.find(text) != std::string::npos) n += e.count;
        return n;
    }
    GameObject* black = nullptr;
    GameObject* white = nullptr;
    ProbeA* director = nullptr;
};

Routine flashThen(ProbeA& p, Flash f) {
    co_await flashThroughBlack(p, f);
    p.note("after@" + std::to_string(p.time().frameCount()));
}

// Black for 1.5 s from the first frame: 90 frames of black, then the white flash in the next,
// where the sequence goes on.
TEST_F(Steps, FlashShowsBlackForItsTimeThenTheWhiteFlash) {
    struct Case {
        bool whiteOffFirst;
        const char* duringBlack;
    };
    for (const Case c : {Case{true, "black"}, Case{false, "black+white"}}) {
        SCOPED_TRACE(c.whiteOffFirst ? "white off first" : "white left on");
        build();
        Flash f{.black = black, .white = white, .seconds = 1.5, .whiteOffFirst = c.whiteOffFirst};
        director->onStart = [f](ProbeA& self) { self.startRoutine(flashThen(self, f)); };
        const uint64_t first = engine.time().frameCount() + 1;
        begin();
        step();
        EXPECT_EQ(screens(), c.duringBlack);
        step(89);
        EXPECT_EQ(screens(), c.duringBlack);
        EXPECT_EQ(notes(), Journal{});
        step();
        EXPECT_EQ(screens(), "white");
        EXPECT_EQ(notes(), Journal{"director:after@" + std::to_string(first + 90)});
    }
}

TEST_F(Steps, FlashWithoutItsBlackScreenWarnsOnceAndKeepsItsTime) {
    build();
    Flash f{.black = nullptr, .white = white, .seconds = 0.5};
    director->onStart = [f](ProbeA& self) { self.startRoutine(flashThen(self, f)); };
    begin();
    step();
    EXPECT_EQ(screens(), "none");
    step(30);
    EXPECT_EQ(screens(), "white");
    EXPECT_EQ(notes(), Journal{"director:after@31"});
    EXPECT_EQ(warned("director: ProbeA: missing black screen of a flash"), 1);
}

Routine showThen(ProbeA& p, GameObject* o) {
    co_await showForSeconds(p, o, 0.5, "Instructions");
    p.note("after@" + std::to_string(p.time().frameCount()));
}

TEST_F(Steps, ShowForSecondsShowsTheObjectForItsTimeThenHidesIt) {
    build();
    GameObject* panel = black;  // any object that starts hidden
    director->onStart = [panel](ProbeA& self) { self.startRoutine(showThen(self, panel)); };
    begin();
    step(30);
    EXPECT_TRUE(panel->activeInHierarchy());  // frames 1 to 30
    step();
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(notes(), Journal{"director:after@31"});
}

TEST_F(Steps, ShowForSecondsOfAMissingObjectWarnsAndStillWaits) {
    build();
    director->onStart = [](ProbeA& self) { self.startRoutine(showThen(self, nullptr)); };
    begin();
    step(31);
    EXPECT_EQ(notes(), Journal{"director:after@31"});
    EXPECT_EQ(warned("director: ProbeA: missing Instructions"), 1);
}

Routine workInTheDark(ProbeA& p, double seconds) {
    co_await waitSeconds(seconds);
    p.note("work:after@" + std::to_string(p.time().frameCount()));
}

Routine flashWithWorkThen(ProbeA& p, Flash f) {
    co_await flashThroughBlack(p, f, workInTheDark(p, 1));
    p.note("after@" + std::to_string(p.time().frameCount()));
}

// Work of 1 s in the dark, then 0.5 s more of black: 90 frames of black, the work done after 60.
TEST_F(Steps, FlashWithWorkInTheDarkStaysBlackForTheWorkThenItsOwnTime) {
    build();
    Flash f{.black = black, .white = white, .seconds = 0.5};
    director->onStart = [f](ProbeA& self) { self.startRoutine(flashWithWorkThen(self, f)); };
    const uint64_t first = engine.time().frameCount() + 1;
    begin();
    step(90);
    EXPECT_EQ(screens(), "black");
    EXPECT_EQ(notes(), Journal{"director:work:after@" + std::to_string(first + 60)});
    step();
    EXPECT_EQ(screens(), "white");
    EXPECT_EQ(notes(), (Journal{"director:work:after@" + std::to_string(first + 60),
                                "director:after@" + std::to_string(first + 90)}));
}

// The cut at once takes no frame: the step that made it goes on with white showing.
TEST_F(Steps, CutThroughBlackEndsInWhiteWithinTheSameStep) {
    for (const bool whiteOffFirst : {true, false}) {
        SCOPED_TRACE(whiteOffFirst ? "white off first" : "white left on");
        build();
        Flash f{.black = black, .white = white, .whiteOffFirst = whiteOffFirst};
        director->onStart = [this, f](ProbeA& self) {
            cutThroughBlack(self, f);
            self.note("after:" + screens());
        };
        begin();
        step();
        EXPECT_EQ(notes(), Journal{"director:after:white"});
    }
}

}  // namespace
}  // namespace fw::test
