// The wheel collider's disc sweep against the world's colliders (see detail/wheel_cast.h).

#include "detail/wheel_cast.h"

#include <algorithm>
#include <cmath>

#include "detail/height_field.h"
#include "detail/world_internal.h"

namespace platform::detail {

namespace {

// Half the width of the cylinder swept against convex colliders, as a share of the radius.
constexpr float kConvexHalfWidth = 0.15f;
// A sweep normal this close to a box face's normal (cosine) is on that face.
constexpr float kBoxFaceCosine = 0.999f;
// What ground is for a tyre. In the wheel's plane a touch may lean from the suspension axis by
// no more than 60° (cosine): the tyre climbs an edge up to half its radius high, a kerb; a
// steeper face or edge ahead or behind is a wall, which the body's own collider meets. Out
// of the plane the ground may lean further, as under a car rolled onto two wheels, but not
// past 80° (cosine), where the body lies on its side or the wheel's flank rubs a wall. Taken
// as ground, a wall beside a steered tyre puts the whole travel into the spring and the
// bump stop in a single step.
constexpr float kGroundCosine = 0.5f;
constexpr float kUprightCosine = 0.17f;
// Whether a touch's normal (facing up the sweep) is ground by the limits above.
bool GroundNormal(const btVector3& normal, const btVector3& down, const btVector3& axle) {
    if (normal.dot(-down) < kUprightCosine * normal.length()) return false;
    const btVector3 inPlane = normal - axle * axle.dot(normal);
    return inPlane.dot(-down) >= kGroundCosine * inPlane.length();
}

// Objects whose bounds reach the wheel's sweep; more than this many at one wheel are not
// looked at (the ground and a few objects on it are the usual case).
constexpr int kMaxCandidates = 32;

// Whether every triangle in a region lies in one plane (within kPlanarTolerance).
constexpr float kPlanarTolerance = 1e-4f;  // m

struct PlanarCheck final : btTriangleCallback {
    bool any = false, planar = true;
    bool bent = false;  // !planar: the rest of the region cannot change the answer
    btVector3 normal{0, 0, 0};
    float offset = 0;
    void processTriangle(btVector3* tri, int, int) override {
        if (!planar) return;
        btVector3 n = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
        if (n.length2() < 1e-20f) return;
        n.normalize();
        if (!any) {
            any = true;
            normal = n;
            offset = n.dot(tri[0]);
            return;
        }
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(normal.dot(tri[i]) - offset) > kPlanarTolerance) planar = false;
        }
        bent = !planar;
    }
};

struct Candidates final : btBroadphaseAabbCallback {
    btCollisionObject* objects[kMaxCandidates];
    int count = 0;
    bool process(const btBroadphaseProxy* proxy) override {
        if (count < kMaxCandidates) objects[count++] = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return true;
    }
};

struct SharedCollector final : btBroadphaseAabbCallback {
    explicit SharedCollector(WheelCandidates& s) : shared(s) {}
    WheelCandidates& shared;
    bool process(const btBroadphaseProxy* proxy) override {
        if (shared.count == WheelCandidates::kCapacity) {
            shared.complete = false;
            return true;
        }
        shared.objects[shared.count] = static_cast<btCollisionObject*>(proxy->m_clientObject);
        shared.leaves[shared.count] = static_cast<const btDbvtProxy*>(proxy)->leaf;
        ++shared.count;
        return true;
    }
};

bool Within(const btVector3& min, const btVector3& max, const Vector3& regionMin, const Vector3& regionMax) {
    return min.x() >= regionMin.x && min.y() >= regionMin.y && min.z() >= regionMin.z &&
           max.x() <= regionMax.x && max.y() <= regionMax.y && max.z() <= regionMax.z;
}

