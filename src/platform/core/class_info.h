#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/math.h"

namespace fw {

class Component;
class GameObject;
class Script;
struct Material;
struct Binding;
struct AnimationState;

/// What a described field holds; the scene loader parses and checks values by kind.
enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Enum,  // one of a table of names, held as the C++ enumeration they stand for
    Vec2,
    Vec3,
    Color,
    Object,
    Component,
    Material,
    IntArray,
    FloatArray,
    StringArray,
    ObjectArray,
    ComponentArray,
    Binding,  // an operation bound by name: {"object": path, "script": class, "op": name, "arg": v}
    States,   // animator states: keyed clips with events
};

const char* fieldKindName(FieldKind kind);

using FieldValue =
    std::variant<int, float, bool, std::string, Vec2, Vec3, Vec4, GameObject*, Component*,
                 Material*, std::vector<int>, std::vector<float>, std::vector<std::string>,
                 std::vector<GameObject*>, std::vector<Component*>, std::shared_ptr<Binding>,
                 std::shared_ptr<std::vector<AnimationState>>>;

struct ClassInfo;

/// The value the loader hands an enumeration's setter for an empty name.
inline constexpr int kEmptyName = -1;

/// Tells whether a component is of a described class (or derives from it).
struct ComponentTypeRef {
    std::string (*name)() = nullptr;
    bool (*isInstance)(const Component&) = nullptr;
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    ComponentTypeRef componentType;  // for Component and ComponentArray
    bool positive = false;           // a size, scale, mass or radius: above zero in every part
    std::vector<std::string> names;  // an enumeration's names, in its table's order
    bool emptyAllowed = false;       // an enumeration may also be named "" (no texture, no sprite)
    /// Animator states a script plays on the object this reference field names; the loader
    /// checks the built scene has them.
    std::vector<std::string> plays;
    std::function<const GameObject*(const Component&)> referenced;  // for `plays`
    std::function<void(Component&, FieldValue&&)> set;
    /// Where the field lives in a component of the class, so a script can name a field it holds.
    std::function<const void*(const Component&)> address;
};

/// The argument an operation is bound with, in scene data or a button.
enum class ArgKind { None, Int, Float, String, Bool };
using OpArg = std::variant<std::monostate, int, float, std::string, bool>;

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

/// One described class: its name, how to make one, its fields and its operations.
struct ClassInfo {
    std::string name;
    bool isScript = false;
    bool hasAwake = false, hasStart = false, hasUpdate = false, hasLateUpdate = false;
    std::function<std::unique_ptr<Component>()> create;
    ComponentTypeRef type;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    /// Classes a scene holding this one holds exactly one of, live (the controllers its scripts
    /// reach through their registrations); the loader faults a scene that does not.
    std::vector<ComponentTypeRef> needsOne;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

template <class T>
struct ClassInfoOf {
    static inline const ClassInfo* info = nullptr;
};

namespace detail {

template <class T>
std::string typeName() {
    return ClassInfoOf<T>::info ? ClassInfoOf<T>::info->name : std::string("component");
}

template <class T>
bool isInstance(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

template <class T>
ComponentTypeRef typeRef() {
    return {&typeName<T>, &isInstance<T>};
}

template <class M>
struct Pointee {
    using type = void;
};
template <class U>
struct Pointee<U*> {
    using type = U;
};
template <class U>
struct Pointee<std::vector<U*>> {
    using type = U;
};

template <class M>
inline constexpr bool isVector = false;
template <class E>
inline constexpr bool isVector<std::vector<E>> = true;

// The kind of a member of type M; a member of any other type does not compile.
template <class M>
constexpr FieldKind fieldKindOf() {
    using P = typename Pointee<M>::type;
    if constexpr (std::is_same_v<M, int>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<M, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<M, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<M, Vec2>)
        return FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>)
        return FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Vec4>)
        return FieldKind::Color;
    else if constexpr (std::is_same_v<M, GameObject*>)
        return FieldKind::Object;
    else if constexpr (std::is_same_v<M, Material*>)
        return FieldKind::Material;
    else if constexpr (std::is_same_v<M, Binding>)
        return FieldKind::Binding;
    else if constexpr (std::is_same_v<M, std::vector<int>>)
        return FieldKind::IntArray;
    else if constexpr (std::is_same_v<M, std::vector<float>>)
        return FieldKind::FloatArray;
    else if constexpr (std::is_same_v<M, std::vector<std::string>>)
        return FieldKind::StringArray;
    else if constexpr (std::is_same_v<M, std::vector<GameObject*>>)
        return FieldKind::ObjectArray;
    else if constexpr (std::is_same_v<M, std::vector<AnimationState>>)
        return FieldKind::States;
    else if constexpr (std::is_pointer_v<M>) {
        static_assert(std::is_base_of_v<Component, P>, "pointer fields hold objects or components");
        return FieldKind::Component;
    } else if constexpr (isVector<M> && !std::is_void_v<P>) {
        static_assert(std::is_base_of_v<Component, P>, "pointer arrays hold objects or components");
        return FieldKind::ComponentArray;
    } else {
        static_assert(sizeof(M) == 0, "not a field type scene data can fill");
    }
}

}  // namespace detail

