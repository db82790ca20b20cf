#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "detail/wheel_cast.h"
#include "detail/world_internal.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"

namespace platform {

using namespace detail;

namespace {

// Share of the penetration past full compression that the bump stop removes per step, and
// the most penetration it acts on at once (m), so a deep start does not fire the body off.
constexpr float kBumpStopReturn = 0.5f;
constexpr float kBumpStopMaxDepth = 0.1f;
// The most a contact's normal is taken to lean from the suspension axis (degrees). The disc
// meets a step's edge with a normal pointing back at the hub; a tyre wraps round the edge
// and pushes mostly up, so a steeper normal is tilted back to this.
constexpr float kMaxContactTilt = 30.0f;
// The most an edge's lean adds to the closing speed (m/s): what a tyre pressed onto the edge
// passes on to the hub.
constexpr float kEdgeClosingLimit = 1.0f;
// How fast static ground may rise into the travel (m per step) over what the body's motion
// explains: rolling onto an edge no steeper than ground lifts the contact by at most the road
// speed times tan 60° per unit time, and a little more is allowed for the ground's own shape.
// An edge that appears deeper at once (swept in sideways by the steering, beside a rail) is
// met at that rate, so the spring and the bump stop answer a kerb's worth per step.
constexpr float kEdgeRiseSlope = 1.7320508f;  // tan 60°: m of rise per m rolled
constexpr float kRiseTolerance = 0.01f;       // m per step
// A wheel's share of its body never counts as less than this fraction of an even split.
constexpr float kMinMassShare = 0.05f;
// Extra reach of the region the wheels of one body share a broadphase answer for (m): what
// a body moves in a step at road speeds.
constexpr float kSharedRegionMargin = 0.5f;
// How far a wheel's place in its body's frame may move before the body's mass is split
// again: kSplitTolerance (m) plus kSplitToleranceFar times the wheel's largest coordinate in
// the world. A wheel read back through its body's float pose far from the origin seems to
// wander by a few units in the last place of that coordinate (about 1e-7 of it per unit),
// which the second term covers several times over; the split is not recomputed on that noise.
constexpr float kSplitTolerance = 1e-5f;     // m
constexpr float kSplitToleranceFar = 2e-6f;  // m per m of distance from the origin

// Whether a wheel at `local` in its body's frame (and `world` in the world) has left the
// place `kept` its body's mass split was worked out for.
bool MovedOnBody(const Vector3& local, const Vector3& kept, const Vector3& world) {
    const float far = std::max({std::fabs(world.x), std::fabs(world.y), std::fabs(world.z)});
    const float tolerance = kSplitTolerance + kSplitToleranceFar * far;
    const Vector3 d = local - kept;
    return glm::dot(d, d) > tolerance * tolerance;
}

// The contact's reach below the top of travel (m), kept from rising into the travel faster
// than the hub's velocity `v` (m/s) explains since the last step's `lastReach`.
float RiseLimited(float reach, float lastReach, const Vector3& v, const Vector3& up, float dt) {
    const float sinking = std::max(0.0f, -glm::dot(v, up));
    const float rolling = glm::length(v - up * glm::dot(v, up));
    return std::max(reach, lastReach - ((sinking + rolling * kEdgeRiseSlope) * dt + kRiseTolerance));
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The contact normal `n` leaning at most kMaxContactTilt from the suspension axis `up`.
Vector3 SuspensionNormal(const Vector3& n, const Vector3& up) {
    static const float cosMax = std::cos(kMaxContactTilt * kDeg2Rad),
                       sinMax = std::sin(kMaxContactTilt * kDeg2Rad);
    const float along = glm::dot(n, up);
    if (along >= cosMax) return n;
    const Vector3 lean = n - up * along;
    const float leanLength = glm::length(lean);
    if (!(leanLength > 1e-6f)) return up;
    return up * cosMax + lean * (sinMax / leanLength);
}

// The largest eigenvalue of a symmetric 3×3 matrix, in closed form: the eigenvalues of
// q·I + p·B are q + 2p·cos(φ + 2πj/3) with B's determinant 2·cos(3φ).
double LargestEigenvalue(const double (&k)[3][3]) {
    const double off = k[0][1] * k[0][1] + k[0][2] * k[0][2] + k[1][2] * k[1][2];
    const double q = (k[0][0] + k[1][1] + k[2][2]) / 3.0;
    const double d0 = k[0][0] - q, d1 = k[1][1] - q, d2 = k[2][2] - q;
    const double p = std::sqrt((d0 * d0 + d1 * d1 + d2 * d2 + 2.0 * off) / 6.0);
    if (!(p > 1e-12 * (std::fabs(q) + 1e-30))) return std::max({k[0][0], k[1][1], k[2][2]});
    const double b00 = d0 / p, b11 = d1 / p, b22 = d2 / p;
    const double b01 = k[0][1] / p, b02 = k[0][2] / p, b12 = k[1][2] / p;
    const double det =
        b00 * (b11 * b22 - b12 * b12) - b01 * (b01 * b22 - b12 * b02) + b02 * (b01 * b12 - b11 * b02);
    const double phi = std::acos(std::clamp(0.5 * det, -1.0, 1.0)) / 3.0;
    return q + 2.0 * p * std::cos(phi);
}

}  // namespace

// The wheels of one body and their split of its mass.
struct detail::WheelGroup {
    RigidBody* body = nullptr;
    std::vector<WheelCollider*> wheels;
    bool dirty = true;
    float mass = -1.0f;
    Vector3 centerOfMass{0.0f};
    // Σ share·(r × d)(r × d)ᵀ over the wheels' contact directions d in the body's frame,
    // collected through one step and turned into `response` for the next.
    long long step = -1;
    double lever[3][3] = {};
    float response = 1.0f;
    // The broadphase's answer around the wheels, shared by them within one hook pass.
    WheelCandidates candidates;
    // The world-to-body rotation, taken once per hook pass (the hooks do not turn the body).
    std::uint64_t toBodyPass = 0;
    Quaternion toBody{1, 0, 0, 0};
    // Square roots of the body's inverse inertia, kept while it stays the same.
    btVector3 rootOf{-1, -1, -1};
    double root[3] = {};

