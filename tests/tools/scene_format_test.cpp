/*
 * Compares the scene formatter's output with exact text. Tokens and member order have to survive,
 * a value stays on one line while it fits in kColumns and is otherwise broken with two-space
 * indents, and formatting a second time changes nothing. Input that is not valid JSON, or is
 * nested too deeply, has to give an error and empty text.
 */
#include "scene_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fw::scene_format::format;
using fw::scene_format::kColumns;

// A one-line object {"k": "xx...x"} exactly `width` columns wide.
std::string lineOfWidth(size_t width) {
    // The characters around the x's take nine columns, so a width below 9 would wrap around in
    // size_t.
    return "{\"k\": \"" + std::string(width - 9, 'x') + "\"}";
}

TEST(SceneFormat, KeepsEveryTokenAsWritten) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Numbers are compared as text: 2.50 or 1E+2 would come out differently after a trip through a
    // double. Keys starting with // are ordinary members, and z stays ahead of a.
    const Case cases[] = {
        {"[0.1,1e-3,1.0,10,-0,2.50,1E+2,0.30000000000000004]",
         "[0.1, 1e-3, 1.0, 10, -0, 2.50, 1E+2, 0.30000000000000004]\n"},
        {"{\"z\":1,\"//\":\"note\",\"a\":2,\"//b\":\"more\"}",
         "{\"z\": 1, \"//\": \"note\", \"a\": 2, \"//b\": \"more\"}\n"},
        {"{ \"t\" : \"\\u00e9 \\\"q\\\" \\\\\" , \"b\":[true,false,null] }",
         "{\"t\": \"\\u00e9 \\\"q\\\" \\\\\", \"b\": [true, false, null]}\n"},
        {"{\"a\":{},\"b\":[],\"c\":[{}]}", "{\"a\": {}, \"b\": [], \"c\": [{}]}\n"},
        {"  \"alone\"  ", "\"alone\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto r = format(c.in);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.text, c.out);
    }
}

TEST(SceneFormat, BreaksOnlyWhatDoesNotFitInTheLine) {
    const std::string in =
        R"({"name": "Trunk", "position": [0, 2, 0], "scale": [0.6, 4, 0.6], "components": [)"
        R"({"type": "MeshRenderer", "mesh": "cylinder", "material": "wood"}, )"
        R"({"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0], "trigger": true, )"
        R"("layer": "ground"}]})";
    // The short arrays and the MeshRenderer object fit on a line of their own; the collider with
    // its indent does not, so it is broken one level further.
    const std::string out = R"({
  "name": "Trunk",
  "position": [0, 2, 0],
  "scale": [0.6, 4, 0.6],
  "components": [
    {"type": "MeshRenderer", "mesh": "cylinder", "material": "wood"},
    {
      "type": "BoxCollider",
      "size": [1, 1, 1],
      "center": [0, 0.5, 0],
      "trigger": true,
      "layer": "ground"
    }
  ]
}
)";
    EXPECT_EQ(format(in).text, out);
}

TEST(SceneFormat, ALineOfExactlyTheLimitStaysWhole) {
    struct Case {
        size_t width;
        bool whole;
    };
    for (const Case c : {Case{kColumns, true}, Case{kColumns + 1, false}}) {
        SCOPED_TRACE(c.width);
        const std::string in = lineOfWidth(c.width);
        const std::string text = format(in).text;
        EXPECT_EQ(text == in + "\n", c.whole) << text;
    }
    // The comma after a member counts: with its indent and comma, one column too many.
    const std::string fits = lineOfWidth(kColumns - 3);
    // Indent 2, object kColumns - 3 and comma 1 add up to exactly kColumns, so the object stays
    // whole.
    EXPECT_EQ(format("[" + fits + ", 1]").text, "[\n  " + fits + ",\n  1\n]\n");
    // The next object is one column wider and breaks; kColumns - 2 less the nine columns around
    // the x's leaves kColumns - 11 of them.
    const std::string xs(kColumns - 11, 'x');
    EXPECT_EQ(format("[" + lineOfWidth(kColumns - 2) + ", 1]").text,
              "[\n  {\n    \"k\": \"" + xs + "\"\n  },\n  1\n]\n");
}

TEST(SceneFormat, CountsColumnsNotBytes) {
    // Fifty two-byte letters take fifty columns: 100 bytes, yet the line is short.
    std::string wide;
    for (int i = 0; i < 50; ++i) wide += "\xc3\xa9";
    const std::string in = "{\"k\": \"" + wide + "\", \"n\": [1, 2, 3]}";
    EXPECT_EQ(format(in).text, in + "\n");
}

TEST(SceneFormat, FormattedTextIsLeftAsItIs) {
    // The 120-letter string and the 99-digit number are single tokens that no line break can
    // shorten.
    const std::string inputs[] = {
        R"({"a": [1, 2, [3, 4, {"b": "c"}]], "long": ")" + std::string(120, 'y') + R"("})",
        "[" + std::string(60, ' ') + "{\"p\": [0, 0, 0]}, {\"p\": [" + std::string(99, '1') + "]}]",
    };
    for (const auto& in : inputs) {
        SCOPED_TRACE(in);
        const std::string once = format(in).text;
        EXPECT_EQ(format(once).text, once);
    }
}

TEST(SceneFormat, RejectsTextThatIsNotJson) {
    // In order: a trailing comma, an unclosed array, empty text, a second top-level value and a
    // number with a leading zero.
    for (const char* in : {"{\"a\": 1,}", "[1, 2", "", "{\"a\": 1} {}", "[01]"}) {
        SCOPED_TRACE(in);
        const auto r = format(in);
        EXPECT_NE(r.error, "");
        EXPECT_EQ(r.text, "");
    }
}

TEST(SceneFormat, RefusesNestingDeeperThanItCanWalk) {
    // The brackets balance, so this is valid JSON and only its depth can be the reason for the
    // error.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const auto r = format(deep);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(r.text, "");
}

}  // namespace
