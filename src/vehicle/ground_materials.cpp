/*
 * Loads the surface table on first use, keeps it in one process-wide shared pointer and hands out
 * raw pointers to the table and its entries. Callers get no share of ownership, so a pointer taken
 * before Reset must not be used after it. The registrations at the end list the fields of each
 * record by name.
 */
#include "vehicle/ground_materials.h"

#include "platform/core/resources.h"
#include "platform/core/type_registry.h"

namespace {
constexpr const char* kResourceName = "Kavo_GroundMaterials";

std::shared_ptr<Kavo_GroundMaterials>& Cached() {
    static std::shared_ptr<Kavo_GroundMaterials> cached;
    return cached;
}
}  // namespace

Kavo_GroundMaterials* Kavo_GroundMaterials::Instance() {
    // A load that yields nothing leaves the cache empty, so the next call tries again.
    if (!Cached()) Cached() = platform::Resources::Load<Kavo_GroundMaterials>(kResourceName);
    return Cached().get();
}

void Kavo_GroundMaterials::Reset() {
    Cached().reset();
    platform::Resources::Unload(kResourceName);
}

const GroundMaterialFrictions* Kavo_GroundMaterials::Friction(int index) const {
    // With 4 entries, 0 to 3 are accepted while −1 and 4 give nullptr. The sign is tested before
    // the cast to size_t, which would turn −1 into a huge index.
    if (index < 0 || index >= static_cast<int>(frictions.size())) return nullptr;
    return &frictions[static_cast<std::size_t>(index)];
}

KAVO_REGISTER_RECORD(GroundMaterialFrictions) {
    KAVO_FIELD(groundMaterial);
    KAVO_FIELD_RANGE(forwardStiffness, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysStiffness, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(slip, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(damp, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(volume, 0, 1);
    KAVO_FIELD(groundParticles);
    KAVO_FIELD(groundSound);
    KAVO_FIELD(skidmark);
}

KAVO_REGISTER_RECORD(SplatmapIndexes) { KAVO_FIELD(index); }

KAVO_REGISTER_RECORD(TerrainFrictions) {
    KAVO_FIELD(groundMaterial);
    KAVO_FIELD(splatmapIndexes);
}

KAVO_REGISTER_ASSET(Kavo_GroundMaterials) {
    KAVO_FIELD(frictions);
    KAVO_FIELD(terrainFrictions);
}
