#pragma once
// The body's parts as meshes in the car's frame: the shell, the opening panels, the bumpers,
// the glass and the lamp lenses, all cut from one CarShape so they meet edge to edge.
//
// Panels that open (hood, hatch, doors) and the shell keep vertices on a grid a few
// centimetres apart, so a dent pushed into them shows. Colours: the painted parts are white
// in their vertex colours (the paint is their material's colour) with dark vertex colours
// where the shell is not painted (grille, sills, B-pillars, arch liners, underside).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "world/car_shape.h"

struct CarBodyMeshes {
    std::shared_ptr<platform::Mesh> body;
    std::shared_ptr<platform::Mesh> hood;
    std::shared_ptr<platform::Mesh> trunk;
    std::shared_ptr<platform::Mesh> doors[4];  ///< front left, front right, rear left, rear right
    std::shared_ptr<platform::Mesh> bumperFront;
    std::shared_ptr<platform::Mesh> bumperRear;
    std::shared_ptr<platform::Mesh> windows;
};

// A lamp's glass: its mesh is placed around `centre` (car frame, m), so the lamp's object can
// stand where its light comes from.
struct CarLens {
    std::string name;
    std::shared_ptr<platform::Mesh> mesh;
    platform::Vector3 centre{0.0f};
    bool rear = false;  ///< sits on the tail
};

CarBodyMeshes BuildCarBody(const CarShape& shape);
// HeadLight_L/R, Indicator_FL/FR on the nose; BrakeLight_L/R, Indicator_RL/RR and
// ReverseLight_L/R on the tail.
std::vector<CarLens> BuildCarLenses(const CarShape& shape);
