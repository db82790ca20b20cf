// The default car's look: its named parts, their own lamp materials, the body against the
// collider, the wheel models driven by the wheel colliders, and a picture of it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"
#include "world/car_look.h"

namespace {

using namespace platform;

// Fixed time step handed to the frame loop; Run turns seconds into this many ticks, so 1.5 s is 75
// ticks.
constexpr float kDt = 0.02f;

// Walks the hierarchy depth first, the root included, and appends to out without clearing it. It
// gathers each match instead of stopping at the first, because callers use the count to tell a
// missing part from a duplicated one.
void CollectNamed(const Transform& t, const std::string& name, std::vector<SceneObject*>& out) {
    if (t.gameObject().name == name) out.push_back(&t.gameObject());
    for (int i = 0; i < t.childCount(); ++i) CollectNamed(*t.GetChild(i), name, out);
}

// Lamps are picked by a case-sensitive substring of the part name, so BrakeLight_L qualifies
// through "Light". A lamp whose name holds neither word would drop out of the material checks
// without failing them.
std::vector<std::string> LampNames() {
    std::vector<std::string> names;
    for (int i = 0; i < CarLook::kPartCount; ++i) {
        const std::string n = CarLook::kPartNames[i];
        if (n.find("Light") != std::string::npos || n.find("Indicator") != std::string::npos)
            names.push_back(n);
    }
    return names;
}

// A car from the shipped prefab on the proving ground's start, settled on its wheels.
class CarLookTest : public ::testing::Test {
protected:
    // The loop is built on a reference to the scene, so it goes first. One test also calls this by
    // hand between prefabs, so it has to work more than once per test and with empty pointers.
    void TearDown() override {
        loop_.reset();
        scene_.reset();
        Kavo_Settings::Reset();
    }
    // The first call creates the scene and later calls add cars to it, which is how two cars come
    // to share one. With settle off there is no ground and no tick, leaving the car as it was
    // instantiated. Returns null after recording a failure, so callers assert on the result.
    SceneObject* Spawn(const std::string& prefabName = "kavo_default_car", bool settle = true) {
        if (!scene_) {
            scene_ = std::make_unique<Scene>();
            loop_ = std::make_unique<FrameLoop>(*scene_);
            if (settle) {
                EXPECT_TRUE(SceneLoader::LoadNamed(*scene_, "proving_ground").ok);
                loop_->Tick(kDt);
            }
        }
        auto prefab = Prefab::Load(prefabName);
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return nullptr;
        // An unsettled car stands unrotated at the origin, so its world bounds can be compared
        // directly with values in the car's own frame. A settled one is dropped from a little
        // above the ground.
        const Vector3 at = settle ? Vector3(0.0f, 0.6f, 0.0f) : Vector3(0.0f);
        SceneObject* car = Instantiate(*prefab, at, kQuaternionIdentity);
        EXPECT_NE(car, nullptr);
        if (!car) return nullptr;
        car_ = car->GetComponent<Kavo_CarController>();
        // Pedals through the car's input component, without the driving aids.
        if (auto* input = car->GetComponentInChildren<Kavo_Input>()) {
            // Tests go on writing to pedals_ after Spawn has returned and count on the car
            // following those later values.
            input->OverrideInputs(pedals_);
            input->overrideExternalInputs = true;
        }
        if (settle) {
            // The handbrake holds the car in place while the suspension comes to rest, then is
            // released so that it does not work against the throttle.
            pedals_->handbrakeInput = 1.0f;
            Run(1.5f);
            pedals_->handbrakeInput = 0.0f;
        }
        return car;
    }
    void Run(float seconds) {
        // Rounded because the float quotient may land just under a whole number, and truncating
        // would then lose a tick. Run(kDt) gives exactly one.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) loop_->Tick(kDt);
    }
    // Null means either no match or more than one, so a duplicated part fails a test just as a
    // missing one does.
    SceneObject* One(SceneObject* car, const std::string& name) {
        std::vector<SceneObject*> found;
        CollectNamed(car->transform(), name, found);
        return found.size() == 1 ? found.front() : nullptr;
    }
    static MeshRenderer* RendererOf(SceneObject* o) { return o ? o->GetComponent<MeshRenderer>() : nullptr; }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    Kavo_CarController* car_ = nullptr;
    std::shared_ptr<Kavo_Inputs> pedals_ = std::make_shared<Kavo_Inputs>();
};

TEST_F(CarLookTest, EveryPartExistsOnceWithAMeshAndAMaterialWithinTheBudget) {
    for (const char* prefab : {"kavo_default_car", "kavo_default_car_awd"}) {
        SCOPED_TRACE(prefab);
        // Spawn reuses an existing scene, so the previous prefab's scene is dropped first.
        TearDown();
        SceneObject* car = Spawn(prefab, false);
        ASSERT_NE(car, nullptr);
        std::vector<std::string> names(CarLook::kPartNames, CarLook::kPartNames + CarLook::kPartCount);
        names.insert(names.end(), CarLook::kWheelModelNames, CarLook::kWheelModelNames + 4);
        for (const std::string& name : names) {
            std::vector<SceneObject*> found;
            CollectNamed(car->transform(), name, found);
            ASSERT_EQ(found.size(), 1u) << name;
            MeshRenderer* r = RendererOf(found.front());
            ASSERT_NE(r, nullptr) << name;
            ASSERT_NE(r->mesh, nullptr) << name;
            EXPECT_NE(r->material, nullptr) << name;
            EXPECT_TRUE(r->mesh->Valid()) << name;
            EXPECT_GT(r->mesh->triangleCount(), 0) << name;
        }
        // Panels a dent may reach carry a fine grid.
        for (const char* panel : {"Body", "Hood", "Trunk", "Door_FL", "Door_FR", "Door_RL", "Door_RR"}) {
            EXPECT_GE(RendererOf(One(car, panel))->mesh->vertices.size(), 150u) << panel;
        }
        int triangles = 0, renderers = 0;
        // Counts the renderers found under the car rather than the named list, so an extra,
        // unlisted mesh also uses up the budget.
        for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>()) {
            triangles += r->mesh ? r->mesh->triangleCount() : 0;
            ++renderers;
        }
        EXPECT_LT(triangles, 15000);
        EXPECT_LE(renderers, 26);
        // A property recorded again under the same key replaces the earlier value, so the report
        // keeps the figures of the last prefab in the loop.
        RecordProperty("triangles", triangles);
        RecordProperty("renderers", renderers);
    }
}

