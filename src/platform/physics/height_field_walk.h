#pragma once
// The terrain's height-field walks seen from outside the physics layer: the triangles each
// hands to a query, in order, so that they can be held against Bullet's own walk. The walks
// themselves are in detail/height_field.h.

#include <vector>

#include "platform/math/types.h"

namespace platform::detail {

struct FieldTriangle {
    Vector3 v[3];   ///< the field's local frame (m)
    int part = 0;   ///< Bullet's part id: twice the column, + 1 for the cell's second triangle
    int index = 0;  ///< Bullet's triangle index: the row
    bool operator==(const FieldTriangle&) const = default;
};

enum class FieldWalk {
    Bullet,    ///< Bullet's processAllTriangles
    Crossing,  ///< the cells that may cross a plane
    Until,     ///< Bullet's sequence, stopping once told to
};

struct FieldWalkQuery {
    FieldWalk walk = FieldWalk::Bullet;
    Vector3 min{0.0f}, max{0.0f};  ///< the box, in the field's local frame (m)
    Vector3 point{0.0f};           ///< Crossing: a point of the plane (local, m)
    Vector3 normal{1, 0, 0};       ///< Crossing: the plane's unit normal
    float epsilon = 1e-6f;         ///< Crossing: how far off the plane a vertex lies in it (m)
    int stopAfter = -1;            ///< Until: the triangles handed before it stops; < 0 never
    bool diamond = false;          ///< cells split Bullet's other ("diamond") way
};

// The triangles a field of width × length heights (m, row-major [z][x]) with cells cellX by
// cellZ apart (m) hands to the query. Empty for a field smaller than 2 × 2 or short of heights.
std::vector<FieldTriangle> WalkHeightField(const std::vector<float>& heights, int width, int length,
                                           float cellX, float cellZ, const FieldWalkQuery& query);

struct FieldDiscQuery {
    Vector3 origin{0.0f};   ///< disc centre where the sweep starts (the field's local frame, m)
    Vector3 forward{0.0f};  ///< unit, in the disc's plane
    Vector3 down{0.0f};     ///< unit sweep direction, in the disc's plane
    Vector3 axle{0.0f};     ///< unit normal of the disc's plane
    float radius = 0.5f;    ///< m
    float length = 1.0f;    ///< sweep distance (m)
    bool general = false;   ///< every triangle of Bullet's walk, each measured on its own
};

struct FieldDiscHit {
    bool found = false;
    float distance = 0.0f;  ///< m
    Vector3 point{0.0f};    ///< local (m)
    Vector3 normal{0.0f};   ///< unit, the average of the touches at the best distance
    bool edge = false;
    bool ownWalk = false;   ///< the field's own walk answered, not Bullet's
};

// The wheel's disc swept over a field as WalkHeightField builds it, in the box the wheel
// collider gives the sweep.
FieldDiscHit SweepDiscOverField(const std::vector<float>& heights, int width, int length, float cellX,
                                float cellZ, const FieldDiscQuery& query);

}  // namespace platform::detail