// The wheel's candidates from the body's shared answer, asking the broadphase for a region
// around this wheel first when the answer is from an earlier pass or does not cover it. The
// broadphase walks its tree and reports every leaf whose volume meets the query, in the
// tree's order; a leaf that meets the wheel's bounds meets the larger region too, so testing
// the region's leaves against the bounds, in the order kept, gives what the broadphase would.
// False when the region held more than the answer keeps.
bool FromShared(WorldState& world, const WheelCastQuery& q, const btVector3& boxMin, const btVector3& boxMax,
                Candidates& out) {
    WheelCandidates& s = *q.shared;
    if (s.pass != world.hookPass || !Within(boxMin, boxMax, s.regionMin, s.regionMax)) {
        const btVector3 grow(s.grow, s.grow, s.grow);
        const btVector3 regionMin = boxMin - grow, regionMax = boxMax + grow;
        s.pass = world.hookPass;
        s.regionMin = FromBt(regionMin);
        s.regionMax = FromBt(regionMax);
        s.count = 0;
        s.complete = true;
        SharedCollector collect(s);
        world.dbvt->aabbTest(regionMin, regionMax, collect);
    }
    if (!s.complete) return false;
    const btDbvtVolume bounds = btDbvtVolume::FromMM(boxMin, boxMax);
    for (int i = 0; i < s.count && out.count < kMaxCandidates; ++i) {
        if (Intersect(s.leaves[i]->volume, bounds)) out.objects[out.count++] = s.objects[i];
    }
    return true;
}

struct ConvexSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ConvexSweep(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    int childIndex = -1;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

bool SameBasis(const float (&kept)[9], const btMatrix3x3& basis) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (kept[3 * r + c] != basis[r][c]) return false;
    return true;
}

void KeepBasis(float (&kept)[9], const btMatrix3x3& basis) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) kept[3 * r + c] = basis[r][c];
}

// Whether a sweep's normal on a box (a static box, or a box child of a body's compound) is
// off all of its faces' normals: the cylinder met one of its edges or corners. Other convex
// shapes count as faces.
bool OnBoxEdge(const btCollisionShape* shape, int childIndex, const btTransform& pose,
               const btVector3& normal) {
    btTransform frame = pose;
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return false;
        frame = pose * compound->getChildTransform(childIndex);
        shape = compound->getChildShape(childIndex);
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 local = (frame.getBasis().transpose() * normal).absolute();
    return local.x() < kBoxFaceCosine && local.y() < kBoxFaceCosine && local.z() < kBoxFaceCosine;
}

// Whether a convex sweep's touch can carry the tyre: its normal (facing up the sweep) leans
// no more than the ground's limit from the suspension axis, and the point lies that close to
// straight below the wheel's centre at the touch. A box's side met by a steered tyre, or a
// start that already overlaps a house's wall, gives a level normal or a point beside or
// above the centre, whichever way the sweep reports it.
bool GroundTouch(const btVector3& normal, const btVector3& point, const btVector3& centre,
                 const btVector3& hub, const btVector3& down, const btVector3& axle) {
    if (normal.length2() > 1e-12f && !GroundNormal(normal, down, axle)) return false;
    if ((point - hub).dot(down) < 0.0f) return false;  // above the hub at full compression
    btVector3 reach = point - centre;
    reach -= axle * axle.dot(reach);
    const float length = reach.length();
    return length < 1e-4f || reach.dot(down) >= kGroundCosine * length;
}

bool Takes(const ObjectTag& tag, const WheelCastQuery& q) {
    if (q.ignore && tag.body == q.ignore) return false;
    if (tag.collider && tag.collider->isTrigger) return false;
    return (q.mask & (1u << LayerOf(tag))) != 0;
}

}  // namespace

void DiscSweep::Bounds(btVector3& boxMin, btVector3& boxMax) const {
    // Along each axis a disc reaches r·√(f² + d²) from its centre.
    btVector3 reach;
    for (int i = 0; i < 3; ++i)
        reach[i] = radius * std::sqrt(forward[i] * forward[i] + down[i] * down[i]) + 1e-3f;
    const btVector3 end = origin + down * length;
    boxMin = origin;
    boxMax = origin;
    boxMin.setMin(end);
    boxMax.setMax(end);
    boxMin -= reach;
    boxMax += reach;
}