    const Quaternion& ToBody(std::uint64_t pass, const btRigidBody& rb) {
        if (toBodyPass != pass) {
            toBodyPass = pass;
            toBody = glm::inverse(FromBt(rb.getWorldTransform().getRotation()));
        }
        return toBody;
    }

    // A new round starts when the first wheel of the body comes back for its next step.
    void BeginStep(long long stepId, const btRigidBody& rb) {
        if (stepId > step) StartRound(stepId, rb);
    }
    // Once per body and step: kept out of line, so the code every wheel runs stays small
    // enough for the instruction cache with a fleet of cars.
    [[gnu::noinline]] void StartRound(long long stepId, const btRigidBody& rb) {
        step = stepId;
        // Largest eigenvalue of I^-1/2 · lever · I^-1/2, a symmetric 3×3: how much more the
        // wheels' pushes turn the body than they move it. 1 + that bounds the patch's answer
        // to a push relative to its share of the mass.
        const btVector3 inv = rb.getInvInertiaDiagLocal();
        if (!(inv.x() == rootOf.x() && inv.y() == rootOf.y() && inv.z() == rootOf.z())) {
            rootOf = inv;  // the inertia changes only when the body is rebuilt
            for (int i = 0; i < 3; ++i) root[i] = std::sqrt(double(inv[i]));
        }
        double k[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) k[i][j] = root[i] * lever[i][j] * root[j];
        const double largest = LargestEigenvalue(k);
        response = static_cast<float>(1.0 + std::min(largest, 100.0));
        for (auto& row : lever) std::fill(std::begin(row), std::end(row), 0.0);
    }
    void AddLever(const Vector3& a, const Vector3& b, float share) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) lever[i][j] += share * (double(a[i]) * a[j] + double(b[i]) * b[j]);
    }

