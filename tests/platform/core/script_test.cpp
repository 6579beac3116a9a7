/*
 * Checks what a script's helpers warn about when a field, list element, component or registration
 * they need is missing. The fixture builds a scene with a Lamp and a Switcher, and most tests call
 * the Switcher's small methods, which hand its fields to the helpers. The engine's collected
 * warnings are then compared whole with the expected texts, so a test making several calls has to
 * clear them or account for all of them. Each text begins with the object and class of the script
 * that asked.
 */
#include "platform/core/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/registration.h"
#include "probes.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

// A script that switches its own scene fields and those of another script, as a director's
// neighbours do.
class Lamp : public Script {
  public:
    GameObject* bulb = nullptr;
    static void describe(Describer<Lamp>& d) { d.field("bulb", &Lamp::bulb); }
};

class Switcher : public Script {
  public:
    // Static, so it is shared by every Switcher and outlives a single test.
    static inline Registration<Switcher> Instance;
    GameObject* door = nullptr;
    GameObject* window = nullptr;
    std::vector<GameObject*> rooms;
    Lamp* lamp = nullptr;

    void turnDoor(bool on) { setActive(door, on); }
    // Only the bulb may be missing here; `lamp` itself is dereferenced and must be set. As the
    // field belongs to another class, the warning says "Lamp.bulb" and not just "bulb".
    void turnBulb() { setActive(lamp->bulb, true); }
    // List and index go in separately, so that an index past the end reaches the helper instead of
    // reading outside the vector.
    void turnRoom(size_t i) { setElement(rooms, i, true); }
    void turnLocal() {
        // A local variable is in no field table, so the warning can only say "object".
        GameObject* none = nullptr;
        setActive(none, true);
    }
    void turnNamed() { setActive(window, true, "the window"); }
    void probeOnDoor() { componentOf<ProbeB>(door); }

    static void describe(Describer<Switcher>& d) {
        d.field("door", &Switcher::door)
            .field("window", &Switcher::window)
            .field("rooms", &Switcher::rooms)
            .field("lamp", &Switcher::lamp);
    }
};

class ScriptFields : public SceneFixture {
  protected:
    ScriptFields() {
        registerProbes();
        ClassRegistry::global().add<Lamp>("Lamp");
        ClassRegistry::global().add<Switcher>("Switcher");
        Scene& s = newScene();
        lamp = &s.createObject("lamp").addComponent<Lamp>();
        sw = &s.createObject("switch").addComponent<Switcher>();
        sw->lamp = lamp;
        // Element 0 is set and element 1 is null, which makes index 1 an unset element and index 5
        // one past the end. The door, the window and the bulb stay null.
        sw->rooms = {&s.createObject("hall"), nullptr};
        begin();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& e : engine.warnings().entries()) out.push_back(e.text);
        return out;
    }
    Lamp* lamp = nullptr;
    Switcher* sw = nullptr;
};

// The helpers are given the field itself and find its name in the field tables.
TEST_F(ScriptFields, AMissingFieldIsNamedFromTheFieldTable) {
    struct Case {
        const char* what;
        void (*act)(Switcher&);
        const char* warning;
    };
    const Case cases[] = {
        {"own field", [](Switcher& s) { s.turnDoor(true); }, "switch: Switcher: missing door"},
        {"another script's field", [](Switcher& s) { s.turnBulb(); },
         "switch: Switcher: missing Lamp.bulb"},
        {"unset element", [](Switcher& s) { s.turnRoom(1); }, "switch: Switcher: missing rooms[1]"},
        {"element past the end", [](Switcher& s) { s.turnRoom(5); },
         "switch: Switcher: missing rooms[5]"},
        {"no field", [](Switcher& s) { s.turnLocal(); }, "switch: Switcher: missing object"},
        {"named by the caller", [](Switcher& s) { s.turnNamed(); },
         "switch: Switcher: missing the window"},
        {"component of a missing field", [](Switcher& s) { s.probeOnDoor(); },
         "switch: Switcher: missing ProbeB of door"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the second case would still find the first one's warning in the list.
        engine.warnings().clear();
        c.act(*sw);
        EXPECT_EQ(texts(), std::vector<std::string>{c.warning});
    }
}

TEST_F(ScriptFields, PresentFieldsAreSwitchedWithoutAWord) {
    GameObject& door = scene().createObject("door");
    door.setActive(false);
    sw->door = &door;
    // The bulb is the same object as the door, so turnBulb() shows its effect on the door just
    // switched off.
    lamp->bulb = &door;
    sw->turnDoor(true);
    EXPECT_TRUE(door.activeSelf());
    sw->turnDoor(false);
    EXPECT_FALSE(door.activeSelf());
    sw->turnBulb();
    EXPECT_TRUE(door.activeSelf());
    sw->probeOnDoor();  // present, but without the component: the object's path is given
    EXPECT_EQ(texts(), std::vector<std::string>{"switch: Switcher: missing ProbeB on door"});
}

TEST_F(ScriptFields, AnEmptyRegistrationIsNamedByItsClass) {
    Switcher::Instance.reset();
    // The warning is headed by the script passed in, the lamp, while the missing class comes from
    // the registration's own type.
    EXPECT_EQ(Switcher::Instance.require(*lamp), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"lamp: Lamp: missing registration Switcher"});
}

}  // namespace
}  // namespace fw::test
