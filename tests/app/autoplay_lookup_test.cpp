/*
 * Checks that a SceneLookup kept across changes gives the answers the current scene would give.
 * One lookup serves the whole test while objects are added, switched off and on, and the scene is
 * replaced, so any stale remembered answer shows.
 */
#include "app/autoplay_lookup.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

class Lookup : public SceneFixture {};

// Remembered answers stay the scene's own: objects made after a look, objects switched off
// and on, and another scene.
TEST_F(Lookup, AnswersAsTheSceneDoesAfterItChanges) {
    auto& s = newScene();
    GameObject& panel = s.createObject("Canvas");
    GameObject& first = s.createObject("Fillbar", &panel);
    begin();
    app::SceneLookup lookup(engine);
    EXPECT_EQ(lookup.find("Canvas/Fillbar"), &first);
    // Asking before the object exists matters: a remembered miss would make the same question fail
    // once Later is created.
    EXPECT_EQ(lookup.find("Canvas/Later"), nullptr);
    EXPECT_EQ(lookup.findLiveNamed("Fillbar"), &first);

    GameObject& later = scene().createObject("Later", &panel);
    GameObject& second = scene().createObject("Fillbar");
    EXPECT_EQ(lookup.find("Canvas/Later"), &later);
    first.setActive(false);
    // With the first Fillbar off, the live one of the same name outside the canvas must be found.
    EXPECT_EQ(lookup.findLiveNamed("Fillbar"), &second);
    second.setActive(false);
    EXPECT_EQ(lookup.findLiveNamed("Fillbar"), nullptr);
    first.setActive(true);
    EXPECT_EQ(lookup.findLiveNamed("Fillbar"), &first);

    auto& next = newScene("next");
    GameObject& other = next.createObject("Canvas");
    begin();
    EXPECT_EQ(lookup.find("Canvas"), &other);
    EXPECT_EQ(lookup.find("Canvas/Fillbar"), nullptr);
    EXPECT_EQ(lookup.findLiveNamed("Fillbar"), nullptr);
}

}  // namespace
}  // namespace fw::test
