#pragma once
// Prefabs and scene documents: object trees written as JSON.
//
// An object:  { "name": "Car", "tag": "Player", "layer": 0, "active": true,
//               "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//               "components": [ { "type": "Kavo_Engine", "maximumTorqueAsNM": 300 } ],
//               "children": [ ... ] }
// or an instance of another prefab with a few overrides:
//               { "prefab": "default_car", "name": "Player", "transform": { ... } }
// A scene document is { "objects": [ ...objects... ] }. Rotations are Euler degrees (or a
// quaternion [x, y, z, w]). References between objects are relative paths ("../Body/Wheel");
// ".." above a root object reaches the document's other roots.
//
// A document is built completely outside the scene and only then added, so a bad one adds
// nothing: the error names the file, the object path and the field. Objects may nest 256
// levels deep; a deeper document is refused naming the file and the depth.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/type_registry.h"
#include "platform/math/types.h"

namespace platform {

class Scene;
class SceneObject;
class Transform;

class Prefab {
public:
    std::string name;
    std::string label;  ///< the file it came from, as error lines name it
    Json document;      ///< one object

    // assets/prefabs/<name>.json, parsed once and cached; nullptr with a logged error.
    static std::shared_ptr<const Prefab> Load(const std::string& name);
    static std::shared_ptr<const Prefab> FromJson(Json document, std::string label);
    static void UnloadAll();
};

struct LoadResult {
    bool ok = false;
    std::string error;                ///< the one error line, when not ok
    std::vector<SceneObject*> roots;  ///< the objects added
};

class SceneLoader {
public:
    // Scene documents: every root object is added to the scene, or none is.
    static LoadResult LoadFile(Scene& scene, const std::filesystem::path& file);
    static LoadResult LoadDocument(Scene& scene, const Json& document, const std::string& label);
    static LoadResult LoadNamed(Scene& scene, const std::string& sceneName);  ///< assets/scenes/<name>.json

    // One prefab instance, at the given world pose (the prefab's own when null).
    static LoadResult Instantiate(Scene& scene, const Prefab& prefab, const Vector3* position,
                                  const Quaternion* rotation, Transform* parent);
    // A copy of a live object tree, built from its registered fields.
    static LoadResult Clone(const SceneObject& original, const Vector3* position, const Quaternion* rotation,
                            Transform* parent);

    // The document form of an object tree and of a whole scene.
    static Json WriteObject(const SceneObject& object);
    static Json WriteScene(const Scene& scene);
};

// Instantiate into the active scene; nullptr (with the logged error) when it fails.
SceneObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original);

}  // namespace platform
