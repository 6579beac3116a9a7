// Sizes, scales, masses and radii in scene data must be above zero: a zero scale would divide by
// zero in the world pose, a zero mass would make a moving body static, a zero radius no wheel.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/vehicle_components.h"

namespace fw {
namespace {

// A cart with a wheel child; `cart` and `wheel` are extra keys of each.
std::string cartScene(const std::string& cart, const std::string& wheel = "") {
    // `cart` and `wheel` are pasted in just ahead of another key, so each must end in a comma
    // unless it is empty: `"scale": [1, 0, 1], ` fits, and without its last comma the text would
    // not be JSON. The wheel is a child of the cart, which is why its faults are expected under
    // the path Cart/Wheel.
    return R"({"objects": [{"name": "Cart", )" + cart + R"("children": [{"name": "Wheel", )" +
           wheel + R"("position": [1, 0, 0]}]}]})";
}

std::string cartWith(const std::string& type, const std::string& field) {
    // Wraps one field in one component: Rigidbody with `"mass": 0` becomes `"components":
    // [{"type": "Rigidbody", "mass": 0}], `, closing with the comma that cartScene needs. `field`
    // is raw JSON, key and quotes included, and brings no comma of its own.
    return cartScene(R"("components": [{"type": ")" + type + "\", " + field + "}], ");
}

// Loads one small scene per case and compares the whole error text. A faulty case holds a single
// bad value, so exactly one error is due. The first case uses small positive values, such as a
// size of 0.01, to show that the limit is zero itself and not some least size.
TEST(SceneValues, ZeroOrNegativeSizesAreLoadErrorsNamingFileObjectAndField) {
    registerVehicleComponents();
    registerUiComponents();
    registerCoreComponents();
    Engine engine(EngineOptions{{}, false, false});
    struct Case {
        const char* what;
        std::string json;
        std::string fault;  // empty: loads
    };
    // `fault` holds the message up to its reason: file, object path, then Component.field, or just
    // the field for the object's own scale. The keyed case goes deeper: [1, 1, 0, 1] is a time and
    // three scales, with y zero, and as the second key it is reported as scale[1]. The first key
    // also starts with 0, but that is its time and raises no error.
    const Case cases[] = {
        {"all positive",
         cartScene(R"("scale": [1, 2, 0.5], "components": [{"type": "Rigidbody", "mass": 0.1},
                      {"type": "BoxCollider", "size": [1, 0.01, 1]},
                      {"type": "VehicleController", "wheelRadius": 0.4}], )",
                   R"("scale": [0.2, 0.2, 0.2], )"),
         ""},
        {"zero scale", cartScene(R"("scale": [1, 0, 1], )"), "farm.json: Cart: scale: "},
        {"negative scale", cartScene(R"("scale": [-1, 1, 1], )"), "farm.json: Cart: scale: "},
        {"child's zero scale", cartScene("", R"("scale": [0, 0, 0], )"),
         "farm.json: Cart/Wheel: scale: "},
        {"zero mass", cartWith("Rigidbody", R"("mass": 0)"), "farm.json: Cart: Rigidbody.mass: "},
        {"negative mass", cartWith("Rigidbody", R"("mass": -70)"),
         "farm.json: Cart: Rigidbody.mass: "},
        {"flat box", cartWith("BoxCollider", R"("size": [2, 0, 2])"),
         "farm.json: Cart: BoxCollider.size: "},
        {"zero sphere", cartWith("SphereCollider", R"("radius": 0)"),
         "farm.json: Cart: SphereCollider.radius: "},
        {"negative capsule", cartWith("CapsuleCollider", R"("radius": -0.3)"),
         "farm.json: Cart: CapsuleCollider.radius: "},
        {"zero capsule height", cartWith("CapsuleCollider", R"("height": 0)"),
         "farm.json: Cart: CapsuleCollider.height: "},
        {"zero wheel", cartWith("VehicleController", R"("wheelRadius": 0)"),
         "farm.json: Cart: VehicleController.wheelRadius: "},
        {"negative rear wheel", cartWith("VehicleController", R"("rearWheelRadius": -0.5)"),
         "farm.json: Cart: VehicleController.rearWheelRadius: "},
        {"zero particle size", cartWith("ParticleSystem", R"("size": 0)"),
         "farm.json: Cart: ParticleSystem.size: "},
        {"zero-width rect", cartWith("UiRect", R"("size": [0, 40])"),
         "farm.json: Cart: UiRect.size: "},
        {"zero font", cartWith("Text", R"("fontSize": 0)"), "farm.json: Cart: Text.fontSize: "},
        {"keyed zero scale",
         cartWith("Animator", R"("states": {"Pop": {"length": 1, "tracks": [{"target": "Wheel",
                      "scale": [[0, 1, 1, 1], [1, 1, 0, 1]]}]}})"),
         "farm.json: Cart: Animator.states.Pop.tracks[0].scale[1]: "},
    };
    // The cases share one engine and are loaded into it one after another; the errors looked at
    // are those in each load's own result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneLoadResult r = loadSceneText(engine, c.json, "farm.json", "farm", 2);
        // A scene that loads has no first error to compare, so the case ends here.
        if (c.fault.empty()) {
            EXPECT_TRUE(r.ok()) << r.message();
            continue;
        }
        // ASSERT and not EXPECT, because errors[0] is read next and must exist. A failure here
        // ends the whole test, so the cases after it do not run.
        ASSERT_EQ(r.errors.size(), 1u) << r.message();
        EXPECT_EQ(r.errors[0], c.fault + "must be greater than zero");
    }
}

