#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "support/scene_fixture.h"

namespace fw::test {

/// Records the physics callbacks it gets and checks their contract as they come: per other
/// collider, enter before stay before exit, stays only in the steps between them, no stay after
/// exit, no second enter without an exit.
class ContactProbe : public Script {
  public:
    struct Track {
        int enters = 0, stays = 0, exits = 0;
        bool inside = false;
        uint64_t enterStep = 0, exitStep = 0, lastStep = 0;
    };
    std::map<const Collider*, Track> tracks;
    std::vector<Collision> collisions;
    std::vector<std::string> journal;  // "enter:Zone", "stay:Zone", "exit:Zone", "contact:Wall"
    std::function<void(Collider&)> onEnter, onExit;

    void onTriggerEnter(Collider& c) override {
        Track& t = tracks[&c];
        EXPECT_FALSE(t.inside) << who(c) << ": second enter without an exit";
        t.inside = true;
        ++t.enters;
        t.enterStep = t.lastStep = step();
        journal.push_back("enter:" + c.object().name());
        if (onEnter) onEnter(c);
    }
    void onTriggerStay(Collider& c) override {
        auto it = tracks.find(&c);
        if (it == tracks.end() || !it->second.inside) {
            ADD_FAILURE() << who(c) << ": stay without being inside";
            return;
        }
        Track& t = it->second;
        EXPECT_EQ(step(), t.lastStep + 1) << who(c) << ": stays must come every step";
        t.lastStep = step();
        ++t.stays;
        journal.push_back("stay:" + c.object().name());
    }
    void onTriggerExit(Collider& c) override {
        auto it = tracks.find(&c);
        if (it == tracks.end() || !it->second.inside) {
            ADD_FAILURE() << who(c) << ": exit without being inside";
            return;
        }
        Track& t = it->second;
        EXPECT_EQ(step(), t.lastStep + 1) << who(c) << ": exit must follow the last stay";
        t.inside = false;
        ++t.exits;
        t.exitStep = step();
        journal.push_back("exit:" + c.object().name());
        if (onExit) onExit(c);
    }
    void onCollisionEnter(Collision& c) override {
        collisions.push_back(c);
        journal.push_back("contact:" + c.gameObject->name());
    }

    /// The other side left the world while inside: as documented, no exit comes for it.
    void forget(const Collider& c) { tracks[&c].inside = false; }

    int enters() const { return sum(&Track::enters); }
    int stays() const { return sum(&Track::stays); }
    int exits() const { return sum(&Track::exits); }
    const Track* trackOf(const GameObject& o) const {
        for (const auto& [c, t] : tracks)
            if (&c->object() == &o) return &t;
        return nullptr;
    }
    size_t count(const std::string& entry) const {
        return size_t(std::count(journal.begin(), journal.end(), entry));
    }

    static void describe(Describer<ContactProbe>&) {}

  private:
    uint64_t step() const { return scene().findSystem<PhysicsWorld>()->stepCount(); }
    std::string who(const Collider& c) const { return object().name() + " / " + c.object().name(); }
    int sum(int Track::*f) const {
        int n = 0;
        for (const auto& [c, t] : tracks) n += t.*f;
        return n;
    }
};

/// A small world built in code and stepped frame by frame at the headless frame time.
class PhysicsFixture : public SceneFixture {
  protected:
    PhysicsFixture() {
        registerPhysicsComponents();
        registerRenderComponents();
        ClassRegistry::global().add<ContactProbe>("ContactProbe");
        newScene();
    }

    PhysicsWorld& world() { return scene().system<PhysicsWorld>(); }
    uint64_t steps() { return world().stepCount(); }

    GameObject& ground() {
        GameObject& g = scene().createObject("Ground");
        g.addComponent<GroundCollider>();
        return g;
    }
    GameObject& staticBox(const std::string& name, const Vec3& pos, const Vec3& size,
                          bool trigger) {
        GameObject& o = scene().createObject(name);
        o.setPosition(pos);
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return o;
    }
    /// A dynamic box body, by default floating (no gravity) so that only what we do moves it.
    GameObject& bodyBox(const std::string& name, const Vec3& pos, const Vec3& size,
                        bool gravity = false) {
        GameObject& o = scene().createObject(name);
        o.setPosition(pos);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(gravity);
        rb.setAngularFactor(Vec3(0.f));
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    ContactProbe& probe(GameObject& o) { return o.addComponent<ContactProbe>(); }
};

}  // namespace fw::test
