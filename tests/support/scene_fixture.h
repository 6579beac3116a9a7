#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"

namespace fw::test {

/// A small world built in three lines and stepped frame by frame at the headless frame time:
///
///   auto& scene = newScene();  auto& o = scene.createObject("A");  o.addComponent<X>();
///   begin();  runFor(1.0);
class SceneFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    SceneFixture();
    ~SceneFixture() override;

    /// A new empty scene to build in code; begin() makes it the current one.
    Scene& newScene(const std::string& name = "test", int buildIndex = 0);
    void begin();
    /// Builds and begins a scene from JSON text; fails the test on load errors.
    Scene& loadText(const std::string& json, const std::string& name = "test", int buildIndex = 0);

    void step(int frames = 1);
    /// Steps whole frames until `seconds` of game time have passed (rounded to the frame).
    void runFor(double seconds);
    int framesFor(double seconds) const;
    /// Steps frame by frame until `cond` holds after a frame: the number of frames stepped, or
    /// -1 when it did not within `maxFrames`.
    int stepUntil(const std::function<bool()>& cond, int maxFrames = 600);

    /// The scene being built, or once begun the current one.
    Scene& scene() const { return building_ ? *building_ : *engine.scene(); }
    GameObject& object(const std::string& path) const;
    template <class T>
    T& component(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }

    // What the player sees and does, by object path.
    bool live(const std::string& path) const { return object(path).activeInHierarchy(); }
    /// On screen for the player: painted and not hidden by a panel or overlay (UiView).
    bool drawn(const std::string& path) const;
    /// Both on screen's paint list, `over` painted after `under`.
    bool paintedOver(const std::string& over, const std::string& under) const;
    /// A player's press: false when the button is not usable.
    bool press(const std::string& path) { return component<Button>(path).click(); }
    const std::string& text(const std::string& path) const { return component<Text>(path).text; }
    /// True when some load request so far asked for `request` ("2", "MainMenu").
    bool requested(const std::string& request) const;

    std::unique_ptr<Engine> enginePtr;
    Engine& engine;

  private:
    std::shared_ptr<Scene> building_;
};

}  // namespace fw::test
