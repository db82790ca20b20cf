#pragma once
// DistanceField: on a square grid of ground points, the distance to the nearest of a set of
// roads and areas, up to a cap. Each shape only touches the points within the cap of it, so
// marking a 5 km loop on a fine grid costs little more than the points along it.

#include <vector>

#include "world/map_layout.h"

namespace world {

class DistanceField {
public:
    // `count` × `count` points, point (i, j) at (originX + i × spacing, originZ + j × spacing).
    DistanceField(int count, float originX, float originZ, float spacing, float cap);

    // Distance to the road's edge (0 on the road).
    void AddPath(const RoadPath& path);
    void AddArea(const Area& area);

    float At(int i, int j) const { return d_[static_cast<std::size_t>(j) * count_ + i]; }
    int count() const { return count_; }
    float X(int i) const { return originX_ + static_cast<float>(i) * spacing_; }
    float Z(int j) const { return originZ_ + static_cast<float>(j) * spacing_; }

private:
    void AddSegment(const platform::Vector3& a, const platform::Vector3& b, float halfWidth);

    int count_;
    float originX_, originZ_, spacing_, cap_;
    std::vector<float> d_;
};

}  // namespace world
