#include "app/autoplay.h"

#include <charconv>
#include <cstdlib>

#include "front/MenuController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/store/store.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw::app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The countdown runs 280 s; a level still undecided well after that is stuck.
constexpr double kGiveUpAfter = 300.0;

bool parseLevel(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 1 && out <= 10;
}

bool live(const GameObject* o) {
    return o && o->activeInHierarchy();
}

/// One level being played: the scene's objects it watches and where the route has got to.
class LevelRun {
  public:
    LevelRun(Engine& engine, int level) : engine_(engine), route_(routeOf(level)) {}

    enum class Outcome { Playing, Complete, Failed };

    Outcome outcome() const {
        Scene& s = *engine_.scene();
        GamePlayController* gc = GamePlayController::Instance.get();
        if ((gc && gc->finishes) || live(s.find("OutcomeCanvas/CompletePanel")))
            return Outcome::Complete;
        if ((gc && gc->fail) || live(s.find("OutcomeCanvas/failPanel")) ||
            live(s.find("TpcCanvas/failPanel")))
            return Outcome::Failed;
        return Outcome::Playing;
    }

    /// Works on the current leg; called once a frame.
    void step() {
        if (std::getenv("FW_AUTOPLAY_TRACE") && engine_.time().frameCount() % 120 == 0 &&
            leg_ < route_.size()) {
            const Leg& l = route_[leg_];
            GameObject* p = playerOn(l.rig);
            const Vec3 at = p ? p->position() : Vec3(0.f);
            std::fprintf(stderr, "    %.1f s leg %zu live %d at %.1f %.1f %.1f next %zu\n",
                         engine_.time().gameTime(), leg_, p != nullptr, at.x, at.y, at.z,
                         pilot_ ? pilot_->nextWaypoint() : 0);
        }
        while (leg_ < route_.size() && stepLeg(route_[leg_])) {
            trace("done", leg_);
            ++leg_;
            legStarted_ = false;
        }
    }

  private:
    Scene& scene() const { return *engine_.scene(); }

    void trace(const char* what, size_t n) const {
        if (std::getenv("FW_AUTOPLAY_TRACE"))
            std::fprintf(stderr, "  %.1f s: leg %zu %s\n", engine_.time().gameTime(), n, what);
    }

    /// The object the player steers through `rig`, null while that rig's controls are off.
    GameObject* playerOn(Rig rig) const {
        Scene& s = scene();
        switch (rig) {
            case Rig::Vehicle: {
                auto* vs = s.findSystem<VehicleSystem>();
                VehicleController* v = vs && vs->playerControls() ? vs->driven() : nullptr;
                return v && v->isLive() ? &v->object() : nullptr;
            }
            case Rig::Walker:
                return live(s.find("TpcControlls")) ? s.find("L3Oblects/L3Oblects3") : nullptr;
            case Rig::Bike:
                return live(s.find("bikeControlsss")) ? s.find("BikeLevel1/Motorbike") : nullptr;
        }
        return nullptr;
    }

    Autopilot& pilot() {
        if (!pilot_) {
            GameObject& driver = scene().createObject("Autoplay");
            pilot_ = &driver.addComponent<Autopilot>();
            pilot_->setEnabled(false);
        }
        return *pilot_;
    }

    // Marker objects at the leg's points, placed when the leg starts.
    std::vector<GameObject*> markers(const Leg& leg) {
        std::vector<GameObject*> out;
        GameObject* root = scene().find("Autoplay");
        for (const Waypoint& w : leg.points) {
            GameObject* at = scene().find(w.path);
            if (!at) {
                std::fprintf(stderr, "fieldwork: autoplay: no object \"%s\"\n", w.path.c_str());
                continue;
            }
            GameObject& m = scene().createObject("P" + std::to_string(markerCount_++), root);
            m.setPosition(at->position() + w.offset);
            out.push_back(&m);
        }
        return out;
    }

    // The scripts have moved on to what the next leg waits for (the player off the bike, a
    // panel up): this leg is over wherever it got to.
    bool handedOver() const { return !nextReadyAtStart_ && nextReady(); }

