#pragma once
// Kavo_GroundMaterials: the shared table of surfaces the tyres read (resource
// "Kavo_GroundMaterials").
//
// `frictions` holds one entry per physics surface: its tyre stiffness, skid threshold, wheel
// damping and skid sound. A wheel's `groundIndex` indexes it, and the ground particles and
// skid-mark sets are built in the same order. Terrains carry one surface for the whole
// height field, so `terrainFrictions` maps each painted texture layer of such a surface to
// an entry of `frictions`.
//
// Surfaces are PhysicsMaterial assets, matched by identity (the very object a collider's
// `sharedMaterial` holds). Object templates and clips are resource names; whoever plays or
// spawns them loads them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/physics/physics_material.h"

// One surface.
struct GroundMaterialFrictions {
    std::shared_ptr<platform::PhysicsMaterial>
        groundMaterial;              ///< the surface this entry describes (identity)
    float forwardStiffness = 1.0f;   ///< forward friction-curve stiffness on this surface (factor)
    float sidewaysStiffness = 1.0f;  ///< sideways friction-curve stiffness before the axle's factor (factor)
    float slip = 0.25f;              ///< skid threshold: smoothed total slip at or above it skids (slip)
    float damp = 1.0f;               ///< wheel damping rate on this surface (N·m per rad/s)
    float volume = 1.0f;             ///< skid-sound volume at full skid, [0, 1]
    std::string groundParticles;     ///< particle effect template of this surface (prefab name)
    std::string groundSound;         ///< skid sound of this surface (clip name)
    std::string skidmark;            ///< skid-mark style of this surface (prefab name)
};

// Which `frictions` entry one terrain texture layer stands for.
struct SplatmapIndexes {
    int index = 0;  ///< entry of `frictions` (index)
};

// The layers of one terrain surface.
struct TerrainFrictions {
    std::shared_ptr<platform::PhysicsMaterial>
        groundMaterial;                            ///< surface of the terrain's collider (identity)
    std::vector<SplatmapIndexes> splatmapIndexes;  ///< element k: the entry for texture layer k
};

class Kavo_GroundMaterials final : public platform::Asset {
public:
    // The asset, loaded from the resource "Kavo_GroundMaterials" on first use; nullptr (with
    // a logged error) when it is missing or of another type.
    static Kavo_GroundMaterials* Instance();
    // Drops the cached asset so the next Instance() reads the file again (tests).
    static void Reset();

    std::vector<GroundMaterialFrictions> frictions;  ///< surfaces, indexed by a wheel's groundIndex
    std::vector<TerrainFrictions> terrainFrictions;  ///< terrain surfaces and their layer mapping

    // The entry at `index`, or nullptr outside the table.
    const GroundMaterialFrictions* Friction(int index) const;
};