// A misspelt fill, alignment, mesh or clip used to load and draw as the default; now it is a load
// error that lists what the field takes.
TEST(SceneValues, UnknownNamesAreLoadErrorsListingTheAllowedOnes) {
    // Same method as the test above, for fields that take a name from a fixed list instead of a
    // number.
    registerRenderComponents();
    registerUiComponents();
    registerAudioComponents();
    Engine engine(EngineOptions{{}, false, false});
    struct Case {
        const char* what;
        std::string json;
        std::string fault;  // empty: loads
    };
    // The expected messages are compared to the letter, so the names here must stand in the order
    // in which the loader lists them. A name added to the loader's list, dropped from it or moved
    // must be changed here as well.
    const std::string fills = "none, horizontal, vertical, radial";
    std::string meshes = "box, cube, cylinder, sphere, plane, quad, cone, capsule, cloth, crop";
    // Then the countryside's, and each of the four tractors' own parts.
    meshes += ", hills, bush, pine, oak, fence, hedge, tuft, flowers";
    // Seven names for each tractor, the bare one first: tractor1, tractor1_hood and so on to
    // tractor1_rear, then tractor2. The number has to be the outer loop, or the names would come
    // out grouped by part and the text would differ.
    for (const char* k : {"1", "2", "3", "4"})
        for (const char* part : {"", "_hood", "_glass", "_roof", "_exhaust", "_front", "_rear"})
            meshes += std::string(", tractor") + k + part;
    // Then the four people's parts, the seated driver, the sheep's parts and the buildings.
    for (const char* look : {"farmer", "seller", "flagman", "girl"})
        for (const char* part : {"torso", "head", "arm", "thigh", "shin"})
            meshes += std::string(", person_") + look + "_" + part;
    // The driver is a single mesh and has no parts, so it stands here and not in the loop above.
    meshes +=
        ", person_driver, sheep_body, sheep_head, sheep_leg, barn_walls, store_walls, "
        "barn_roof, house_walls, house_roof, pumphouse, fuel_pump";
    // Then the harvester's, the trolley's and its loads', and the bike's.
    meshes +=
        ", harvester, harvester_glass, harvester_tank, harvester_cutter, harvester_reel, "
        "harvester_bats, harvester_pipe, harvester_wheel, trolley, trolley_drawbar, trolley_wheel, "
        "sack, log, grain_heap, bike, bike_bars, bike_wheel, rider_torso, rider_head, "
        "rider_upper_arm, rider_forearm, rider_thigh, rider_shin";
    // Names must match exactly. "Radial" in capitals is refused although "radial" is known, and an
    // empty name is refused too instead of standing for the default. The message quotes the name
    // as it was written, so the empty one shows as a pair of quotes. The last case puts the fault
    // on the child, to show that the path reaches below the top object.
    const Case cases[] = {
        {"known names", cartScene(R"("components": [{"type": "Image", "fill": "radial"},
                      {"type": "Text", "align": "right"},
                      {"type": "MeshRenderer", "mesh": "capsule"},
                      {"type": "AudioSource", "clip": "horn_b"}], )"),
         ""},
        {"misspelt fill", cartWith("Image", R"("fill": "horizonal")"),
         "farm.json: Cart: Image.fill: \"horizonal\" is not one of: " + fills},
        {"fill in capitals", cartWith("Image", R"("fill": "Radial")"),
         "farm.json: Cart: Image.fill: \"Radial\" is not one of: " + fills},
        {"empty fill", cartWith("Image", R"("fill": "")"),
         "farm.json: Cart: Image.fill: \"\" is not one of: " + fills},
        {"misspelt alignment", cartWith("Text", R"("align": "lfet")"),
         "farm.json: Cart: Text.align: \"lfet\" is not one of: left, center, right"},
        {"british alignment", cartWith("Text", R"("align": "centre")"),
         "farm.json: Cart: Text.align: \"centre\" is not one of: left, center, right"},
        {"misspelt mesh", cartWith("MeshRenderer", R"("mesh": "plnae")"),
         "farm.json: Cart: MeshRenderer.mesh: \"plnae\" is not one of: " + meshes},
        {"misspelt clip", cartWith("AudioSource", R"("clip": "hron_a")"),
         "farm.json: Cart: AudioSource.clip: \"hron_a\" is not one of: menu_music, music_a, "
         "music_b, click, horn_a, horn_b, engine, harvester, bike, train, water, typing, chime, "
         "drum, tyres_soil, tyres_road, door"},
        {"child's mesh",
         cartScene("", R"("components": [{"type": "MeshRenderer", "mesh": "cylindre"}], )"),
         "farm.json: Cart/Wheel: MeshRenderer.mesh: \"cylindre\" is not one of: " + meshes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneLoadResult r = loadSceneText(engine, c.json, "farm.json", "farm", 2);
        if (c.fault.empty()) {
            EXPECT_TRUE(r.ok()) << r.message();
            continue;
        }
        ASSERT_EQ(r.errors.size(), 1u) << r.message();
        // `fault` is the complete message here, with nothing added, since the list of allowed
        // names is part of what is checked.
        EXPECT_EQ(r.errors[0], c.fault);
    }
}

}  // namespace
}  // namespace fw
