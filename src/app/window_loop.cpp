/*
 * Runs the game's window on SDL, OpenGL and ImGui, with input, drawing and sound around the
 * engine's own frame. open() has to succeed before frame() is called, and the destructor undoes
 * whatever open() got done. In frame(), waiting SDL events become presses, shortcuts and input
 * values, then the engine advances and calls back to draw, and then come sound, an optional
 * picture and the swap. Pointers are offered to the screens on top first, and those are drawn
 * last. The state is kept in one Impl, which the GameWindow methods share.
 */
#include "app/window_loop.h"

#include "app/shortcuts.h"
#include "app/sound_quiet.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include "gl_api.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/window_input.h"
#include "app/window_touch_controls.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/ui_gl_renderer.h"
#include "platform/ui/ad_overlay.h"
#include "platform/ui/notice_overlay.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_painter.h"

namespace fw::app {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The system's fonts folders, as the XDG base directories name them.
std::vector<std::filesystem::path> fontCandidates() {
    // These two folders are the default the XDG specification gives for an unset or empty
    // XDG_DATA_DIRS.
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* env = std::getenv("XDG_DATA_DIRS"); env && *env) dirs = env;
    std::vector<std::filesystem::path> out;
    size_t start = 0;
    // "/a::/b" gives the folders under /a and /b: the empty entry between the colons has end equal
    // to start and is passed over. The last entry has no colon, so its end is the string's length,
    // and the next start lies one past that and stops the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start) {
            const std::filesystem::path d = std::filesystem::path(dirs.substr(start, end - start)) /
                                            "fonts" / "truetype" / "dejavu";
            // Bold comes before regular within a folder, and open() takes the first file that
            // exists, so this order is the preference.
            out.push_back(d / "DejaVuSans-Bold.ttf");
            out.push_back(d / "DejaVuSans.ttf");
        }
        start = end + 1;
    }
    return out;
}

}  // namespace

