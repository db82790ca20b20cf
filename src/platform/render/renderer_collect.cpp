// Gathering a frame: where interpolated bodies are drawn, the meshes and terrain chunks to
// draw, and the lights.

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "detail/render_registry.h"
#include "detail/renderer_state.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/terrain_renderer.h"

namespace platform::detail {

namespace {

// Poses closer than this are the same pose: the body's last step wrote the transform.
constexpr float kSamePositionM = 1e-4f;
// The dot product of two unit quaternions is the cosine of half the angle between them, so this
// limit allows a turn of about 0.16 degrees.
constexpr float kSameRotationDot = 1.0f - 1e-6f;

// A quaternion and its negative are the same rotation, hence the absolute value.
bool SamePose(const Vector3& pa, const Quaternion& qa, const Vector3& pb, const Quaternion& qb) {
    return glm::length(pa - pb) <= kSamePositionM && std::abs(glm::dot(qa, qb)) >= kSameRotationDot;
}

}  // namespace

// World matrix at which an object is drawn. A correction is a motion in world space, so it is
// applied on the left: if a body's last step ended at x = 2 and it is drawn at 1.5, a child at x =
// 3 is drawn at 2.5.
Matrix4 DrawnMatrix(const Renderer::State& s, const Transform& t) {
    if (!s.corrections.empty()) {
        for (const Transform* p = &t; p; p = p->parent()) {
            const auto it = s.corrections.find(p);
            // The nearest corrected ancestor wins and the walk stops. Its correction already leads
            // from its own last world pose to its drawn one, so adding that of a body higher up
            // would count motion twice.
            if (it != s.corrections.end()) return it->second * t.localToWorldMatrix();
        }
    }
    return t.localToWorldMatrix();
}

// Has to run before CollectItems, CollectLights and CameraView, which read the corrections through
// DrawnMatrix. The transforms themselves are not changed, so physics and scripts do not see the
// drawn poses.
void CollectBodies(Renderer::State& s, Scene& scene, float alpha) {
    s.corrections.clear();
    for (const RigidBody* body : scene.FindObjectsOfType<RigidBody>()) {
        if (body->interpolation != RigidbodyInterpolation::Interpolate || !body->isActiveAndEnabled())
            continue;
        Vector3 last{0.0f}, drawn{0.0f};
        Quaternion lastQ{1, 0, 0, 0}, drawnQ{1, 0, 0, 0};
        // An alpha of 1 gives the pose at the end of the last step, the one to compare with the
        // transform.
        body->InterpolatedPose(1.0f, last, lastQ);
        const Transform& t = body->transform();
        // Moved by code since its last step (a teleport, or not stepped yet): draw it there.
        if (!SamePose(t.position(), t.rotation(), last, lastQ)) continue;
        body->InterpolatedPose(alpha, drawn, drawnQ);
        // A resting body needs no correction; when none is stored, DrawnMatrix skips its walk up
        // the hierarchy.
        if (SamePose(drawn, drawnQ, last, lastQ)) continue;
        // The rigid motion taking the last step's pose onto the drawn one.
        s.corrections[&t] = glm::translate(Matrix4(1.0f), drawn) *
                            glm::mat4_cast(drawnQ * glm::conjugate(lastQ)) *
                            glm::translate(Matrix4(1.0f), -last);
    }
}

// Builds one list that the shadow map and all cameras share, so nothing here may depend on a
// camera.
void CollectItems(Renderer::State& s, Scene& scene) {
    s.items.clear();
    for (MeshRenderer* r : EnabledMeshRenderers().items()) {
        // The registry spans scenes, so renderers of another one are skipped here.
        if (&r->scene() != &scene || !r->mesh || !r->material) continue;
        // The item keeps a pointer to this entry until it is drawn, so the cache must not move
        // entries while further meshes are added.
        GpuMesh& gpu = s.cache.Mesh(r->mesh);
        if (gpu.indexCount == 0) continue;
        DrawItem& item = s.items.emplace_back();
        item.gpu = &gpu;
        item.material = r->material.get();
        item.model = DrawnMatrix(s, r->transform());
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // halves the x part of the normal.
        item.normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
        // Bounds follow the drawn pose, so culling agrees with what appears on screen.
        item.bounds = TransformBounds(r->mesh->bounds(), item.model);
        item.layer = r->gameObject().layer;
        item.triangles = gpu.indexCount / 3;
        item.castShadows = r->castShadows;
        item.receiveShadows = r->receiveShadows;
    }
    for (TerrainRenderer* t : EnabledTerrainRenderers().items()) {
        // EnsureBuilt must come before chunks() is read, as it makes or renews them.
        if (&t->scene() != &scene || !t->EnsureBuilt()) continue;
        const Matrix4 model = DrawnMatrix(s, t->transform());
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        for (const std::shared_ptr<Mesh>& chunk : t->chunks()) {
            GpuMesh& gpu = s.cache.Mesh(chunk);
            if (gpu.indexCount == 0) continue;
            DrawItem& item = s.items.emplace_back();
            item.gpu = &gpu;
            // Setting terrain and no material is what makes DrawVisible choose the terrain
            // program.
            item.terrain = t;
            item.model = model;
            item.normalMatrix = normalMatrix;
            item.bounds = TransformBounds(chunk->bounds(), model);
            item.layer = t->gameObject().layer;
            item.triangles = gpu.indexCount / 3;
            item.castShadows = t->castShadows;
            item.receiveShadows = t->receiveShadows;
        }
    }
}

void CollectLights(Renderer::State& s, Scene& scene) {
    s.lights.clear();
    s.sun = nullptr;
    s.sunColor = Vector3(0.0f);
    // Starts below 0 so that even a black directional light, with strength 0, can become the sun.
    float brightest = -1.0f;
    for (const Light* l : EnabledLights().items()) {
        if (&l->scene() != &scene || l->intensity <= 0.0f) continue;
        const Matrix4 m = DrawnMatrix(s, l->transform());
        // The w of 0 leaves out the translation, and normalizing removes any scale from the
        // hierarchy.
        const Vector3 forward = glm::normalize(Vector3(m * Vector4(kVectorForward, 0.0f)));
        if (l->type == LightType::Directional) {
            const float strength = l->intensity * std::max({l->color.x, l->color.y, l->color.z});
            // On a tie the light found first remains the sun.
            if (strength <= brightest) continue;
            brightest = strength;
            s.sun = l;
            // Points from the scene toward the sun, against the way the light shines.
            s.sunDirection = -forward;
            s.sunColor = ToLinear(l->color) * l->intensity;
        } else if (l->range > 0.0f) {
            s.lights.push_back({l, Vector3(m[3]), forward});
        }
    }
}

ViewSetup CameraView(const Renderer::State& s, const Camera& camera) {
    ViewSetup v;
    const Matrix4 m = DrawnMatrix(s, camera.transform());
    v.position = Vector3(m[3]);
    // The columns are normalized first because quat_cast expects a pure rotation; scale on a
    // parent would otherwise distort it.
    v.rotation = glm::normalize(glm::quat_cast(glm::mat3(
        glm::normalize(Vector3(m[0])), glm::normalize(Vector3(m[1])), glm::normalize(Vector3(m[2])))));
    // The view is rebuilt from position and rotation alone, so scale in the hierarchy does not
    // stretch the picture.
    v.viewProjection = camera.projectionMatrix() * ViewMatrix(v.position, v.rotation);
    v.frustum = Frustum::FromMatrix(v.viewProjection);
    return v;
}

}  // namespace platform::detail
