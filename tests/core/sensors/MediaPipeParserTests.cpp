/*
 * Runs MediaPipeParser::parseJSON over a table of documents and compares the complete event list
 * for each. The parser is called statically and the cases share no state. It looks up known
 * members, sends their numbers unchanged and passes over what is missing or not a number. A
 * document that cannot be parsed or is too large gives no events.
 */
#include "SensorTestSupport.h"
#include "engines/MediaPipeParser.h"

#include <gtest/gtest.h>

namespace {

struct ParserCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QByteArray json;
    QList<PathValue> expected;
};

class MediaPipeParserTable : public testing::TestWithParam<ParserCase> { };

// The lists must match in length and order, so an empty expected list means that nothing at all is
// sent.
TEST_P(MediaPipeParserTable, givesOneEventPerNumberInTableOrder)
{
    const auto events = MediaPipeParser::parseJSON(GetParam().json);
    EXPECT_EQ(pathValues(events), GetParam().expected);
    for (const auto &event : events) {
        EXPECT_EQ(event.kind, SourceKind::mediaPipe);
        EXPECT_EQ(event.deviceID, "MediaPipe");
        EXPECT_EQ(event.deviceName, "MediaPipe");
    }
}

// Members are listed in reverse within each group, and the groups too, so the expected order can
// only come from the parser, not from the document.
const QByteArray kEveryNumber = R"({
    "face": {"headPitch": 15, "headYaw": -35, "mouthOpen": 0.3},
    "pose": {"wrist_right": {"y": 0.8, "x": 0.7}, "wrist_left": {"y": 0.6, "x": 0.5}},
    "hands": {"right": {"pinch": 0.8, "z": 0.7, "y": 0.6, "x": 0.5},
              "left": {"pinch": 0.4, "z": 0.3, "y": 0.2, "x": 0.1}}})";

// A section of the wrong type costs only that section: with hands as an array, the face value is
// still sent. A number outside the range of double voids the document instead. Values are not
// limited to 0...1, so 1.4 and -35 pass. The tooLarge case is valid JSON followed by
// maxDocumentBytes spaces and would give mouthOpen 0.5 without the size check.
INSTANTIATE_TEST_SUITE_P(Cases, MediaPipeParserTable,
    testing::Values(
        ParserCase { "oneRightHand", R"({"hands":{"right":{"x":0.42,"y":0.75,"pinch":0.9}}})",
            { { "/mediapipe/hand/right/x", 0.42 }, { "/mediapipe/hand/right/y", 0.75 },
                { "/mediapipe/hand/right/pinch", 0.9 } } },
        ParserCase { "everyNumberInOrder", kEveryNumber,
            { { "/mediapipe/hand/left/x", 0.1 }, { "/mediapipe/hand/left/y", 0.2 },
                { "/mediapipe/hand/left/z", 0.3 }, { "/mediapipe/hand/left/pinch", 0.4 },
                { "/mediapipe/hand/right/x", 0.5 }, { "/mediapipe/hand/right/y", 0.6 },
                { "/mediapipe/hand/right/z", 0.7 }, { "/mediapipe/hand/right/pinch", 0.8 },
                { "/mediapipe/pose/wrist/left/x", 0.5 }, { "/mediapipe/pose/wrist/left/y", 0.6 },
                { "/mediapipe/pose/wrist/right/x", 0.7 }, { "/mediapipe/pose/wrist/right/y", 0.8 },
                { "/mediapipe/face/mouthOpen", 0.3 }, { "/mediapipe/face/headYaw", -35 },
                { "/mediapipe/face/headPitch", 15 } } },
        ParserCase { "valuesPassUnchanged",
            R"({"hands":{"left":{"x":1.4}},"face":{"headYaw":-35}})",
            { { "/mediapipe/hand/left/x", 1.4 }, { "/mediapipe/face/headYaw", -35 } } },
        ParserCase { "memberNamesAreCaseSensitive",
            R"({"hands":{"Left":{"x":0.5}},"Face":{"headYaw":1}})", {} },
        ParserCase { "handsAsAnArray", R"({"hands":[{"x":0.5}],"face":{"mouthOpen":0.5}})",
            { { "/mediapipe/face/mouthOpen", 0.5 } } },
        ParserCase { "nonNumbersAreSkipped",
            R"({"hands":{"right":{"x":"0.5","y":true,"z":null,"pinch":[1]}},
                         "pose":{"wrist_left":{"x":false,"y":0.25}},"face":"smile"})",
            { { "/mediapipe/pose/wrist/left/y", 0.25 } } },
        ParserCase { "topLevelArray", R"([{"hands":{"right":{"x":0.5}}}])", {} },
        ParserCase { "notJSON", "hands: right", {} },
        ParserCase { "truncated", R"({"hands":{"right":{"x":0.5})", {} },
        ParserCase { "numberOutOfRange", R"({"hands":{"right":{"x":1e999}}})", {} },
        ParserCase { "empty", "", {} },
        ParserCase { "tooLarge",
            R"({"face":{"mouthOpen":0.5}})" + QByteArray(MediaPipeParser::maxDocumentBytes, ' '),
            {} }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
