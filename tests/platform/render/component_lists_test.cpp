#include <gtest/gtest.h>

#include "platform/render/component_lists.h"
#include "platform/render/render_components.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

using Lists = ComponentLists<Camera, Light>;

class ComponentListsTest : public SceneFixture {};

TEST_F(ComponentListsTest, ComponentsAddedAfterALookAreFoundInSceneOrder) {
    Scene& s = newScene();
    auto& first = s.createObject("Main").addComponent<Camera>();
    s.createObject("Sun").addComponent<Light>();
    Lists lists;
    lists.update(s);
    ASSERT_EQ(lists.of<Camera>().size(), 1u);
    // A camera added to an object made earlier, then a new object with one.
    auto& second = s.createObject("Mirror").addComponent<Camera>();
    auto& onSun = s.find("Sun")->addComponent<Camera>();
    lists.update(s);
    const std::vector<Camera*> want = {&first, &onSun, &second};
    EXPECT_EQ(lists.of<Camera>(), want);
    EXPECT_EQ(lists.of<Light>().size(), 1u);
}

// Another level: a new scene as many objects and components, perhaps where the old one was in
// memory.
TEST_F(ComponentListsTest, AnotherSceneOfTheSameShapeIsLookedAtAfresh) {
    Lists lists;
    {
        Scene& s = newScene("one");
        s.createObject("Main").addComponent<Camera>();
        lists.update(s);
    }
    Scene& again = newScene("two");
    auto& sun = again.createObject("Sun").addComponent<Light>();
    lists.update(again);
    EXPECT_TRUE(lists.of<Camera>().empty());
    ASSERT_EQ(lists.of<Light>().size(), 1u);
    EXPECT_EQ(lists.of<Light>().front(), &sun);
}

}  // namespace
}  // namespace fw::test
