#include "input/ui_steering_wheel.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"

using namespace platform;
using namespace platform::ui;

void Kavo_UI_SteeringWheelController::Awake() {
    if (!steeringWheelTexture) steeringWheelTexture = GetComponent<Image>();
    if (!steeringWheelTexture) {
        if (steeringWheelRect) return;  // a configured rectangle without a picture: nothing to wire
        Log::Warning(gameObject().name, ": Kavo_UI_SteeringWheelController needs an Image on its element");
        return;
    }
    SceneObject& picture = steeringWheelTexture->gameObject();
    steeringWheelRect = picture.GetComponent<RectTransform>();
    if (!steeringWheelCanvasGroup) steeringWheelCanvasGroup = picture.GetComponent<CanvasGroup>();
    RefreshCenter();
    if (!eventTrigger) eventTrigger = picture.GetComponent<EventTrigger>();
    if (!eventTrigger) eventTrigger = picture.AddComponent<EventTrigger>();
    // In this order: pointer down, drag, end of drag.
    down_ = eventTrigger->pointerDown.Subscribe([this](const PointerEventData& e) { PointerDown(e); });
    drag_ = eventTrigger->drag.Subscribe(
        [this](const PointerEventData& e) { steeringWheelTouchPos = e.position; });
    // A tap without a drag has no end of drag: the wheel stays held until a later drag ends.
    endDrag_ =
        eventTrigger->endDrag.Subscribe([this](const PointerEventData&) { steeringWheelPressed = false; });
}

void Kavo_UI_SteeringWheelController::PointerDown(const PointerEventData& e) {
    RefreshCenter();
    steeringWheelPressed = true;
    steeringWheelTouchPos = e.position;
    steeringWheelTempAngle = TouchAngle();
}

void Kavo_UI_SteeringWheelController::RefreshCenter() {
    if (steeringWheelRect) steeringWheelCenter = steeringWheelRect->ScreenPosition();
}

float Kavo_UI_SteeringWheelController::TouchAngle() const {
    const Vector2 d = steeringWheelTouchPos - steeringWheelCenter;
    return Angle(Vector3(0.0f, 1.0f, 0.0f), Vector3(d.x, d.y, 0.0f));
}

void Kavo_UI_SteeringWheelController::FrameStep() {
    if (!isActiveAndEnabled() || stepFrame_ == Time::frameCount) return;
    stepFrame_ = Time::frameCount;
    SceneObject* picture = steeringWheelTexture ? &steeringWheelTexture->gameObject() : nullptr;
    if (!steeringWheelCanvasGroup || !steeringWheelRect) {
        if (picture && picture->activeSelf()) picture->SetActive(false);
        return;
    }
    if (picture && !picture->activeSelf()) picture->SetActive(true);
    RefreshCenter();

    if (!steeringWheelPressed) {
        if (ReturnToCentre()) return;
    } else {
        FollowTouch();
    }
    steeringWheelRect->transform().SetRotation(Euler(0.0f, 0.0f, -steeringWheelAngle));
    // Two decimals, a half going to the even hundredth (nearbyint in the default rounding
    // mode). Hundredths are counted in double before dividing, so 3 of 200 degrees is
    // exactly 1.5 hundredths, a half.
    // A lock of 0 set in code (documents refuse it) turns nothing rather than steering by NaN.
    if (!(steeringWheelMaximumsteerAngle > 0.0f)) {
        input = 0.0f;
        return;
    }
    const double hundredths =
        static_cast<double>(steeringWheelAngle) * 100.0 / steeringWheelMaximumsteerAngle;
    input = static_cast<float>(std::nearbyint(hundredths) / 100.0);
}

bool Kavo_UI_SteeringWheelController::ReturnToCentre() {
    if (Approximately(steeringWheelAngle, 0.0f)) return false;
    // Within one speed's worth of degrees of the centre the wheel snaps there; the picture and
    // the output follow in the next step.
    if (std::fabs(steeringWheelAngle) < steeringWheelResetPosSpeed) {
        steeringWheelAngle = 0.0f;
        return true;
    }
    steeringWheelAngle =
        MoveTowards(steeringWheelAngle, 0.0f, steeringWheelResetPosSpeed * Time::deltaTime * 100.0f);
    return false;
}

void Kavo_UI_SteeringWheelController::FollowTouch() {
    steeringWheelNewAngle = TouchAngle();
    const Vector2 d = steeringWheelTouchPos - steeringWheelCenter;
    if (std::sqrt(d.x * d.x + d.y * d.y) > steeringWheelCenterDeadZoneRadius) {
        const float delta = steeringWheelNewAngle - steeringWheelTempAngle;
        // The angle from straight up is unsigned: on the right half growing means clockwise,
        // on the left half counter-clockwise.
        steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? delta : -delta;
        steeringWheelAngle =
            Clamp(steeringWheelAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
    }
    steeringWheelTempAngle = steeringWheelNewAngle;
}

KAVO_REGISTER_COMPONENT(Kavo_UI_SteeringWheelController) {
    KAVO_FIELD(steeringWheelTexture);
    KAVO_FIELD_RANGE(input, -1, 1);
    KAVO_FIELD(steeringWheelAngle);
    KAVO_FIELD_ABOVE(steeringWheelMaximumsteerAngle, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(steeringWheelResetPosSpeed, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(steeringWheelCenterDeadZoneRadius, 0, platform::kNoLimit);
    KAVO_FIELD(steeringWheelRect);
    KAVO_FIELD(steeringWheelCanvasGroup);
    KAVO_FIELD(steeringWheelTempAngle);
    KAVO_FIELD(steeringWheelNewAngle);
    KAVO_FIELD(steeringWheelPressed);
    KAVO_FIELD(steeringWheelCenter);
    KAVO_FIELD(steeringWheelTouchPos);
    KAVO_FIELD(eventTrigger);
}
