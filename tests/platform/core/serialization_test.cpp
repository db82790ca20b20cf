// Field codecs: how each kind of registered field is written to JSON and read back, the one
// error line a bad value gives, registered bases and records to and from JSON text.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/serialization.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"

namespace {

using namespace platform;

// Tests how registered fields are turned into JSON and read back. The types here cover the
// supported field kinds, nested records, a registered base class and a name clash, and the macros
// below register them. RoundTrip sends a component through JSON text into a second one, while
// ReadError collects the message that a single bad value causes. The last tests use the text
// functions for plain records, where a failed read must leave the record as it was.
enum class SerGear { Reverse = -1, Neutral = 0, Drive = 3 };

struct SerTyre {
    std::string compound = "soft";
    float grip = 1.0f;
    int type = 0;  // records are free to call a field "type"
};

// Nests a record directly, in a list and beside a fixed array, so that error paths such as
// axles[1].spares[0] have several levels to name.
struct SerAxle {
    SerTyre tyre;
    std::vector<SerTyre> spares;
    std::array<float, 2> camber{0.0f, 0.0f};
};

// Has a field for each supported kind. The defaults differ from the values the round trip test
// writes, so a field that was not read back shows up there.
class SerAllFields : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    std::uint16_t small = 0;
    long long big = 0;
    SerGear gear = SerGear::Neutral;
    float torque = 0.0f;
    double precise = 0.0;
    std::string label;
    Vector2 v2{0.0f};
    Vector3 v3{0.0f};
    Vector4 v4{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    AnimationCurve curve;
    std::vector<float> ratios;
    std::vector<bool> switches;
    std::array<int, 3> gearsPerMode{0, 0, 0};
    std::vector<Vector3> points;
    std::vector<std::vector<int>> table;
    SerAxle axle;
    std::vector<SerAxle> axles;
};

// A registered component deriving from another one: base fields come first.
class SerBaseEngine : public Behaviour {
public:
    float inertia = 0.1f;
};
// The C++ base class alone does not bring the inherited field along; the registration below names
// the base as well.
class SerTurboEngine : public SerBaseEngine {
public:
    float boost = 0.0f;
};

// Two types under one name: the first registration must stay intact.
class SerFirst : public Behaviour {
public:
    int first = 0;
};
class SerSecond : public Behaviour {
public:
    float second = 0.0f;
};

}  // namespace

KAVO_REGISTER_RECORD(SerTyre) {
    KAVO_FIELD(compound);
    KAVO_FIELD(grip);
    KAVO_FIELD(type);
}

KAVO_REGISTER_RECORD(SerAxle) {
    KAVO_FIELD(tyre);
    KAVO_FIELD(spares);
    KAVO_FIELD(camber);
}

KAVO_REGISTER_COMPONENT(SerAllFields) {
    KAVO_FIELD(flag);
    KAVO_FIELD(count);
    KAVO_FIELD(small);
    KAVO_FIELD(big);
    KAVO_FIELD(gear);
    KAVO_FIELD(torque);
    KAVO_FIELD(precise);
    KAVO_FIELD(label);
    KAVO_FIELD(v2);
    KAVO_FIELD(v3);
    KAVO_FIELD(v4);
    KAVO_FIELD(rotation);
    KAVO_FIELD(curve);
    KAVO_FIELD(ratios);
    KAVO_FIELD(switches);
    KAVO_FIELD(gearsPerMode);
    KAVO_FIELD(points);
    KAVO_FIELD(table);
    KAVO_FIELD(axle);
    KAVO_FIELD(axles);
}

KAVO_REGISTER_COMPONENT(SerBaseEngine) { KAVO_FIELD(inertia); }

KAVO_REGISTER_COMPONENT(SerTurboEngine) {
    // Links the registered base, so inertia is read and written for this type too, ahead of boost.
    builder.Base<SerBaseEngine>();
    KAVO_FIELD(boost);
}

// Registers the class under a name other than its own. A later test tries to register SerSecond
// under that same name.
KAVO_REGISTER_COMPONENT_NAMED(SerFirst, "SerDuplicate") { KAVO_FIELD(first); }

