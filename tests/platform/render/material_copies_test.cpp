// A material is shared by every object that names it until a script changes one object's:
// then that renderer draws a copy of its own, and nothing else it shares with changes.
#include <gtest/gtest.h>

#include "platform/render/render_components.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

// Guide arrows made from one prefab, a sign with the same material, and two patches of soil.
constexpr const char* kScene = R"({
  "materials": {
    "arrow_strip": {"color": [1, 0.8, 0, 1], "texture": "arrows", "textureScale": [4, 1]},
    "soil": {"color": [0.5, 0.35, 0.2, 1], "texture": "soil"},
    "ploughed": {"color": [0.4, 0.3, 0.2, 1], "texture": "furrows"}
  },
  "prefabs": {
    "Arrow": {"name": "Arrow", "components": [
      {"type": "MeshRenderer", "mesh": "plane", "material": "arrow_strip"}]}
  },
  "objects": [
    {"prefab": "Arrow", "name": "Arrow1"},
    {"prefab": "Arrow", "name": "Arrow2"},
    {"name": "Sign", "components": [
      {"type": "MeshRenderer", "mesh": "box", "material": "arrow_strip"}]},
    {"name": "Land1", "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "soil"}]},
    {"name": "Land2", "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "soil"}]},
    {"name": "Bare", "components": [{"type": "MeshRenderer", "mesh": "box"}]}
  ]
})";

class MaterialCopies : public SceneFixture {
  protected:
    MaterialCopies() { loadText(kScene); }
    MeshRenderer& renderer(const char* path) { return component<MeshRenderer>(path); }
    const Material& shared(const char* name) { return *scene().findMaterial(name); }
};

TEST_F(MaterialCopies, AScriptsChangeStaysOnTheObjectItChanged) {
    Material* own = renderer("Arrow1").material();
    own->setTextureOffset("_MainTex", Vec2(-0.15f, 0.f));  // as the guide arrows scroll
    own->color = Vec4(1, 0, 0, 1);

    const Material& drawn = *renderer("Arrow1").drawnMaterial();
    EXPECT_EQ(&drawn, own);
    EXPECT_EQ(drawn.textureOffset("_MainTex"), Vec2(-0.15f, 0.f));
    // A copy of the shared look, not a blank one: only what the script set differs.
    EXPECT_EQ(drawn.texture, Texture::Arrows);
    EXPECT_EQ(drawn.textureScale, Vec2(4, 1));
    EXPECT_EQ(drawn.color, Vec4(1, 0, 0, 1));
    // The other copy of the prefab and the sign still draw the shared material, untouched.
    const Material& strip = shared("arrow_strip");
    for (const char* other : {"Arrow2", "Sign"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(renderer(other).drawnMaterial(), &strip);
    }
    EXPECT_EQ(strip.textureOffset("_MainTex"), Vec2(0.f));
    EXPECT_EQ(strip.color, Vec4(1, 0.8f, 0, 1));
}

TEST_F(MaterialCopies, EveryLaterChangeGoesToTheSameCopy) {
    renderer("Arrow1").material()->color = Vec4(1, 0, 0, 1);
    for (int frame = 1; frame <= 3; ++frame)
        renderer("Arrow1").material()->setTextureOffset("_MainTex", Vec2(-0.15f * frame, 0.f));
    const Material& drawn = *renderer("Arrow1").drawnMaterial();
    EXPECT_EQ(drawn.color, Vec4(1, 0, 0, 1));  // the first change is still there
    EXPECT_FLOAT_EQ(drawn.textureOffset("_MainTex").x, -0.45f);
    EXPECT_EQ(renderer("Arrow2").drawnMaterial(), &shared("arrow_strip"));
}

TEST_F(MaterialCopies, SwappingTheMaterialDrawsTheNewOneAndDropsTheCopy) {
    // A patch the tractor has ploughed: it had been tinted, then takes the ploughed material.
    renderer("Land1").material()->color = Vec4(0, 0, 0, 1);
    renderer("Land1").setMaterial(scene().findMaterial("ploughed"));
    EXPECT_EQ(renderer("Land1").drawnMaterial(), &shared("ploughed"));
    EXPECT_EQ(renderer("Land2").drawnMaterial(), &shared("soil"));
    // A later change copies the new material, not the old copy.
    EXPECT_EQ(renderer("Land1").material()->texture, Texture::Furrows);
    EXPECT_EQ(shared("ploughed").color, Vec4(0.4f, 0.3f, 0.2f, 1));
}

TEST_F(MaterialCopies, AnObjectWithoutAMaterialGetsAPlainOneOfItsOwn) {
    EXPECT_EQ(renderer("Bare").drawnMaterial(), nullptr);
    Material* own = renderer("Bare").material();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->color, Vec4(1.f));
    EXPECT_EQ(own->texture, Texture::None);
    EXPECT_EQ(renderer("Bare").drawnMaterial(), own);
    EXPECT_EQ(renderer("Sign").drawnMaterial(), &shared("arrow_strip"));
}

}  // namespace
}  // namespace fw::test
