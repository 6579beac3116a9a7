// The browser's loop: the page calls a frame on each of its animation frames; the game's objects
// stay where the caller made them, since the loop never returns to it.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/shortcuts.h"
#include "app/state_dump.h"
#include "app/window_loop.h"
#include "app/window_touch_controls.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ad_overlay.h"
#include "platform/ui/ui_layout.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw::app {

namespace {

struct Loop {
    Engine* engine = nullptr;
    GameWindow* window = nullptr;
    WindowOptions options;
    double last = 0;  // ms
    bool first = true;
    bool interrupted = false;  // the page is hidden or held upright
};

// Tells the page what it cannot see for itself: "first-frame", "ended".
EM_JS(void, tellPage, (const char* what), {
    if (Module.onGameEvent) Module.onGameEvent(UTF8ToString(what));
});

bool keepGoing(Loop& l) {
    Engine& e = *l.engine;
    if (l.window->closed() || e.app().quitRequested()) return false;
    if (l.options.frames && long(e.time().frameCount()) >= *l.options.frames) return false;
    return !(l.options.seconds && e.time().gameTime() + 1e-9 >= *l.options.seconds);
}

void step(void* arg) {
    Loop& l = *static_cast<Loop*>(arg);
    const double now = emscripten_get_now();
    const double dt = l.first ? 1.0 / 60.0 : std::clamp((now - l.last) / 1000.0, 0.0, 0.1);
    l.first = false;
    l.last = now;
    // No time passes for the game while the player cannot see it.
    if (l.interrupted) return;
    if (!keepGoing(l) || !l.window->frame(dt)) {
        emscripten_cancel_main_loop();
        std::puts("fieldwork: the game ended");
        tellPage("ended");
    }
}

Loop g_loop;

}  // namespace

// For the page's tests and demos, which drive the game from outside: the live state as the
// step scripts' dump gives it, and where an object is drawn, in pixels of a drawing `width` by
// `height` (the page scales them to the canvas).
extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldwork_state() {
    static std::string text;
    text = g_loop.engine ? dumpState(*g_loop.engine).dump() : "null";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldwork_rect(const char* path) {
    static std::string text;
    text = "null";
    Scene* scene = g_loop.engine ? g_loop.engine->scene() : nullptr;
    const GameObject* o = scene && path ? scene->find(path) : nullptr;
    if (!o) return text.c_str();
    const UiLayout layout = g_loop.window->layout();
    const ScreenRect r = layout.rectOf(*o);
    text = nlohmann::json{{"x0", r.x0},
                          {"y0", r.y0},
                          {"x1", r.x1},
                          {"y1", r.y1},
                          {"width", layout.windowWidth()},
                          {"height", layout.windowHeight()}}
               .dump();
    return text.c_str();
}

// Where the top advertising placeholder is drawn while it is shown, in the same pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldwork_ads() {
    static std::string text;
    text = "null";
    if (!g_loop.engine || !g_loop.engine->ads().topBannerShown()) return text.c_str();
    const UiLayout l = g_loop.window->layout();
    const ScreenRect r = AdOverlay::topBannerRect(l);
    text = nlohmann::json{{"x0", r.x0},
                          {"y0", r.y0},
                          {"x1", r.x1},
                          {"y1", r.y1},
                          {"width", l.windowWidth()},
                          {"height", l.windowHeight()}}
               .dump();
    return text.c_str();
}

// Where an object is in the world and which way it faces, for a player driven from outside that
// steers by what it sees: {x, y, z, fx, fz, live}, or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldwork_where(const char* path) {
    static std::string text;
    text = "null";
    Scene* scene = g_loop.engine ? g_loop.engine->scene() : nullptr;
    const GameObject* o = scene && path ? scene->find(path) : nullptr;
    if (!o) return text.c_str();
    const Vec3 p = o->position(), f = o->forward();
    text = nlohmann::json{{"x", p.x},  {"y", p.y},  {"z", p.z},
                          {"fx", f.x}, {"fz", f.z}, {"live", o->activeInHierarchy()}}
               .dump();
    return text.c_str();
}

// Where the on-screen driving controls are, whether they are up and in which scheme, the game
// time (s) and the driven vehicle's position and heading, in the same pixels as fieldwork_rect.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldwork_driving() {
    static std::string text;
    text = "null";
    Scene* scene = g_loop.engine ? g_loop.engine->scene() : nullptr;
    auto* vehicles = scene ? scene->findSystem<VehicleSystem>() : nullptr;
    if (!vehicles) return text.c_str();
    using T = TouchDrivingControls;
    const UiLayout l = g_loop.window->layout();
    auto circle = [](T::Circle c) {
        return nlohmann::json{{"x", c.centre.x}, {"y", c.centre.y}, {"r", c.radius}};
    };
    auto rect = [](ScreenRect r) {
        return nlohmann::json{{"x0", r.x0}, {"y0", r.y0}, {"x1", r.x1}, {"y1", r.y1}};
    };
    const T& touch = g_loop.window->drivingControls();
    nlohmann::json out = {{"width", l.windowWidth()},
                          {"height", l.windowHeight()},
                          {"shown", touch.visible()},
                          {"reversing", touch.reversing()},
                          {"scheme", touch.scheme()},
                          {"time", g_loop.engine->time().gameTime()},
                          {"left", circle(T::leftButton(l))},
                          {"right", circle(T::rightButton(l))},
                          {"throttle", rect(T::throttlePedal(l))},
                          {"brake", rect(T::brakePedal(l))}};
    if (VehicleController* v = vehicles->driven()) {
        const GameObject& o = v->object();
        const Vec3 p = o.position(), f = o.forward();
        out["vehicle"] = {{"x", p.x},
                          {"z", p.z},
                          {"heading", std::atan2(f.x, f.z)},
                          {"speed", v->forwardSpeed()}};
    }
    text = out.dump();
    return text.c_str();
}

// The page was hidden or turned upright (1), or is back (0). Going away pauses the game as its
// pause button does, unless a pause panel is already up; coming back leaves it paused.
extern "C" EMSCRIPTEN_KEEPALIVE void fieldwork_interrupt(int on) {
    Loop& l = g_loop;
    if (!l.engine) return;
    Scene* scene = l.engine->scene();
    if (on && !l.interrupted && !liveButtonFor(scene, "resume")) pressButtonFor(scene, "pause");
    l.interrupted = on != 0;
}

int runWindow(Engine& engine, const WindowOptions& o) {
    // Both live as long as the page.
    static GameWindow* window = new GameWindow(engine);
    Loop& loop = g_loop;
    std::string error;
    WindowOptions opts = o;
    // The browser hides which GPU it draws on, so a software one cannot be told, and phones are
    // short of fill rate: no multisampling unless the page asks (?msaa=4, ?shadow=1024).
    opts.msaa = 0;
    if (const char* e = std::getenv("FIELDWORK_MSAA")) opts.msaa = std::atoi(e);
    if (const char* e = std::getenv("FIELDWORK_SHADOW_MAP")) opts.shadowMapSize = std::atoi(e);
    if (!window->open(opts, error)) {
        std::fprintf(stderr, "fieldwork: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    loop.engine = &engine;
    loop.window = window;
    loop.options = o;
    // Draw the first frame now, so the page shows the game as soon as it has loaded.
    step(&loop);
    std::puts("fieldwork: first frame drawn");
    tellPage("first-frame");
    emscripten_set_main_loop_arg(step, &loop, 0, 1);
    return 0;
}

}  // namespace fw::app
