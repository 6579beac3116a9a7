// The recorder. Assumes that the engine's frame is the only place the game itself acts, so
// whatever changes between the end of one frame and the start of the next came from outside:
// a device through the input service, a press on the screen, a level opened by the command
// line or the built-in player, or that player's hand, or the error screen left for the main
// menu. The input service, buttons and sliders tell it of each change; scene loads, the error
// screen and the hand are compared at each frame's start.
#include <cstdio>
#include <map>
#include <memory>

#include "app/replay.h"
#include "app/replay_text.h"
#include "front/MenuController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/autopilot.h"

namespace fw::app {

struct ReplayRecorder::Impl {
    Engine& engine;
    std::filesystem::path assets;
    std::filesystem::path file;
    std::FILE* out = nullptr;
    bool inFrame = false;
    long long frames = 0;
    long long pendingFrames = 0;
    double pendingSeconds = 0;
    std::weak_ptr<Scene> scene;
    // The error screen as the last frame ended, and the scene loads asked for by then.
    bool errorScreen = false;
    size_t requests = 0;
    // The built-in player's hand in the current scene, as last written.
    GameObject* hand = nullptr;
    size_t markersSeen = 0;
    std::map<const GameObject*, Vec3> places;
    std::string pilotLine;

    Impl(Engine& e, std::filesystem::path a) : engine(e), assets(std::move(a)) {}

    // Each item goes to the file as it happens: a run that crashes keeps what led up to it.
    void line(const std::string& text) {
        flushFrames();
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
    }
    void flushFrames() {
        if (pendingFrames == 0) return;
        std::fprintf(out, "frames %lld %s\n", pendingFrames, exactText(pendingSeconds).c_str());
        pendingFrames = 0;
    }

    bool sameScene() const {
        const std::shared_ptr<Scene> now = engine.sceneRef();
        return !scene.owner_before(now) && !now.owner_before(scene);
    }

    // A scene that is not the one the last frame ended in was opened from outside.
    void noteLoad() {
        if (sameScene()) return;
        scene = engine.sceneRef();
        forgetHand();
        Scene* s = engine.scene();
        if (!s) return;
        line("load " + std::to_string(engine.buildList().indexOf(s->name())) + " " +
             std::to_string(MenuController::levelNo) + " " + std::to_string(chosenVehicle()));
    }
    // The error screen gone between frames with the main menu asked for: its "Main menu".
    void noteErrorScreen() {
        if (!errorScreen || !engine.loadFailure().empty()) return;
        errorScreen = false;
        const auto& asked = engine.loadRequests();
        if (asked.size() > requests && asked.back() == kErrorScreenMenu) line("menu");
        requests = asked.size();
    }
    void noteOutside() {
        noteErrorScreen();
        noteLoad();
    }
    void forgetHand() {
        hand = nullptr;
        markersSeen = 0;
        places.clear();
        pilotLine.clear();
    }

    void notePlace(const GameObject& o, bool fresh) {
        const Vec3 p = o.position();
        auto it = places.find(&o);
        if (!fresh && it != places.end() && it->second == p) return;
        places[&o] = p;
        line(std::string(fresh ? "object " : "place ") + escaped(o.path()) + " " + exactText(p.x) +
             " " + exactText(p.y) + " " + exactText(p.z));
    }

    void noteHand() {
        Scene* s = engine.scene();
        if (!s) return;
        if (!hand) {
            hand = s->find(kHandName);
            if (!hand) return;
            line("hand");
        }
        const auto& markers = hand->children();
        for (size_t i = 0; i < markers.size(); ++i) notePlace(*markers[i], i >= markersSeen);
        markersSeen = markers.size();
        const Autopilot* p = hand->getComponent<Autopilot>();
        if (!p) return;
        std::string l = "pilot " + std::string(p->enabled() ? "1" : "0") + " " +
                        exactText(p->speed) + " " + exactText(p->arriveRadius) + " " +
                        std::to_string(p->routesGiven()) + " " +
                        (p->vehicle ? escaped(p->vehicle->path()) : std::string("-"));
        for (const GameObject* w : p->waypoints) l += " " + (w ? escaped(w->path()) : "-");
        if (l == pilotLine) return;
        pilotLine = l;
        line(l);
    }

    void frameBegins(double seconds) {
        noteOutside();
        noteHand();
        inFrame = true;
        ++frames;
        if (pendingFrames > 0 && pendingSeconds != seconds) flushFrames();
        pendingSeconds = seconds;
        ++pendingFrames;
    }
    void frameEnds() {
        inFrame = false;
        errorScreen = !engine.loadFailure().empty();
        requests = engine.loadRequests().size();
        // The game's own loads are not the recording's: they happen again on replay.
        if (sameScene()) return;
        forgetHand();
        scene = engine.sceneRef();
    }

    void inputChanged(const Input::Change& c) {
        if (inFrame) return;
        noteOutside();
        switch (c.kind) {
            case Input::Change::Kind::Axis:
                line("axis " + escaped(c.name) + " " + exactText(c.value));
                break;
            case Input::Change::Kind::Button:
                line("button " + escaped(c.name) + (c.value > 0 ? " 1" : " 0"));
                break;
            case Input::Change::Kind::Tap:
                line("tap " + escaped(c.name));
                break;
            case Input::Change::Kind::Clear:
                line("clear");
                break;
        }
    }
};

ReplayRecorder::ReplayRecorder(Engine& engine, const std::filesystem::path& assets)
    : impl_(std::make_unique<Impl>(engine, assets)) {}

ReplayRecorder::~ReplayRecorder() {
    Impl& I = *impl_;
    if (!I.out) return;
    I.engine.setFrameWatch({}, {});
    I.engine.input().setWatch({});
    Button::clickWatch = {};
    Slider::valueWatch = {};
    I.line("end " + std::to_string(I.frames));
    // A full disk would leave a replay that stops short: the player should know.
    const bool failed = std::ferror(I.out) != 0;
    if (std::fclose(I.out) != 0 || failed)
        std::fprintf(stderr, "fieldwork: the replay %s could not be written whole\n",
                     I.file.c_str());
}

bool ReplayRecorder::open(const std::filesystem::path& file, const std::string& options,
                          std::string& error) {
    Impl& I = *impl_;
    I.file = file;
    I.out = std::fopen(file.string().c_str(), "w");
    if (!I.out) {
        error = "cannot write the replay " + file.string();
        return false;
    }
    I.line(std::string(kReplayHeader) + " " + std::to_string(kReplayVersion));
    I.line("build " + buildIdentity());
    I.line("assets " + assetsIdentity(I.assets));
    I.line("options " + options);
    for (const auto& e : I.engine.store().entries()) {
        if (const auto* i = std::get_if<int32_t>(&e.value))
            I.line("store int " + escaped(e.key) + " " + std::to_string(*i));
        else
            I.line("store float " + escaped(e.key) + " " + exactText(std::get<float>(e.value)));
    }
    I.engine.setFrameWatch([&I](double s) { I.frameBegins(s); }, [&I] { I.frameEnds(); });
    I.engine.input().setWatch([&I](const Input::Change& c) { I.inputChanged(c); });
    Button::clickWatch = [&I](Button& b) {
        if (I.inFrame) return;
        I.noteOutside();
        I.line("click " + escaped(b.object().path()));
    };
    Slider::valueWatch = [&I](Slider& s) {
        if (I.inFrame) return;
        I.noteOutside();
        I.line("slide " + escaped(s.object().path()) + " " + exactText(s.value()));
    };
    return true;
}

}  // namespace fw::app
