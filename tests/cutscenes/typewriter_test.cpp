#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_classes.h"
#include "cutscene_fixture.h"
#include "cutscenes/TypeWriterEffect.h"

namespace fw::test {
namespace {

// A text with the typewriter on it, alone in a scene: no controller holds the time scale at 1.
class TypeWriter : public SceneFixture {
  protected:
    TypeWriter() { app::registerGameClasses(); }

    // Levels count from 1, so level 2 types the second statement. The "typeweriter" value has to
    // match the name of the object that carries the AudioSource.
    void typeScene(const std::vector<std::string>& statements, int level) {
        MenuController::levelNo = level;
        nlohmann::json scene = {
            {"objects",
             {{{"name", "typing"}, {"components", {{{"type", "AudioSource"}, {"clip", "typing"}}}}},
              {{"name", "Label"},
               {"components",
                {{{"type", "Text"}},
                 {{"type", "TypeWriterEffect"},
                  {"typeweriter", "typing"},
                  {"LevelStatement", statements}}}}}}}};
        loadText(scene.dump());
    }
    const std::string& shown() const { return component<Text>("Label").text; }
    AudioSource& typing() const { return component<AudioSource>("typing"); }
};

TEST_F(TypeWriter, AnEmptyStatementShowsAnEmptyTextOnceWithOneTypingSound) {
    typeScene({"", "unused"}, 1);
    EXPECT_EQ(typing().playCount(), 0);
    step();  // the start step types the first step
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(typing().playCount(), 1);
    EXPECT_TRUE(typing().isPlaying());
    // Five frames fall short of the 6-frame delay, so the sound from the start step still runs;
    // the sixth stops it.
    step(5);
    EXPECT_TRUE(typing().isPlaying());
    step();  // one delay later
    EXPECT_FALSE(typing().isPlaying());
    step(60);
    EXPECT_EQ(typing().playCount(), 1);
    EXPECT_EQ(shown(), "");
}

TEST_F(TypeWriter, FortyCharactersTake4point1SecondsOneCharacterPerStep) {
    const std::string statement = "Plough the field: drive over each patch.";
    ASSERT_EQ(statement.size(), 40u);
    typeScene({"level one", statement}, 2);
    step();
    EXPECT_EQ(shown(), "");
    // After i characters the count is i + 1, because the start step already played once for the
    // empty text.
    for (int i = 1; i <= 40; ++i) {
        step(6);
        ASSERT_EQ(shown(), statement.substr(0, size_t(i))) << i;
        EXPECT_EQ(typing().playCount(), i + 1);
    }
    // The last step's sound stops one delay later: 41 steps of 0.1 s from the start frame.
    step(5);
    EXPECT_TRUE(typing().isPlaying());
    step();
    EXPECT_FALSE(typing().isPlaying());
    // 1 start frame, 240 for the characters and 6 for the last delay make 247; less the start
    // frame, 246 / 60 = 4.1 s.
    EXPECT_NEAR(engine.time().realTime() - 1.0 / 60, 4.1, 1e-9);
    step(120);
    EXPECT_EQ(typing().playCount(), 41);
    EXPECT_EQ(component<TypeWriterEffect>("Label").shownText(), statement);
}

TEST_F(TypeWriter, FramesLongerThanTheDelayCatchUpWithTheBeat) {
    const std::string statement = "Plough the field: drive over each patch.";
    typeScene({statement}, 1);
    // Four frames a second: each frame is due two and a half steps of 0.1 s.
    // Typing starts in the first frame, at 0.25 s; its 41 steps end 4.1 s later.
    for (int i = 0; i < 18; ++i) engine.frame(0.25);
    EXPECT_EQ(shown(), statement);
    EXPECT_EQ(typing().playCount(), 41);
    EXPECT_FALSE(typing().isPlaying());
}

TEST_F(TypeWriter, TypingGoesOnWhileTheGameStandsStill) {
    typeScene({"Stop", "Go"}, 1);
    // With game time frozen at 0, the 4 characters can appear in 24 frames only if the delay runs
    // on real time.
    engine.setTimeScale(0);
    step();
    step(6 * 4);
    EXPECT_EQ(shown(), "Stop");
    EXPECT_EQ(engine.time().gameTime(), 0.0);
    EXPECT_EQ(typing().playCount(), 5);
}

TEST_F(TypeWriter, TheSceneCanSetItsOwnDelay) {
    MenuController::levelNo = 1;
    // This scene has no AudioSource, so typing must also work without a sound. A delay of 0.5 s is
    // 30 frames: 29 still show nothing.
    loadText(R"({"objects": [{"name": "Label", "components": [{"type": "Text"},
        {"type": "TypeWriterEffect", "delay": 0.5, "LevelStatement": ["ab"]}]}]})");
    step();
    step(29);
    EXPECT_EQ(shown(), "");
    step();
    EXPECT_EQ(shown(), "a");
}

