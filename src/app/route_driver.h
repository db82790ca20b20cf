#pragma once
// RouteDriver: a simple robot driver that takes a car around a closed route.
//
// It steers for a point a speed-dependent distance ahead on the route (pure pursuit), slows
// for the bends it sees coming (the speed that keeps the sideways acceleration at
// `lateralGrip`) and works the pedals to hold that speed. It drives through the car's input
// component, so the car's own driving aids apply as they do for a player. The route's segment
// lengths are measured on the first frame and again only when the route's size changes.

#include <memory>
#include <vector>

#include "input/inputs.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

class Kavo_CarController;
class Kavo_Input;

class RouteDriver final : public platform::Behaviour {
public:
    std::vector<platform::Vector3> route;  ///< closed loop of points along the lane's centre (m)
    float cruiseSpeed = 120.0f;            ///< km/h on the straights
    float lateralGrip = 4.5f;              ///< m/s² of sideways acceleration it allows in bends
    float wheelbase = 2.5f;                ///< m
    float maxSteerAngle = 40.0f;           ///< degrees at full steering input

    std::shared_ptr<Kavo_Inputs> pedals = std::make_shared<Kavo_Inputs>();
    float targetSpeed = 0.0f;     ///< km/h it is aiming for this frame
    float distanceDriven = 0.0f;  ///< m along the route since the start

    void Start() override;
    void Update() override;

private:
    Kavo_CarController* Car();  ///< the car on this object, null when there is none
    Kavo_Input* Input();        ///< the car's input component, null when there is none
    std::size_t Nearest(const platform::Vector3& at) const;
    platform::Vector3 Ahead(std::size_t from, float metres, std::size_t* index = nullptr) const;
    float SafeSpeedAhead(std::size_t from, float metres) const;
    void MeasureSegments();

    std::vector<float> segments_;  ///< m, flat length from each point to the next, measured once
    // The safe speed depends only on the marker, the route and the two speed fields; the marker
    // stays on one point for several frames, so the last answer is kept and reused.
    struct SafeSpeedMemo {
        std::size_t from = 0;
        float cruiseSpeed = 0.0f, lateralGrip = 0.0f;  // km/h, m/s² it was found for
        std::size_t measured = 0;                      // route measurement it was found on
        float speed = 0.0f;                            // km/h
        bool valid = false;
    } safeMemo_;
    std::size_t measured_ = 0;  ///< bumped each time the route is measured again
    std::size_t last_ = 0;
    float offsetIntegral_ = 0.0f;  ///< m·s of being off the line
    bool started_ = false;
    platform::Ref<Kavo_CarController> car_;
    platform::Ref<Kavo_Input> input_;
};
