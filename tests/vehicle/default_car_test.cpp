// The shipped vehicle prefab: its drivetrain is wired engine → clutch → gearbox.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/serialization.h"
#include "vehicle/car_controller.h"
#include "vehicle/clutch.h"
#include "vehicle/engine.h"
#include "vehicle/gearbox.h"
#include "vehicle/scene_manager.h"

namespace {

using namespace platform;

// Checks the static wiring first (the parts exist and each output event has a receiver) and then
// runs the world, so a failure tells a missing link apart from a link that carries no torque.
TEST(DefaultCar, TorqueFlowsFromTheEngineThroughTheClutchToTheGearbox) {
    Scene scene;
    FrameLoop loop(scene);
    auto prefab = Prefab::Load("kavo_default_car");
    ASSERT_NE(prefab, nullptr);
    SceneObject* car = Instantiate(*prefab, {0, 10, 0}, kQuaternionIdentity);
    ASSERT_NE(car, nullptr);
    auto* controller = car->GetComponent<Kavo_CarController>();
    // Nothing in the test registers the car; instantiating the prefab is enough to make it the
    // active player vehicle.
    EXPECT_EQ(Kavo_SceneManager::Instance()->activePlayerVehicle.get(), controller);
    Kavo_Engine* engine = controller->Engine();
    Kavo_Clutch* clutch = controller->Clutch();
    Kavo_Gearbox* gearbox = controller->Gearbox();
    // A fatal check, because the lines below dereference all three pointers.
    ASSERT_TRUE(engine && clutch && gearbox);
    // The counts show one receiver on each event but not which one; the torque comparisons further
    // down show where it leads.
    EXPECT_EQ(engine->outputEvent.GetPersistentEventCount(), 1);
    EXPECT_EQ(clutch->outputEvent.GetPersistentEventCount(), 1);
    EXPECT_FLOAT_EQ(engine->maximumTorqueAsNM, 245.0f);

    // Clutch held closed from outside: the engine's idle torque goes all the way through.
    controller->Rigid()->useGravity = false;
    clutch->overrideClutch = true;
    clutch->clutchInputRaw = 0.0f;
    for (int i = 0; i < 10; ++i) loop.Tick(0.02f);
    // Must hold for the next check to mean anything: its tolerance is a share of this torque, so
    // at zero it would pass with nothing flowing.
    EXPECT_GT(engine->producedTorqueAsNM, 0.0f);
    // The band is half the engine's torque either way: 40 N·m produced accepts 20 to 60 at the
    // clutch.
    EXPECT_NEAR(clutch->receivedTorqueAsNM, engine->producedTorqueAsNM, 0.5f * engine->producedTorqueAsNM);
    EXPECT_GT(gearbox->receivedTorqueAsNM, 0.0f);
    EXPECT_FLOAT_EQ(controller->producedEngineTorque, engine->producedTorqueAsNM);
}

// Searches depth first, a parent before its children, so the first match wins if a name occurs
// twice. The pointer leads into the caller's document, which lets CarWith edit the found object in
// place; it is valid only while that document lives.
Json* FindObject(Json& object, const std::string& name) {
    if (object["name"] == name) return &object;
    if (!object.contains("children")) return nullptr;
    for (Json& child : object["children"]) {
        // A null from one child just means its branch lacks the name, so the search moves on to
        // the next sibling.
        if (Json* found = FindObject(child, name)) return found;
    }
    return nullptr;
}

// The shipped car's document with one field of one component set to `value`; `field` may
// name a record's field as "forwardFriction.stiffness".
Json CarWith(const std::string& objectName, const std::string& type, const std::string& field,
             const Json& value) {
    Json car;
    std::string error;
    // Fatal googletest assertions need a function returning void, so this helper records failures
    // without them and returns an empty document where it cannot go on.
    EXPECT_TRUE(ReadJsonFile(AssetPaths::Resolve("prefabs", "kavo_default_car", ".json"), car, error))
        << error;
    Json* object = FindObject(car, objectName);
    if (!object) {
        ADD_FAILURE() << "no object " << objectName;
        return {};
    }
    for (Json& component : (*object)["components"]) {
        // The return inside the loop means that just the first component of this type is changed.
        if (component["type"] != type) continue;
        // Splits at the first dot: in "forwardFriction.stiffness" it is at index 15, giving the
        // record "forwardFriction" and its field "stiffness". One level of nesting is supported.
        const std::size_t dot = field.find('.');
        if (dot == std::string::npos) {
            component[field] = value;
        } else {
            component[field.substr(0, dot)][field.substr(dot + 1)] = value;
        }
        // The prefab file holds a single root object while the scene loader is given a list, hence
        // the wrapping. The edit is included because the component was changed inside car itself.
        return Json{{"objects", Json::array({car})}};
    }
    ADD_FAILURE() << "no " << type << " on " << objectName;
    return {};
}

// Each case spoils one value of an otherwise unchanged car and expects the whole document to be
// refused, with a message that leads to the field.
TEST(DefaultCar, ImpossibleValuesAreRefusedNamingTheFieldValueAndRange) {
    struct Case {
        const char* object;
        const char* type;
        const char* field;
        Json value;
        const char* problem;  // what follows "car.json: object '<path>': "
    };
    const Case cases[] = {
        // A mass the body refused used to be kept at 1 kg, and the car drove off at 294,393 km/h.
        {"Kavo_DefaultCar", "RigidBody", "mass", -1,
         "RigidBody.mass: expected a number above 0 and at most 1e+07, found -1"},
        {"Kavo_DefaultCar", "RigidBody", "mass", 1e30,
         "RigidBody.mass: expected a number above 0 and at most 1e+07, found 1e+30"},
        {"Wheel_FL", "WheelCollider", "forwardFriction.stiffness", -1,
         "WheelCollider.forwardFriction.stiffness: expected a number of at least 0, found -1"},
        {"Wheel_RR", "WheelCollider", "radius", 0,
         "WheelCollider.radius: expected a number above 0, found 0"},
        {"Engine", "Kavo_Engine", "maxEngineRPM", 0,
         "Kavo_Engine.maxEngineRPM: expected a number above 0, found 0"},
        {"Engine", "Kavo_Engine", "fuelInput", 1.5,
         "Kavo_Engine.fuelInput: expected a number from 0 to 1, found 1.5"},
        {"Clutch", "Kavo_Clutch", "engageRPM", -800,
         "Kavo_Clutch.engageRPM: expected a number of at least 0, found -800"},
        {"Gearbox", "Kavo_Gearbox", "shiftThreshold", 2,
         "Kavo_Gearbox.shiftThreshold: expected a number from 0 to 1, found 2"},
        {"Differential", "Kavo_Differential", "differentialType", 9,
         "Kavo_Differential.differentialType: expected a number from 0 to 3, found 9"},
        {"Kavo_Axle_Front", "Kavo_Axle", "maxBrakeTorque", -5000,
         "Kavo_Axle.maxBrakeTorque: expected a number of at least 0, found -5000"},
        {"Kavo_Stability", "Kavo_Stability", "ABSIntensity", 3,
         "Kavo_Stability.ABSIntensity: expected a number from 0 to 1, found 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        Scene scene;
        // A new capture for each case, in place before loading, so the count below covers this
        // load alone.
        LogCapture log;
        const LoadResult r =
            SceneLoader::LoadDocument(scene, CarWith(c.object, c.type, c.field, c.value), "car.json");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
        // rfind from position 0 can match only at the start of the text. The closing quote is left
        // out because objects below the root continue the path from here.
        EXPECT_EQ(r.error.rfind("car.json: object 'Kavo_DefaultCar", 0), 0u) << r.error;
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // A bad value deep in the tree, such as a wheel's radius, must not leave the objects above
        // it behind.
        EXPECT_EQ(scene.objectCount(), 0);
    }
    // Reverse is a negative ratio and stays allowed; so does the shipped car as it is.
    Scene scene;
    LogCapture log;
    // One negative ratio among positive ones shows that the sign alone is no reason to refuse the
    // list.
    const Json ratios = Json::array({-3.5, 3.2, 1.9, 1.3, 1.0});
    EXPECT_TRUE(
        SceneLoader::LoadDocument(scene, CarWith("Gearbox", "Kavo_Gearbox", "gearRatios", ratios), "car.json")
            .ok);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
