/*
 * Plays a list of levels without a person and reports how each one ended. The list is parsed from
 * text first; then, for each level, the gameplay scene is loaded afresh and a LevelRun acts
 * through a Seat, which advances the game and carries the touches. A turn of the loop is one
 * frame, then a look at the outcome, then the player's next step, so what a step does is felt in
 * the following frame. The headless seat lays the UI out only when it is asked about or touched.
 */
#include "app/autoplay.h"

#include <charconv>

#include "app/autoplay_level.h"
#include "front/MenuController.h"
#include "front/store_keys.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/store/store.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_painter.h"

namespace fw::app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The countdown runs 280 s; a level still undecided well after that is stuck.
constexpr double kGiveUpAfter = 300.0;

// The whole text has to be a number: "3x", "+3" and an empty text are refused. For "11" the result
// is false although out was written, so use out only on true.
bool parseLevel(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 1 && out <= 10;
}

class HeadlessSeat : public Seat {
  public:
    explicit HeadlessSeat(Engine& engine) : engine_(engine) {}

    // The UI is laid out when the player first looks or touches after a frame: most frames
    // nobody looks, and nothing the player does before that looks moves the UI.
    bool frame() override {
        engine_.frame(kFrame);
        laidOut_ = false;
        return true;
    }
    const UiPainter& screen() const override {
        layOut();
        return painter_;
    }
    void touch(long finger, Vec2 at, bool down) override {
        // The touch has to meet the controls where the latest frame left them, so the layout is
        // brought up to date first.
        layOut();
        painter_.beginEvents(engine_.scene());
        if (down)
            painter_.pointerDown(finger, at);
        else
            painter_.pointerUp(finger, at);
    }

  private:
    void layOut() const {
        if (laidOut_) return;
        laidOut_ = true;
        painter_.draw(engine_.scene(), UiLayout(1280, 720), nullptr);
    }

    Engine& engine_;
    mutable UiPainter painter_;
    mutable bool laidOut_ = false;
};

// What a level's line says of how it ended; still playing at the give-up time is stuck.
const char* outcomeWord(LevelRun::Outcome o) {
    switch (o) {
        case LevelRun::Outcome::Complete:
            return "complete";
        case LevelRun::Outcome::Failed:
            return "failed";
        case LevelRun::Outcome::Playing:
            break;
    }
    return "stuck";
}

}  // namespace

// The seat keeps a reference to the engine, which must outlive it.
std::unique_ptr<Seat> headlessSeat(Engine& engine) {
    return std::make_unique<HeadlessSeat>(engine);
}

// On a refusal the list may hold the levels read before the bad item: "2,x" leaves 2 in it.
// Repeated levels are kept and played again.
bool parseLevelList(const std::string& text, std::vector<int>& levels, std::string& error) {
    levels.clear();
    auto bad = [&] {
        error = "--levels needs levels from 1 to 10 like \"2,3\" or \"2-5\", not \"" + text + "\"";
        return false;
    };
    if (text.empty()) return bad();
    size_t from = 0;
    // The test is <= so that a trailing comma counts: in "2," the last item is empty and is
    // refused. After a good last item, from is one past the size and the loop ends.
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        const std::string_view item(text.data() + from, comma - from);
        const size_t dash = item.find('-');
        int a = 0, b = 0;
        if (dash == std::string_view::npos) {
            if (!parseLevel(item, a)) return bad();
            b = a;
        } else if (!parseLevel(item.substr(0, dash), a) || !parseLevel(item.substr(dash + 1), b) ||
                   b < a) {
            return bad();
        }
        // Both ends are included: "2-5" adds 2, 3, 4 and 5, and "5-2" was refused above.
        for (int n = a; n <= b; ++n) levels.push_back(n);
        from = comma + 1;
    }
    return true;
}

int runAutoplay(Engine& engine, Seat& seat, const Routes& routes, const std::vector<int>& levels,
                int vehicle, std::FILE* out) {
    // A level with no route gets no legs: it just runs until it ends by itself or the give-up time
    // comes.
    static const std::vector<Leg> none;
    bool allComplete = true;
    for (int level : levels) {
        // Level and vehicle are set before the load, so the scene starts with them.
        MenuController::levelNo = level;
        setVehicleWithoutShowroom(vehicle);
        engine.input().clear();
        if (!engine.loadSceneNow(2)) {
            std::fprintf(stderr, "fieldwork: the gameplay scene did not load:\n%s\n",
                         engine.lastLoadError().c_str());
            return 1;
        }
        const auto route = routes.find(level);
        const double start = engine.time().gameTime();
        // Progress carries over from level to level, so what this one paid is the difference from
        // here.
        const int coinsBefore = int(engine.store().getInt(store_key::Coin));
        LevelRun run(engine, seat, route == routes.end() ? none : route->second, vehicle);
        LevelRun::Outcome ended = LevelRun::Outcome::Playing;
        while (engine.time().gameTime() - start < kGiveUpAfter) {
            // A closed window ends the whole run, with no line for the level in play.
            if (!seat.frame()) return 1;
            ended = run.outcome();
            if (ended != LevelRun::Outcome::Playing) break;
            run.step();
        }
        // Failed and stuck both spoil the result, but the remaining levels are still played.
        if (ended != LevelRun::Outcome::Complete) allComplete = false;
        const int coins = int(engine.store().getInt(store_key::Coin));
        std::fprintf(out, "level %d: %s after %.1f s, paid %d coins, %d coins in all\n", level,
                     outcomeWord(ended), engine.time().gameTime() - start, coins - coinsBefore,
                     coins);
        std::fflush(out);
    }
    return allComplete ? 0 : 1;
}

}  // namespace fw::app
