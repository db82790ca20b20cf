// Field ranges: a registered field refuses a document's value outside its range, naming the
// field, the value and the range, and keeps what it held.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/serialization.h"
#include "platform/core/type_registry.h"

namespace {

using namespace platform;

// Checks that reading a document into registered fields enforces each field's range and reports
// the exact message on refusal. RgBody is a sample component whose registration gives its fields
// different kinds of limit, including one set through a getter and setter, one inside a nested
// record and one with none. ReadError feeds a single field through ReadFields and turns a thrown
// SerializationError into text, which the two tests compare for refused and accepted values.
enum class RgMode { Open = 0, Locked = 1, Limited = 2 };

struct RgSpring {
    float stiffness = 1.0f;
};

class RgBody : public Behaviour {
public:
    float mass = 1.0f;
    float grip = 0.5f;
    double idleRPM = 800.0;
    int gears = 5;
    RgMode mode = RgMode::Open;
    Vector3 size{1.0f};
    std::vector<float> ratios;  // reverse is negative: no range
    RgSpring spring;
    float damping = 0.1f;
    float fieldOfView = 60.0f;

    float Damping() const { return damping; }
    // Stores whatever it is given, so the refusal of -0.5 has to come from the Range attached at
    // registration.
    void SetDamping(float d) { damping = d; }
};

}  // namespace

// kNoLimit leaves the upper side open, and the message then reads "at least 0" with no maximum.
KAVO_REGISTER_RECORD(RgSpring) { KAVO_FIELD_RANGE(stiffness, 0, kNoLimit); }

KAVO_REGISTER_COMPONENT(RgBody) {
    // The lower bound is excluded and the upper one included: 0 is refused, 1e7 is taken.
    KAVO_FIELD_ABOVE(mass, 0, 1e7);
    KAVO_FIELD_RANGE(grip, 0, 1);
    KAVO_FIELD_RANGE(idleRPM, 0, kNoLimit);
    KAVO_FIELD_RANGE(gears, 1, 10);
    // An enum is checked by its number, so adding a mode after Limited means raising the 2 here.
    KAVO_FIELD_RANGE(mode, 0, 2);
    // The limit applies to each component separately; in [1, -2, 1] the error names size[1].
    KAVO_FIELD_ABOVE(size, 0, kNoLimit);
    KAVO_FIELD(ratios);
    KAVO_FIELD(spring);
    builder.Property<float>("damping", &RgBody::Damping, &RgBody::SetDamping).Range(0, kNoLimit);
    // Both ends are excluded: 0 and 180 are refused, 179.5 is taken.
    KAVO_FIELD_WITHIN(fieldOfView, 0, 180);
}

namespace {

// The error line reading {field: json} into a fresh RgBody, or "(no error)".
std::string ReadError(const std::string& field, const std::string& json, RgBody* into = nullptr) {
    RgBody fresh;
    RgBody& target = into ? *into : fresh;
    ReadContext ctx;
    // These three context values form the "car.json: object 'Car': RgBody." prefix of the expected
    // messages.
    ctx.file = "car.json";
    ctx.objectPath = "Car";
    ctx.componentType = "RgBody";
    Json document = Json::object();
    document[field] = Json::parse(json);
    try {
        ReadFields(*TypeRegistry::Get().Find("RgBody"), &target, document, ctx);
    } catch (const SerializationError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(FieldRange, ValuesOutsideTheRangeFailNamingFieldValueAndRange) {
    struct Case {
        const char* field;
        const char* json;
        const char* problem;  // what follows "car.json: object 'Car': RgBody."
    };
    // The last case passes the range of size, which has no upper limit, but 1e39 exceeds the
    // largest float, about 3.4e38. The mass of 1e30 does fit a float, so there the range message
    // appears.
    const Case cases[] = {
        {"mass", "-1", "mass: expected a number above 0 and at most 1e+07, found -1"},
        {"mass", "0", "mass: expected a number above 0 and at most 1e+07, found 0"},
        {"mass", "1e30", "mass: expected a number above 0 and at most 1e+07, found 1e+30"},
        {"grip", "1.5", "grip: expected a number from 0 to 1, found 1.5"},
        {"idleRPM", "-800", "idleRPM: expected a number of at least 0, found -800"},
        {"gears", "0", "gears: expected a number from 1 to 10, found 0"},
        {"mode", "7", "mode: expected a number from 0 to 2, found 7"},
        {"size", "[1, -2, 1]", "size[1]: expected a number above 0, found -2"},
        {"spring", R"({"stiffness": -5})", "spring.stiffness: expected a number of at least 0, found -5"},
        {"damping", "-0.5", "damping: expected a number of at least 0, found -0.5"},
        {"fieldOfView", "180", "fieldOfView: expected a number above 0 and below 180, found 180"},
        {"fieldOfView", "0", "fieldOfView: expected a number above 0 and below 180, found 0"},
        {"size", "[1, 1e39, 1]", "size[1]: expected a finite number that fits a float, found 1e+39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // A new body for each case keeps a value wrongly stored by one case from showing up in
        // another.
        RgBody body;
        EXPECT_EQ(ReadError(c.field, c.json, &body),
                  std::string("car.json: object 'Car': RgBody.") + c.problem);
        EXPECT_EQ(body.mass, 1.0f);
        EXPECT_EQ(body.grip, 0.5f);
        EXPECT_EQ(body.spring.stiffness, 1.0f);
        EXPECT_EQ(body.damping, 0.1f);
    }
}

TEST(FieldRange, ValuesInsideTheRangeAndUnrangedFieldsAreTaken) {
    RgBody body;
    const std::vector<std::pair<const char*, const char*>> good = {
        {"mass", "1e7"},
        {"grip", "0"},
        {"grip", "1"},
        {"idleRPM", "0"},
        {"gears", "10"},
        {"mode", "2"},
        {"size", "[0.1, 2, 3]"},
        {"ratios", "[-3.2, 0, 4.1]"},
        {"spring", R"({"stiffness": 0})"},
        {"damping", "0"},
        {"fieldOfView", "179.5"},
    };
    // All values go into the same body, so the later entry for a field wins and the checks below
    // see the final state.
    for (const auto& [field, json] : good) EXPECT_EQ(ReadError(field, json, &body), "(no error)") << field;
    EXPECT_EQ(body.mass, 1e7f);
    EXPECT_EQ(body.mode, RgMode::Limited);
    EXPECT_EQ(body.ratios, (std::vector<float>{-3.2f, 0.0f, 4.1f}));
}

}  // namespace