struct GameWindow::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    // Has to outlive the window, since the destructor still reaches through it to clear the
    // opener.
    Engine& engine;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    // These flags, with window and gl, record how far open() got. The destructor reads them to
    // undo just the steps that were done, so each is set as soon as its step succeeds.
    bool sdlVideo = false;
    bool imgui = false, imguiSdl = false, imguiGl = false;
    bool closed = false;
    GlRenderer renderer;
    UiGlRenderer uiRenderer;
    UiPainter painter;
    AdOverlay ads;
    NoticeOverlay notices;
    TouchDrivingControls touch;
    WindowInput input;
    AudioDevice audio;
    // Opened here and owned: closed when a pad is removed, or by the destructor.
    std::vector<SDL_GameController*> pads;
    // Stays null when no font file could be loaded; draw() then passes ImGui's current font
    // instead.
    ImFont* labelFont = nullptr;
    FrameTimes times;
    std::string captureError;
    std::vector<long> adPresses;  // pointers whose press the interstitial took
    bool drawing = true;

    void size(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }
    UiLayout layout() const {
        int w = 0, h = 0, ww = 0, wh = 0;
        size(w, h);
        SDL_GetWindowSize(window, &ww, &wh);
        // The third argument is drawing pixels per window unit: a 1280 wide window with a 2560
        // wide drawing gives 2. A window width of 0 gives 1 rather than a division by zero.
        return UiLayout(w, h, ww > 0 ? float(w) / float(ww) : 1.f);
    }
    // SDL reports the mouse in window units, while the UI is laid out in drawing pixels. With a
    // 1280 wide window and a 2560 wide drawing, x = 640 becomes 1280. The max keeps a zero-sized
    // window from dividing by zero.
    Vec2 toPixels(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        size(dw, dh);
        return {float(x) * float(dw) / float(std::max(ww, 1)),
                float(y) * float(dh) / float(std::max(wh, 1))};
    }

    // Offers the press to the error screen, then the ads, then the scene's UI and controls. That
    // is the reverse of the drawing order in draw(), so what lies on top gets the press first.
    void pointerDown(long id, Vec2 p) {
        const UiLayout l = layout();
        if (NoticeOverlay::Choice c; notices.pointerDown(p, engine.loadFailure(), l, c)) {
            adPresses.push_back(id);  // the press is the error screen's, up to its release
            leaveErrorScreen(c);
            return;
        }
        if (ads.pointerDown(p, l, engine.time().realTime())) {
            adPresses.push_back(id);
            return;
        }
        app::pointerDown(painter, touch, input, id, p, l);
    }
    // Quit asks the app to quit and, like any choice other than Menu, returns at the second test.
    // Menu clears the failure before it requests the load.
    void leaveErrorScreen(NoticeOverlay::Choice c) {
        if (c == NoticeOverlay::Choice::Quit) engine.app().quit();
        if (c != NoticeOverlay::Choice::Menu) return;
        engine.dismissLoadFailure();
        engine.requestLoad("MainMenu");
    }
    void pointerMove(long id, Vec2 p) { app::pointerMove(painter, touch, input, id, p, layout()); }
    void pointerUp(long id, Vec2 p) {
        // A release whose press was taken by the error screen or an ad stops here, so that the
        // controls beneath don't get a release for a press they never saw. The id is dropped,
        // because the same pointer may press again later.
        auto it = std::find(adPresses.begin(), adPresses.end(), id);
        if (it != adPresses.end()) {
            adPresses.erase(it);
            return;
        }
        app::pointerUp(painter, touch, input, id, p);
    }

    void controllerButton(const SDL_ControllerButtonEvent& e, bool down) {
        const auto button = SDL_GameControllerButton(e.button);
        // Both edges go to the input so that held buttons are tracked; the menu actions below run
        // on the press alone.
        input.controllerButton(button, down);
        if (!down) return;
        Scene* scene = engine.scene();
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A:
                // A closes an interstitial before it can reach the UI under it. When there is
                // nothing focused to press, it moves the focus instead, so that a pad player gets
                // a starting point.
                if (ads.interstitialShown())
                    ads.closeInterstitial();
                else if (!painter.pressFocused())
                    painter.moveFocus({0, 1});
                break;
            case SDL_CONTROLLER_BUTTON_B:
                pressButtonFor(scene, "back");
                break;
            case SDL_CONTROLLER_BUTTON_START:
                pressButtonFor(scene, "pause");
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                // Screen directions, with y growing downwards: up is -1 and down is +1.
                painter.moveFocus({0, -1});
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                painter.moveFocus({0, 1});
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                painter.moveFocus({-1, 0});
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                painter.moveFocus({1, 0});
                break;
            default:
                break;
        }
    }

    // A pad pulled out mid-level pauses the game, as its pause button does: the player has
    // lost their controls.
    void padRemoved(SDL_JoystickID which) {
        // Takes the joystick's instance id, which SDL keeps for as long as the device is
        // connected, unlike the device index used to open it. An id not in the list changes
        // nothing and doesn't pause.
        for (auto it = pads.begin(); it != pads.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == which) {
                SDL_GameControllerClose(*it);
                pads.erase(it);
                input.releaseAll();
                pressButtonFor(engine.scene(), "pause");
                // The erase has invalidated the iterator, so the loop must not go on.
                return;
            }
    }

    // The left button presses and drags as a finger does; the right one only turns the camera.
    void mouseButton(const SDL_MouseButtonEvent& e, bool down) {
        const Vec2 p = toPixels(e.x, e.y);
        if (e.button == SDL_BUTTON_LEFT && down) pointerDown(WindowInput::kMouseLeft, p);
        if (e.button == SDL_BUTTON_LEFT && !down) pointerUp(WindowInput::kMouseLeft, p);
        if (e.button == SDL_BUTTON_RIGHT && down) input.lookPress(WindowInput::kMouseRight, p);
        if (e.button == SDL_BUTTON_RIGHT && !down) input.lookRelease(WindowInput::kMouseRight);
    }

    // Empties SDL's queue, then writes the input values once, so several events within one frame
    // add up to a single state for the engine. frame() calls this before the engine's frame, which
    // therefore sees this frame's input.
    void pumpEvents(double dt) {
        painter.beginEvents(engine.scene());
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // ImGui's back end gets a look at the event but doesn't consume it; the game's own
            // handling follows in any case.
            if (imguiSdl) ImGui_ImplSDL2_ProcessEvent(&e);
            switch (e.type) {
                case SDL_QUIT:
                    closed = true;
                    break;
                case SDL_WINDOWEVENT:
                    // The releases of keys and pointers held now may go to another window, so they
                    // are let go here; otherwise the walker or the car could keep moving.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        input.releaseAll();
                        painter.cancelPointers();
                        touch.releaseAll();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const bool down = e.type == SDL_KEYDOWN;
                    input.key(e.key.keysym.scancode, down);
                    // Held state was updated above for releases and repeats too. The shortcuts
                    // below need a fresh press, or holding F11 would keep switching the window
                    // back and forth.
                    if (!down || e.key.repeat) break;
                    if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                        // The desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so
                        // this test recognises the mode set on the next line.
                        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
                        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    } else if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                        // An interstitial takes Escape first, so closing it doesn't also trigger
                        // the scene's own shortcut.
                        if (ads.interstitialShown())
                            ads.closeInterstitial();
                        else
                            pressShortcut(engine.scene(), "escape");
                    } else if (e.key.keysym.scancode == SDL_SCANCODE_RETURN) {
                        painter.pressFocused();
                    } else if (e.key.keysym.scancode == SDL_SCANCODE_H) {
                        pressShortcut(engine.scene(), "h");
                    }
                    break;
                }
                // Touches also arrive as mouse events; the finger events are the ones we use.
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID)
                        mouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID) {
                        const Vec2 p = toPixels(e.motion.x, e.motion.y);
                        // One motion event is reported under both mouse ids, because the left
                        // button's press and the right button's camera drag are tracked separately
                        // and may be held together.
                        pointerMove(WindowInput::kMouseLeft, p);
                        input.lookMove(WindowInput::kMouseRight, p, layout().scale());
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    int w = 0, h = 0;
                    size(w, h);
                    // SDL gives finger positions as fractions of the window, not in window units
                    // as for the mouse, so they are multiplied by the drawing's size: 0.5 across a
                    // 2560 wide drawing is 1280.
                    const Vec2 p(e.tfinger.x * float(w), e.tfinger.y * float(h));
                    const long id = long(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN) pointerDown(id, p);
                    if (e.type == SDL_FINGERMOTION) pointerMove(id, p);
                    if (e.type == SDL_FINGERUP) pointerUp(id, p);
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    // Here `which` is a device index, whereas in the removal event it is an
                    // instance id. A pad that can't be opened gives null and isn't listed.
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                        pads.push_back(c);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    padRemoved(e.cdevice.which);
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    input.controllerAxis(SDL_GameControllerAxis(e.caxis.axis), e.caxis.value);
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                    controllerButton(e.cbutton, true);
                    break;
                case SDL_CONTROLLERBUTTONUP:
                    controllerButton(e.cbutton, false);
                    break;
                default:
                    break;
            }
        }
        // The order matters: the driving controls are brought up to date, setOnScreen() reads them
        // together with the UI's sticks, and apply() writes the result to the engine's input.
        touch.update(engine.scene(), painter, layout());
        input.setOnScreen(touch, painter);
        input.apply(engine.input(), dt);
    }

    // Called from within the engine's frame. It does the CPU work first and leaves the GL
    // submission to the end, so the time stamps t0 to t3 can split the cost into prepare, ui and
    // gl.
    void draw() {
        const auto t0 = Clock::now();
        int w = 0, h = 0;
        size(w, h);
        Scene* scene = engine.scene();
        renderer.prepare(scene, w, h, engine.time().gameTime());
        const auto t1 = Clock::now();
        ImGui_ImplSDL2_NewFrame();
        // The UI is laid out in the drawing's pixels, whatever the window's own units.
        ImGui::GetIO().DisplaySize = ImVec2(float(w), float(h));
        ImGui::GetIO().DisplayFramebufferScale = ImVec2(1, 1);
        ImGui::NewFrame();
        const UiLayout l = layout();
        // Under the scene's UI, so that its panels dim the driving controls as the rest.
        touch.update(scene, painter, l);
        touch.draw(l, ImGui::GetBackgroundDrawList());
        painter.draw(scene, l, ImGui::GetBackgroundDrawList());
        // Ads and notices share the foreground list, above the scene's UI in the background list.
        // Notices are added last and so cover the ads.
        ads.update(engine.ads(), engine.time().realTime());
        ads.draw(engine.ads(), l, ImGui::GetForegroundDrawList(),
                 labelFont ? labelFont : ImGui::GetFont());
        notices.draw(engine.notices(), engine.loadFailure(), l, ImGui::GetForegroundDrawList(),
                     labelFont ? labelFont : ImGui::GetFont());
        ImGui::Render();
        const auto t2 = Clock::now();
        // The scene goes to GL before the UI, which is drawn over it.
        renderer.submit();
        uiRenderer.render(*ImGui::GetDrawData(), w, h);
        const auto t3 = Clock::now();
        times.prepare = seconds(t0, t1);
        times.ui = seconds(t1, t2);
        times.gl = seconds(t2, t3);
    }
};

