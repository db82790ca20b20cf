/*
 * Checks the text-configured parts of the input pipeline: processor lists, interactions and
 * composites. Text is parsed first, with failure reported through a false result plus an error
 * string, and the parsed object is then applied to an InputValue or to a set of part values.
 * Process and Composite wrap these two steps so that the tables can state text, input and expected
 * output. A scalar travels in value.x, and isVector tells it apart from a vector.
 */
#include <gtest/gtest.h>

#include "platform/input/input_composite.h"
#include "platform/input/input_processors.h"

using platform::CompositePart;
using platform::CompositePartValues;
using platform::InputComposite;
using platform::InputInteractions;
using platform::InputProcessor;
using platform::InputValue;
using platform::Vector2;

namespace {

InputValue Axis(float v) { return InputValue::Axis(v); }
InputValue Vec(float x, float y) { return InputValue::Vector({x, y}); }

// Parses a list and runs it over one value. A parse failure is recorded with EXPECT, as ASSERT
// cannot be used in a function that returns a value; a default InputValue then goes back so that
// the remaining cases still run.
InputValue Process(const std::string& processors, InputValue in) {
    std::string error;
    auto list = InputProcessor::ParseList(processors, error);
    EXPECT_TRUE(list) << processors << ": " << error;
    return list ? platform::ApplyProcessors(*list, in) : InputValue{};
}

// One row of the table: a processor list, the value fed in and the value that must come out.
struct ProcessorCase {
    const char* processors;
    InputValue in;
    InputValue out;
};

TEST(InputProcessors, ShapeValuesAsWritten) {
    // Dead zones rescale what is left between their limits: for AxisDeadzone 0.5 gives (0.5 - 0.2)
    // / (0.8 - 0.2) = 0.5, and -0.9 is past the limit, so it becomes -1 with its sign kept.
    // StickDeadzone works on length: (-0.45, 0.6) has length 0.75, which maps to (0.75 - 0.5) /
    // 0.5 = 0.5 along the same direction, giving (-0.3, 0.4). Normalize measures from zero towards
    // the end on that side: 20 gives (20 - 100) / 100 = -0.8. An empty range, min equal to max,
    // yields 0.
    const ProcessorCase cases[] = {
        {"Scale(factor=2)", Axis(0.3f), Axis(0.6f)},
        {"Scale(factor=5)", Axis(-0.5f), Axis(-2.5f)},  // no clamping: the reader clamps
        {"Scale(factor=2)", Vec(1, -2), Vec(2, -4)},
        {"ScaleVector2(x=0.25,y=0.5)", Vec(4, 8), Vec(1, 4)},
        {"InvertVector2", Vec(1, -2), Vec(-1, 2)},
        {"InvertVector2(invertX=false)", Vec(1, -2), Vec(1, 2)},
        {"ScaleVector2(x=0.001,y=0.001),InvertVector2", Vec(0, 120), Vec(0, -0.12f)},
        {"Invert", Axis(0.4f), Axis(-0.4f)},
        {"Clamp(min=-0.5,max=0.5)", Axis(0.8f), Axis(0.5f)},
        {"AxisDeadzone(min=0.2,max=0.8)", Axis(0.1f), Axis(0.0f)},
        {"AxisDeadzone(min=0.2,max=0.8)", Axis(0.5f), Axis(0.5f)},
        {"AxisDeadzone(min=0.2,max=0.8)", Axis(-0.9f), Axis(-1.0f)},
        {"StickDeadzone", Vec(0.1f, 0.0f), Vec(0, 0)},
        {"StickDeadzone", Vec(0.0f, 0.525f), Vec(0.0f, 0.5f)},  // default limits 0.125 … 0.925
        {"StickDeadzone", Vec(0.6f, 0.8f), Vec(0.6f, 0.8f)},    // past the rim: length 1, same direction
        {"StickDeadzone(min=0.5,max=1)", Vec(-0.45f, 0.6f), Vec(-0.3f, 0.4f)},
        {"Normalize(min=1,max=-1,zero=1)", Axis(1.0f), Axis(0.0f)},  // a pedal that rests at 1
        {"Normalize(min=1,max=-1,zero=1)", Axis(-1.0f), Axis(1.0f)},
        {"Normalize(min=1,max=-1,zero=1)", Axis(0.0f), Axis(0.5f)},
        {"Normalize(min=1,max=-1,zero=1)", Axis(1.2f), Axis(0.0f)},
        {"Normalize(min=-1,max=1,zero=-1)", Axis(0.0f), Axis(0.5f)},
        {"Normalize(min=-1,max=1)", Axis(-0.25f), Axis(-0.25f)},  // zero inside: bipolar
        {"Normalize(min=0,max=200,zero=100)", Axis(150.0f), Axis(0.5f)},
        {"Normalize(min=0,max=200,zero=100)", Axis(20.0f), Axis(-0.8f)},
        {"Normalize(min=2,max=2)", Axis(2.0f), Axis(0.0f)},
    };
    for (const ProcessorCase& c : cases) {
        const InputValue out = Process(c.processors, c.in);
        // The kind is compared as well as the numbers, because a scalar and a vector with y = 0
        // would otherwise look equal.
        EXPECT_EQ(out.isVector, c.out.isVector) << c.processors;
        EXPECT_NEAR(out.value.x, c.out.value.x, 1e-5f) << c.processors;
        EXPECT_NEAR(out.value.y, c.out.value.y, 1e-5f) << c.processors;
    }
}

// Parsing is strict: a misspelt name, a bad number or a repeated parameter refuses the whole list
// instead of falling back to defaults. Each reason is matched as a substring, so the wording
// around it may change, but the quoted names must stay.
TEST(InputProcessors, RefuseWhatTheyDoNotKnow) {
    const std::pair<const char*, const char*> cases[] = {
        {"Scael(factor=2)", "unknown processor \"Scael\""},
        {"Scale(factr=2)", "unknown parameter \"factr\" of Scale"},
        {"Scale(factor=two)", "not a number"},
        {"Scale(factor=2", "unbalanced parentheses"},
        {"Scale(factor=1,factor=2)", "given twice"},
        {"InvertVector2(invertX=maybe)", "not true or false"},
        {"Scale(factor=2),,Invert", "malformed entry"},
        {"Normalize(min)", "malformed parameter"},
    };
    for (const auto& [text, reason] : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(InputProcessor::ParseList(text, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " gave: " << error;
    }
}

TEST(InputProcessors, PressIsTheOnlyInteraction) {
    std::string error;
    // Acceptance and content are separate answers: the result itself says whether the text parsed,
    // and its press flag says whether a Press was found. The ASSERT guards the dereference that
    // follows.
    const auto none = InputInteractions::Parse("", error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->press);
    const auto press = InputInteractions::Parse("Press(pressPoint=0.2)", error);
    ASSERT_TRUE(press);
    EXPECT_TRUE(press->press);
    EXPECT_FLOAT_EQ(press->pressPoint, 0.2f);
    // An interaction that is not supported is refused rather than ignored, and so is a parameter
    // that Press does not have.
    EXPECT_FALSE(InputInteractions::Parse("Hold", error));
    EXPECT_NE(error.find("unknown interaction \"Hold\""), std::string::npos);
    EXPECT_FALSE(InputInteractions::Parse("Press(duration=1)", error));
    EXPECT_NE(error.find("unknown parameter \"duration\""), std::string::npos);
}

// --- composites ---------------------------------------------------------------------------

InputValue Composite(const std::string& type, std::initializer_list<std::pair<CompositePart, float>> parts) {
    std::string error;
    auto c = InputComposite::Parse(type, error);
    EXPECT_TRUE(c) << type << ": " << error;
    CompositePartValues values{};
    for (const auto& [part, v] : parts) values[static_cast<int>(part)] = v;
    return c ? c->Evaluate(values) : InputValue{};
}

TEST(InputComposite, OneDimensionalAxisMovesFromItsRestTowardsEachEnd) {
    using P = CompositePart;
    struct Case {
        const char* type;
        float negative, positive, expected;
    };
    // The rest point is 0 held within [minValue, maxValue], and each part moves the value from
    // there to its own end. With range 0 to 2, a positive part at 0.5 gives 0 + 0.5 * 2 = 1; with
    // range 2 to 4 the rest is 2. When both parts are pressed the default result is 0, while
    // whichSideWins=1 picks the positive side and 2 the negative.
    const Case cases[] = {
        {"1DAxis", 0, 0, 0},
        {"1DAxis", 0, 1, 1},
        {"1DAxis", 1, 0, -1},
        {"1DAxis", 1, 1, 0},
        {"1DAxis", 0, 0.5f, 0.5f},
        // minValue=0: 0 at rest, the positive part's travel, never negative.
        {"1DAxis(minValue=0)", 0, 0, 0},
        {"1DAxis(minValue=0)", 0, 1, 1},
        {"1DAxis(minValue=0)", 0, 0.3f, 0.3f},
        {"1DAxis(minValue=0)", 1, 0, 0},
        {"1DAxis(minValue=0,maxValue=2)", 0, 0.5f, 1},
        // 0 outside the range: rests at the nearer end.
        {"1DAxis(minValue=2,maxValue=4)", 0, 0, 2},
        {"1DAxis(minValue=2,maxValue=4)", 0, 1, 4},
        {"1DAxis(whichSideWins=1)", 1, 1, 1},
        {"1DAxis(whichSideWins=2)", 1, 1, -1},
    };
    for (const Case& c : cases) {
        const InputValue v = Composite(c.type, {{P::Negative, c.negative}, {P::Positive, c.positive}});
        EXPECT_FALSE(v.isVector);
        EXPECT_FLOAT_EQ(v.value.x, c.expected) << c.type << " n=" << c.negative << " p=" << c.positive;
    }
}

TEST(InputComposite, TwoDimensionalVectorModes) {
    using P = CompositePart;
    // Analog mode subtracts opposite parts and keeps the amounts: x = 0.4 - 0.1 = 0.3 and y = 0.3.
    const InputValue analog =
        Composite("2DVector(mode=2)", {{P::Up, 0.3f}, {P::Right, 0.4f}, {P::Left, 0.1f}});
    EXPECT_TRUE(analog.isVector);
    EXPECT_NEAR(analog.value.x, 0.3f, 1e-6f);
    EXPECT_NEAR(analog.value.y, 0.3f, 1e-6f);

    // Digital mode turns each part into pressed or not before combining. Up at 0.6 and right at
    // 0.7 count as pressed, down at 0.3 does not, so the result is a full (1, 1) whose length is
    // not reduced to 1.
    const InputValue digital =
        Composite("2DVector(mode=1)", {{P::Up, 0.6f}, {P::Right, 0.7f}, {P::Down, 0.3f}});
    EXPECT_EQ(digital.value, (Vector2{1, 1}));

    // With no mode given the vector is normalised, so a diagonal has length 1: 1 / sqrt(2) on each
    // axis, about 0.7071.
    const InputValue normalized = Composite("2DVector", {{P::Up, 1.0f}, {P::Right, 1.0f}});
    EXPECT_NEAR(normalized.value.x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(normalized.value.y, 0.70710678f, 1e-6f);
}

TEST(InputComposite, PartNamesAndParameters) {
    std::string error;
    auto axis = InputComposite::Parse("1DAxis(minValue=0)", error);
    ASSERT_TRUE(axis);
    // Part names match without regard to case, and each composite knows just its own: an axis has
    // no up and a vector no negative, so those lookups come back empty.
    EXPECT_EQ(axis->PartFromName("Negative"), CompositePart::Negative);
    EXPECT_EQ(axis->PartFromName("positive"), CompositePart::Positive);
    EXPECT_FALSE(axis->PartFromName("up"));
    auto vector = InputComposite::Parse("2DVector(mode=2)", error);
    ASSERT_TRUE(vector);
    EXPECT_EQ(vector->PartFromName("LEFT"), CompositePart::Left);
    EXPECT_FALSE(vector->PartFromName("negative"));

    // Parameters are checked against the composite that was named, which is why mode is valid for
    // a 2DVector but unknown to a 1DAxis. A list of two composites is refused, since a binding
    // takes a single one.
    const std::pair<const char*, const char*> bad[] = {
        {"3DVector", "unknown composite \"3DVector\""},
        {"1DAxis(minValue=zero)", "not a number"},
        {"1DAxis(mode=2)", "unknown parameter \"mode\" of 1DAxis"},
        {"2DVector(mode=3)", "mode of 2DVector must be 0, 1 or 2"},
        {"1DAxis,2DVector", "expected one name"},
    };
    for (const auto& [text, reason] : bad) {
        EXPECT_FALSE(InputComposite::Parse(text, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " gave: " << error;
    }
}

}  // namespace
