/*
 * Lets a key or a word press an on-screen button, matched by the name of the operation its click
 * runs rather than by its label or path. Pressing and asking whether a press is possible share one
 * search, so they agree on the button.
 */
#include "app/shortcuts.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"

namespace fw::app {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char may hold, so the bytes pass as
    // unsigned char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

namespace {

Button* buttonFor(Scene* scene, std::string_view word) {
    if (!scene) return nullptr;
    const std::string w = lower(word);
    for (const auto& o : scene->objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* b = o->getComponent<Button>();
        // onClick must be valid before its `op` is followed.
        if (b && b->usable() && b->onClick.valid() &&
            lower(b->onClick.op->name).find(w) != std::string::npos)
            return b;
    }
    return nullptr;
}

}  // namespace

bool pressButtonFor(Scene* scene, std::string_view word) {
    Button* b = buttonFor(scene, word);
    return b && b->click();
}

bool liveButtonFor(Scene* scene, std::string_view word) {
    return buttonFor(scene, word) != nullptr;
}

bool pressShortcut(Scene* scene, std::string_view key) {
    const std::string k = lower(key);
    if (k == "escape") {
        pressButtonFor(scene, "pause");
        return true;
    }
    if (k == "h") {
        pressButtonFor(scene, "horn");
        return true;
    }
    return false;
}

}  // namespace fw::app
