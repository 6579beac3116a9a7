/*
 * Supplies the fixture, frame counter and sample coroutine for tests of routines. probe() adds
 * objects to a scene under construction, go() begins that scene, and notes() returns the journal
 * without the probes' own step lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/script.h"
#include "probes.h"
#include "support/scene_fixture.h"

namespace fw::test {

using Journal = std::vector<std::string>;

/// Counts live coroutine frames, so a test can see that ending a routine destroyed it.
struct FrameGuard {
    static inline int alive = 0;
    FrameGuard() { ++alive; }
    ~FrameGuard() { --alive; }
};

class Routines : public SceneFixture {
  protected:
    Routines() {
        registerProbes();
        journal().clear();
        FrameGuard::alive = 0;
    }

    ProbeA& probe(const std::string& name = "p") {
        // Several calls before go() share one scene, so a test can have more than one owner of
        // routines.
        auto& s = current_ ? *current_ : newScene();
        current_ = &s;
        GameObject& o = s.createObject(name);
        auto& p = o.addComponent<ProbeA>();
        p.label = name;
        return p;
    }
    void go() {
        begin();
        // Forgotten here, so the next probe() makes a new scene, as tests looping over cases need.
        current_ = nullptr;
    }
    std::string frameNote(ProbeA& p, const char* what) {
        return p.label + ":" + what + "@" + std::to_string(p.time().frameCount());
    }
    Journal notes() const {
        Journal out;
        // The colon in ":start" matters: a test's own "p:after start" is kept.
        for (const auto& e : journal())
            if (e.find("update@") == std::string::npos && e.find(":awake") == std::string::npos &&
                e.find(":start") == std::string::npos)
                out.push_back(e);
        return out;
    }

    Scene* current_ = nullptr;
};

// tag is taken by value, so the coroutine holds its own copy for the line after the wait.
inline Routine waitThenNote(ProbeA& p, double seconds, std::string tag) {
    FrameGuard guard;
    p.note(tag + " begins@" + std::to_string(p.time().frameCount()));
    co_await waitSeconds(seconds);
    p.note(tag + " resumes@" + std::to_string(p.time().frameCount()));
}

}  // namespace fw::test
