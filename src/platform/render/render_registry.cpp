#include "detail/render_registry.h"

// The lists are never destroyed: components of a scene that outlives them at exit still
// leave them safely.

namespace platform::detail {

EnabledList<MeshRenderer>& EnabledMeshRenderers() {
    static auto* list = new EnabledList<MeshRenderer>();
    return *list;
}

EnabledList<TerrainRenderer>& EnabledTerrainRenderers() {
    static auto* list = new EnabledList<TerrainRenderer>();
    return *list;
}

EnabledList<Light>& EnabledLights() {
    static auto* list = new EnabledList<Light>();
    return *list;
}

EnabledList<Camera>& EnabledCameras() {
    static auto* list = new EnabledList<Camera>();
    return *list;
}

}  // namespace platform::detail