GameWindow::GameWindow(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// Also cleans up after an open() that failed part way. impl_ is freed after this body, when the GL
// context is already gone, so the renderers are shut down explicitly.
GameWindow::~GameWindow() {
    Impl& I = *impl_;
    I.audio.close();
    if (I.gl) {
        // GL objects can only be deleted in a current context, so this comes before both
        // shutdowns, and the context itself is deleted later.
        SDL_GL_MakeCurrent(I.window, I.gl);
        if (I.imguiGl) I.uiRenderer.shutdown();
        I.renderer.shutdown();
    }
    // The back end keeps its data in the ImGui context, so it goes before the context does.
    if (I.imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (I.imgui) ImGui::DestroyContext();
    for (SDL_GameController* c : I.pads) SDL_GameControllerClose(c);
    if (I.gl) SDL_GL_DeleteContext(I.gl);
    if (I.window) SDL_DestroyWindow(I.window);
    if (I.sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    // The outside opener points into SDL, which is going away.
    I.engine.app().setOpener({});
}

// On failure this fills `error` and returns false without undoing earlier steps; the destructor
// does that. Missing fonts or sound lead to a warning only.
bool GameWindow::open(const WindowOptions& o, std::string& error) {
    Impl& I = *impl_;
    // Fingers come as finger events; the mouse must not pretend to be one.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return false;
    }
    I.sdlVideo = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl_api::kMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl_api::kMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl_api::kEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The drawing at the screen's own density (the browser's ratio is capped by its page).
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // -1 asks for 4 samples, 0 and 1 for none, and 8 for 8.
    const int wanted = o.msaa < 0 ? 4 : (o.msaa > 1 ? o.msaa : 0);
    // The second pass goes without multisampling when the first gave no usable context. SDL
    // applies these attributes when the window is created, so the window is destroyed and made
    // anew.
    for (int samples : {wanted, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        I.window = SDL_CreateWindow("Fieldwork", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(64, o.width), std::max(64, o.height), flags);
        if (I.window) I.gl = SDL_GL_CreateContext(I.window);
        // Multisampling on a software rasterizer costs more than half the frame rate.
        if (I.gl && samples && o.msaa < 0 && softwareRenderer()) {
            SDL_GL_DeleteContext(I.gl);
            I.gl = nullptr;
        }
        if (I.gl) break;
        if (I.window) SDL_DestroyWindow(I.window);
        I.window = nullptr;
    }
    if (!I.gl) {
        error = std::string("no OpenGL ") + (gl_api::kEs ? "ES " : "") +
                std::to_string(gl_api::kMajor) + "." + std::to_string(gl_api::kMinor) +
                " context: " + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(I.window, I.gl);
    // -1 asks for adaptive sync, where a late frame is swapped at once instead of waiting for the
    // next refresh. Not every driver offers it, so ordinary sync is the fallback.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!I.renderer.init(error)) return false;
    I.renderer.setShadowMapSize(o.shadowMapSize);
    // A picture taken at a moment, or a scripted run, is the same on every machine.
    I.renderer.setAdaptiveQuality(o.screenshot.empty() && o.stepScript.empty() && !o.fixedStep);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    I.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written into the working directory
    io.LogFilename = nullptr;
    std::vector<std::pair<ImFont*, float>> fonts;
    for (const auto& file : fontCandidates()) {
        if (!std::filesystem::exists(file)) continue;
        // One font file is loaded at three pixel sizes, each handed to the painter with its size.
        // The break below ends the search at the first file that exists, even if none of its sizes
        // loaded; the list is then empty and the built-in font steps in.
        for (float px : {24.f, 48.f, 96.f})
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(file.string().c_str(), px))
                fonts.emplace_back(f, px);
        break;
    }
    if (fonts.empty()) {
        io.Fonts->AddFontDefault();
        I.engine.warnings().warn(
            "window: no DejaVu font found; the UI uses ImGui's small built-in font");
    } else {
        I.labelFont = fonts.front().first;
    }
    I.painter.setFonts(fonts);
    // Holds Impl by reference. The painter and the driving controls that receive it are members of
    // the same Impl, as is the renderer it asks.
    auto textures = [&I](Texture t) { return I.renderer.texture(t); };
    I.painter.setTextures(textures);
    I.touch.setTextures(textures);
    I.ads.setHidden(o.noAds);
    I.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(I.window, I.gl);
    if (!I.imguiSdl) {
        error = "the UI back end did not start";
        return false;
    }
    I.imguiGl = I.uiRenderer.init(error);
    if (!I.imguiGl) return false;

    registerClipLengths();
    quietSoundLibrary();
    std::string audioError;
    // No sound device is not an error: open() still succeeds.
    if (!I.audio.open(audioError))
        I.engine.warnings().warn("sound: no audio device (" + audioError +
                                 "); the game runs silent");
    // SDL_OpenURL returns 0 on success, which becomes true here.
    I.engine.app().setOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    return true;
}

bool GameWindow::frame(double dt, const std::filesystem::path& capture) {
    Impl& I = *impl_;
    const auto t0 = Clock::now();
    I.pumpEvents(dt);
    // Checked right after the events, so a closed window runs no further engine frame.
    if (I.closed) return false;
    // This path returns before sound, capture and swap, so a `capture` path is ignored, and
    // lastTimes() keeps the values of the last drawn frame.
    if (!I.drawing) {
        // Laid out all the same, so the screen's controls are where a press finds them.
        I.engine.frame(dt, [&] { I.painter.draw(I.engine.scene(), I.layout(), nullptr); });
        return true;
    }
    // Cleared before the engine's frame, because draw() fills in prepare, ui and gl during it.
    I.times = {};
    double drawTime = 0;
    I.engine.frame(dt, [&] {
        const auto d0 = Clock::now();
        I.draw();
        drawTime = seconds(d0, Clock::now());
    });
    I.audio.sync(I.engine.scene());
    const auto t1 = Clock::now();
    // Drawing happens inside the engine's frame, so its time is taken off: 10 ms in all with 6 ms
    // of drawing leaves 4 ms. Event handling and the audio sync are counted in.
    I.times.update = seconds(t0, t1) - drawTime;
    I.captureError.clear();
    // Has to come before the swap, after which the back buffer's contents are undefined.
    if (!capture.empty()) this->capture(capture, I.captureError);
    // Flushing before the swap keeps Mesa from holding on to every frame's commands. Where the
    // frame times steer the quality, the frame is finished first: the swap's wait for the
    // display is not the frame's cost.
    if (I.renderer.adaptsToFrameTimes()) {
        glFinish();
        I.renderer.noteFrameTime(seconds(t0, Clock::now()));
    } else {
        glFlush();
    }
    SDL_GL_SwapWindow(I.window);
    // Counted from t1, so a capture and the flush or finish are part of it.
    I.times.swap = seconds(t1, Clock::now());
    return true;
}

bool GameWindow::capture(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0;
    impl_->size(w, h);
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 3);
    // GL pads each row to a multiple of 4 bytes by default. At 3 bytes a pixel, a 1001 wide row is
    // 3003 bytes and would take 3004, which fits neither the buffer's size nor the row length used
    // below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = size_t(w) * 3;
    // With 720 rows, output row 0 is read from row 719 and output row 719 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[size_t(h - 1 - y) * row], row, &flipped[size_t(y) * row]);
    if (!stbi_write_png(file.string().c_str(), w, h, 3, flipped.data(), int(row))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

void GameWindow::setDrawing(bool on) {
    impl_->drawing = on;
}

const std::string& GameWindow::captureError() const {
    return impl_->captureError;
}
bool GameWindow::closed() const {
    return impl_->closed;
}
const GameWindow::FrameTimes& GameWindow::lastTimes() const {
    return impl_->times;
}
const GlRenderer::Stats& GameWindow::renderStats() const {
    return impl_->renderer.stats();
}
UiLayout GameWindow::layout() const {
    return impl_->layout();
}
UiPainter& GameWindow::painter() {
    return impl_->painter;
}
const UiPainter& GameWindow::painter() const {
    return impl_->painter;
}
const TouchDrivingControls& GameWindow::drivingControls() const {
    return impl_->touch;
}
// Follows the same route as a real finger, including the error screen and ads. As in pumpEvents(),
// beginEvents() gives the painter the current scene before the pointer arrives.
void GameWindow::touch(long finger, Vec2 at, bool down) {
    impl_->painter.beginEvents(impl_->engine.scene());
    if (down)
        impl_->pointerDown(finger, at);
    else
        impl_->pointerUp(finger, at);
}
SDL_Window* GameWindow::window() const {
    return impl_->window;
}
bool GameWindow::hasSound() const {
    return impl_->audio.isOpen();
}

}  // namespace fw::app