TEST_F(TypeWriter, CharactersCountAsSixteenBitUnits) {
    const std::string statement = "A\xC3\xB1\xF0\x9F\x8C\xBE!";  // A, n with tilde, a sheaf, !
    // One unit each for A, n and !, and two for the sheaf, make 5, though the UTF-8 text has 8
    // bytes.
    EXPECT_EQ(TypeWriterEffect::unitsOf(statement), 5u);
    EXPECT_EQ(TypeWriterEffect::prefixOf(statement, 2), "A\xC3\xB1");
    EXPECT_EQ(TypeWriterEffect::prefixOf(statement, 3), "A\xC3\xB1");  // half a pair: nothing
    EXPECT_EQ(TypeWriterEffect::prefixOf(statement, 4), "A\xC3\xB1\xF0\x9F\x8C\xBE");
    EXPECT_EQ(TypeWriterEffect::prefixOf(statement, 5), statement);
    typeScene({statement}, 1);
    step();
    step(6 * 5);
    EXPECT_EQ(shown(), statement);
    // The start and five units give 6 plays, including the step at half a pair, where the text
    // stays as it was.
    EXPECT_EQ(typing().playCount(), 6);
}

TEST_F(TypeWriter, ALevelWithoutAStatementTypesNothing) {
    // Level 3 lies past the end of two statements.
    typeScene({"one", "two"}, 3);
    step(30);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(typing().playCount(), 0);
}

// In the game the typewriter sits in the instruction panel and types once the panel is shown.
class TypeWriterInGame : public CutSceneFixture {};

TEST_F(TypeWriterInGame, TheInstructionPanelTypesTheLevelsStatementWhenShown) {
    open(4, 0);
    auto& typer = component<TypeWriterEffect>("VehicleCanvas/Instructions/InstructionText");
    ASSERT_EQ(typer.LevelStatement.size(), 10u);
    // At a delay of 0.1 s the limit allows 44 units: 45 steps take 4.5 s. The 1e-4 absorbs float
    // rounding.
    for (const auto& s : typer.LevelStatement) {
        EXPECT_FALSE(s.empty());
        // Typed out before the shortest panel time, 4.5 s.
        EXPECT_LE((TypeWriterEffect::unitsOf(s) + 1) * typer.delay, 4.5f + 1e-4f) << s;
    }
    toFrame(1);
    EXPECT_EQ(text("VehicleCanvas/Instructions/InstructionText"), "");
    const std::string& statement = typer.LevelStatement[3];
    // size() counts bytes, so this frame sum holds while the statement is plain ASCII.
    toFrame(1 + 6 * int(statement.size()));
    EXPECT_EQ(text("VehicleCanvas/Instructions/InstructionText"), statement);
    EXPECT_EQ(sound("typeweriter").playCount(), int(statement.size()) + 1);
}

// A slow machine draws fewer frames than the typing has steps: the text is still whole before
// level 4's panel goes 4.5 s after the start.
TEST_F(TypeWriterInGame, TheStatementIsWholeBeforeItsPanelGoesAtFifteenFramesASecond) {
    open(4, 0);
    const std::string path = "VehicleCanvas/Instructions/InstructionText";
    const std::string statement = component<TypeWriterEffect>(path).LevelStatement[3];
    ASSERT_GT((statement.size() + 1) / 15.0, 4.5);  // one step a frame would run past the panel
    engine.frame(1.0 / 15);
    ASSERT_TRUE(live(path));
    std::string lastShown;
    for (int i = 0; i < 15 * 6 && live(path); ++i) {
        lastShown = text(path);
        engine.frame(1.0 / 15);
    }
    EXPECT_FALSE(live("VehicleCanvas/Instructions"));
    EXPECT_EQ(lastShown, statement);
}

}  // namespace
}  // namespace fw::test