    // Each wheel's share w of the mass M: the split closest to even (least Σ(w − M/n)²) with
    // Σw = M and Σw·x = Σw·z = 0 about the centre of mass in the body's ground plane. Solved
    // through its three Lagrange multipliers; a degenerate layout (wheels in a line) keeps
    // the even split along the direction it cannot balance.
    void Refresh() {
        if (body->mass() != mass || body->centerOfMass() != centerOfMass) dirty = true;
        if (!dirty || wheels.empty()) return;
        dirty = false;
        mass = body->mass();
        centerOfMass = body->centerOfMass();
        const double n = static_cast<double>(wheels.size());
        const double even = mass / n;
        double sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
        for (const WheelCollider* w : wheels) {
            const double x = w->localTop_.x - centerOfMass.x, z = w->localTop_.z - centerOfMass.z;
            sx += x;
            sz += z;
            sxx += x * x;
            sxz += x * z;
            szz += z * z;
        }
        const double reg = 1e-9 * (sxx + szz) + 1e-12;
        const double g[3][3] = {{n, sx, sz}, {sx, sxx + reg, sxz}, {sz, sxz, szz + reg}};
        const double rhs[3] = {0.0, -even * sx, -even * sz};
        const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                           g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                           g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
        double lambda[3] = {0, 0, 0};
        if (std::fabs(det) > 1e-15) {
            for (int c = 0; c < 3; ++c) {  // Cramer's rule
                double m[3][3];
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) m[i][j] = j == c ? rhs[i] : g[i][j];
                lambda[c] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                             m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
                            det;
            }
        }
        // A car's handful of wheels fit on the stack; this runs whenever a wheel's place on
        // the body is read differently, which the rounding of a pose far out does often.
        double few[8];
        std::vector<double> many;
        double* share = few;
        if (wheels.size() > std::size(few)) {
            many.resize(wheels.size());
            share = many.data();
        }
        double total = 0;
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const double x = wheels[i]->localTop_.x - centerOfMass.x,
                         z = wheels[i]->localTop_.z - centerOfMass.z;
            share[i] = std::max(kMinMassShare * even, even + lambda[0] + lambda[1] * x + lambda[2] * z);
            total += share[i];
        }
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->sprungMass_ = static_cast<float>(share[i] * mass / total);
        }
        // The shared region reaches from any wheel's bounds over the others': their spread
        // plus room for the largest wheel and its travel, and a margin for the step's motion.
        // A wheel that still falls outside asks the broadphase again, so this only sets how
        // often that happens.
        float spread = 0.0f, size = 0.0f;
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const WheelCollider* a = wheels[i];
            for (std::size_t j = i + 1; j < wheels.size(); ++j)  // |a − b| = |b − a|, and |a − a| = 0
                spread = std::max(spread, glm::length(a->localTop_ - wheels[j]->localTop_));
            size = std::max(size, 2.0f * a->radius + a->suspensionDistance);
        }
        candidates.grow = spread + size + kSharedRegionMargin;
        candidates.pass = 0;
    }
};

namespace {

std::unordered_map<const RigidBody*, std::unique_ptr<WheelGroup>>& Groups() {
    static std::unordered_map<const RigidBody*, std::unique_ptr<WheelGroup>> groups;
    return groups;
}

}  // namespace

// The last values that passed validation.
struct WheelCollider::Settings {
    Vector3 center{0.0f};
    float radius, mass, wheelDampingRate, suspensionDistance, forceAppPointDistance;
    JointSpring spring;
    WheelFrictionCurve forward, sideways;
    float motorTorque, brakeTorque, steerAngle;
};

WheelCollider::WheelCollider()
    : good_(std::make_unique<Settings>()), castCache_(std::make_unique<WheelCastCache>()) {
    *good_ = CurrentSettings();
}

WheelCollider::~WheelCollider() { Detach(); }

WheelCollider::Settings WheelCollider::CurrentSettings() const {
    return {center,
            radius,
            mass,
            wheelDampingRate,
            suspensionDistance,
            forceAppPointDistance,
            suspensionSpring,
            forwardFriction,
            sidewaysFriction,
            motorTorque,
            brakeTorque,
            steerAngle};
}

