// The instruction panel of every level: the level's text typed in real time, with its tick.
#include "cutscenes/TypeWriterEffect.h"

#include <algorithm>

#include "gameplay/chosen_vehicle.h"
#include "platform/core/class_info.h"
#include "platform/ui/ui_components.h"

using namespace fw;

namespace {

// Bytes of the UTF-8 sequence that starts with b (a stray byte counts as one).
size_t sequenceLength(unsigned char b) {
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TypeWriterEffect::describe(Describer<TypeWriterEffect>& d) {
    d.field("delay", &TypeWriterEffect::delay)
        .field("LevelStatement", &TypeWriterEffect::LevelStatement)
        .field("typeweriter", &TypeWriterEffect::typeweriter);
}

size_t TypeWriterEffect::unitsOf(const std::string& utf8) {
    size_t units = 0;
    for (size_t at = 0; at < utf8.size();) {
        const size_t len = sequenceLength(static_cast<unsigned char>(utf8[at]));
        units += len == 4 ? 2 : 1;  // beyond the basic plane a character takes two units
        at += len;
    }
    return units;
}

std::string TypeWriterEffect::prefixOf(const std::string& utf8, size_t units) {
    size_t at = 0;
    size_t taken = 0;
    while (at < utf8.size()) {
        const size_t len = sequenceLength(static_cast<unsigned char>(utf8[at]));
        const size_t width = len == 4 ? 2 : 1;
        // For a text of one four-byte character, units = 1 gives an empty string and units = 2 the
        // whole character.
        if (taken + width > units) break;  // half a pair shows nothing yet
        taken += width;
        at += len;
    }
    // A sequence cut off at the end of the text claims more bytes than are left, which carries at
    // past the end.
    return utf8.substr(0, std::min(at, utf8.size()));
}

void TypeWriterEffect::awake() {
    instance.set(*this);
}

void TypeWriterEffect::start() {
    const int level = levelNumber();
    if (level < 1 || size_t(level) > LevelStatement.size()) {
        warnMissing("LevelStatement[" + std::to_string(level - 1) + "]");
        return;
    }
    startRoutine(ShowText(LevelStatement[size_t(level - 1)]));
}

Routine TypeWriterEffect::ShowText(std::string CurrentStatement) {
    Text* shown = componentOf<Text>(&object());
    if (!typeweriter) warnMissing(nameOf(&typeweriter));
    const size_t n = unitsOf(CurrentStatement);
    // Steps fall due on a fixed beat from the start: frames slower than `delay` catch up
    // instead of stretching the typing past the time its panel shows.
    double due = time().realTime();
    for (size_t i = 0; i <= n; ++i) {
        if (typeweriter) typeweriter->play();
        currentText = prefixOf(CurrentStatement, i);
        if (shown) shown->text = currentText;
        due += delay;
        if (const double left = due - time().realTime(); left > 0) co_await waitRealSeconds(left);
        if (typeweriter) typeweriter->stop();
    }
}
