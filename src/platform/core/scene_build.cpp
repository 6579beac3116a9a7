// Building: live objects from the checked definition.
//
// Assumes: a definition checked without a fault; it is never changed here, so one check serves
// any number of builds (a restart, the next level, a way back).
// Does: makes the materials, then every object with its tag, active flag, local pose and
// components (disabled ones stay disabled), in definition order, so that parents exist before
// their children; then, with every object and component in place, sets each field from its
// checked value, with its own copy of bindings and states and its references pointed at this
// build's objects and components.
// Guarantees: a scene that nothing has run yet, holding the start order; the engine begins it.
// An exception on the way is a fault of the load, never a half-built scene; so is what the
// built scene's check finds (scene_check_built.cpp).
#include "platform/core/scene_loader.h"

namespace fw::scene_loader {

namespace {

// A value of its own for each build: bindings and states are shared_ptrs that patch() fills.
FieldValue fresh(const FieldValue& v) {
    if (auto* b = std::get_if<std::shared_ptr<Binding>>(&v)) return std::make_shared<Binding>(**b);
    if (auto* st = std::get_if<std::shared_ptr<std::vector<AnimationState>>>(&v))
        return std::make_shared<std::vector<AnimationState>>(**st);
    return v;
}

}  // namespace

std::shared_ptr<Scene> Loader::build(std::string name, int buildIndex) {
    auto scene = std::make_shared<Scene>(engine_, std::move(name), buildIndex);
    for (const auto& m : materials_) {
        Material& mat = scene->createMaterial(m.name);
        mat.color = m.color;
        mat.texture = m.texture;
        mat.textureScale = m.textureScale;
        mat.look = m.look;
    }
    createObjects(*scene);
    // Every object and component exists now, so references can point anywhere.
    setValues(*scene);
    scene->setStartOrder(startOrder_);
    return scene;
}

void Loader::createObjects(Scene& scene) {
    for (size_t i = 0; i < sceneNodes_; ++i) {
        Node& n = nodes_[i];
        GameObject* parent = n.parent < 0 ? nullptr : nodes_[size_t(n.parent)].built;
        GameObject& o = scene.createObject(n.name, parent);
        n.built = &o;
        n.builtComps.clear();
        if (n.tag) o.setTag(*n.tag);
        if (!n.active) o.setActive(false);
        o.setLocalPosition(n.position);
        o.setLocalRotation(n.turn);
        o.setLocalScale(n.scale);
        for (const CompDef& cd : n.comps) {
            Component& c = o.addComponent(cd.info->create(), *cd.info);
            if (!cd.enabled) c.setEnabled(false);
            n.builtComps.push_back(&c);
        }
    }
}

void Loader::setValues(Scene& scene) {
    for (size_t i = 0; i < sceneNodes_; ++i) {
        Node& n = nodes_[i];
        for (size_t ci = 0; ci < n.comps.size(); ++ci)
            for (const Pending& p : n.comps[ci].values) {
                FieldValue v = fresh(p.value);
                patch(p, v, scene);
                p.field->set(*n.builtComps[ci], std::move(v));
            }
    }
}

void Loader::patch(const Pending& p, FieldValue& value, Scene& scene) const {
    switch (p.field->kind) {
        case FieldKind::Object:
            std::get<GameObject*>(value) = objectOf(p.refs[0]);
            break;
        case FieldKind::Component:
            std::get<Component*>(value) = componentOf(p.refs[0]);
            break;
        case FieldKind::Material:
            if (!p.material.empty()) std::get<Material*>(value) = scene.findMaterial(p.material);
            break;
        case FieldKind::ObjectArray: {
            auto& v = std::get<std::vector<GameObject*>>(value);
            for (size_t i = 0; i < v.size(); ++i) v[i] = objectOf(p.refs[i]);
            break;
        }
        case FieldKind::ComponentArray: {
            auto& v = std::get<std::vector<Component*>>(value);
            for (size_t i = 0; i < v.size(); ++i) v[i] = componentOf(p.refs[i]);
            break;
        }
        case FieldKind::Binding:
            std::get<std::shared_ptr<Binding>>(value)->target = componentOf(p.refs[0]);
            break;
        case FieldKind::States: {
            size_t r = 0;
            for (auto& st : *std::get<std::shared_ptr<std::vector<AnimationState>>>(value)) {
                for (auto& t : st.tracks) t.target = objectOf(p.refs[r++]);
                for (auto& e : st.events) e.call.target = componentOf(p.refs[r++]);
            }
            break;
        }
        default:
            break;
    }
}

SceneLoadResult Loader::buildResult(const std::string& label, std::string name, int buildIndex) {
    SceneLoadResult result;
    try {
        result.scene = build(std::move(name), buildIndex);
        result.errors = builtFaults(label);
        if (!result.errors.empty()) result.scene.reset();
    } catch (const std::exception& e) {
        result.scene.reset();
        result.errors.push_back(label + ": cannot load: " + e.what());
    }
    return result;
}

}  // namespace fw::scene_loader
