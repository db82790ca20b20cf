#pragma once
// Inside of the render layer: the render components that are enabled right now, so that a
// frame walks short lists instead of every object of the scene. Components join in OnEnable
// and leave in OnDisable (and, to be safe, in their destructor). Lists keep joining order.

#include <algorithm>
#include <vector>

namespace platform {
class Camera;
class Light;
class MeshRenderer;
class TerrainRenderer;
}  // namespace platform

namespace platform::detail {

template <typename T>
class EnabledList {
public:
    void Add(T* c) {
        if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
    }
    void Remove(T* c) { std::erase(items_, c); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

EnabledList<MeshRenderer>& EnabledMeshRenderers();
EnabledList<TerrainRenderer>& EnabledTerrainRenderers();
EnabledList<Light>& EnabledLights();
EnabledList<Camera>& EnabledCameras();

}  // namespace platform::detail