/// The names of several tables in one list, each once (the states a script plays by vehicle).
template <class... Tables>
std::vector<std::string> namesOf(const Tables&... tables) {
    std::vector<std::string> out;
    auto add = [&out](const char* n) {
        if (std::find(out.begin(), out.end(), n) == out.end()) out.emplace_back(n);
    };
    (..., [&] {
        for (const char* n : tables) add(n);
    }());
    return out;
}

/// Describes a class once, one line per member: its fields (filled from scene data) and its
/// operations (called by buttons, animation events and delayed calls by name).
///
///   static void describe(Describer<MenuController>& d) {
///       d.field("MusicSlider", &MenuController::MusicSlider).op("Play", &MenuController::Play);
///   }
template <class T>
class Describer {
  public:
    explicit Describer(ClassInfo& info) : info_(info) {}

    template <class M>
    Describer& field(const char* name, M T::*member) {
        static_assert(!std::is_enum_v<M>,
                      "an enumeration is described by enumField with its names");
        FieldInfo f = located(name, member);
        f.kind = detail::fieldKindOf<M>();
        using P = typename detail::Pointee<M>::type;
        if constexpr (!std::is_void_v<P> && std::is_base_of_v<Component, P>)
            f.componentType = detail::typeRef<P>();
        f.set = [member](Component& c, FieldValue&& v) { assign(static_cast<T&>(c).*member, v); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// An enumeration that scene data names by one of `names` (rows with a `name` and a
    /// `value`): any other name is a load error listing these. The loader hands over the index
    /// of the name in the table; with `orEmpty` an empty name is also allowed and gives E{}
    /// (the enumeration's first value, its "none").
    template <class E, class Row, size_t N>
    Describer& enumField(const char* name, E T::*member, const Row (&names)[N],
                         bool orEmpty = false) {
        static_assert(std::is_enum_v<E>);
        FieldInfo f = located(name, member);
        f.kind = FieldKind::Enum;
        f.names = enumNames(names);
        f.emptyAllowed = orEmpty;
        const Row* table = names;
        f.set = [member, table](Component& c, FieldValue&& v) {
            const int i = std::get<int>(v);
            E& to = static_cast<T&>(c).*member;
            if (i >= 0 && size_t(i) < N)
                to = table[i].value;
            else if (i == kEmptyName)
                to = E{};
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A reference to an object (or a component on it) whose Animator the script plays `states`
    /// on: after the scene is built, a referenced animator without one of them is a load error.
    template <class M>
    Describer& animatorField(const char* name, M T::*member, std::vector<std::string> states) {
        constexpr FieldKind kind = detail::fieldKindOf<M>();
        static_assert(kind == FieldKind::Object || kind == FieldKind::Component,
                      "states are played on an object or a component reference");
        field(name, member);
        FieldInfo& f = info_.fields.back();
        f.plays = std::move(states);
        f.referenced = [member](const Component& c) -> const GameObject* {
            const auto* to = static_cast<const T&>(c).*member;
            if constexpr (kind == FieldKind::Object)
                return to;
            else
                return to ? &to->object() : nullptr;
        };
        return *this;
    }

    /// A size, scale, mass or radius: zero or negative in scene data is a load error.
    template <class M>
    Describer& positiveField(const char* name, M T::*member) {
        static_assert(std::is_same_v<M, int> || std::is_same_v<M, float> ||
                          std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3>,
                      "only numbers and vectors can be required positive");
        field(name, member);
        info_.fields.back().positive = true;
        return *this;
    }

    Describer& op(const char* name, void (T::*fn)()) {
        return addOp(name, ArgKind::None,
                     [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    }
    Describer& op(const char* name, void (T::*fn)(int)) {
        return addOp(name, ArgKind::Int, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
        });
    }
    Describer& op(const char* name, void (T::*fn)(float)) {
        return addOp(name, ArgKind::Float, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.f);
        });
    }
    Describer& op(const char* name, void (T::*fn)(bool)) {
        return addOp(name, ArgKind::Bool, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<bool>(a) && std::get<bool>(a));
        });
    }
    Describer& op(const char* name, void (T::*fn)(const std::string&)) {
        return addOp(name, ArgKind::String, [fn](Component& c, const OpArg& a) {
            static const std::string empty;
            (static_cast<T&>(c).*
             fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
        });
    }

    /// Takes over the fields and operations of an already registered base class.
    template <class B>
    Describer& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        if (const ClassInfo* b = ClassInfoOf<B>::info) {
            info_.fields.insert(info_.fields.end(), b->fields.begin(), b->fields.end());
            info_.ops.insert(info_.ops.end(), b->ops.begin(), b->ops.end());
        }
        return *this;
    }

  private:
    template <class M>
    static FieldInfo located(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.address = [member](const Component& c) -> const void* {
            return &(static_cast<const T&>(c).*member);
        };
        return f;
    }

    Describer& addOp(const char* name, ArgKind kind,
                     std::function<void(Component&, const OpArg&)> call) {
        info_.ops.push_back({name, kind, std::move(call)});
        return *this;
    }

    template <class M>
    static void assign(M& dst, FieldValue& v) {
        constexpr FieldKind kind = detail::fieldKindOf<M>();
        if constexpr (kind == FieldKind::Component) {
            dst = static_cast<M>(std::get<Component*>(v));
        } else if constexpr (kind == FieldKind::ComponentArray) {
            dst.clear();
            for (Component* c : std::get<std::vector<Component*>>(v))
                dst.push_back(static_cast<typename M::value_type>(c));
        } else if constexpr (kind == FieldKind::Binding || kind == FieldKind::States) {
            dst = std::move(*std::get<std::shared_ptr<M>>(v));
        } else {
            dst = std::move(std::get<M>(v));
        }
    }

    ClassInfo& info_;
};

/// Every class that scene data may name, by name. One per process: a class is described once.
class ClassRegistry {
  public:
    static ClassRegistry& global();