void DiscSweep::processTriangle(btVector3* tri, int, int) {
    const float d0 = axle.dot(tri[0] - origin);
    const float d1 = axle.dot(tri[1] - origin);
    const float d2 = axle.dot(tri[2] - origin);
    if ((d0 > kPlaneEpsilon && d1 > kPlaneEpsilon && d2 > kPlaneEpsilon) ||
        (d0 < -kPlaneEpsilon && d1 < -kPlaneEpsilon && d2 < -kPlaneEpsilon)) {
        return;
    }
    // Where the triangle crosses the wheel's plane: a segment (or a single point).
    const float d[3] = {d0, d1, d2};
    btVector3 cut[3];
    int n = 0;
    constexpr int kNext[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        const int j = kNext[i];
        if (std::fabs(d[i]) <= kPlaneEpsilon) {
            cut[n++] = tri[i];
        } else if ((d[i] > kPlaneEpsilon && d[j] < -kPlaneEpsilon) ||
                   (d[i] < -kPlaneEpsilon && d[j] > kPlaneEpsilon)) {
            cut[n++] = tri[i] + (tri[j] - tri[i]) * (d[i] / (d[i] - d[j]));
        }
        if (n == 3) return;  // lies in the plane: its neighbours decide
    }
    if (n == 0) return;
    Contact contact;
    if (Measure(cut[0], n == 2 ? cut[1] : cut[0], tri[0], tri[1], tri[2], contact)) Take(contact);
}

bool DiscSweep::CutTriangle(const DiscCorner& c0, const DiscCorner& c1, const DiscCorner& c2, float slack,
                            Cut& cut) const {
    // Wholly to one side of the plane: no cut. Else the cut lies within its corners' ranges
    // along and down the disc (up to rounding).
    if (c0.side != 0 && c0.side == c1.side && c1.side == c2.side) return false;
    if (std::min({c0.u, c1.u, c2.u}) - slack > radius || std::max({c0.u, c1.u, c2.u}) + slack < -radius ||
        std::max({c0.w, c1.w, c2.w}) + slack < radius)
        return false;
    cut.corner[0] = &c0;
    cut.corner[1] = &c1;
    cut.corner[2] = &c2;
    // The ends as processTriangle finds them, each also placed along (u) and down (w) the
    // disc from its corners' measures.
    float cu[2], cw[2];
    int n = 0;
    constexpr int kNext[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        const DiscCorner& p = *cut.corner[i];
        const DiscCorner& q = *cut.corner[kNext[i]];
        if (p.side == 0) {
            if (n == 2) return false;  // lies in the plane: its neighbours decide
            cut.from[n] = cut.to[n] = &p;
            cut.share[n] = 0.0f;
            cu[n] = p.u;
            cw[n++] = p.w;
        } else if (p.side * q.side < 0) {
            if (n == 2) return false;
            const float k = p.d / (p.d - q.d);
            cut.from[n] = &p;
            cut.to[n] = &q;
            cut.share[n] = k;
            cu[n] = p.u + (q.u - p.u) * k;
            cw[n++] = p.w + (q.w - p.w) * k;
        }
    }
    if (n == 0) return false;
    cut.ends = n;
    if (n == 1) {
        cu[1] = cu[0];
        cw[1] = cw[0];
    }
    // The segment is convex in u and w, so it lies within its ends' ranges: no touch when
    // those lie beyond the disc's reach across, or wholly above the hub (Solve refuses a
    // touch there); none nearer than its lowest end lifted by the circle's depth at its point
    // nearest the centre's line.
    const float uLo = std::min(cu[0], cu[1]) - slack, uHi = std::max(cu[0], cu[1]) + slack;
    if (uLo > radius || uHi < -radius) return false;
    if (std::max(cw[0], cw[1]) + slack < radius) return false;
    const float nearest = uLo > 0.0f ? uLo : (uHi < 0.0f ? -uHi : 0.0f);
    const float lift = std::sqrt(std::max(0.0f, radius * radius - nearest * nearest));
    cut.nearest = std::min(cw[0], cw[1]) - lift - 2.0f * slack;
    return cut.nearest <= length;
}

bool DiscSweep::Measure(const Cut& cut, Contact& contact) const {
    // The ends built as processTriangle builds them.
    auto end = [&](int i) {
        return cut.from[i] == cut.to[i] ? cut.from[i]->p
                                        : cut.from[i]->p + (cut.to[i]->p - cut.from[i]->p) * cut.share[i];
    };
    const btVector3 a = end(0), b = cut.ends == 2 ? end(1) : a;
    return Measure(a, b, cut.corner[0]->p, cut.corner[1]->p, cut.corner[2]->p, contact);
}