namespace {

// Looks up a registered type and throws when there is none, so a missing registration fails the
// test with its name instead of dereferencing a null pointer.
const TypeInfo& Info(const char* name) {
    const TypeInfo* info = TypeRegistry::Get().Find(name);
    if (!info) throw std::runtime_error(std::string("not registered: ") + name);
    return *info;
}

// Writes through JSON text, as a saved document does, and reads into a fresh component.
template <typename T>
void RoundTrip(const T& original, T& copy) {
    WriteContext write;
    // Dumping to text and parsing it again brings in the formatting of numbers and the escaping of
    // strings, which passing the Json value along would skip.
    const std::string text = WriteFields(*original.typeInfo(), &original, write).dump();
    ReadContext read;
    // The written document also holds the "type" key, so reading has to accept it although it is
    // not a field.
    ReadFields(*original.typeInfo(), &copy, Json::parse(text), read);
}

// The error line reading `json` into field `field` of a fresh SerAllFields gives.
std::string ReadError(const std::string& field, const std::string& json) {
    SerAllFields target;
    // The context supplies the start of the message, here "t.json: object 'Car/Body':
    // SerAllFields.", and the reader adds the field path and the problem.
    ReadContext ctx;
    ctx.file = "t.json";
    ctx.objectPath = "Car/Body";
    ctx.componentType = "SerAllFields";
    Json document = Json::object();
    document[field] = Json::parse(json);
    try {
        ReadFields(Info("SerAllFields"), &target, document, ctx);
    } catch (const SerializationError& e) {
        return e.what();
    }
    // A value that is wrongly accepted returns this text, which matches none of the expected
    // lines.
    return "(no error)";
}

// Compares by angle and not by component, because a quaternion and its negative are the same
// rotation and the conversions round.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
    EXPECT_LT(Angle(actual, expected), 0.01f)
        << actual.x << ' ' << actual.y << ' ' << actual.z << ' ' << actual.w;
}

TEST(Serialization, EveryFieldKindSurvivesAWriteAndReadThroughText) {
    SerAllFields a;
    a.flag = true;
    a.count = -42;
    a.small = 65535;
    a.big = 9007199254740993LL;  // 2^53 + 1: not exact as a double
    a.gear = SerGear::Reverse;
    // A float is written as decimal text, and the check below is exact, so the text must carry
    // enough digits to give back the same float.
    a.torque = 0.1f;
    a.precise = 1.0 / 3.0;
    a.label = "K\u00e4fer \"quoted\"";
    a.v2 = {1.5f, -2.0f};
    a.v3 = {1e-7f, 3.0f, -4.25f};
    a.v4 = {1, 2, 3, 4};
    a.rotation = Euler(10.0f, 20.0f, 30.0f);
    a.curve = AnimationCurve{{0.0f, 1.0f, 0.5f, -0.5f}, {2.5f, 4.0f, 1.0f, 2.0f}};
    a.ratios = {3.5f, 2.1f, 1.0f};
    a.switches = {true, false, true};
    a.gearsPerMode = {4, 5, 6};
    a.points = {{1, 2, 3}, {4, 5, 6}};
    // The empty row in the middle must come back as an empty row and not vanish.
    a.table = {{1}, {}, {2, 3}};
    a.axle.tyre = {"hard", 0.8f, 7};
    a.axle.spares = {{"wet", 0.5f, 2}};
    a.axle.camber = {-1.5f, 0.25f};
    // The first axle holds defaults and the second a filled one, so values leaking from one
    // element to the next would be noticed.
    a.axles = {SerAxle{}, a.axle};

    SerAllFields b;
    RoundTrip(a, b);
    EXPECT_EQ(b.flag, true);
    EXPECT_EQ(b.count, -42);
    EXPECT_EQ(b.small, 65535);
    EXPECT_EQ(b.big, 9007199254740993LL);
    EXPECT_EQ(b.gear, SerGear::Reverse);
    EXPECT_EQ(b.torque, 0.1f);
    EXPECT_EQ(b.precise, 1.0 / 3.0);
    EXPECT_EQ(b.label, a.label);
    EXPECT_EQ(b.v2, a.v2);
    EXPECT_EQ(b.v3, a.v3);
    EXPECT_EQ(b.v4, a.v4);
    ExpectSameRotation(b.rotation, a.rotation);
    // Stops the test if the number of keys is wrong, since the keys are indexed below.
    ASSERT_EQ(b.curve.length(), 2);
    EXPECT_EQ(b.curve.keys[1].time, 2.5f);
    EXPECT_EQ(b.curve.keys[1].value, 4.0f);
    EXPECT_EQ(b.curve.keys[1].inTangent, 1.0f);
    EXPECT_EQ(b.curve.keys[1].outTangent, 2.0f);
    EXPECT_EQ(b.curve.keys[0].outTangent, -0.5f);
    EXPECT_EQ(b.ratios, a.ratios);
    EXPECT_EQ(b.switches, a.switches);
    EXPECT_EQ(b.gearsPerMode, a.gearsPerMode);
    EXPECT_EQ(b.points, a.points);
    EXPECT_EQ(b.table, a.table);
    EXPECT_EQ(b.axle.tyre.compound, "hard");
    EXPECT_EQ(b.axle.tyre.grip, 0.8f);
    EXPECT_EQ(b.axle.tyre.type, 7);
    ASSERT_EQ(b.axle.spares.size(), 1u);
    EXPECT_EQ(b.axle.spares[0].compound, "wet");
    EXPECT_EQ(b.axle.spares[0].type, 2);
    EXPECT_EQ(b.axle.camber, a.axle.camber);
    ASSERT_EQ(b.axles.size(), 2u);
    EXPECT_EQ(b.axles[0].tyre.compound, "soft");
    EXPECT_EQ(b.axles[1].spares[0].grip, 0.5f);
}

