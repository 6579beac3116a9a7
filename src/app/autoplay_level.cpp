#include "app/autoplay_level.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/autoplay_sight.h"
#include "gameplay/GamePlayController.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/ui/goal_pointer.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_painter.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"
#include "platform/vehicle/walker.h"

namespace fw::app {

namespace {

bool live(const GameObject* o) {
    return o && o->activeInHierarchy();
}

// A player waits this long for a goal to show before saying that it does not.
constexpr double kTellAfter = 20.0;

const std::string kTractorToken = "{tractor}";

// Looking round: the way is taken again this often (s), driven towards a point this far (m)
// at no more than this speed (m/s).
constexpr double kLookEvery = 1.0;
constexpr float kLookAhead = 12.f;
constexpr float kLookSpeed = 4.f;

// The goal pointer on the screen of each rig's controls; the bike's screen has none.
std::string_view pointerPath(Rig rig) {
    switch (rig) {
        case Rig::Vehicle:
            return "VehicleCanvas/GoalLine/GoalPointer";
        case Rig::Walker:
            return "TpcCanvas/GoalLine/GoalPointer";
        case Rig::Bike:
            break;
    }
    return {};
}

bool tracing() {
    static const bool on = std::getenv("FW_AUTOPLAY_TRACE") != nullptr;
    return on;
}

}  // namespace

LevelRun::LevelRun(Engine& engine, Seat& seat, const std::vector<Leg>& route, int vehicle)
    : engine_(engine), seat_(seat), route_(route), vehicle_(vehicle), lookup_(engine) {}

Scene& LevelRun::scene() const {
    return *engine_.scene();
}

LevelRun::Outcome LevelRun::outcome() const {
    GamePlayController* gc = GamePlayController::Instance.get();
    if ((gc && gc->finishes) || live(lookup_.find("OutcomeCanvas/CompletePanel")))
        return Outcome::Complete;
    if ((gc && gc->fail) || live(lookup_.find("OutcomeCanvas/failPanel")) ||
        live(lookup_.find("TpcCanvas/failPanel")))
        return Outcome::Failed;
    return Outcome::Playing;
}

void LevelRun::trace(const char* what) const {
    if (tracing())
        std::fprintf(stderr, "  %.1f s: leg %zu %s\n", engine_.time().gameTime(), leg_ + 1, what);
}

void LevelRun::waitingFor(const std::string& what, double since) {
    const double from = since < 0 ? legStart_ : since;
    if (toldWaiting_ || engine_.time().gameTime() - from < kTellAfter) return;
    toldWaiting_ = true;
    std::fprintf(stderr, "fieldwork: autoplay: leg %zu waits for %s\n", leg_ + 1, what.c_str());
}

void LevelRun::step() {
    if (tracing() && engine_.time().frameCount() % 120 == 0 && leg_ < route_.size()) {
        const GameObject* p = playerOn(route_[leg_].rig);
        const Vec3 at = p ? p->position() : Vec3(0.f);
        std::fprintf(stderr,
                     "    %.1f s: leg %zu, %s at %.1f %.1f (%.2f %.2f), steer %.2f, waypoint %zu\n",
                     engine_.time().gameTime(), leg_ + 1, p ? "playing" : "waiting", at.x, at.z,
                     p ? p->forward().x : 0.f, p ? p->forward().z : 0.f,
                     engine_.input().axis("steer"), pilot_ ? pilot_->nextWaypoint() : 0);
    }
    while (leg_ < route_.size() && stepLeg(route_[leg_])) {
        trace("done");
        ++leg_;
        legStarted_ = false;
    }
}

// The object the player steers through `rig`, null while that rig's controls are down.
GameObject* LevelRun::playerOn(Rig rig) const {
    switch (rig) {
        case Rig::Vehicle: {
            auto* vs = scene().findSystem<VehicleSystem>();
            VehicleController* v = vs && vs->playerControls() ? vs->driven() : nullptr;
            return v && v->isLive() ? &v->object() : nullptr;
        }
        case Rig::Walker:
            return live(lookup_.find("TpcControlls")) ? lookup_.find("L3Oblects/L3Oblects3")
                                                      : nullptr;
        case Rig::Bike:
            return live(lookup_.find("bikeControlsss")) ? lookup_.find("BikeLevel1/Motorbike")
                                                        : nullptr;
    }
    return nullptr;
}

Autopilot& LevelRun::pilot() {
    if (!pilot_) {
        GameObject& driver = scene().createObject("Autoplay");
        pilot_ = &driver.addComponent<Autopilot>();
        pilot_->setEnabled(false);
    }
    return *pilot_;
}

std::string LevelRun::resolve(const std::string& path) const {
    const size_t at = path.find(kTractorToken);
    if (at == std::string::npos) return path;
    std::string out = path;
    out.replace(at, kTractorToken.size(), "Tractors/Tractor" + std::to_string(vehicle_ + 1));
    return out;
}

GameObject* LevelRun::object(const std::string& path) const {
    if (path.find(kTractorToken) == std::string::npos) return lookup_.find(path);
    return lookup_.find(resolve(path));
}

bool LevelRun::drawnTarget(const Target& t) const {
    for (const std::string& p : t.paths) {
        const GameObject* o = object(p);
        if (!o || !drawn(*o)) return false;
    }
    return !t.paths.empty();
}

// Seen from the live camera on the 1280x720 screen sight is judged on, with nothing over the
// whole screen.
bool LevelRun::seen(const GameObject& o) const {
    const Camera* cam = camera_.of(scene());
    if (!cam || !drawn(o) || worldCovered(scene())) return false;
    return sight(viewFrom(*cam), scene().findSystem<PhysicsWorld>(), o).seen();
}

// A gate is seen by either leaf, a row of arrows by any arrow still drawn.
bool LevelRun::targetSeen(const Target& t) const {
    for (const std::string& p : t.paths) {
        const GameObject* o = object(p);
        if (!o) continue;
        if (!t.follow && seen(*o)) return true;
        if (t.follow)
            for (const GameObject* part : o->children())
                if (seen(*part)) return true;
    }
    return false;
}

// Unseen, as a person does: drive the way the goal pointer shows, or turn right to look round.
// The way is taken again every kLookEvery seconds, as the view turns.
void LevelRun::lookAround(GameObject& player, const Leg& leg) {
    const double now = engine_.time().gameTime();
    // A slide, a flash or another camera's shot: a person waits for their own view.
    const Camera* shown = camera_.of(scene());
    if (!shown || worldCovered(scene()) || filmed(*shown) != &player) {
        pilot().setEnabled(false);
        looking_ = false;
        return;
    }
    if (looking_ && now - lookedAt_ < kLookEvery && !pilot().finished()) return;
    if (!looking_) {
        trace("looks around");
        lookSince_ = now;
    }
    looking_ = true;
    lookedAt_ = now;
    const Vec3 f = player.forward();
    const Vec3 ahead =
        glm::length(Vec2(f.x, f.z)) > 1e-3f ? glm::normalize(Vec3(f.x, 0, f.z)) : Vec3(0, 0, 1);
    const Vec3 right(ahead.z, 0, -ahead.x);
    Vec3 way = glm::normalize(ahead + right);
    const std::string_view path = pointerPath(leg.rig);
    const GameObject* o = path.empty() ? nullptr : lookup_.find(path);
    const auto* pointer = o ? o->getComponent<GoalPointer>() : nullptr;
    if (const auto place = pointer ? pointer->place() : GoalPointer::Place(); place.shown) {
        const CameraView view = viewFrom(*shown);
        const Vec3 across(view.right.x, 0, view.right.z), on(view.forward.x, 0, view.forward.z);
        const Vec3 w = across * place.direction.x - on * place.direction.y;
        if (glm::length(w) > 1e-3f) way = glm::normalize(w);
    }
    Autopilot& p = pilot();
    if (!lookMark_) lookMark_ = &scene().createObject("Look", scene().find("Autoplay"));
    lookMark_->setPosition(player.position() + way * kLookAhead);
    p.speed = std::min(leg.speed, kLookSpeed);
    p.arriveRadius = 2.f;
    p.setWaypoints({lookMark_});
    p.vehicle = &player;
    p.setEnabled(true);
}

std::vector<GameObject*> LevelRun::markers(const std::vector<Vec3>& points) {
    std::vector<GameObject*> out;
    GameObject* root = scene().find("Autoplay");
    for (const Vec3& p : points) {
        GameObject& m = scene().createObject("P" + std::to_string(markerCount_++), root);
        m.setPosition(p);
        out.push_back(&m);
    }
    return out;
}

// The scripts have moved on to what the next leg waits for (the player off the bike, a
// panel up): this leg is over wherever it got to.
bool LevelRun::nextReady() const {
    if (leg_ + 1 >= route_.size()) return false;
    const Leg& next = route_[leg_ + 1];
    Vec2 at;
    switch (next.kind) {
        case Leg::Kind::Go:
        case Leg::Kind::Work:
            return next.rig != route_[leg_].rig && playerOn(next.rig);
        case Leg::Kind::Press:
            return buttonOnScreen(next.path, at) != nullptr;
        case Leg::Kind::WaitFor: {
            const GameObject* o = object(next.path);
            return o && drawn(*o);
        }
        case Leg::Kind::Wait:
            return false;
    }
    return false;
}

// The button at `path` where a tap at the middle of its drawn rectangle lands on it, usable.
Button* LevelRun::buttonOnScreen(const std::string& path, Vec2& at) const {
    GameObject* o = object(path);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    ScreenRect r;
    if (!b || !b->usable() || !seat_.screen().lastRect(*o, r)) return nullptr;
    at = r.centre();
    return seat_.screen().buttonAt(at) == b ? b : nullptr;
}

bool LevelRun::barFull(const Leg& leg) const {
    const GameObject* bar = lookup_.findLiveNamed(leg.bar);
    const Image* image = bar ? bar->getComponent<Image>() : nullptr;
    return image && image->isLive() && image->fillAmount() >= 1.f;
}

bool LevelRun::stepLeg(const Leg& leg) {
    const double now = engine_.time().gameTime();
    if (!legStarted_) {
        legStarted_ = true;
        legStart_ = now;
        driving_ = false;
        toldWaiting_ = false;
        rounds_ = 0;
        field_ = {};
        target_ = 0;
        looking_ = false;
        // Only a change during this leg hands over (level 10's finish is there all along).
        nextReadyAtStart_ = nextReady();
    }
    switch (leg.kind) {
        case Leg::Kind::Wait:
            return now - legStart_ + 1e-9 >= leg.seconds;
        case Leg::Kind::WaitFor: {
            const GameObject* o = object(leg.path);
            if (o && drawn(*o)) return true;
            waitingFor(leg.path + " to show");
            return false;
        }
        case Leg::Kind::Press:
            return pressLeg(leg);
        case Leg::Kind::Go:
            return goLeg(leg);
        case Leg::Kind::Work:
            return workLeg(leg);
    }
    return true;
}

// A tap: the finger goes down on the button one frame and comes up there the next.
bool LevelRun::pressLeg(const Leg& leg) {
    if (fingerDown_) {
        fingerDown_ = false;
        seat_.touch(1, fingerAt_, false);
        return true;
    }
    if (!buttonOnScreen(leg.path, fingerAt_)) {
        waitingFor(leg.path + " on screen");
        return false;
    }
    fingerDown_ = true;
    seat_.touch(1, fingerAt_, true);
    return false;
}

// Where a player heads for a target: its place, the middle of a gap, or along the arrows.
void LevelRun::aimsOf(const Target& t, std::vector<Vec3>& out) const {
    if (t.follow) {
        for (const GameObject* part : object(t.paths[0])->children())
            if (drawn(*part)) out.push_back(part->position() + t.offset);
        return;
    }
    Vec3 sum(0.f);
    for (const std::string& p : t.paths) sum += object(p)->position();
    out.push_back(sum / float(t.paths.size()) + t.offset);
}

bool LevelRun::goLeg(const Leg& leg) {
    GameObject* player = playerOn(leg.rig);
    // The game may move on while the player looks for the next target, as while driving to it.
    if (target_ >= leg.points.size() || (looking_ && handedOver())) {
        pilot().setEnabled(false);
        return true;
    }
    if (!driving_) {
        if (!player) return false;
        const Target& t = leg.points[target_];
        if (!drawnTarget(t)) {
            waitingFor("its way to show");
            return false;
        }
        if (!targetSeen(t)) {
            lookAround(*player, leg);
            if (looking_) waitingFor("its way to come into view", lookSince_);
            return false;
        }
        std::vector<Vec3> points;
        aimsOf(t, points);
        driving_ = true;
        looking_ = false;
        trace("goes");
        pilot().speed = leg.speed;
        // On foot a player walks right up to what they aim for.
        pilot().arriveRadius = leg.rig == Rig::Walker ? 0.6f : 2.f;
        pilot().setWaypoints(markers(points));
    }
    if (!drive(player, leg)) return false;
    if (handedOver() || ++target_ >= leg.points.size()) return true;
    driving_ = false;
    return false;
}

// Rounds of passes over the drawn field, each shifted by half a lane, until the bar is full.
// The field is where it was first seen (its work zone may stop being drawn once work starts).
bool LevelRun::workLeg(const Leg& leg) {
    GameObject* player = playerOn(leg.rig);
    if (barFull(leg) || handedOver()) {
        pilot().setEnabled(false);
        return true;
    }
    if (field_.empty) {
        const GameObject* field = object(leg.path);
        if (!player || !field || !drawn(*field)) {
            waitingFor(leg.path + " to show");
            return false;
        }
        if (!seen(*field)) {
            lookAround(*player, leg);
            if (looking_) waitingFor(leg.path + " to come into view", lookSince_);
            return false;
        }
        looking_ = false;
        field_ = drawnBounds(*field);
    }
    if (!driving_ || pilot().finished()) {
        if (!player) return false;
        const auto* car = player->getComponent<VehicleController>();
        const float turn = car ? 2.2f * car->turningRadius() : 0.f;
        const auto passes =
            passesOver(field_, leg.lane, turn, 0.5f * float(rounds_), leg.alongShort);
        ++rounds_;
        driving_ = true;
        trace("works");
        pilot().speed = leg.speed;
        pilot().arriveRadius = leg.rig == Rig::Walker ? 0.6f : 2.f;
        pilot().setWaypoints(markers(passes));
    }
    drive(player, leg);
    return false;
}

// Only the player's live controls move it; a cut scene in between pauses it.
bool LevelRun::drive(GameObject* player, const Leg& leg) {
    Autopilot& p = pilot();
    p.vehicle = player;
    p.setEnabled(player != nullptr);
    if (leg.kind == Leg::Kind::Work) return false;
    if (!p.finished() && !handedOver()) return false;
    p.setEnabled(false);
    return true;
}

}  // namespace fw::app