bool DiscSweep::Measure(const btVector3& a, const btVector3& b, const btVector3& p0, const btVector3& p1,
                        const btVector3& p2, Contact& contact) const {
    float t, s;
    bool tangent;
    if (!Solve(forward.dot(a - origin), down.dot(a - origin), forward.dot(b - a), down.dot(b - a), t, s, tangent))
        return false;
    const btVector3 at = a + (b - a) * t;
    btVector3 face = (p1 - p0).cross(p2 - p0);
    if (face.length2() < 1e-20f) return false;
    face.normalize();
    if (face.dot(down) > 0.0f) face = -face;
    btVector3 normal = face;
    bool onEdge = false;
    if (!tangent) {
        // On an edge: the push is toward the centre, unless that is the face's own
        // direction (an edge between faces of one flat surface).
        btVector3 radial = origin + down * s - at;
        const float len = radial.length();
        radial = len > 1e-6f ? radial / len : -down;
        btVector3 inPlane = face - axle * axle.dot(face);
        const float inLen = inPlane.length();
        if (!(inLen > 1e-6f && radial.dot(inPlane / inLen) > 0.9999f)) {
            normal = radial;
            onEdge = true;
        }
    }
    if (!GroundNormal(normal, down, axle)) return false;  // a wall, not ground
    contact.s = s;
    contact.point = at;
    contact.normal = normal;
    contact.edge = onEdge;
    return true;
}

void DiscSweep::Take(const Contact& c) {
    if (found && c.s > best + kTieDistance) return;  // farther than a touch already found
    if (!found || c.s < best - kTieDistance) {
        found = true;
        best = c.s;
        point = c.point;
        normalSum = c.normal;
        edge = c.edge;
    } else {
        normalSum += c.normal;
        edge = edge && c.edge;
        if (c.s < best) {
            best = c.s;
            point = c.point;
        }
    }
}

// First touch of the circle (centre origin + down·s, radius r) moving down with segment ab:
// the least s = w − sqrt(r² − u²) over the segment's points (u across, w down), a convex
// function along the segment, so it is at a clipped end or where the circle is tangent.
bool DiscSweep::Solve(float ua, float wa, float du, float dw, float& t, float& s, bool& tangent) const {
    const float r = radius;
    float lo = 0.0f, hi = 1.0f;
    if (std::fabs(du) < 1e-9f) {
        if (std::fabs(ua) > r) return false;
    } else {
        const float t1 = (-r - ua) / du, t2 = (r - ua) / du;
        lo = std::max(lo, std::min(t1, t2));
        hi = std::min(hi, std::max(t1, t2));
        if (lo > hi) return false;
    }
    auto drop = [&](float at) {
        const float u = ua + du * at;
        return wa + dw * at - std::sqrt(std::max(0.0f, r * r - u * u));
    };
    t = lo;
    s = drop(lo);
    const float sHi = drop(hi);
    if (sHi < s) {
        t = hi;
        s = sHi;
    }
    tangent = false;
    if (std::fabs(du) >= 1e-9f) {
        const float slope = -dw / du;
        const float uStar = slope * r / std::sqrt(1.0f + slope * slope);
        const float tStar = (uStar - ua) / du;
        if (tStar > lo && tStar < hi) {
            const float sStar = drop(tStar);
            if (sStar <= s) {
                t = tStar;
                s = sStar;
                tangent = true;
            }
        }
    }
    const float wContact = wa + dw * t;
    // Above the hub at full compression (the disc starts a radius higher): a rail or a
    // ceiling the disc reaches into, not ground under it.
    if (wContact < radius || s > length) return false;
    s = std::max(s, 0.0f);
    return !(found && s > best + kTieDistance);  // farther than a touch already found
}

