/*
 * Turns the look's dimensions and colours into dressed scene objects when it wakes. Awake makes
 * one CarShape, passes it to the body, interior and lens builders so their parts fit each other,
 * and hands each mesh with a material to Dress. Parts are looked up by name before they are made,
 * which lets a second pass reuse them. The wheel models are the exception: they are only searched
 * for, at any depth, and a missing one is logged and skipped.
 */
#include "world/car_look.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "world/car_body_mesh.h"
#include "world/car_interior_mesh.h"
#include "world/car_shape.h"
#include "world/car_wheel_mesh.h"

using namespace platform;

namespace {

constexpr float kPaintSmoothness = 0.65f;
constexpr float kGlassSmoothness = 0.95f;
constexpr float kLensSmoothness = 0.9f;

// Depth first: a child is tested, then everything below it, before its next sibling, and the first
// match wins. The root itself is not tested; null means no match.
Transform* FindBelow(const Transform& root, const std::string& name) {
    for (int i = 0; i < root.childCount(); ++i) {
        Transform* child = root.GetChild(i);
        if (child->name() == name) return child;
        if (Transform* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

void Dress(SceneObject& part, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    // Reusing the renderer keeps a part that is dressed again from gaining a second one; its old
    // mesh and material are replaced.
    auto* renderer = part.GetComponent<MeshRenderer>();
    if (!renderer) renderer = part.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = std::move(material);
}

// The child of that name, made when missing.
SceneObject& Child(SceneObject& parent, const std::string& name) {
    if (Transform* found = parent.transform().Find(name)) return found->gameObject();
    return *parent.scene().CreateObject(name, &parent.transform());
}

// Makes a new material on each call, so parts share one only where Awake passes the same pointer
// on, as the painted panels do.
std::shared_ptr<Material> Paint(const Color& color, float smoothness, bool doubleSided) {
    auto m = Material::Lit(color);
    m->smoothness = smoothness;
    m->doubleSided = doubleSided;
    return m;
}

}  // namespace

// These names must match the strings Awake uses and the lens names from BuildCarLenses.
// "SteeringWheel" hangs below "SteeringColumn", which is not listed, so Part would not find it
// among the direct children.
const char* const CarLook::kPartNames[] = {
    "Body",         "Hood",         "Trunk",          "Door_FL",        "Door_FR",      "Door_RL",
    "Door_RR",      "Bumper_Front", "Bumper_Rear",    "Windows",        "Interior",     "SteeringWheel",
    "HeadLight_L",  "HeadLight_R",  "Indicator_FL",   "Indicator_FR",   "BrakeLight_L", "BrakeLight_R",
    "Indicator_RL", "Indicator_RR", "ReverseLight_L", "ReverseLight_R",
};
// Counted here because the header declares the array without a size, so sizeof works only after
// the definition above.
const int CarLook::kPartCount = static_cast<int>(sizeof(kPartNames) / sizeof(kPartNames[0]));
const char* const CarLook::kWheelModelNames[4] = {"WheelModel_FL", "WheelModel_FR", "WheelModel_RL",
                                                  "WheelModel_RR"};

SceneObject& CarLook::Part(const std::string& name) {
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* child = transform().GetChild(i);
        if (child->name() == name) return child->gameObject();
    }
    SceneObject* made = scene().CreateObject(name, &transform());
    return *made;
}

// Reads the fields as they stand now; a colour or dimension changed afterwards does not reach the
// parts until this runs again.
void CarLook::Awake() {
    const CarShape shape(dimensions);

    const CarBodyMeshes body = BuildCarBody(shape);
    const auto paint = Paint(bodyColor, kPaintSmoothness, true);
    const auto trim = Paint(trimColor, 0.3f, true);
    Dress(Part("Body"), body.body, paint);
    Dress(Part("Hood"), body.hood, paint);
    Dress(Part("Trunk"), body.trunk, paint);
    // The order pairs each name with the same index in body.doors.
    const char* doors[] = {"Door_FL", "Door_FR", "Door_RL", "Door_RR"};
    for (int i = 0; i < 4; ++i) Dress(Part(doors[i]), body.doors[i], paint);
    Dress(Part("Bumper_Front"), body.bumperFront, trim);
    Dress(Part("Bumper_Rear"), body.bumperRear, trim);
    Dress(Part("Windows"), body.windows, Paint(glassColor, kGlassSmoothness, false));

    CarInteriorLook inside;
    inside.trim = interiorColor;
    inside.seats = seatColor;
    // White, because the interior and wheel meshes carry their colours in their vertices; the
    // seats and trim can then share one material.
    const auto cabinMaterial = Paint({1.0f, 1.0f, 1.0f, 1.0f}, 0.15f, false);
    Dress(Part("Interior"), BuildCarInterior(shape, inside), cabinMaterial);
    const CarCabin cabin = CarCabinLayout(shape);
    // The wheel sits in the column's frame "SteeringColumn", which faces the driver (its z
    // turned back): a turn of the wheel about its own z is then clockwise as the driver sees it.
    SceneObject& column = Part("SteeringColumn");
    column.transform().SetLocalPosition(cabin.steeringWheel);
    // The half turn applies first, then the tilt, so the column frame's z points back along the
    // tilted axis at the driver. Only this frame is posed; the wheel's own local rotation is left
    // alone for steering.
    column.transform().SetLocalRotation(cabin.steeringTilt * Euler(0.0f, 180.0f, 0.0f));
    Dress(Child(column, "SteeringWheel"), BuildSteeringWheel(inside), cabinMaterial);

    for (CarLens& lens : BuildCarLenses(shape)) {
        const std::string& n = lens.name;
        // rfind with position 0 tests for a prefix, so "Indicator_FL" and "Indicator_RR" both take
        // indicatorColor. A name that matches none of the three gets the reverse light's colour.
        const Color& color = n.rfind("HeadLight", 0) == 0    ? headLightColor
                             : n.rfind("BrakeLight", 0) == 0 ? brakeLightColor
                             : n.rfind("Indicator", 0) == 0  ? indicatorColor
                                                             : reverseLightColor;
        // Made inside the loop so that each lamp's emission can be switched without lighting the
        // others.
        auto material = Paint(color, kLensSmoothness, false);
        material->emissionColor = {0.0f, 0.0f, 0.0f, 1.0f};
        SceneObject& part = Part(n);
        part.transform().SetLocalPosition(lens.centre);
        part.transform().SetLocalRotation(kQuaternionIdentity);
        Dress(part, lens.mesh, material);
    }

    CarWheelLook wheel;
    wheel.radius = dimensions.wheelRadius;
    wheel.width = dimensions.wheelWidth;
    wheel.tyre = tyreColor;
    wheel.rim = rimColor;
    // One mesh per side, shared by front and rear. The names run FL, FR, RL, RR, so i % 2 gives 0
    // for left (-1) and 1 for right (+1); reordering them would swap the sides.
    const std::shared_ptr<Mesh> sides[2] = {BuildCarWheel(wheel, -1.0f), BuildCarWheel(wheel, 1.0f)};
    const auto wheelMaterial = Paint({1.0f, 1.0f, 1.0f, 1.0f}, 0.35f, false);
    for (int i = 0; i < 4; ++i) {
        Transform* model = FindBelow(transform(), kWheelModelNames[i]);
        if (!model) {
            Log::Warning("CarLook on '", gameObject().path(), "' finds no wheel model '", kWheelModelNames[i],
                         "'; that wheel stays invisible");
            continue;
        }
        Dress(model->gameObject(), sides[i % 2], wheelMaterial);
    }
}

// A field added to the class needs a line here to be registered; CarDimensions registers its own
// members separately.
KAVO_REGISTER_COMPONENT(CarLook) {
    KAVO_FIELD(dimensions);
    KAVO_FIELD(bodyColor);
    KAVO_FIELD(trimColor);
    KAVO_FIELD(glassColor);
    KAVO_FIELD(rimColor);
    KAVO_FIELD(tyreColor);
    KAVO_FIELD(interiorColor);
    KAVO_FIELD(seatColor);
    KAVO_FIELD(headLightColor);
    KAVO_FIELD(brakeLightColor);
    KAVO_FIELD(indicatorColor);
    KAVO_FIELD(reverseLightColor);
}