TEST(Serialization, DocumentFormOfEnumsRotationsCurvesAndRecords) {
    SerAllFields a;
    a.gear = SerGear::Drive;
    // Just y is negative, so its place gives the order away: the constructor takes w first and has
    // it third, while the document puts w last and has it second.
    a.rotation = Quaternion(0.5f, 0.5f, -0.5f, 0.5f);  // w, x, y, z
    a.curve = AnimationCurve{{1.0f, 2.0f, 3.0f, 4.0f}};
    // The record's own "type" field must be written as a plain number. A record without such a
    // field, like the axle, gets no "type" key at all.
    a.axle.tyre.type = 3;
    WriteContext ctx;
    const Json j = WriteFields(Info("SerAllFields"), &a, ctx);
    EXPECT_EQ(j["type"], "SerAllFields");
    EXPECT_EQ(j["enabled"], true);  // inherited from Behaviour
    EXPECT_EQ(j["gear"], 3);
    EXPECT_EQ(j["rotation"], Json::parse("[0.5, -0.5, 0.5, 0.5]"));  // x, y, z, w
    EXPECT_EQ(j["curve"], Json::parse("[[1.0, 2.0, 3.0, 4.0]]"));
    EXPECT_EQ(j["axle"]["tyre"]["type"], 3);  // a record field, not a type name
    EXPECT_FALSE(j["axle"].contains("type"));
}

TEST(Serialization, SteppedCurveWithInfiniteTangentsSurvives) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    SerAllFields a;
    // JSON has no number for infinity, so these tangents need a written form that brings back both
    // the infinity and its sign.
    a.curve = AnimationCurve{{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, -inf, 0.0f}};
    ASSERT_EQ(a.curve.Evaluate(0.5f), 1.0f);  // a step holds the left value

    SerAllFields b;
    // Writing and reading may both throw on the infinite values; the test ends here in that case,
    // as the keys below would be missing.
    ASSERT_NO_THROW(RoundTrip(a, b));
    ASSERT_EQ(b.curve.length(), 2);
    EXPECT_EQ(b.curve.keys[0].outTangent, inf);
    EXPECT_EQ(b.curve.keys[1].inTangent, -inf);
    EXPECT_EQ(b.curve.Evaluate(0.5f), 1.0f);
}