void WheelCollider::OnEnable() {
    world_ = &PhysicsWorld::Of(scene());
    world_->AddHook(this);
    Attach();
}

void WheelCollider::OnDisable() {
    if (world_) world_->RemoveHook(this);
    Detach();
    grounded_ = false;
    stick_ = TyreStickState{};
    roadNormal_ = Vector3(0.0f);
    hasReach_ = false;
    *castCache_ = WheelCastCache{};
}

void WheelCollider::Attach() {
    readsNoted_ = false;
    RigidBody* body = GetComponentInParent<RigidBody>();
    if (!body) return;
    body_ = body;
    const Transform& bt = body->transform();
    localTop_ = glm::inverse(bt.rotation()) * (transform().TransformPoint(center) - bt.position());
    auto& slot = Groups()[body];
    if (!slot) {
        slot = std::make_unique<WheelGroup>();
        slot->body = body;
    }
    group_ = slot.get();
    stepCount_ = std::max(group_->step, 0ll);  // joins the group's current round
    group_->wheels.push_back(this);
    group_->dirty = true;
}

void WheelCollider::Detach() {
    if (group_) {
        std::erase(group_->wheels, this);
        group_->dirty = true;
        if (group_->wheels.empty()) {
            Groups().erase(group_->body);
        } else {
            group_->wheels.front()->readsNoted_ = false;  // it may lead the body's wheels now
        }
    }
    group_ = nullptr;
    body_ = nullptr;
    sprungMass_ = 0.0f;
    readsNoted_ = false;
}

namespace {

// One field against its last good value: taken when it passes, otherwise restored with one
// error naming the object and the field.
bool Check(const WheelCollider& w, const char* field, float& value, float& good, bool positive) {
    const bool ok = std::isfinite(value) && (!positive || value > 0.0f);
    if (ok) {
        good = value;
        return true;
    }
    Log::Error("WheelCollider of '", w.name(), "': ", field,
               positive ? " must be a positive number" : " must be finite", ", got ", value, "; kept ", good);
    value = good;
    return false;
}

}  // namespace

void WheelCollider::Validate() {
    // Almost every step every field is good: test them all at once and take them in one
    // copy; only a step with a bad value goes field by field to name it and restore it.
    // The settings are floats alone, and a float is finite unless its exponent bits are all
    // set, so one pass over their bits finds any infinity or NaN without a branch per field.
    const Settings now = CurrentSettings();
    static_assert(sizeof(Settings) == 24 * sizeof(float), "Settings holds the 24 checked floats");
    std::uint32_t bits[sizeof(Settings) / sizeof(std::uint32_t)];
    std::memcpy(bits, &now, sizeof bits);
    constexpr std::uint32_t kExponent = 0x7f800000u;
    std::uint32_t notFinite = 0;
    for (const std::uint32_t b : bits) notFinite |= static_cast<std::uint32_t>((b & kExponent) == kExponent);
    const bool allGood =
        notFinite == 0 && now.radius > 0.0f && now.mass > 0.0f && now.suspensionDistance > 0.0f;
    if (allGood) [[likely]] {
        *good_ = now;
        return;
    }
    RestoreBadFields();
}

