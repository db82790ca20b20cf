/*
 * Runs each input frame in a fixed order: poll the devices, copy their key states, advance the
 * named axes, then update the registered assets against those same devices. Key edges come from
 * comparing two successive snapshots, so they last until the next Update.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <utility>

#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_action_asset.h"

namespace platform {

// Null devices fall back to headless ones here and in SetDevices, so `devices_` can be
// dereferenced without a check.
InputSystem::InputSystem(std::shared_ptr<InputDevices> devices)
    : devices_(devices ? std::move(devices) : std::make_shared<HeadlessInputDevices>()),
      assets_(std::make_shared<std::vector<InputActionAsset*>>()) {}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Main() {
    static InputSystem main(std::make_shared<HeadlessInputDevices>());
    return main;
}

void InputSystem::SetDevices(std::shared_ptr<InputDevices> devices) {
    devices_ = devices ? std::move(devices) : std::make_shared<HeadlessInputDevices>();
    // Without this, a key held on the old devices would report a release on the new ones.
    keys_ = {};
    previousKeys_ = {};
}

void InputSystem::Update() { Update(Time::unscaledDeltaTime); }

void InputSystem::Update(float unscaledDeltaTime) {
    ++frame_;
    // Keep the devices alive through the frame even if a callback swaps them.
    const std::shared_ptr<InputDevices> devices = devices_;
    devices->Poll();
    previousKeys_ = keys_;
    for (int k = 0; k < kKeyCount; ++k) keys_[k] = devices->KeyDown(static_cast<Key>(k));
    axes_.Update(*devices, unscaledDeltaTime);

    // A callback may create or destroy assets: walk a copy and skip any that went away.
    const std::vector<InputActionAsset*> snapshot = *assets_;
    for (InputActionAsset* asset : snapshot) {
        // Only the pointer is compared, before any dereference. An asset created by a callback is
        // first updated next frame.
        if (std::find(assets_->begin(), assets_->end(), asset) != assets_->end()) asset->Update(*devices);
    }
}

bool InputSystem::GetKey(Key key) const { return key < Key::Count && keys_[static_cast<int>(key)]; }

bool InputSystem::GetKeyDown(Key key) const {
    return key < Key::Count && keys_[static_cast<int>(key)] && !previousKeys_[static_cast<int>(key)];
}

bool InputSystem::GetKeyUp(Key key) const {
    return key < Key::Count && !keys_[static_cast<int>(key)] && previousKeys_[static_cast<int>(key)];
}

std::weak_ptr<std::vector<InputActionAsset*>> InputSystem::Register(InputActionAsset& asset) {
    assets_->push_back(&asset);
    return assets_;
}

}  // namespace platform