TEST_F(CarLookTest, LampLensesHaveMaterialsOfTheirOwnThatStartDark) {
    SceneObject* first = Spawn("kavo_default_car", false);
    SceneObject* second = Spawn("kavo_default_car", false);
    ASSERT_TRUE(first && second);
    std::set<const Material*> seen;
    const Material* paint = RendererOf(One(first, "Body"))->material.get();
    for (SceneObject* car : {first, second}) {
        for (const std::string& name : LampNames()) {
            MeshRenderer* r = RendererOf(One(car, name));
            ASSERT_NE(r, nullptr) << name;
            // The set spans both cars, so insertion fails if a material is shared within one car
            // or between the two.
            EXPECT_TRUE(seen.insert(r->material.get()).second) << name << " shares its material";
            EXPECT_NE(r->material.get(), paint) << name;
            // Colour times intensity is what counts: a red lens with zero intensity is still dark.
            // Alpha is left out of the maximum.
            const Color e = r->material->emissionColor * r->material->emissionIntensity;
            EXPECT_LT(std::max({e.x, e.y, e.z}), 0.05f) << name << " starts lit";
        }
    }
    EXPECT_EQ(seen.size(), 2 * LampNames().size());
    // Lighting one brake lamp leaves its twin dark.
    RendererOf(One(first, "BrakeLight_L"))->material->emissionColor = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(RendererOf(One(first, "BrakeLight_R"))->material->emissionColor.x, 0.0f);
    EXPECT_EQ(RendererOf(One(second, "BrakeLight_L"))->material->emissionColor.x, 0.0f);
}

TEST_F(CarLookTest, BodyFitsTheBoxColliderWithinThreeCentimetres) {
    SceneObject* car = Spawn("kavo_default_car", false);
    ASSERT_NE(car, nullptr);
    auto* box = car->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Starts inverted, so the first part's bounds replace both corners.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const char* part : {"Body", "Hood", "Trunk", "Door_FL", "Door_FR", "Door_RL", "Door_RR",
                             "Bumper_Front", "Bumper_Rear", "Windows"}) {
        const Bounds b = RendererOf(One(car, part))->worldBounds();
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
    }
    const Vector3 wantLo = box->center - box->size * 0.5f, wantHi = box->center + box->size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], wantLo[axis], 0.03f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], wantHi[axis], 0.03f) << "axis " << axis;
    }
}

TEST_F(CarLookTest, WithoutWheelModelsItWarnsPerCornerAndBuildingAgainDressesTheSameParts) {
    scene_ = std::make_unique<Scene>();
    // Capture has to begin before the component wakes, or its warnings would be missed.
    LogCapture log;
    SceneObject* bare = scene_->CreateObject("Bare");
    bare->SetActive(false);
    auto* look = bare->AddComponent<CarLook>();
    bare->SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "WheelModel_RR"));
    // Holding the shared pointer keeps the first mesh alive, so the rebuilt one cannot reuse its
    // address and defeat the comparison at the end.
    const std::shared_ptr<Mesh> firstBody = RendererOf(One(bare, "Body"))->mesh;
    look->Awake();
    for (int i = 0; i < CarLook::kPartCount; ++i) {
        std::vector<SceneObject*> found;
        CollectNamed(bare->transform(), CarLook::kPartNames[i], found);
        EXPECT_EQ(found.size(), 1u) << CarLook::kPartNames[i];
    }
    EXPECT_NE(RendererOf(One(bare, "Body"))->mesh, firstBody);  // rebuilt, on the same object
}

