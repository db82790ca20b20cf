/*
 * Stamps roads and rectangles into a grid of distances that starts out filled with the cap. A road
 * is split into segments, each a band with round ends, while a rectangle brings its own distance
 * function. Each stamp visits a clipped block of grid points and keeps the smaller of the stored
 * and the new distance, so shapes may overlap and come in any order.
 */
#include "world/distance_field.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace world {

DistanceField::DistanceField(int count, float originX, float originZ, float spacing, float cap)
    : count_(count),
      originX_(originX),
      originZ_(originZ),
      spacing_(spacing),
      cap_(cap),
      d_(static_cast<std::size_t>(count) * count, cap) {}

void DistanceField::AddSegment(const Vector3& a, const Vector3& b, float halfWidth) {
    const float reach = halfWidth + cap_;
    auto index = [&](float v, float origin) { return static_cast<int>(std::floor((v - origin) / spacing_)); };
    // The block is clipped to the grid; for a segment wholly out of reach the lower index ends up
    // above the upper one and the loops do nothing.
    const int i0 = std::max(0, index(std::min(a.x, b.x) - reach, originX_));
    const int i1 = std::min(count_ - 1, index(std::max(a.x, b.x) + reach, originX_) + 1);
    const int j0 = std::max(0, index(std::min(a.z, b.z) - reach, originZ_));
    const int j1 = std::min(count_ - 1, index(std::max(a.z, b.z) + reach, originZ_) + 1);
    const Vector2 ab{b.x - a.x, b.z - a.z};
    const float len2 = glm::dot(ab, ab);
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const Vector2 ap{X(i) - a.x, Z(j) - a.z};
            // A zero-length segment keeps t at 0 and is measured from its one point, which avoids
            // dividing by zero.
            const float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
            // With a half-width of 4, a point 6 m from the centre line gets 2 and one 3 m away
            // gets 0.
            const float d = std::max(0.0f, glm::length(ap - ab * t) - halfWidth);
            float& cell = d_[static_cast<std::size_t>(j) * count_ + i];
            cell = std::min(cell, d);
        }
    }
}

void DistanceField::AddPath(const RoadPath& path) {
    const std::size_t n = path.points.size();
    const float half = path.width * 0.5f;
    for (std::size_t k = 0; k + 1 < n; ++k) AddSegment(path.points[k], path.points[k + 1], half);
    // Two points are not closed, since the way back would repeat the same segment.
    if (path.closed && n > 2) AddSegment(path.points.back(), path.points.front(), half);
    if (n == 1) AddSegment(path.points[0], path.points[0], half);
}

void DistanceField::AddArea(const Area& area) {
    // No half-width is added, because Area::Distance already measures from the rectangle's edge.
    const float reach = cap_;
    auto index = [&](float v, float origin) { return static_cast<int>(std::floor((v - origin) / spacing_)); };
    const int i0 = std::max(0, index(area.x0 - reach, originX_));
    const int i1 = std::min(count_ - 1, index(area.x1 + reach, originX_) + 1);
    const int j0 = std::max(0, index(area.z0 - reach, originZ_));
    const int j1 = std::min(count_ - 1, index(area.z1 + reach, originZ_) + 1);
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            float& cell = d_[static_cast<std::size_t>(j) * count_ + i];
            cell = std::min(cell, area.Distance(X(i), Z(j)));
        }
    }
}

}  // namespace world
