#include "app/overlays.h"

namespace app {

void DrawOverlays(platform::GraphicsContext& /*context*/, platform::Scene& /*scene*/) {}

}  // namespace app