// The visible wheel's pose in the car's frame.
Quaternion InCar(const Transform& car, const Transform& model) {
    // Undoing the car's rotation removes its heading and pitch, leaving the wheel's own spin and
    // steer. With the car at 30 degrees of yaw and the model at 35, the result is 5.
    return glm::inverse(car.rotation()) * model.rotation();
}

TEST_F(CarLookTest, WheelModelsSitOnTheWheelsSpinWhenDrivenAndSteerAtTheFront) {
    SceneObject* car = Spawn();
    ASSERT_NE(car, nullptr);
    std::vector<Kavo_WheelCollider*> wheels = car->GetComponentsInChildren<Kavo_WheelCollider>();
    ASSERT_EQ(wheels.size(), 4u);
    const auto modelOf = [&](Kavo_WheelCollider* w) {
        const Vector3 p = w->PositionInVehicle();
        // Front left is 0, front right 1, rear left 2 and rear right 3; a wheel at x 0.7, z -1.3
        // gives 2 + 1 = 3. kWheelModelNames must keep this order.
        const int corner = (p.z >= 0.0f ? 0 : 2) + (p.x >= 0.0f ? 1 : 0);
        return One(car, CarLook::kWheelModelNames[corner]);
    };
    std::vector<Quaternion> before;
    for (Kavo_WheelCollider* w : wheels) {
        SceneObject* model = modelOf(w);
        ASSERT_NE(model, nullptr);
        before.push_back(InCar(car->transform(), model->transform()));
    }
    pedals_->throttleInput = 1.0f;
    Run(1.0f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const Transform& model = modelOf(wheels[i])->transform();
        Vector3 centre;
        Quaternion unused;
        wheels[i]->WheelCollider()->GetWorldPose(centre, unused);
        EXPECT_LT(glm::length(model.position() - centre), 0.01f) << i;
        // Spun about the axle: the model's up turned, its axle still across the car.
        const Quaternion now = InCar(car->transform(), model);
        // The clamp keeps rounding from pushing the dot product past 1, where acos returns NaN.
        // The angle is unsigned, between 0 and 180 degrees, so the direction of roll needs its own
        // check below.
        const float turned = glm::degrees(
            std::acos(std::clamp(glm::dot(now * kVectorUp, before[i] * kVectorUp), -1.0f, 1.0f)));
        EXPECT_GT(turned, 10.0f) << i;
        // Spin leaves the axle where it is, so this fails if the model turns about the wrong axis.
        // The absolute value accepts an axle pointing either way; 0.99 allows about 8 degrees of
        // tilt.
        EXPECT_GT(std::abs((now * kVectorRight).x), 0.99f) << i;
    }
    // Rolling forward, the top of each wheel moves forward: its up turns toward the nose.
    // One step at this speed turns it well under half a revolution, so the sense is clear.
    ASSERT_GT(car_->Rigid()->transform().InverseTransformDirection(car_->Rigid()->velocity()).z, 1.5f);
    std::vector<Vector3> upBefore;
    for (Kavo_WheelCollider* w : wheels)
        upBefore.push_back(InCar(car->transform(), modelOf(w)->transform()) * kVectorUp);
    Run(kDt);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const Vector3 up = InCar(car->transform(), modelOf(wheels[i])->transform()) * kVectorUp;
        // For unit vectors the x of the cross product is the sine of the turn about the axle,
        // wherever the wheel started. Up (0, 1, 0) moving to (0, cos a, sin a) gives sin a,
        // positive when rolling forward; 0.03 is a little under 2 degrees.
        EXPECT_GT(glm::cross(upBefore[i], up).x, 0.03f) << i;
    }
    // The throttle stays down, and the 30 ticks give the steering time to build up.
    pedals_->steerInput = 1.0f;
    Run(0.6f);
    for (Kavo_WheelCollider* w : wheels) {
        const Vector3 axle = InCar(car->transform(), modelOf(w)->transform()) * kVectorRight;
        // Steering right by 20 degrees swings the axle from (1, 0, 0) to about (0.94, 0, -0.34),
        // and atan2(0.34, 0.94) gives 20 back. Spin does not disturb this, since the axle is the
        // spin axis.
        const float yaw = glm::degrees(std::atan2(-axle.z, axle.x));
        if (w->PositionInVehicle().z >= 0.0f) {
            EXPECT_GT(yaw, 5.0f);
            // Checks sign as well as size against the physics wheel, so a model steering the
            // opposite way fails.
            EXPECT_NEAR(yaw, w->WheelCollider()->steerAngle, 1.0f);
        } else {
            EXPECT_NEAR(yaw, 0.0f, 0.5f);
        }
    }
}

}  // namespace
