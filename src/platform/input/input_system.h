#pragma once
// InputSystem: the devices, the action assets that read them and the plain input layer.
//
// The frame loop calls Update once per rendered frame, before the frame's physics steps: it
// polls the devices, then updates the key states and named axes, then every action asset
// created on this system, in creation order (their callbacks run inside this call).
//
// The plain layer is what code without an action map reads: GetKey / GetKeyDown / GetKeyUp
// and the named axes of named_axes.h through GetAxis / GetAxisRaw.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/input_devices.h"
#include "platform/input/named_axes.h"

namespace platform {

class InputActionAsset;

class InputSystem {
public:
    explicit InputSystem(std::shared_ptr<InputDevices> devices);
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    ~InputSystem();

    // The system the frame loop updates. It starts on headless devices; the windowed game
    // swaps in its SDL devices with SetDevices.
    static InputSystem& Main();

    void SetDevices(std::shared_ptr<InputDevices> devices);
    InputDevices& devices() const { return *devices_; }

    // One frame; `unscaledDeltaTime` (s) drives the named axes' smoothing.
    void Update(float unscaledDeltaTime);
    void Update();  ///< with Time::unscaledDeltaTime
    std::uint64_t frameCount() const { return frame_; }

    bool GetKey(Key key) const;      ///< held this frame
    bool GetKeyDown(Key key) const;  ///< went down since the previous frame
    bool GetKeyUp(Key key) const;    ///< went up since the previous frame

    float GetAxis(std::string_view name) const { return axes_.Get(name); }
    float GetAxisRaw(std::string_view name) const { return axes_.GetRaw(name); }
    NamedAxes& axes() { return axes_; }

private:
    friend class InputActionAsset;
    std::weak_ptr<std::vector<InputActionAsset*>> Register(InputActionAsset& asset);

    std::shared_ptr<InputDevices> devices_;
    std::shared_ptr<std::vector<InputActionAsset*>> assets_;
    std::array<bool, kKeyCount> keys_{}, previousKeys_{};
    NamedAxes axes_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