// Out of line and cold: the field-by-field pass with its messages would otherwise sit in the
// middle of the code every wheel runs every step.
[[gnu::cold, gnu::noinline]] void WheelCollider::RestoreBadFields() {
    Settings& g = *good_;
    if (Finite(center)) {
        g.center = center;
    } else {
        Log::Error("WheelCollider of '", name(), "': center must be finite; kept the old one");
        center = g.center;
    }
    Check(*this, "radius", radius, g.radius, true);
    Check(*this, "mass", mass, g.mass, true);
    Check(*this, "suspensionDistance", suspensionDistance, g.suspensionDistance, true);
    Check(*this, "wheelDampingRate", wheelDampingRate, g.wheelDampingRate, false);
    Check(*this, "forceAppPointDistance", forceAppPointDistance, g.forceAppPointDistance, false);
    Check(*this, "suspensionSpring.spring", suspensionSpring.spring, g.spring.spring, false);
    Check(*this, "suspensionSpring.damper", suspensionSpring.damper, g.spring.damper, false);
    Check(*this, "suspensionSpring.targetPosition", suspensionSpring.targetPosition, g.spring.targetPosition,
          false);
    struct CurveField {
        const char* forward;
        const char* sideways;
        float WheelFrictionCurve::*member;
    };
    static constexpr CurveField kCurveFields[] = {
        {"forwardFriction.extremumSlip", "sidewaysFriction.extremumSlip", &WheelFrictionCurve::extremumSlip},
        {"forwardFriction.extremumValue", "sidewaysFriction.extremumValue",
         &WheelFrictionCurve::extremumValue},
        {"forwardFriction.asymptoteSlip", "sidewaysFriction.asymptoteSlip",
         &WheelFrictionCurve::asymptoteSlip},
        {"forwardFriction.asymptoteValue", "sidewaysFriction.asymptoteValue",
         &WheelFrictionCurve::asymptoteValue},
        {"forwardFriction.stiffness", "sidewaysFriction.stiffness", &WheelFrictionCurve::stiffness},
    };
    for (const CurveField& f : kCurveFields) {
        Check(*this, f.forward, forwardFriction.*f.member, g.forward.*f.member, false);
        Check(*this, f.sideways, sidewaysFriction.*f.member, g.sideways.*f.member, false);
    }
    Check(*this, "motorTorque", motorTorque, g.motorTorque, false);
    Check(*this, "brakeTorque", brakeTorque, g.brakeTorque, false);
    Check(*this, "steerAngle", steerAngle, g.steerAngle, false);
}

bool WheelCollider::SetRadius(float metres) {
    radius = metres;
    return Check(*this, "radius", radius, good_->radius, true);
}

bool WheelCollider::SetMass(float kg) {
    mass = kg;
    return Check(*this, "mass", mass, good_->mass, true);
}

bool WheelCollider::SetSuspensionDistance(float metres) {
    suspensionDistance = metres;
    return Check(*this, "suspensionDistance", suspensionDistance, good_->suspensionDistance, true);
}

bool WheelCollider::SetMotorTorque(float newtonMetres) {
    motorTorque = newtonMetres;
    return Check(*this, "motorTorque", motorTorque, good_->motorTorque, false);
}

bool WheelCollider::SetBrakeTorque(float newtonMetres) {
    brakeTorque = newtonMetres;
    return Check(*this, "brakeTorque", brakeTorque, good_->brakeTorque, false);
}

bool WheelCollider::SetSteerAngle(float degrees) {
    steerAngle = degrees;
    return Check(*this, "steerAngle", steerAngle, good_->steerAngle, false);
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * kPi); }