TEST(Serialization, RotationsReadFromEulerDegreesOrAQuaternion) {
    struct Case {
        const char* json;
        Quaternion expected;
    };
    // The length of the array decides how it is read: three numbers are Euler angles in degrees,
    // four are a quaternion as x, y, z, w. [0, 0, 2, 0] has length 2 and becomes z = 1, a half
    // turn about the z axis.
    const Case cases[] = {
        {"[0, 90, 0]", Euler(0.0f, 90.0f, 0.0f)},
        {"[30, -45, 10]", Euler(30.0f, -45.0f, 10.0f)},
        {"[0, 0.70710678, 0, 0.70710678]", Quaternion(0.70710678f, 0.0f, 0.70710678f, 0.0f)},
        {"[0, 0, 2, 0]", Quaternion(0.0f, 0.0f, 0.0f, 1.0f)},  // normalised
        {"[0, 0, 0, 1]", kQuaternionIdentity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SerAllFields target;
        ReadContext ctx;
        // The document has a single key, and the fields it does not name keep their values.
        ReadFields(Info("SerAllFields"), &target, Json{{"rotation", Json::parse(c.json)}}, ctx);
        ExpectSameRotation(target.rotation, c.expected);
        // The length is checked apart from the angle, because stored rotations must be unit
        // quaternions.
        EXPECT_NEAR(glm::length(target.rotation), 1.0f, 1e-6f);
    }
}

TEST(Serialization, IntegersAcceptWholeNumbersInRange) {
    SerAllFields target;
    ReadContext ctx;
    // 3.0 is accepted for an integer because it has no fraction. The other numbers sit at the
    // upper end of 16 unsigned bits and the lower end of 64 signed bits, which must not be refused
    // as out of range.
    ReadFields(Info("SerAllFields"), &target,
               Json::parse(R"({"count": 3.0, "small": 65535, "big": -9223372036854775808, "gear": 3})"), ctx);
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(target.small, 65535);
    EXPECT_EQ(target.big, std::numeric_limits<long long>::min());
    EXPECT_EQ(target.gear, SerGear::Drive);
}

TEST(Serialization, QuaternionsOfAnyFiniteSizeAreNormalised) {
    // Components whose float squares overflow or vanish still give the rotation they name.
    const std::pair<const char*, Quaternion> cases[] = {
        {"[3e38, 3e38, 3e38, 3e38]", Quaternion(0.5f, 0.5f, 0.5f, 0.5f)},
        {"[0, 1e-30, 0, 1e-30]", AngleAxis(90.0f, Vector3(0.0f, 1.0f, 0.0f))},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        SerAllFields target;
        ReadContext ctx;
        ReadFields(Info("SerAllFields"), &target, Json{{"rotation", Json::parse(json)}}, ctx);
        ExpectSameRotation(target.rotation, expected);
        EXPECT_NEAR(glm::length(glm::vec4(target.rotation.x, target.rotation.y, target.rotation.z,
                                          target.rotation.w)),
                    1.0f, 1e-5f);
    }
}

TEST(Serialization, BadValuesFailWithOneLineNamingFieldAndProblem) {
    struct Case {
        const char* field;
        const char* json;
        const char* problem;  // what follows "t.json: object 'Car/Body': SerAllFields."
    };
    // The problem text tells wrong kinds from wrong sizes. 1.5 is not an integer at all, whereas
    // 1e10 is a whole number and is refused for its range. An enum is stricter than an integer
    // field and refuses 1.0. The third curve key repeats the time of the first and not of its
    // neighbour, so duplicates must be found among keys that are out of order.
    const Case cases[] = {
        {"flag", "1", "flag: expected true or false, found an integer"},
        {"enabled", "\"yes\"", "enabled: expected true or false, found a string"},
        {"count", "1.5", "count: expected an integer, found a number"},
        {"count", "\"3\"", "count: expected an integer, found a string"},
        {"count", "true", "count: expected an integer, found a boolean"},
        {"count", "1e10", "count: expected an integer from -2147483648 to 2147483647, found 10000000000.0"},
        {"count", "2147483648",
         "count: expected an integer from -2147483648 to 2147483647, found 2147483648"},
        {"small", "-1", "small: expected an integer from 0 to 65535, found -1"},
        {"gear", "1.0", "gear: expected an integer, found a number"},
        {"torque", "\"fast\"", "torque: expected a number, found a string"},
        {"torque", "1e300", "torque: expected a finite number that fits a float, found 1e+300"},
        {"precise", "null", "precise: expected a number, found null"},
        {"label", "5", "label: expected a string, found an integer"},
        {"v2", "[1, 2, 3]", "v2: expected an array of 2 numbers, found an array"},
        {"v3", "[1, \"a\", 3]", "v3[1]: expected a number, found a string"},
        {"v4", "{}", "v4: expected an array of 4 numbers, found an object"},
        {"rotation", "[1, 2]",
         "rotation: expected [x, y, z, w] or three Euler angles in degrees, found an array"},
        {"rotation", "[0, 0, 0, 0]", "rotation: expected a rotation, found a zero quaternion"},
        {"rotation", "[0, 1e39, 0]", "rotation[1]: expected a finite number that fits a float, found 1e+39"},
        {"v3", "[0, 0, -1e39]", "v3[2]: expected a finite number that fits a float, found -1e+39"},
        {"curve", "5",
         "curve: expected an array of keys [time, value, inTangent, outTangent], found an integer"},
        {"curve", "[[0, 1], [0.5]]",
         "curve[1]: expected a key [time, value] or [time, value, inTangent, outTangent]"},
        {"curve", "[[0, 1], [1, \"x\"]]", "curve[1]: expected a number, found a string"},
        {"curve", "[[0, 1], [1, 2], [0, 3]]", "curve[2]: two keys at the same time"},
        {"ratios", "3", "ratios: expected an array, found an integer"},
        {"ratios", "[1, 2, false]", "ratios[2]: expected a number, found a boolean"},
        {"switches", "[true, 0]", "switches[1]: expected true or false, found an integer"},
        {"gearsPerMode", "[1, 2]", "gearsPerMode: expected an array of fixed length, found an array"},
        {"table", "[[1], [2, 0.5]]", "table[1][1]: expected an integer, found a number"},
        {"axle", "[]", "axle: expected an object, found an array"},
        {"axle", R"({"tyre": {"grip": "high"}})", "axle.tyre.grip: expected a number, found a string"},
        {"axles", R"([{}, {"spares": [{"compund": "hard"}]}])",
         "axles[1].spares[0].compund: no such field in SerTyre"},
        {"colour", "1", "colour: no such field in SerAllFields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // ReadError fills a new component each time, so no case can be affected by the one before
        // it.
        EXPECT_EQ(ReadError(c.field, c.json),
                  std::string("t.json: object 'Car/Body': SerAllFields.") + c.problem);
    }
}

TEST(Serialization, RegisteredBaseFieldsAreReadAndWrittenFirst) {
    const TypeInfo& turbo = Info("SerTurboEngine");
    std::vector<std::string> names;
    // The list starts at the topmost registered base: enabled from Behaviour, then inertia, then
    // boost.
    for (const FieldInfo* f : turbo.AllFields()) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "inertia", "boost"}));
    EXPECT_TRUE(turbo.IsA(Info("SerBaseEngine")));
    // The relation runs one way: a derived type is also its base, but the base is not the derived
    // type.
    EXPECT_FALSE(Info("SerBaseEngine").IsA(turbo));

    SerTurboEngine a;
    a.inertia = 0.4f;
    a.boost = 1.5f;
    // A new component starts enabled, so a false that comes back must have been read from the
    // text.
    a.enabled = false;
    SerTurboEngine b;
    RoundTrip(a, b);
    EXPECT_EQ(b.inertia, 0.4f);
    EXPECT_EQ(b.boost, 1.5f);
    EXPECT_FALSE(b.enabled);
}

