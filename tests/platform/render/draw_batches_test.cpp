/*
 * Checks how batchItems groups a list of draw items into instanced draws for the camera pass and
 * the shadow pass. The tests build small item lists, change single fields, run them through
 * batch() and compare the resulting batches and instances. Each item's x position doubles as its
 * identity, so a test can read from an instance's matrix which item it came from.
 */
#include <gtest/gtest.h>

#include "platform/render/draw_batches.h"

namespace fw {
namespace {

constexpr int kBox = 0, kPlane = 3;
constexpr int kLeaves = 5, kBark = 6;

DrawItem item(int mesh, int texture, float x) {
    DrawItem d;
    d.mesh = mesh;
    d.texture = texture;
    d.model = glm::translate(Mat4(1.f), Vec3(x, 0.f, 0.f));
    // Set so that the shadow pass draws the item unless a test clears it. inView is left at its
    // default, which the camera tests need to be true.
    d.inLight = true;
    return d;
}

struct Drawn {
    std::vector<Instance> instances;
    std::vector<Batch> batches;
};

// Starts from empty vectors on each call, so the counts and indices a test reads belong to that
// one pass.
Drawn batch(const std::vector<DrawItem>& items, Pass pass) {
    Drawn d;
    batchItems(items, pass, d.instances, d.batches);
    return d;
}

TEST(DrawBatches, CopiesOfOneMeshAndMaterialAreOneDrawWithEveryPose) {
    // A row of trees: trunks and crowns alternate as the scene lists them.
    std::vector<DrawItem> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(item(kBox, kBark, float(i)));
        items.push_back(item(kBox, kLeaves, float(i)));
    }
    const Drawn d = batch(items, Pass::Camera);
    ASSERT_EQ(d.batches.size(), 2u);
    for (const Batch& b : d.batches) {
        EXPECT_EQ(b.count, 4);
        for (int k = 0; k < b.count; ++k) {
            SCOPED_TRACE(k);
            // A batch is a run in the shared instance list starting at b.first. The trunks are
            // items 0, 2, 4 and 6 with x = 0 to 3, so the k-th instance of either batch must have
            // x = k.
            EXPECT_EQ(d.instances[size_t(b.first + k)].model[3].x, float(k));
        }
    }
    EXPECT_EQ(items[d.batches[0].item].texture, kBark);  // in the place of its first member
    EXPECT_EQ(items[d.batches[1].item].texture, kLeaves);
}

TEST(DrawBatches, WhatDrawsDifferentlyStaysApart) {
    struct Case {
        const char* what;
        // Each change touches one field of the second item in an otherwise matching pair, so a
        // case that yields one batch points at the field that failed to split it.
        void (*change)(DrawItem&);
    } cases[] = {{"another mesh", [](DrawItem& d) { d.mesh = kPlane; }},
                 {"another texture", [](DrawItem& d) { d.texture = kLeaves; }},
                 {"another tiling", [](DrawItem& d) { d.uvST = Vec4(4, 4, 0, 0); }},
                 {"mirrored", [](DrawItem& d) { d.mirrored = true; }},
                 {"waving", [](DrawItem& d) { d.look = Look::Cloth; }},
                 {"see-through", [](DrawItem& d) { d.blend = true; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DrawItem> items = {item(kBox, kBark, 0), item(kBox, kBark, 1)};
        c.change(items[1]);
        EXPECT_EQ(batch(items, Pass::Camera).batches.size(), 2u);
    }
}

TEST(DrawBatches, TintsShareADrawEachWithItsOwnColour) {
    std::vector<DrawItem> items = {item(kBox, -1, 0), item(kBox, -1, 1)};
    items[1].color = Vec4(1, 0, 0, 1);
    const Drawn d = batch(items, Pass::Camera);
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(d.instances[1].color, Vec4(1, 0, 0, 1));
}

TEST(DrawBatches, SeeThroughItemsKeepTheirBackToFrontOrder) {
    // The two boxes match, but sharing a draw would put item 2 ahead of the plane between them, so
    // three batches must come out in list order.
    std::vector<DrawItem> items = {item(kBox, -1, 0), item(kPlane, -1, 1), item(kBox, -1, 2)};
    for (DrawItem& d : items) d.blend = true;
    const Drawn d = batch(items, Pass::Camera);
    ASSERT_EQ(d.batches.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.batches[i].item, i);
}

TEST(DrawBatches, EachPassDrawsOnlyWhatItSees) {
    std::vector<DrawItem> items = {item(kBox, kBark, 0), item(kBox, kBark, 1),
                                   item(kBox, kBark, 2)};
    items[0].inView = false;  // behind the camera, its shadow in view
    items[2].inLight = false;
    const Drawn camera = batch(items, Pass::Camera);
    ASSERT_EQ(camera.batches.size(), 1u);
    EXPECT_EQ(camera.batches[0].count, 2);
    // Item 0 is dropped here, so the first instance is item 1 at x = 1; the shadow pass drops item
    // 2 instead and starts at x = 0.
    EXPECT_EQ(camera.instances[0].model[3].x, 1.f);
    const Drawn shadow = batch(items, Pass::Shadow);
    ASSERT_EQ(shadow.batches.size(), 1u);
    EXPECT_EQ(shadow.batches[0].count, 2);
    EXPECT_EQ(shadow.instances[0].model[3].x, 0.f);
}

TEST(DrawBatches, TheShadowPassSharesSolidCastersAcrossTexturesButNotCutouts) {
    std::vector<DrawItem> items = {item(kBox, kBark, 0), item(kBox, kLeaves, 1),
                                   item(kBox, kBark, 2), item(kBox, kLeaves, 3)};
    items[2].cutout = items[3].cutout = true;
    items[2].mirrored = true;
    const Drawn d = batch(items, Pass::Shadow);
    ASSERT_EQ(d.batches.size(), 3u);
    EXPECT_EQ(d.batches[0].count, 2);  // the two solid boxes, whatever their pictures
    EXPECT_EQ(d.batches[1].count, 1);  // each cut-out samples its own texture
    EXPECT_EQ(d.batches[2].count, 1);
}

}  // namespace
}  // namespace fw