void WheelCollider::StopSpin() {
    omega_ = 0.0f;
    stick_ = detail::TyreStickState{};
    roadNormal_ = Vector3(0.0f);
    hasReach_ = false;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

Vector3 WheelCollider::WorldCenter() const {
    const Transform& t = transform();
    const float extension = hasStepped_ ? extension_ : suspensionDistance;
    return t.TransformPoint(center) - t.up() * extension;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    position = WorldCenter();
    rotation = t.rotation() * AngleAxis(steerAngle, kVectorUp) * AngleAxis(spinAngle_, kVectorRight);
}

void WheelCollider::BeforeWorldStep(float dt) {
    if (!isActiveAndEnabled()) return;
    Validate();
    Step(dt);
}

namespace {
// The float's bits: the kept angle is reused only for the very same value, bit for bit (-0
// is not +0). The browser's standard library has no std::bit_cast.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}  // namespace

// AngleAxis(steerAngle, up), with the sine and cosine of the angle kept while it stays.
Quaternion WheelCollider::SteerRotation(const Vector3& up) {
    if (Bits(steerAngle) != Bits(steerCache_.degrees)) {
        const double half = 0.5 * double(steerAngle) * (3.14159265358979323846 / 180.0);
        steerCache_ = {steerAngle, std::sin(half), std::cos(half)};
    }
    const glm::dvec3 axis(up);
    const double length = glm::length(axis);
    if (length == 0.0) return kQuaternionIdentity;
    const glm::dvec3 unit = axis / length;
    const double s = steerCache_.sin;
    return Quaternion(glm::dquat(steerCache_.cos, unit.x * s, unit.y * s, unit.z * s));
}

void WheelCollider::Step(float dt) {
    const Transform& t = transform();
    const Quaternion rotation = t.rotation();
    const Vector3 up = rotation * kVectorUp;
    const Vector3 down = -up;
    const Quaternion steer = SteerRotation(up);
    const Vector3 forward = steer * (rotation * kVectorForward);
    const Vector3 axle = steer * (rotation * kVectorRight);
    const Vector3 top = t.TransformPoint(center);
    const float r = radius;
    const float travel = suspensionDistance;

    RigidBody* body = body_.get();
    if (!body) [[unlikely]] {
        if (group_) Detach();
        Attach();
        body = body_.get();
    }
    BodyState* bodyState = body ? body->state() : nullptr;
    btRigidBody* rb = bodyState && bodyState->inWorld ? bodyState->body.get() : nullptr;
    const bool driven = rb && !body->isKinematic();
    ++stepCount_;
    if (group_) {
        const Transform& bt = body->transform();
        const Vector3 local = glm::inverse(bt.rotation()) * (top - bt.position());
        if (MovedOnBody(local, localTop_, top)) [[unlikely]] {
            localTop_ = local;
            group_->dirty = true;
        }
        group_->Refresh();
    }

    TyreStepInput in;
    in.omega = omega_;
    in.motorTorque = motorTorque;
    in.brakeTorque = std::max(brakeTorque, 0.0f);
    in.dampingRate = std::max(wheelDampingRate, 0.0f);
    in.inertia = 0.5f * mass * r * r;
    in.radius = r;
    in.dt = dt;

    // The disc starts one radius above the top of travel so that ground already past full
    // compression is still found, with its depth. It is placed where the body will have
    // carried it by the end of this step (sideways to the suspension only), so the forces
    // meet a kerb when the wheel does, and the pose drawn after the step matches the cast.
    Vector3 ahead(0.0f), topVelocity(0.0f);  // the body's velocity at the top of travel (m/s)
    if (driven) {
        topVelocity = FromBt(rb->getVelocityInLocalPoint(ToBt(top) - rb->getCenterOfMassPosition()));
        ahead = (topVelocity - up * glm::dot(topVelocity, up)) * dt;
    }
    WheelCastQuery query;
    query.origin = top + ahead + up * r;
    query.forward = forward;
    query.down = down;
    query.axle = axle;
    query.radius = r;
    query.length = r + travel;
    query.mask = layerMask;
    query.ignore = body;
    query.cache = castCache_.get();
    query.cacheMargin = 1.0f + 3.0f * glm::length(ahead);
    query.shared = group_ ? &group_->candidates : nullptr;
    WheelCastHit contact;
    hasStepped_ = true;
    grounded_ = CastWheel(*world_, query, contact);
    if (!grounded_) [[unlikely]] {
        omega_ = FreeSpin(in);
        extension_ = travel;
        hit_ = WheelHit{};
        stick_ = TyreStickState{};
        roadNormal_ = Vector3(0.0f);
        hasReach_ = false;
    } else {
        float reach = contact.distance - r;  // below the top of travel; < 0 past full compression
        if (driven && !contact.body) {
            if (hasReach_) reach = RiseLimited(reach, lastReach_, topVelocity, up, dt);
            lastReach_ = reach;
            hasReach_ = true;
        } else {
            hasReach_ = false;
        }
        extension_ = std::clamp(reach, 0.0f, travel);
        const float depth = std::max(0.0f, -reach);
        const Vector3 n = SuspensionNormal(contact.normal, up);
        if (!contact.edge && n == contact.normal) {
            roadNormal_ = n;
        } else if (glm::dot(roadNormal_, roadNormal_) < 0.5f) {
            roadNormal_ = up;  // met an edge first: the road is taken as square to the suspension
        }
        const Vector3 road = roadNormal_;
        Vector3 alongGround = glm::cross(axle, n);
        if (glm::dot(alongGround, alongGround) < 1e-8f) [[unlikely]] {
            alongGround = forward - n * glm::dot(n, forward);
            if (glm::dot(alongGround, alongGround) < 1e-8f) alongGround = glm::cross(n, kVectorRight);
        }
        const Vector3 ft = glm::normalize(alongGround);
        const Vector3 st = glm::cross(n, ft);

        hit_ = WheelHit{};
        hit_.point = contact.point;
        hit_.normal = n;
        hit_.forwardDir = ft;
        hit_.sidewaysDir = st;
        hit_.collider = contact.collider;

        if (!driven) [[unlikely]] {
            omega_ = FreeSpin(in);
            stick_ = TyreStickState{};
        } else {
            const float share = std::max(sprungMass_, 1e-3f);
            const Vector3 com = FromBt(rb->getCenterOfMassPosition());
            const Vector3 hub = top + down * extension_;
            Vector3 velocity = FromBt(rb->getVelocityInLocalPoint(ToBt(hub - com)));
            btRigidBody* groundBody = nullptr;
            if (contact.body && contact.body != body && !contact.body->isKinematic() &&
                contact.body->state()->inWorld) [[unlikely]] {
                groundBody = contact.body->state()->body.get();
                velocity -= FromBt(groundBody->getVelocityInLocalPoint(
                    ToBt(contact.point) - groundBody->getCenterOfMassPosition()));
            }
            const Vector3 gravity = body->useGravity ? world_->gravity : Vector3(0.0f);

            // Spring and damper along the ground normal; the damper never takes out more than
            // the closing speed within the step, the spring never more than the body can bear
            // stably at this step length. The closing speed is the body's toward the road the
            // tyre rolls on: on an edge that is the last face it rolled on (the tyre wraps
            // round the edge), and the edge's lean adds no more than kEdgeClosingLimit, since
            // along the edge's leaning normal it would hold most of the road speed.
            const float edgeClosing = std::clamp(glm::dot(velocity, road - n), 0.0f, kEdgeClosingLimit);
            const float closing = -glm::dot(velocity, road) + edgeClosing;
            const float k = std::min(std::max(suspensionSpring.spring, 0.0f), 0.5f * share / (dt * dt));
            const float target = std::clamp(suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;
            const float springForce = k * ((travel - extension_) - target);
            float damperForce = std::max(suspensionSpring.damper, 0.0f) * closing;
            const float damperLimit = share * std::fabs(closing) / dt;
            damperForce = std::clamp(damperForce, -damperLimit, damperLimit);
            const float suspension = std::max(0.0f, springForce + damperForce);

            // Bump stop: the body may close on the road by no more than the travel left within
            // this step, and past full compression it is pushed back out, no faster than would
            // lift it by the depth against gravity alone, so the stop takes energy out and
            // never throws the body up.
            const float opening =
                -closing + (glm::dot(gravity, road) + suspension * glm::dot(n, road) / share) * dt;
            const float pushOut = std::min(kBumpStopReturn * std::min(depth, kBumpStopMaxDepth) / dt,
                                           std::sqrt(2.0f * glm::length(gravity) * depth));
            const float wanted = depth > 0.0f ? pushOut : -extension_ / dt;
            const float bumpImpulse = share * std::max(0.0f, wanted - opening);

            const Vector3 application = top + down * (travel - target + r) + up * forceAppPointDistance;
            if (group_) {
                group_->BeginStep(stepCount_, *rb);
                in.response = group_->response;
                const Quaternion& toBody = group_->ToBody(world_->state().hookPass, *rb);
                const Vector3 lever = application - com;
                group_->AddLever(toBody * glm::cross(lever, ft), toBody * glm::cross(lever, st), share);
            }
            in.load = suspension + bumpImpulse / dt;
            in.mass = share;
            in.vx = glm::dot(velocity, ft);
            in.vy = glm::dot(velocity, st);
            in.ax = glm::dot(gravity, ft);
            in.ay = glm::dot(gravity, st);
            const TyreStepOutput tyre = SolveTyre(forwardFriction, sidewaysFriction, in, stick_);
            omega_ = tyre.omega;
            hit_.force = in.load;
            hit_.forwardSlip = tyre.forwardSlip;
            hit_.sidewaysSlip = tyre.sidewaysSlip;

            const Vector3 force = n * suspension + ft * tyre.fx + st * tyre.fy;
            rb->applyForce(ToBt(force), ToBt(application - com));
            if (bumpImpulse > 0.0f) [[unlikely]] {
                rb->applyImpulse(ToBt(road * bumpImpulse), ToBt(application - com));
            }
            rb->activate(true);
            if (groundBody) [[unlikely]] {
                const btVector3 at = ToBt(contact.point) - groundBody->getCenterOfMassPosition();
                groundBody->applyForce(ToBt(-force), at);
                if (bumpImpulse > 0.0f) groundBody->applyImpulse(ToBt(-road * bumpImpulse), at);
                groundBody->activate(true);
            }
        }
    }
    spinAngle_ = Repeat(spinAngle_ + omega_ * dt * kRad2Deg, 360.0f);
    if (!readsNoted_) [[unlikely]]
        NoteStepReads();
}

void WheelCollider::NoteStepReads() {
    const Transform& t = transform();
    RigidBody* body = body_.get();
    BodyState* bodyState = body ? body->state() : nullptr;
    stepReads = {};
    stepReads[0] = {this, sizeof(*this)};
    stepReads[1] = {&gameObject(), 64};
    stepReads[2] = {&t, sizeof(Transform)};
    stepReads[3] = {good_.get(), sizeof(Settings)};
    stepReads[4] = {castCache_.get(), sizeof(WheelCastCache)};
    // What the body's wheels share is listed by the first of them alone: the wheels of a body
    // step one after another, so for the others it is in the caches already.
    const bool leads = !group_ || group_->wheels.front() == this;
    if (leads) {
        if (group_) stepReads[5] = {group_, 320};  // its split and the start of its candidates
        if (body) stepReads[6] = {&body->transform(), sizeof(Transform)};
        if (bodyState && bodyState->body) stepReads[7] = {bodyState->body.get(), sizeof(btRigidBody)};
    }
    // All of it stays where it is while the wheel stays on its body, but for the Bullet body,
    // which the world makes at the body's first step.
    readsNoted_ = !body || (bodyState && bodyState->body);
}

KAVO_REGISTER_RECORD_NAMED(JointSpring, "JointSpring") {
    KAVO_FIELD_RANGE(spring, 0, kNoLimit);
    KAVO_FIELD_RANGE(damper, 0, kNoLimit);
    KAVO_FIELD_RANGE(targetPosition, 0, 1);
}

KAVO_REGISTER_RECORD_NAMED(WheelFrictionCurve, "WheelFrictionCurve") {
    KAVO_FIELD_RANGE(extremumSlip, 0, kNoLimit);
    KAVO_FIELD_RANGE(extremumValue, 0, kNoLimit);
    KAVO_FIELD_RANGE(asymptoteSlip, 0, kNoLimit);
    KAVO_FIELD_RANGE(asymptoteValue, 0, kNoLimit);
    KAVO_FIELD_RANGE(stiffness, 0, kNoLimit);
}

KAVO_REGISTER_COMPONENT_NAMED(WheelCollider, "WheelCollider") {
    KAVO_FIELD(center);
    KAVO_FIELD_ABOVE(radius, 0, kNoLimit);
    KAVO_FIELD_ABOVE(mass, 0, kNoLimit);
    KAVO_FIELD_RANGE(wheelDampingRate, 0, kNoLimit);
    KAVO_FIELD_ABOVE(suspensionDistance, 0, kNoLimit);
    KAVO_FIELD(forceAppPointDistance);
    KAVO_FIELD(suspensionSpring);
    KAVO_FIELD(forwardFriction);
    KAVO_FIELD(sidewaysFriction);
    KAVO_FIELD(motorTorque);
    KAVO_FIELD(brakeTorque);
    KAVO_FIELD(steerAngle);
    KAVO_FIELD(layerMask);
}

}  // namespace platform