// Written out as a function, because this registration has to happen inside the test, where a
// LogCapture can see the error it logs.
void ReflectSerSecond(TypeBuilder<SerSecond>& builder) { KAVO_FIELD(second); }

TEST(Serialization, ASecondTypeUnderATakenNameLeavesTheFirstAlone) {
    LogCapture log;
    // The clash is reported by the return value and one log line rather than by an exception.
    EXPECT_FALSE(RegisterComponentType<SerSecond>("SerDuplicate", &ReflectSerSecond));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'SerDuplicate' is registered twice"));

    const TypeInfo& info = Info("SerDuplicate");
    EXPECT_EQ(info.type, std::type_index(typeid(SerFirst)));
    EXPECT_NE(info.FindField("first"), nullptr);
    EXPECT_EQ(info.FindField("second"), nullptr);
    // The factory must be set before it is called below; the object it makes shows that it still
    // belongs to the first type.
    ASSERT_TRUE(info.createComponent);
    EXPECT_NE(dynamic_cast<SerFirst*>(info.createComponent().get()), nullptr);
}

TEST(Serialization, RecordToJsonTextAndBack) {
    SerAxle a;
    a.tyre = {"hard", 0.75f, 4};
    a.spares = {{"wet", 0.5f, 1}, {"ice", 0.2f, 2}};
    a.camber = {-2.0f, 1.0f};
    const std::string text = ToJson(a);
    EXPECT_EQ(Json::parse(text)["spares"][1]["compound"], "ice");

    SerAxle b;
    std::string error;
    // The error text is streamed out only if the read fails, so the reason appears in the test
    // output.
    ASSERT_TRUE(FromJsonOverwrite(text, b, &error)) << error;
    EXPECT_EQ(b.tyre.compound, "hard");
    EXPECT_EQ(b.tyre.grip, 0.75f);
    EXPECT_EQ(b.tyre.type, 4);
    ASSERT_EQ(b.spares.size(), 2u);
    EXPECT_EQ(b.spares[1].grip, 0.2f);
    EXPECT_EQ(b.camber, a.camber);
}

