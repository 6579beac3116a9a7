#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/registration.h"
#include "platform/core/script.h"

/// Types the current level's instruction into the text on its object, one character per step
/// with a typing sound, in real time: it goes on while the game stands still.
class TypeWriterEffect : public fw::Script {
  public:
    static inline fw::Registration<TypeWriterEffect> instance;

    float delay = 0.1f;                       // real seconds per step
    std::vector<std::string> LevelStatement;  // element n belongs to level n + 1
    fw::AudioSource* typeweriter = nullptr;

    void awake() override;
    void start() override;
    /// Types the statement into this object's text: the first i characters for i = 0 ... n.
    fw::Routine ShowText(std::string CurrentStatement);

    const std::string& shownText() const { return currentText; }

    /// The statement's first `units` 16-bit text units, cut back to whole characters.
    static std::string prefixOf(const std::string& utf8, size_t units);
    /// The length in 16-bit text units.
    static size_t unitsOf(const std::string& utf8);

    static void describe(fw::Describer<TypeWriterEffect>& d);

  private:
    std::string currentText;
};
