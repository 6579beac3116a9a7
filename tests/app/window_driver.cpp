// Runs the game window the way the game does, plus what a test needs: a press injected at a
// button's place on screen and a state dump at the end.
//   window_driver --assets DIR --data-dir DIR [--screenshot FILE --at S] [--script FILE]
//                 [--tap OPERATION SECONDS] [--dump FILE] [--seconds S] [--no-ads] [--size W H]
//                 [--scene BUILD-INDEX] [--level N] [--shadow-map TEXELS] [--pace TIMES]
//                 [--show OBJECT-PATH]... [--hide OBJECT-PATH]...
//                 [--camera EYE-X EYE-Y EYE-Z AT-X AT-Y AT-Z] [--hold AXIS VALUE]
// --pace keeps the game from running more than TIMES faster than the clock on the wall, so a
// test that plays along as a person would reacts within the same game time on any machine.
// --show keeps an object switched on (a goal as a level's later job leaves it), --hide one
// switched off (a part of it that would start a scene of its own); --camera draws
// from a camera of its own at EYE looking at AT, over every camera of the scene; --hold keeps an
// input axis at a value, as a player holding a key down does.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_classes.h"
#include "app/state_dump.h"
#include "app/window_loop.h"
#include "front/MenuController.h"
#include "front/register_front.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"