bool CastWheel(PhysicsWorld& world, const WheelCastQuery& q, WheelCastHit& hit) {
    btCollisionWorld& bw = BulletWorld(world);
    const btVector3 origin = ToBt(q.origin), forward = ToBt(q.forward), down = ToBt(q.down),
                    axle = ToBt(q.axle);

    DiscSweep disc;
    disc.origin = origin;
    disc.forward = forward;
    disc.down = down;
    disc.axle = axle;
    disc.radius = q.radius;
    disc.length = q.length;
    btVector3 boxMin, boxMax;
    disc.Bounds(boxMin, boxMax);

    Candidates candidates;
    WorldState& state = world.state();
    if (!q.shared || !state.dbvt || !FromShared(state, q, boxMin, boxMax, candidates)) {
        candidates.count = 0;
        bw.getBroadphase()->aabbTest(boxMin, boxMax, candidates);
    }

    // The objects that can be touched at all.
    int kept = 0;
    for (int c = 0; c < candidates.count; ++c) {
        btCollisionObject* object = candidates.objects[c];
        const ObjectTag* tag = TagOf(object);
        if (!tag || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
        if (!Takes(*tag, q)) continue;
        candidates.objects[kept++] = object;
    }
    candidates.count = kept;

    if (q.cache && kept == 1 && candidates.objects[0]->getCollisionShape()->isConcave()) {
        const btCollisionObject* object = candidates.objects[0];
        WheelCastCache& cache = *q.cache;
        const btTransform& pose = object->getWorldTransform();
        // The rotation is compared as a quaternion; an unchanged matrix gives the same one,
        // so only a changed matrix needs the conversion.
        const bool same =
            cache.object == object && cache.shape == object->getCollisionShape() &&
            cache.poseOrigin == FromBt(pose.getOrigin()) &&
            (SameBasis(cache.poseBasis, pose.getBasis()) || cache.poseRotation == FromBt(pose.getRotation()));
        const bool inside = same && FromBt(boxMin) == glm::max(FromBt(boxMin), cache.regionMin) &&
                            FromBt(boxMax) == glm::min(FromBt(boxMax), cache.regionMax);
        if (!inside) {
            // Look at a larger region once; if it is one plane, the next steps need no query.
            const btVector3 grow(q.cacheMargin, q.cacheMargin, q.cacheMargin);
            const btVector3 regionMin = boxMin - grow, regionMax = boxMax + grow;
            const btTransform inverse = pose.inverse();
            const btMatrix3x3 toLocal = pose.getBasis().transpose();
            const btVector3 centre = inverse * ((regionMin + regionMax) * 0.5f);
            const btVector3 half = toLocal.absolute() * ((regionMax - regionMin) * 0.5f);
            PlanarCheck check;
            if (const HeightFieldShape* field = HeightFieldShape::Of(object->getCollisionShape())) {
                field->ProcessAllTrianglesUntil(&check, centre - half, centre + half, &check.bent);
            } else {
                static_cast<const btConcaveShape*>(object->getCollisionShape())
                    ->processAllTriangles(&check, centre - half, centre + half);
            }
            cache = WheelCastCache{};
            cache.object = object;
            cache.shape = object->getCollisionShape();
            cache.poseOrigin = FromBt(pose.getOrigin());
            cache.poseRotation = FromBt(pose.getRotation());
            KeepBasis(cache.poseBasis, pose.getBasis());
            cache.regionMin = FromBt(regionMin);
            cache.regionMax = FromBt(regionMax);
            cache.planar = check.any && check.planar;
            if (cache.planar) {
                btVector3 n = pose.getBasis() * check.normal;
                if (n.dot(down) > 0.0f) n = -n;
                cache.normal = FromBt(n);
                cache.offset = n.dot(pose * (check.normal * check.offset));
                cache.collider = ColliderOf(object, -1);
            }
        }
        if (cache.planar) {
            // The disc touches the plane when its centre is r·|in-plane part of n| above it.
            const Vector3 n = cache.normal;
            const Vector3 inPlane = n - q.axle * glm::dot(q.axle, n);
            const float lift = glm::length(inPlane);
            const float approach = -glm::dot(n, q.down);
            // A plane steeper than ground is left to the triangles, which refuse its faces.
            if (lift > 1e-3f && approach > 1e-3f && GroundNormal(ToBt(n), ToBt(q.down), ToBt(q.axle))) {
                const float s = (glm::dot(n, q.origin) - cache.offset - q.radius * lift) / approach;
                if (s > q.length) return false;
                const Vector3 point = q.origin + q.down * s - inPlane * (q.radius / lift);
                // A touch above the hub is left to the triangles too, which refuse it.
                if (s >= 0.0f && glm::dot(point - q.origin, q.down) >= q.radius) {
                    hit.distance = s;
                    hit.point = point;
                    hit.normal = n;
                    hit.collider = cache.collider;
                    hit.body = nullptr;
                    hit.edge = false;
                    return true;
                }
            }
        }
    }

    bool found = false;
    float best = q.length;
    for (int c = 0; c < candidates.count; ++c) {
        btCollisionObject* object = candidates.objects[c];
        const ObjectTag* tag = TagOf(object);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();

        if (shape->isConcave()) {
            // Solve in the object's frame: move the disc there, not every triangle here. An
            // object that is not turned (the usual terrain) only shifts it; the rotation by
            // the identity would give the same values.
            const bool turned = !(pose.getBasis() == btMatrix3x3::getIdentity());
            DiscSweep sweep;
            sweep.radius = q.radius;
            sweep.length = best;
            btVector3 centre = (boxMin + boxMax) * 0.5f, half = (boxMax - boxMin) * 0.5f;
            if (turned) {
                const btTransform inverse = pose.inverse();
                const btMatrix3x3 toLocal = pose.getBasis().transpose();
                sweep.origin = inverse * origin;
                sweep.forward = toLocal * forward;
                sweep.down = toLocal * down;
                sweep.axle = toLocal * axle;
                centre = inverse * centre;
                half = toLocal.absolute() * half;
            } else {
                sweep.origin = origin - pose.getOrigin();
                sweep.forward = forward;
                sweep.down = down;
                sweep.axle = axle;
                centre -= pose.getOrigin();
            }
            // A height field hands over only the cells that reach the wheel's plane; the rest
            // would fail the sweep's first test.
            if (const HeightFieldShape* field = HeightFieldShape::Of(shape)) {
                if (!field->SweepDisc(sweep, centre - half, centre + half))
                    field->ProcessTrianglesCrossing(&sweep, centre - half, centre + half, sweep.origin,
                                                    sweep.axle, kPlaneEpsilon);
            } else {
                static_cast<const btConcaveShape*>(shape)->processAllTriangles(&sweep, centre - half,
                                                                               centre + half);
            }
            if (!sweep.found || (found && sweep.best >= best)) continue;
            btVector3 normal = turned ? pose.getBasis() * sweep.normalSum : sweep.normalSum;
            normal = normal.length2() > 1e-12f ? normal.normalized() : -down;
            found = true;
            best = sweep.best;
            hit.distance = best;
            hit.point = FromBt(turned ? pose * sweep.point : sweep.point + pose.getOrigin());
            hit.normal = FromBt(normal);
            hit.collider = ColliderOf(object, -1);
            hit.body = tag->body;
            hit.edge = sweep.edge;
            continue;
        }

        // Convex shapes and bodies: a thin cylinder across the wheel's plane, axis on the axle.
        btCylinderShapeX cylinder(btVector3(kConvexHalfWidth * q.radius, q.radius, q.radius));
        cylinder.setMargin(std::min(0.01f, 0.5f * kConvexHalfWidth * q.radius));
        const btVector3 up = -down;
        const btMatrix3x3 basis(axle.x(), up.x(), forward.x(), axle.y(), up.y(), forward.y(), axle.z(),
                                up.z(), forward.z());
        const btTransform from(basis, origin), to(basis, origin + down * best);
        ConvexSweep sweep(from.getOrigin(), to.getOrigin());
        btCollisionWorld::objectQuerySingle(&cylinder, from, to, object, shape, pose, sweep, 0.0f);
        if (!sweep.hasHit()) continue;
        Collider* collider = ColliderOf(object, tag->collider ? -1 : sweep.childIndex);
        if (!collider || !Takes(ObjectTag{tag->body, collider}, q)) continue;
        const float distance = sweep.m_closestHitFraction * best;
        if (found && distance >= best) continue;
        btVector3 normal = sweep.m_hitNormalWorld;
        if (normal.dot(down) > 0.0f) normal = -normal;
        if (!GroundTouch(normal, sweep.m_hitPointWorld, origin + down * distance, origin + down * q.radius,
                         down, axle))
            continue;
        found = true;
        best = distance;
        hit.distance = distance;
        hit.point = FromBt(sweep.m_hitPointWorld);
        hit.normal = normal.length2() > 1e-12f ? FromBt(normal.normalized()) : FromBt(up);
        hit.collider = collider;
        hit.body = tag->body;
        hit.edge = OnBoxEdge(shape, sweep.childIndex, pose, ToBt(hit.normal));
    }
    return found;
}

}  // namespace platform::detail