    bool nextReady() const {
        if (leg_ + 1 >= route_.size()) return false;
        const Leg& next = route_[leg_ + 1];
        switch (next.kind) {
            case Leg::Kind::Drive:
                return next.rig != route_[leg_].rig && playerOn(next.rig);
            case Leg::Kind::Press: {
                GameObject* o = scene().find(next.path);
                Button* b = o ? o->getComponent<Button>() : nullptr;
                return b && b->usable();
            }
            case Leg::Kind::WaitActive:
                return live(scene().find(next.path));
            case Leg::Kind::Wait:
                return false;
        }
        return false;
    }

    bool stepLeg(const Leg& leg) {
        const double now = engine_.time().gameTime();
        if (!legStarted_) {
            legStarted_ = true;
            legStart_ = now;
            driving_ = false;
            // Only a change during this leg hands over (level 10's finish is there all along).
            nextReadyAtStart_ = nextReady();
        }
        switch (leg.kind) {
            case Leg::Kind::Wait:
                return now - legStart_ + 1e-9 >= leg.seconds;
            case Leg::Kind::WaitActive:
                return live(scene().find(leg.path));
            case Leg::Kind::Press: {
                GameObject* o = scene().find(leg.path);
                Button* b = o ? o->getComponent<Button>() : nullptr;
                return b && b->usable() && b->click();
            }
            case Leg::Kind::Drive: {
                GameObject* player = playerOn(leg.rig);
                Autopilot& p = pilot();
                if (!driving_) {
                    if (!player) return false;
                    driving_ = true;
                    trace("drive", leg_);
                    p.speed = leg.speed;
                    p.setWaypoints(markers(leg));
                }
                // Only the player's live controls move it; a cut scene in between pauses it.
                p.vehicle = player;
                p.setEnabled(player != nullptr);
                if (!p.finished() && !handedOver()) return false;
                p.setEnabled(false);
                return true;
            }
        }
        return true;
    }

    Engine& engine_;
    const std::vector<Leg>& route_;
    size_t leg_ = 0;
    bool legStarted_ = false;
    bool driving_ = false;
    bool nextReadyAtStart_ = false;
    double legStart_ = 0;
    Autopilot* pilot_ = nullptr;
    int markerCount_ = 0;
};

}  // namespace

bool parseLevelList(const std::string& text, std::vector<int>& levels, std::string& error) {
    levels.clear();
    auto bad = [&] {
        error = "--levels needs levels from 1 to 10 like \"2,3\" or \"2-5\", not \"" + text + "\"";
        return false;
    };
    if (text.empty()) return bad();
    size_t from = 0;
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
        for (int n = a; n <= b; ++n) levels.push_back(n);
        from = comma + 1;
    }
    return true;
}

int runAutoplay(Engine& engine, const std::vector<int>& levels, int vehicle, std::FILE* out) {
    bool allComplete = true;
    for (int level : levels) {
        MenuController::levelNo = level;
        setVehicleWithoutShowroom(vehicle);
        if (!engine.loadSceneNow(2)) {
            std::fprintf(stderr, "fieldwork: the gameplay scene did not load:\n%s\n",
                         engine.lastLoadError().c_str());
            return 1;
        }
        const double start = engine.time().gameTime();
        LevelRun run(engine, level);
        const char* said = "stuck";
        while (engine.time().gameTime() - start < kGiveUpAfter) {
            engine.frame(kFrame);
            const auto o = run.outcome();
            if (o != LevelRun::Outcome::Playing) {
                said = o == LevelRun::Outcome::Complete ? "complete" : "failed";
                break;
            }
            run.step();
        }
        if (std::string_view(said) != "complete") allComplete = false;
        std::fprintf(out, "level %d: %s after %.1f s, coins %d\n", level, said,
                     engine.time().gameTime() - start, int(engine.store().getInt("Coin")));
        std::fflush(out);
    }
    return allComplete ? 0 : 1;
}

}  // namespace fw::app