TEST(Serialization, FromJsonOverwriteChangesOnlyWhatTheTextNames) {
    SerAxle record;
    record.tyre = {"hard", 0.75f, 4};
    record.camber = {-2.0f, 1.0f};
    // The inner object is merged into the existing tyre and does not replace it: grip becomes 2,
    // while compound and type stay. The error argument may be left out, and a whole number is
    // accepted for a float.
    ASSERT_TRUE(FromJsonOverwrite(R"({"tyre": {"grip": 2}})", record));
    EXPECT_EQ(record.tyre.grip, 2.0f);
    EXPECT_EQ(record.tyre.compound, "hard");
    EXPECT_EQ(record.tyre.type, 4);
    EXPECT_EQ(record.camber, (std::array<float, 2>{-2.0f, 1.0f}));
}

TEST(Serialization, FromJsonOverwriteLeavesTheRecordUntouchedOnBadText) {
    struct Case {
        const char* text;
        const char* error;
    };
    // "camber" sorts before "tyre", so it is read before the bad value is met.
    const Case cases[] = {
        {"{\"camber\": [5, 6], ",
         "JSON text: not valid JSON at line 1, column 20: syntax error while parsing object key - unexpected "
         "end "
         "of input; expected string literal"},
        {"",
         "JSON text: not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end "
         "of "
         "input; expected '[', '{', or a literal"},
        {"[1, 2]", "JSON text: expected an object, found an array"},
        {R"({"camber": [5, 6], "tyre": {"grip": "x"}})",
         "JSON text: tyre.grip: expected a number, found a string"},
        {R"({"camber": [5, 6], "wheels": 4})", "JSON text: wheels: no such field in SerAxle"},
        {R"({"camber": [5, 6, 7]})", "JSON text: camber: expected an array of fixed length, found an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SerAxle record;
        record.tyre.compound = "hard";
        // These values differ from the 5 and 6 in the texts, so a camber that was read before the
        // error and left in the record would be noticed.
        record.camber = {-2.0f, 1.0f};
        std::string error;
        EXPECT_FALSE(FromJsonOverwrite(c.text, record, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(record.camber, (std::array<float, 2>{-2.0f, 1.0f}));
        EXPECT_EQ(record.tyre.compound, "hard");
    }
}

}  // namespace