namespace {

struct Tap {
    std::string op;
    double at = 0;
    int stage = 0;  // 0 waiting, 1 pressed, 2 released
};

// The live button whose click calls `op`, as a player would find it on screen.
fw::GameObject* buttonFor(fw::Engine& engine, const std::string& op) {
    if (!engine.scene()) return nullptr;
    for (const auto& o : engine.scene()->objects()) {
        auto* b = o->getComponent<fw::Button>();
        if (b && b->isLive() && b->onClick.valid() && b->onClick.op->name == op) return o.get();
    }
    return nullptr;
}

// The driver's own camera, made once in the scene it is asked for in.
void viewFrom(fw::Engine& engine, const fw::Vec3& eye, const fw::Vec3& at) {
    fw::Scene* scene = engine.scene();
    if (!scene || scene->find("DriverCamera")) return;
    fw::GameObject& o = scene->createObject("DriverCamera");
    o.addComponent<fw::Camera>().priority = 1 << 20;
    o.setPosition(eye);
    o.setRotation(glm::quatLookAtLH(glm::normalize(at - eye), fw::Vec3(0, 1, 0)));
}

void pushMouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(x);
    e.button.y = int(y);
    SDL_PushEvent(&e);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    std::filesystem::path assets, dataDir, dump;
    fw::app::WindowOptions wo;
    Tap tap;
    int firstScene = 0;
    int level = 0;    // a level opened straight away with tractor 0, as --level does
    double pace = 0;  // 0: as fast as frames go
    std::vector<std::string> shown, hidden;
    std::vector<fw::Vec3> camera;  // eye and target
    std::vector<std::pair<std::string, float>> held;
    for (size_t i = 0; i < a.size(); ++i) {
        auto next = [&] { return i + 1 < a.size() ? a[++i] : std::string(); };
        if (a[i] == "--assets")
            assets = next();
        else if (a[i] == "--data-dir")
            dataDir = next();
        else if (a[i] == "--screenshot")
            wo.screenshot = next();
        else if (a[i] == "--at")
            wo.screenshotAt = std::atof(next().c_str());
        else if (a[i] == "--script")
            wo.stepScript = next();
        else if (a[i] == "--seconds")
            wo.seconds = std::atof(next().c_str());
        else if (a[i] == "--dump")
            dump = next();
        else if (a[i] == "--no-ads")
            wo.noAds = true;
        else if (a[i] == "--scene")
            firstScene = std::atoi(next().c_str());
        else if (a[i] == "--shadow-map")
            wo.shadowMapSize = std::atoi(next().c_str());
        else if (a[i] == "--level")
            level = std::atoi(next().c_str());
        else if (a[i] == "--size") {
            wo.width = std::atoi(next().c_str());
            wo.height = std::atoi(next().c_str());
        } else if (a[i] == "--pace") {
            pace = std::atof(next().c_str());
        } else if (a[i] == "--show") {
            shown.push_back(next());
        } else if (a[i] == "--hide") {
            hidden.push_back(next());
        } else if (a[i] == "--camera") {
            for (int k = 0; k < 2; ++k) {
                fw::Vec3 p;
                for (int c = 0; c < 3; ++c) p[c] = float(std::atof(next().c_str()));
                camera.push_back(p);
            }
        } else if (a[i] == "--hold") {
            const std::string axis = next();
            held.emplace_back(axis, float(std::atof(next().c_str())));
        } else if (a[i] == "--tap") {
            tap.op = next();
            tap.at = std::atof(next().c_str());
        } else {
            std::fprintf(stderr, "window_driver: unknown argument %s\n", a[i].c_str());
            return 2;
        }
    }
    fw::app::registerGameClasses();
    registerFrontScripts();
    int code = 0;
    {
        fw::EngineOptions eo;
        eo.dataDir = dataDir;
        fw::Engine engine(eo);
        std::string error;
        engine.setBuildList(fw::BuildList::load(assets / "scenes" / "build_list.json", error));
        if (level > 0) {
            MenuController::levelNo = level;
            setVehicleWithoutShowroom(0);
            firstScene = 2;
        }
        if (!error.empty() || !engine.loadSceneNow(firstScene)) {
            std::fprintf(stderr, "window_driver: %s%s\n", error.c_str(),
                         engine.lastLoadError().c_str());
            return 1;
        }
        if (pace > 0) {
            const auto start = std::chrono::steady_clock::now();
            wo.beforeFrame = [start, pace](fw::Engine& e) {
                const auto due = start + std::chrono::duration<double>(e.time().gameTime() / pace);
                std::this_thread::sleep_until(due);
            };
        }
        if (!shown.empty() || !hidden.empty() || camera.size() == 2 || !held.empty()) {
            wo.beforeFrame = [&, pacer = wo.beforeFrame](fw::Engine& e) {
                if (pacer) pacer(e);
                for (const auto& [axis, value] : held) e.input().setAxis(axis, value);
                for (const auto* paths : {&hidden, &shown})
                    for (const std::string& path : *paths)
                        if (fw::GameObject* o = e.scene() ? e.scene()->find(path) : nullptr)
                            o->setActive(paths == &shown);
                if (camera.size() == 2) viewFrom(e, camera[0], camera[1]);
            };
        }
        if (!tap.op.empty()) {
            wo.fixedStep = true;
            wo.beforeFrame = [&, pacer = wo.beforeFrame](fw::Engine& e) {
                if (pacer) pacer(e);
                if (tap.stage == 2 || e.time().gameTime() + 1e-9 < tap.at) return;
                fw::GameObject* o = buttonFor(e, tap.op);
                if (!o) return;
                // The same placement the window draws with, at the window's own size.
                SDL_Window* w = SDL_GL_GetCurrentWindow();
                int dw = wo.width, dh = wo.height;
                if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
                const fw::Vec2 c = fw::UiLayout(dw, dh).rectOf(*o).centre();
                pushMouse(tap.stage == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, c.x, c.y);
                std::printf("tap %s at %.1f %.1f (%s)\n", tap.op.c_str(), c.x, c.y,
                            tap.stage == 0 ? "down" : "up");
                ++tap.stage;
            };
        }
        code = fw::app::runWindow(engine, wo);
        if (!dump.empty()) {
            std::ofstream out(dump);
            out << fw::app::dumpState(engine).dump(2) << "\n";
        }
        fw::RegistrationBase::resetAll();
    }
    return code;
}