    /// Registers T under its scene name; registering it again returns the first description.
    template <class T, class S = Script>  // S keeps Script a dependent, later-complete type
    const ClassInfo& add(const char* name) {
        if (ClassInfoOf<T>::info) return *ClassInfoOf<T>::info;
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->type = detail::typeRef<T>();
        info->isScript = std::is_base_of_v<S, T>;
        if constexpr (std::is_base_of_v<S, T>) {
            info->hasAwake = !std::is_same_v<decltype(&T::awake), decltype(&S::awake)>;
            info->hasStart = !std::is_same_v<decltype(&T::start), decltype(&S::start)>;
            info->hasUpdate = !std::is_same_v<decltype(&T::update), decltype(&S::update)>;
            info->hasLateUpdate =
                !std::is_same_v<decltype(&T::lateUpdate), decltype(&S::lateUpdate)>;
        }
        Describer<T> d(*info);
        T::describe(d);
        ClassInfoOf<T>::info = info.get();
        return put(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    const std::vector<std::unique_ptr<ClassInfo>>& all() const { return classes_; }

    /// A scene that holds a registered T holds exactly one live Needed (ClassInfo::needsOne).
    template <class T, class Needed>
    void needsOne() {
        const ComponentTypeRef need = detail::typeRef<Needed>();
        for (auto& c : classes_) {
            if (c.get() != ClassInfoOf<T>::info) continue;
            auto& n = c->needsOne;
            if (std::none_of(n.begin(), n.end(),
                             [&](auto& t) { return t.isInstance == need.isInstance; }))
                n.push_back(need);
        }
    }

  private:
    const ClassInfo& put(std::unique_ptr<ClassInfo> info);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace fw
