/*
 * Turns the embedded action-map document into typed access to the game's controls. The constructor
 * parses it into an asset, finds three maps by name and fills the action members through parallel
 * tables of slots and names. Listeners come in through the Vehicle, Camera and Optional views,
 * which share Kavo_InputActionsCallbacks: it lists them per map and keeps their subscriptions
 * under map number and address. Adding a listener enables nothing; Enable on the wrapper or on a
 * view does that. Dispose empties the wrapper, after which lookups give null, −1 or empty results.
 */
#include "input/input_actions.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input_system.h"

using platform::InputAction;
using platform::InputActionMap;
using platform::InputControlScheme;

namespace {

// The action-map document. Identifiers are fixed GUIDs made for this game; keep them when
// editing so that saved rebinding data stays attached to its binding.
// The G920's pedals (its axes after the wheel: accelerator, brake, clutch) rest at +1 and read
// −1 fully pressed. Each pedal is normalised onto 0 released, 1 fully pressed:
// - the brake is the positive part of its one-sided composite, unscaled (as a negative part it
//   could never lift the axis off 0, and scaled by 2 it would be full at half travel);
// - the accelerator has a binding of its own, the last of "Vehicle": the generic joystick's
//   stick/up also matches the wheel but only starts moving at half travel, and must stay as
//   it is for a centred joystick to give no throttle.
constexpr std::string_view kDocument = R"kavo({
    "name": "Kavo_InputActions",
    "maps": [
        {
            "name": "Vehicle",
            "id": "566bf9d7-c55a-45f8-91a6-e55e9b9b1325",
            "actions": [
                {"name": "Throttle", "type": "Value", "id": "5d96cf7f-265b-4da9-8f0c-26ef4243ed52", "expectedControlType": "Axis", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "Brake", "type": "Value", "id": "5e6a0a2e-dd70-434d-81d7-7cffb7decc0c", "expectedControlType": "Axis", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "Steering", "type": "Value", "id": "b37523a5-3b4a-4ee2-8463-513755ac0ecd", "expectedControlType": "Axis", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "Handbrake", "type": "Button", "id": "9823beb1-e6ba-4ad7-8de4-5321ad915a36", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Start/Stop Engine", "type": "Button", "id": "683447c1-0cc8-4f11-9d4e-abbd1fcfb980", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Low Beam Lights", "type": "Button", "id": "aed09b82-4ca8-4fc2-bfb6-37dd5bae2d26", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "High Beam Lights", "type": "Button", "id": "1ff13534-2e82-4ce1-958d-003d9a0b2361", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Indicator Right", "type": "Button", "id": "00d9f4ad-53a2-42b6-b3f5-f28807f0cbd4", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Indicator Left", "type": "Button", "id": "d330a549-4d14-4f1a-8cc3-46363c234038", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Indicator Hazard", "type": "Button", "id": "d1784030-35c9-48c4-a68d-c8f46a423cf9", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Gear Shift Up", "type": "Button", "id": "af5d8bb0-9f2e-4ea4-b658-90e0f94855d0", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Gear Shift Down", "type": "Button", "id": "699f071a-5fd8-4665-a9df-dec6baecde5b", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "NOS", "type": "Value", "id": "fdfb462f-d6fa-48db-b82d-5644ef7d9967", "expectedControlType": "Axis", "processors": "", "interactions": "Press", "initialStateCheck": true},
                {"name": "Trailer Detach", "type": "Button", "id": "0e46c215-b5fa-4b0c-9b18-bd763f20134c", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "N Gear", "type": "Button", "id": "422acab5-9248-4974-bf41-6c30f1f0742a", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "1stGear", "type": "Button", "id": "3a7cfb36-6088-455f-8763-54b65ed08d6b", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "2ndGear", "type": "Button", "id": "26ad41ef-88c2-49d9-b7c9-90fad57dcafd", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "3rdGear", "type": "Button", "id": "0e0bc896-afbe-49a6-adbb-8cb8ef65ed78", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "4thGear", "type": "Button", "id": "da0aea0e-aa72-470b-9d63-d2a5d1764460", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "5thGear", "type": "Button", "id": "d1773781-5438-45b5-87bd-a21c604af42a", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "6thGear", "type": "Button", "id": "84d0c3f0-b2e7-4ae0-aee4-5145f585675f", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "RGear", "type": "Button", "id": "aa5bf365-1867-4db7-9c80-f9be67fd4c1e", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Clutch", "type": "Value", "id": "70faf36f-b78e-4a4f-aa39-4aba6a42ed19", "expectedControlType": "Axis", "processors": "", "interactions": "Press", "initialStateCheck": true}
            ],
            "bindings": [
                {"name": "arrows", "id": "0f4bf777-e103-4fe1-8a1a-b21554c6c4b3", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Throttle", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "2e012631-9a72-480d-908a-3e291dd257d5", "path": "", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "cc31d7b9-0ff1-41f0-bed5-ce26af1ac6da", "path": "<Keyboard>/upArrow", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "wasd", "id": "4a66b263-ab84-44cc-b768-f221a91b4e9d", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Throttle", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "535f2002-b9f7-489e-8689-c846b6b81ec6", "path": "", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "857ce06b-f9a2-4be1-b55c-ca5db3c7b88e", "path": "<Keyboard>/w", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "gamepads", "id": "d6442260-559d-4e79-82c8-9680e98c5884", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Throttle", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "3cc89b41-f339-4684-8473-b8248ac03649", "path": "", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "5f4e4581-5c00-43d2-968c-20053f91ed95", "path": "<Gamepad>/rightTrigger", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "G29/920", "id": "d2e06b36-b9ea-43d4-86f4-f14cc599fac7", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Throttle", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "8d1eac03-0bab-4534-b2a5-7e606d09cf94", "path": "<Joystick>/stick/down", "interactions": "", "processors": "", "groups": "G920", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "ed20eb98-ea70-4f2d-a560-9be3c444a62e", "path": "<Joystick>/stick/up", "interactions": "", "processors": "", "groups": "G920", "action": "Throttle", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "id": "40ba6f09-be38-4cbb-9339-45bae4114d10", "path": "<OculusTouchController>{RightHand}/trigger", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Throttle", "isComposite": false, "isPartOfComposite": false},
                {"name": "keyboard", "id": "c8fd442e-c563-49d2-931f-0231deef4351", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Handbrake", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "bbb458d3-9fd5-43eb-8286-ecec43432c6b", "path": "", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Handbrake", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "f6bd8eca-9f37-4cd6-83e9-4334742de49b", "path": "<Keyboard>/space", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Handbrake", "isComposite": false, "isPartOfComposite": true},
                {"name": "gamepads", "id": "3d0d125a-162d-45c6-a293-d03e9e6024cd", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Handbrake", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "59227301-507a-4f34-b2e2-5394dbda118b", "path": "", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Handbrake", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "0c67a2cb-603c-4616-b7a2-2873705bdd12", "path": "<Gamepad>/buttonSouth", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Handbrake", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "id": "2875a2d0-38cc-4e1e-898e-0b0d13f8bb73", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button2", "interactions": "", "processors": "", "groups": "G920", "action": "Handbrake", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "9d411e83-fb7e-4a2f-a616-0abb7e3b9a59", "path": "<OculusTouchController>{RightHand}/primaryButton", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Handbrake", "isComposite": false, "isPartOfComposite": false},
                {"name": "wasd", "id": "2f2a4442-2f86-4cec-a965-c425b110d30a", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Brake", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "bdef9f4b-0ecb-476f-9f61-d62f48f8f164", "path": "", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Brake", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "e655f6aa-8e18-460e-92e8-3592e220532f", "path": "<Keyboard>/s", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Brake", "isComposite": false, "isPartOfComposite": true},
                {"name": "arrows", "id": "b49fe4dd-0d26-41ef-b411-6bb4f69ceaf6", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Brake", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "cde055b6-c1e6-4246-8ca2-43377202aed9", "path": "", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Brake", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "b1b0b480-ac7a-4c5d-95ed-4a06caf735c5", "path": "<Keyboard>/downArrow", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Brake", "isComposite": false, "isPartOfComposite": true},
                {"name": "gamepads", "id": "5f17603f-600f-475e-9240-0dfacf737131", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Brake", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "f1ab87be-190a-4be8-aa2a-4face3cfe64c", "path": "", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Brake", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "5c6cf0c2-00ae-423f-89a7-a58cb216749a", "path": "<Gamepad>/leftTrigger", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Brake", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "id": "37848b77-2ac9-44c3-b173-f9f7b59ecf10", "path": "<OculusTouchController>{LeftHand}/trigger", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Brake", "isComposite": false, "isPartOfComposite": false},
                {"name": "G29/920", "id": "e345c182-ead5-402a-a5c8-e40952a69ac0", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "Brake", "isComposite": true, "isPartOfComposite": false},
                {"name": "positive", "id": "bea75def-e8cb-419d-855c-d6e0683d063f", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/z", "interactions": "", "processors": "Normalize(min=1,max=-1,zero=1)", "groups": "G920", "action": "Brake", "isComposite": false, "isPartOfComposite": true},
                {"name": "wasd", "id": "58c0d341-131d-4da7-9ad5-1d4e98dc6d62", "path": "1DAxis", "interactions": "", "processors": "", "groups": "", "action": "Steering", "isComposite": true, "isPartOfComposite": false},
                {"name": "Negative", "id": "cad8f6bd-6cee-4b95-917f-1efe987474ab", "path": "<Keyboard>/a", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Steering", "isComposite": false, "isPartOfComposite": true},
                {"name": "Positive", "id": "9f3c5548-1454-429e-8697-8debe82ce7ff", "path": "<Keyboard>/d", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Steering", "isComposite": false, "isPartOfComposite": true},
                {"name": "arrows", "id": "92a74c31-69e0-4599-8a8e-9f78fecdeeb7", "path": "1DAxis", "interactions": "", "processors": "", "groups": "", "action": "Steering", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "b849a411-a377-4f5a-8a35-6a49798bf36c", "path": "<Keyboard>/leftArrow", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Steering", "isComposite": false, "isPartOfComposite": true},
                {"name": "Positive", "id": "3ecce515-c900-4bc0-8c7d-ae9d4c7497b8", "path": "<Keyboard>/rightArrow", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Steering", "isComposite": false, "isPartOfComposite": true},
                {"name": "gamepads", "id": "2996b98c-8ae4-47f6-b44a-c6556a435a0e", "path": "1DAxis", "interactions": "", "processors": "", "groups": "", "action": "Steering", "isComposite": true, "isPartOfComposite": false},
                {"name": "Negative", "id": "e19cfa08-16c6-4a7f-ac07-3ffed92a2829", "path": "<Gamepad>/leftStick/left", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Steering", "isComposite": false, "isPartOfComposite": true},
                {"name": "Positive", "id": "83ab0c1e-4dbf-439f-9e83-bc134dccef77", "path": "<Gamepad>/leftStick/right", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Steering", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "id": "6f7fa45f-ba52-4ff4-ac57-47ba38c91278", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/stick/x", "interactions": "", "processors": "Scale(factor=5)", "groups": "G920", "action": "Steering", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "31643087-af6f-4ad0-9f20-c770621477ba", "path": "<OculusTouchController>{LeftHand}/thumbstick/x", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Steering", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "caf9a1f4-6c73-4235-bfaf-06a5c67977f5", "path": "<Keyboard>/i", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Start/Stop Engine", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "be6f3d77-765b-4f48-933c-c8deaa68268c", "path": "<Gamepad>/buttonNorth", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Start/Stop Engine", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "1b227b51-01f7-42bc-bf10-8ac506adf2a1", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button7", "interactions": "", "processors": "", "groups": "G920", "action": "Start/Stop Engine", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "c961c211-5d0a-4a43-ba69-b704d6ebf52a", "path": "<Keyboard>/l", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Low Beam Lights", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "998b61a2-50e2-4001-a24f-4790924cfa31", "path": "<Gamepad>/dpad/up", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Low Beam Lights", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "3cc17d11-b7fd-4194-ae8b-fa0c5810acfc", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button10", "interactions": "", "processors": "", "groups": "G920", "action": "Low Beam Lights", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "6d33cb78-f009-428b-b43c-8bf486e6994b", "path": "<Keyboard>/k", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "High Beam Lights", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "0fbc218a-9faa-4001-85a7-a94b86cf6aba", "path": "<Gamepad>/leftStick/down", "interactions": "", "processors": "", "groups": "Gamepad", "action": "High Beam Lights", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "9dd397a8-d0b8-44f1-b81b-df65cf94926d", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button9", "interactions": "", "processors": "", "groups": "G920", "action": "High Beam Lights", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "1b86236b-db15-4e2b-8c43-766ac88007a0", "path": "<Keyboard>/e", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Indicator Right", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "070b9848-9c8b-4a5a-af5d-db2d70701936", "path": "<Gamepad>/dpad/right", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Indicator Right", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "477bbd87-851b-4906-ad64-63180803b5b6", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/hat/right", "interactions": "", "processors": "", "groups": "G920", "action": "Indicator Right", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "a7ac1276-6b74-4647-939c-ea090dd7b1fe", "path": "<Keyboard>/q", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Indicator Left", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "0045a9a2-c960-4b20-b3a0-7f4e48c8b756", "path": "<Gamepad>/dpad/left", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Indicator Left", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "72ffbd06-ad77-409f-b253-be39b972dbea", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/hat/left", "interactions": "", "processors": "", "groups": "G920", "action": "Indicator Left", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "cc345283-2ef9-46ae-af0f-168048e468c4", "path": "<Keyboard>/z", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Indicator Hazard", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "6161642d-cce6-4426-9de3-aa614163e669", "path": "<Gamepad>/dpad/down", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Indicator Hazard", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "2a4fe771-a101-4ada-8e2f-307a0ac92aa6", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/hat/up", "interactions": "", "processors": "", "groups": "G920", "action": "Indicator Hazard", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "01cd8d92-1965-4889-b306-58609e6aca3c", "path": "<Keyboard>/shift", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Gear Shift Up", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "55b4c0a7-f061-4ec6-96b5-b8cec30d2a40", "path": "<Gamepad>/rightShoulder", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Gear Shift Up", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "8f2d2838-1afd-4707-892b-ca68261c8618", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button5", "interactions": "", "processors": "", "groups": "G920", "action": "Gear Shift Up", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "f069472d-53af-4946-8344-b264d1b7b383", "path": "<OculusTouchController>{RightHand}/gripPressed", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Gear Shift Up", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "582b6309-b5d5-4d97-9edd-84717f356ed0", "path": "<Keyboard>/ctrl", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Gear Shift Down", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "37c77e79-5f95-474c-80d5-4a37c79af857", "path": "<Gamepad>/leftShoulder", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Gear Shift Down", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "f7d20afa-646c-4acb-ae8b-0ef723820081", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button6", "interactions": "", "processors": "", "groups": "G920", "action": "Gear Shift Down", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "283df607-affe-4673-9985-5cf792d0de61", "path": "<OculusTouchController>{LeftHand}/gripPressed", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Gear Shift Down", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "02bf0cdd-e3dc-4494-84ad-66329d498bbf", "path": "<Keyboard>/t", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Trailer Detach", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "514e4445-f00f-42da-985b-c7877b89cd35", "path": "<Gamepad>/rightStickPress", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Trailer Detach", "isComposite": false, "isPartOfComposite": false},
                {"name": "keyboard", "id": "ae83f5d9-11f2-484d-a59c-396b667db890", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "NOS", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "a5f15370-3e68-442b-b84c-db1cb53d472c", "path": "", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "NOS", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "6ee5a69a-bb1a-4fe4-a6e2-78ffc3f08539", "path": "<Keyboard>/f", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "NOS", "isComposite": false, "isPartOfComposite": true},
                {"name": "gamepads", "id": "d30a2b04-ea33-44d7-83a1-fbf9e0e3d792", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "NOS", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "77e847e0-2aae-4e55-8887-592d4a2b60cd", "path": "", "interactions": "", "processors": "", "groups": "Gamepad", "action": "NOS", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "764fa2d9-7bc3-4d30-9427-0c0d88ce4a00", "path": "<Gamepad>/buttonEast", "interactions": "", "processors": "", "groups": "Gamepad", "action": "NOS", "isComposite": false, "isPartOfComposite": true},
                {"name": "1D Axis", "id": "eb921de6-c997-4515-921b-7c0794f46d08", "path": "1DAxis(minValue=0)", "interactions": "", "processors": "", "groups": "", "action": "NOS", "isComposite": true, "isPartOfComposite": false},
                {"name": "negative", "id": "8db1cec0-d7a2-45ab-92f0-72825bddde76", "path": "", "interactions": "", "processors": "", "groups": "G920", "action": "NOS", "isComposite": false, "isPartOfComposite": true},
                {"name": "positive", "id": "4f43b8ae-9c45-41a0-b340-2c21a34202d8", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/trigger", "interactions": "", "processors": "", "groups": "G920", "action": "NOS", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "id": "911191a9-a573-4623-92ac-a29f0297efbb", "path": "<OculusTouchController>{RightHand}/secondaryButton", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "NOS", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "ef5e4cb2-dde3-4ed2-9232-45bc1eb1f373", "path": "<Keyboard>/n", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "N Gear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "01f54b1c-d641-493f-ab52-9e0e00fb7add", "path": "", "interactions": "", "processors": "", "groups": "G920", "action": "N Gear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "6b6dfdee-8c7c-4ae3-bda7-1c3cb1280dce", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button13", "interactions": "", "processors": "", "groups": "G920", "action": "1stGear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "fad0fde2-efd3-4688-822c-66a6aee6e11a", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button14", "interactions": "", "processors": "", "groups": "G920", "action": "2ndGear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "4d3c0254-ecf9-40bc-97d5-6afcec0cfbf8", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button15", "interactions": "", "processors": "", "groups": "G920", "action": "3rdGear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "2de794a9-9d92-4d60-a76e-8937ff99c889", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button16", "interactions": "", "processors": "", "groups": "G920", "action": "4thGear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "b4a06d78-452a-4326-8807-3ecefe58a2fe", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button17", "interactions": "", "processors": "", "groups": "G920", "action": "5thGear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "07ff0e99-2a22-4697-973f-00ca4c02deba", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button18", "interactions": "", "processors": "", "groups": "G920", "action": "6thGear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "73e8360d-d8d3-4d03-9f29-f538b1fea7c2", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button12", "interactions": "", "processors": "", "groups": "G920", "action": "RGear", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "5a475811-dac9-4c91-9378-29d60c624aee", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/rz", "interactions": "", "processors": "Normalize(min=1,max=-1,zero=1)", "groups": "G920", "action": "Clutch", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "0a8023ea-f105-4d64-af71-5a8abd83b567", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/y", "interactions": "", "processors": "Normalize(min=-1,max=1,zero=-1)", "groups": "G920", "action": "Throttle", "isComposite": false, "isPartOfComposite": false}
            ]
        },
        {
            "name": "Camera",
            "id": "99ea5086-bc4d-420a-bb3d-0048223856ce",
            "actions": [
                {"name": "Orbit", "type": "Value", "id": "c9e95021-bba3-433c-91e1-9600796fa12e", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "Change Camera", "type": "Button", "id": "13040e5f-a536-4e6d-a41d-af7198a62bdc", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Look Back", "type": "Button", "id": "ae22db8f-4b0c-488e-8414-26287ed209de", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Zoom", "type": "Value", "id": "7211b58e-67d2-4dab-8c99-d6891aff8d8e", "expectedControlType": "Vector2", "processors": "ScaleVector2(x=0.001,y=0.001),InvertVector2", "interactions": "Press", "initialStateCheck": true}
            ],
            "bindings": [
                {"name": "", "id": "ca9c09d7-8512-462d-b5a8-3fedc90cdc4d", "path": "<Keyboard>/c", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Change Camera", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "82df1999-5652-414a-892a-ad17d82a54a5", "path": "<Gamepad>/leftStickPress", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Change Camera", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "d10e69af-f8bb-498c-bd21-8cc1cb0686f8", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button8", "interactions": "", "processors": "", "groups": "G920", "action": "Change Camera", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "db63d3f0-7f48-4293-8943-fd08131edcd8", "path": "<OculusTouchController>{LeftHand}/primaryButton", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Change Camera", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "8fe304db-7e80-4f15-9ccc-cc5279b5c606", "path": "<Keyboard>/b", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Look Back", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "76fcde7a-9648-4df7-9324-688b182f0106", "path": "<Gamepad>/buttonWest", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Look Back", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "01c45b92-e898-464e-9dc4-7a56946b4604", "path": "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/hat/down", "interactions": "", "processors": "", "groups": "G920", "action": "Look Back", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "767a796c-b88d-4d6d-b3d8-c25859a6b468", "path": "<OculusTouchController>{RightHand}/thumbstickClicked", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Look Back", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "5792d3dc-a8e0-482a-b135-69c84e019f5b", "path": "<Mouse>/delta", "interactions": "", "processors": "ScaleVector2(x=0.25,y=0.25)", "groups": "Keyboard Mouse", "action": "Orbit", "isComposite": false, "isPartOfComposite": false},
                {"name": "gamepads", "id": "e8304fc3-8610-47d6-b4fc-91cd58c0da0a", "path": "2DVector(mode=2)", "interactions": "", "processors": "StickDeadzone", "groups": "", "action": "Orbit", "isComposite": true, "isPartOfComposite": false},
                {"name": "up", "id": "d98b3433-27cf-4bfd-918b-68078a3f0e5c", "path": "<Gamepad>/rightStick/up", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Orbit", "isComposite": false, "isPartOfComposite": true},
                {"name": "down", "id": "7306943b-76a2-4a96-aa8a-d003a14aa492", "path": "<Gamepad>/rightStick/down", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Orbit", "isComposite": false, "isPartOfComposite": true},
                {"name": "left", "id": "be743a99-dc55-4f8c-9a47-0cb08de40640", "path": "<Gamepad>/rightStick/left", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Orbit", "isComposite": false, "isPartOfComposite": true},
                {"name": "right", "id": "59ce76ab-71e2-4915-b0a6-5551ff5910c1", "path": "<Gamepad>/rightStick/right", "interactions": "", "processors": "", "groups": "Gamepad", "action": "Orbit", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "id": "3c4eba18-b6d5-40ad-ab8f-ec8c62cd295b", "path": "<OculusTouchController>{RightHand}/thumbstick", "interactions": "", "processors": "", "groups": "Oculus Quest", "action": "Orbit", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "2c1748ad-2288-4ac0-ba8e-6b70e264e25d", "path": "<Mouse>/scroll", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Zoom", "isComposite": false, "isPartOfComposite": false}
            ]
        },
        {
            "name": "Optional",
            "id": "02512c34-db9d-4445-b00a-125c4bcc7665",
            "actions": [
                {"name": "Record", "type": "Button", "id": "b9809e90-27e6-426e-b4b4-73f5aba1801e", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
                {"name": "Replay", "type": "Button", "id": "951dcda5-eb5c-45b0-8a84-4ee385dcd1c5", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false}
            ],
            "bindings": [
                {"name": "", "id": "ff1fbb59-f58a-4c0f-a968-ddffceefa1b9", "path": "<Keyboard>/r", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Record", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "0997a470-7520-465e-9822-d996b16059d8", "path": "<Keyboard>/p", "interactions": "", "processors": "", "groups": "Keyboard Mouse", "action": "Replay", "isComposite": false, "isPartOfComposite": false}
            ]
        }
    ],
    "controlSchemes": [
        {"name": "Keyboard Mouse", "bindingGroup": "Keyboard Mouse", "devices": [{"devicePath": "<Keyboard>", "isOptional": false, "isOR": false}]},
        {"name": "Gamepad", "bindingGroup": "Gamepad", "devices": []},
        {"name": "G920", "bindingGroup": "G920", "devices": []},
        {"name": "Oculus Quest", "bindingGroup": "Oculus Quest", "devices": []}
    ]
})kavo";

// Gives begin() and end() an empty list when there is no asset. The function-local static makes it
// one vector, built on the first call, so both get iterators into the same object; iterators from
// two separate empty vectors could not be compared, and a range-for over a disposed wrapper would
// be undefined instead of running zero times.
const std::vector<InputAction*>& NoActions() {
    static const std::vector<InputAction*> none;
    return none;
}

// One row of wiring between an action and a listener. Both fields are pointers to members, tied to
// no object, so the tables can be constexpr and serve whatever wrapper and listener they are
// applied to: the constructor and Dispose write through the first, Add reads both. The listener
// interface is the template parameter, so a camera method cannot slip into the vehicle table.
template <typename Listener>
struct Slot {
    // Names a data member of the wrapper, not an action: the InputAction* comes from
    // w.*slot.action and may be null. Since .* binds more loosely than the dot, w.*slots[i].action
    // means w.*(slots[i].action) and needs no parentheses.
    InputAction* Kavo_InputActions::*action;
    // Calling it takes the extra parentheses of (instance->*method)(c), as the call operator binds
    // tighter than ->*. If the method is virtual, the listener's own override runs.
    void (Listener::*method)(const Kavo_InputActions::Context&);
};

using V = Kavo_InputActions::IVehicleActions;
using C = Kavo_InputActions::ICameraActions;
using O = Kavo_InputActions::IOptionalActions;
using W = Kavo_InputActions;

// Every action of a map with its listener method, in table order.
constexpr Slot<V> kVehicleSlots[] = {
    {&W::m_Vehicle_Throttle, &V::OnThrottle},
    {&W::m_Vehicle_Brake, &V::OnBrake},
    {&W::m_Vehicle_Steering, &V::OnSteering},
    {&W::m_Vehicle_Handbrake, &V::OnHandbrake},
    {&W::m_Vehicle_StartStopEngine, &V::OnStartStopEngine},
    {&W::m_Vehicle_LowBeamLights, &V::OnLowBeamLights},
    {&W::m_Vehicle_HighBeamLights, &V::OnHighBeamLights},
    {&W::m_Vehicle_IndicatorRight, &V::OnIndicatorRight},
    {&W::m_Vehicle_IndicatorLeft, &V::OnIndicatorLeft},
    {&W::m_Vehicle_IndicatorHazard, &V::OnIndicatorHazard},
    {&W::m_Vehicle_GearShiftUp, &V::OnGearShiftUp},
    {&W::m_Vehicle_GearShiftDown, &V::OnGearShiftDown},
    {&W::m_Vehicle_NOS, &V::OnNOS},
    {&W::m_Vehicle_TrailerDetach, &V::OnTrailerDetach},
    {&W::m_Vehicle_NGear, &V::OnNGear},
    {&W::m_Vehicle__1stGear, &V::On_1stGear},
    {&W::m_Vehicle__2ndGear, &V::On_2ndGear},
    {&W::m_Vehicle__3rdGear, &V::On_3rdGear},
    {&W::m_Vehicle__4thGear, &V::On_4thGear},
    {&W::m_Vehicle__5thGear, &V::On_5thGear},
    {&W::m_Vehicle__6thGear, &V::On_6thGear},
    {&W::m_Vehicle_RGear, &V::OnRGear},
    {&W::m_Vehicle_Clutch, &V::OnClutch},
};
// A new camera action needs edits that agree: the document, the listener interface, a member of
// the wrapper, a row here and its name at the same position in kCameraNames. A member without a
// row is neither filled by the constructor, subscribed by Add nor cleared by Dispose, since those
// three walk this table.
constexpr Slot<C> kCameraSlots[] = {
    {&W::m_Camera_Orbit, &C::OnOrbit},
    {&W::m_Camera_ChangeCamera, &C::OnChangeCamera},
    {&W::m_Camera_LookBack, &C::OnLookBack},
    {&W::m_Camera_Zoom, &C::OnZoom},
};
// Row i is paired with kOptionalNames[i]: row 1 sends what the document calls "Replay" to OnReplay
// by way of m_Optional_Replay.
constexpr Slot<O> kOptionalSlots[] = {
    {&W::m_Optional_Record, &O::OnRecord},
    {&W::m_Optional_Replay, &O::OnReplay},
};

// Document names of the actions, in the same order as the slots.
constexpr std::string_view kVehicleNames[] = {
    "Throttle",
    "Brake",
    "Steering",
    "Handbrake",
    "Start/Stop Engine",
    "Low Beam Lights",
    "High Beam Lights",
    "Indicator Right",
    "Indicator Left",
    "Indicator Hazard",
    "Gear Shift Up",
    "Gear Shift Down",
    "NOS",
    "Trailer Detach",
    "N Gear",
    "1stGear",
    "2ndGear",
    "3rdGear",
    "4thGear",
    "5thGear",
    "6thGear",
    "RGear",
    "Clutch",
};
// Lookup uses these texts as they stand in the document, spaces included, while the members have
// none: "Change Camera" at position 1 fills m_Camera_ChangeCamera, the slot at position 1.
// Renaming an action in the document without changing it here leaves the member null and logs an
// error when a wrapper is built.
constexpr std::string_view kCameraNames[] = {"Orbit", "Change Camera", "Look Back", "Zoom"};
constexpr std::string_view kOptionalNames[] = {"Record", "Replay"};
// These compare lengths and nothing more. A name added without its slot stops the build, but two
// names swapped in one table pass, and each action then reports to the other's method: with
// "Record" and "Replay" exchanged, the r key would call OnReplay. The order has to be kept by
// hand.
static_assert(std::size(kVehicleNames) == std::size(kVehicleSlots));
static_assert(std::size(kCameraNames) == std::size(kCameraSlots));
static_assert(std::size(kOptionalNames) == std::size(kOptionalSlots));

}  // namespace

// The listener bookkeeping shared by the three views.
struct Kavo_InputActionsCallbacks {
    // Registers a listener for one map: records it in the view's list, then subscribes its methods
    // slot by slot. The list tells whether it is registered, while subscriptions_ holds what keeps
    // the handlers attached. N is deduced from the table, so a vehicle listener gets 23 × 3 = 69
    // subscriptions and a camera listener 4 × 3 = 12 when no action is missing.
    template <typename Listener, std::size_t N>
    static void Add(W& w, int map, std::vector<Listener*>& list, const Slot<Listener> (&slots)[N],
                    Listener* instance) {
        // Null and repeated listeners are turned away before anything changes. Without the second
        // test a listener added twice would get each event twice, and one Remove, which takes out
        // a single list entry, would leave the other behind.
        if (!instance || std::find(list.begin(), list.end(), instance) != list.end()) return;
        list.push_back(instance);
        // The key joins the map number, 0 to 2, to the listener's address, so entries made through
        // different views stay apart and one can be dropped without touching the others.
        // operator[] creates the empty vector on first use, and the loop below fills it through
        // this reference.
        std::vector<platform::Subscription>& subs = w.subscriptions_[{map, instance}];
        for (const Slot<Listener>& slot : slots) {
            // Null when the document lacks the action or after Dispose. Such a slot is skipped, so
            // the rest of the listener's methods still get connected.
            InputAction* action = w.*slot.action;
            if (!action) continue;
            // Holds the listener pointer and the method by value, so the handler depends on
            // nothing local to this function when an event arrives later. Nothing here owns the
            // listener: it must be removed from the view, or the wrapper disposed, before it is
            // destroyed, or the next event would call through a dangling pointer.
            auto call = [instance, method = slot.method](const W::Context& c) { (instance->*method)(c); };
            // One method serves the three events, so the listener has to tell them apart from the
            // context it is given. The Subscription returned by each call must be kept, as
            // Unregister detaches a listener by dropping exactly these objects.
            subs.push_back(action->started.Subscribe(call));
            subs.push_back(action->performed.Subscribe(call));
            subs.push_back(action->canceled.Subscribe(call));
        }
    }

    // Detaches a listener by erasing its Subscription objects; there is no other unsubscribe step.
    // An unknown key erases nothing, so a listener that was never added passes without effect. The
    // view's list is left alone, which lets Set call this while walking that list. The address
    // must come from the same interface type as in Add: another base of the same object can have a
    // different address and match no entry.
    static void Unregister(W& w, int map, const void* instance) { w.subscriptions_.erase({map, instance}); }

    // Undoes Add for one listener, in the list and in subscriptions_. A listener that is not on
    // the list ends the call early, and so does null, which Add never stores. Afterwards the same
    // listener can be added again, since Add tests the list.
    template <typename Listener>
    static void Remove(W& w, int map, std::vector<Listener*>& list, Listener* instance) {
        const auto it = std::find(list.begin(), list.end(), instance);
        if (it == list.end()) return;
        // The other listeners keep their order. instance is a copy of the pointer, so it is still
        // good for the Unregister call that follows.
        list.erase(it);
        Unregister(w, map, instance);
    }

    // Makes instance the sole listener of the map, whoever added the earlier ones. Null empties
    // the map: the old listeners go and Add returns at its null test. With X and Y registered, Set
    // with Y drops both entries and builds Y's anew.
    template <typename Listener, std::size_t N>
    static void Set(W& w, int map, std::vector<Listener*>& list, const Slot<Listener> (&slots)[N],
                    Listener* instance) {
        // Uses Unregister rather than Remove, because Remove erases from the very vector this loop
        // walks and would invalidate its iterators.
        for (Listener* old : list) Unregister(w, map, old);
        // Has to come before Add: if instance was among the old listeners, Add would still find it
        // on the list and return, leaving it without the subscriptions just dropped.
        list.clear();
        Add(w, map, list, slots, instance);
    }

    // Fills a map's action members by walking slots and names in step. Both arrays take the same
    // N, so tables of different length do not match the template. A missing action costs a log
    // line and leaves a null member, and code that uses the members has to expect that. For the
    // camera map, i = 2 looks up "Look Back" and stores the result in m_Camera_LookBack.
    template <typename Listener, std::size_t N>
    static void Look(W& w, InputActionMap* map, const Slot<Listener> (&slots)[N],
                     const std::string_view (&names)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            // A map that was not found is accepted here, so the constructor can pass its pointer
            // on untested; the result is then null for each name.
            InputAction* action = map ? map->FindAction(names[i]) : nullptr;
            // With the map missing, "?" is printed before the slash and one line appears per
            // action: a document without "Optional" gives one error from findMap and two from
            // here.
            if (!action) {
                platform::Log::Error("Kavo_InputActions: the action map has no action \"",
                                     map ? map->name() : std::string("?"), "/", names[i], "\"");
            }
            // Written for a failed lookup too, so the member ends up null rather than keeping
            // whatever it held. The pointer comes from the asset and is of no use once that is
            // released, which is why Dispose clears it.
            w.*slots[i].action = action;
        }
    }
};

using Callbacks = Kavo_InputActionsCallbacks;

// The view covers a literal with static storage, so it stays valid for the whole run and needs no
// wrapper. The text is a raw string closed by its kavo delimiter: JSON quotes stand unescaped, and
// notes on the bindings have to stay outside it, as they would become part of the document.
std::string_view Kavo_InputActions::Document() { return kDocument; }

// Delegates to the constructor below with the main input system, so that parsing and lookup exist
// once. The other form lets a caller tie the actions to an InputSystem of its choice.
Kavo_InputActions::Kavo_InputActions() : Kavo_InputActions(platform::InputSystem::Main()) {}

// Parses the document anew for each wrapper, then resolves maps and actions. asset is initialised
// before the body runs, as findMap reads it. A null asset does not stop construction: findMap
// reports three missing maps and Look 23 + 4 + 2 missing actions, 32 errors together, and the
// object then answers like a disposed one.
Kavo_InputActions::Kavo_InputActions(platform::InputSystem& system)
    : asset(platform::InputActionAsset::FromJson(kDocument, system)) {
    // Returns null after logging, and Look then reports the actions lost with the map, so the log
    // names the cause before its effects. The same message appears when the asset itself is null.
    auto findMap = [this](std::string_view name) -> InputActionMap* {
        InputActionMap* map = asset ? asset->FindActionMap(name) : nullptr;
        if (!map) platform::Log::Error("Kavo_InputActions: the action map has no map \"", name, "\"");
        return map;
    };
    // The name must match the document's text. The order among the three maps does not matter, as
    // no lookup uses another's result; within a pair it does, because Look takes the pointer
    // assigned on the line before it.
    m_Vehicle = findMap("Vehicle");
    Callbacks::Look(*this, m_Vehicle, kVehicleSlots, kVehicleNames);
    m_Camera = findMap("Camera");
    Callbacks::Look(*this, m_Camera, kCameraSlots, kCameraNames);
    m_Optional = findMap("Optional");
    Callbacks::Look(*this, m_Optional, kOptionalSlots, kOptionalNames);
}

// Members are destroyed in reverse order of declaration, so the class definition decides whether
// subscriptions_ or asset goes first. Dispose spells out its own order; keep that in mind when
// moving either member.
Kavo_InputActions::~Kavo_InputActions() = default;

// Brings the wrapper to the state the accessors below test for: no asset, null maps and actions,
// no listeners. There is no way back, since none of the methods below sets asset again; a new
// wrapper is needed to read input after this. A second call finds everything empty and changes
// nothing.
void Kavo_InputActions::Dispose() {
    // Goes first: the subscriptions were made on actions of the asset, which is released at the
    // end. The three lists are emptied with them, or Add would take a former listener for one
    // still registered.
    subscriptions_.clear();
    m_VehicleActionsCallbackInterfaces.clear();
    m_CameraActionsCallbackInterfaces.clear();
    m_OptionalActionsCallbackInterfaces.clear();
    // Left as they were, these would still pass the null tests that guard the use of a map, and
    // lead into an asset already released.
    m_Vehicle = m_Camera = m_Optional = nullptr;
    // Clearing through the tables keeps this in step with the constructor, which fills the same
    // members from the same rows: a slot added for a new action is covered here without further
    // change. The assignment writes to the wrapper's member, not to the constexpr row.
    for (const Slot<V>& s : kVehicleSlots) this->*s.action = nullptr;
    for (const Slot<C>& s : kCameraSlots) this->*s.action = nullptr;
    for (const Slot<O>& s : kOptionalSlots) this->*s.action = nullptr;
    // Last, once the wrapper's own pointers into the asset are gone. Callers should by now have
    // given up what they took from FindAction, bindings() or the scheme getters.
    asset.reset();
}

// Returned by reference, so the case without an asset needs an object that outlives the call, and
// the static empty optional is that object. Keep both arms of the ?: lvalues of one type: a
// temporary in either would be gone on return and leave the reference dangling.
const std::optional<std::string>& Kavo_InputActions::bindingMask() const {
    static const std::optional<std::string> none;
    return asset ? asset->bindingMask() : none;
}

// Taken by value and moved on, which spares a second copy. The document's bindings use the groups
// "Keyboard Mouse", "Gamepad", "G920" and "Oculus Quest", and a mask has to follow that spelling.
// Without an asset the value is dropped, and bindingMask() goes on reading empty.
void Kavo_InputActions::set_bindingMask(std::optional<std::string> group) {
    if (asset) asset->SetBindingMask(std::move(group));
}

// An empty optional and an optional holding an empty vector are different answers: the first holds
// no list, the second a list without devices. Without an asset it is the first.
const std::optional<std::vector<platform::DeviceKind>>& Kavo_InputActions::devices() const {
    static const std::optional<std::vector<platform::DeviceKind>> none;
    return asset ? asset->devices() : none;
}

// Like the binding mask, the list is kept by the asset and not by the wrapper, so a value given
// after Dispose is lost.
void Kavo_InputActions::set_devices(std::optional<std::vector<platform::DeviceKind>> kinds) {
    if (asset) asset->SetDevices(std::move(kinds));
}

// Positions in this vector are what the cached indices of Scheme() count: 0 for "Keyboard Mouse",
// 2 for "G920". Without an asset it is empty, which makes Scheme() reject an index cached earlier.
const std::vector<InputControlScheme>& Kavo_InputActions::controlSchemes() const {
    static const std::vector<InputControlScheme> none;
    return asset ? asset->controlSchemes() : none;
}

// The vector is the caller's own, but its pointers are not: they lead to bindings of the asset and
// must not be used after Dispose. With no asset the result is empty, so a loop over it needs no
// test.
std::vector<const platform::InputBinding*> Kavo_InputActions::bindings() const {
    return asset ? asset->bindings() : std::vector<const platform::InputBinding*>{};
}

// Tests the asset first, so a disposed wrapper contains nothing, not even an action it once
// returned.
bool Kavo_InputActions::Contains(const InputAction* action) const { return asset && asset->Contains(action); }

// With end(), lets a range-for visit the asset's actions. Each of the two tests asset for itself,
// so it must not change between the calls or during the loop: a Dispose in the loop body would
// leave the iterators pointing into a released list.
std::vector<InputAction*>::const_iterator Kavo_InputActions::begin() const {
    return asset ? asset->actions().begin() : NoActions().begin();
}

// Has to take the same branch as begin(), down to the same static vector, for the pair to form a
// range.
std::vector<InputAction*>::const_iterator Kavo_InputActions::end() const {
    return asset ? asset->actions().end() : NoActions().end();
}

// Goes to the asset as a whole, where a view's Enable switches a single map. The constructor calls
// neither, so the owner of a new wrapper has to enable it before listeners can expect events.
void Kavo_InputActions::Enable() {
    if (asset) asset->Enable();
}

// Leaves listeners and subscriptions in place, so a later Enable does not require adding them
// again.
void Kavo_InputActions::Disable() {
    if (asset) asset->Disable();
}

// failIfNotFound neither throws nor ends the program: it adds an error to the log, and null is
// returned either way, so the result must be tested. Pass false where a missing action is an
// expected answer. A missing asset counts as not found and logs the same message.
InputAction* Kavo_InputActions::FindAction(std::string_view actionNameOrId, bool failIfNotFound) const {
    InputAction* action = asset ? asset->FindAction(actionNameOrId) : nullptr;
    if (!action && failIfNotFound) {
        platform::Log::Error("Kavo_InputActions: no action \"", actionNameOrId, "\"");
    }
    return action;
}

// Hands the search to the asset and returns its index. With no asset the answer is −1 and *action
// is set to null, so a caller that passed an uninitialised pointer does not go on to read garbage.
// That path also accepts a null action, from a caller who wants the index alone.
int Kavo_InputActions::FindBinding(std::string_view bindingMask, InputAction** action) const {
    if (!asset) {
        if (action) *action = nullptr;
        return -1;
    }
    return asset->FindBinding(bindingMask, action);
}

// The views are small values built at each call around the wrapper's address; the listener lists
// stay in the wrapper. Two Vehicle() results therefore act on the same list, and a listener added
// through one can be removed through the other. A view must not be used after its wrapper is
// destroyed.
Kavo_InputActions::VehicleActions Kavo_InputActions::Vehicle() { return VehicleActions{this}; }
Kavo_InputActions::CameraActions Kavo_InputActions::Camera() { return CameraActions{this}; }
Kavo_InputActions::OptionalActions Kavo_InputActions::Optional() { return OptionalActions{this}; }

// Looks a scheme up by name once and remembers its place. index refers to a member of the wrapper,
// −1 while the place is unknown, so writing it here is the caching. With m_G920SchemeIndex at −1,
// "G920" gives 2, which is stored, and schemes[2] is returned; the next call goes straight to the
// vector. With no such scheme the static empty one is returned, so callers get a valid reference.
const InputControlScheme& Kavo_InputActions::Scheme(std::int32_t& index, std::string_view name) {
    static const InputControlScheme none;
    // If the lookup leaves −1, nothing is cached and the next call searches again. After Dispose
    // the asset test prevents a search, but an index found earlier is still there and has to be
    // caught below.
    if (index == -1 && asset) index = asset->FindControlSchemeIndex(name);
    const std::vector<InputControlScheme>& schemes = controlSchemes();
    // The lower bound catches −1, the upper one an index cached before Dispose, such as 2 against
    // a size of 0. The cast keeps the comparison between signed numbers; against an unsigned size
    // a negative index would turn into a huge one.
    return index >= 0 && index < static_cast<std::int32_t>(schemes.size()) ? schemes[index] : none;
}

// Each of the four scheme getters pairs its own index member with its own name. Sharing a member
// between two of them would hand out the first one's scheme under the second name, since Scheme()
// ignores the name once the index is set.
const InputControlScheme& Kavo_InputActions::KeyboardMouseScheme() {
    return Scheme(m_KeyboardMouseSchemeIndex, "Keyboard Mouse");
}
const InputControlScheme& Kavo_InputActions::GamepadScheme() {
    return Scheme(m_GamepadSchemeIndex, "Gamepad");
}
const InputControlScheme& Kavo_InputActions::G920Scheme() { return Scheme(m_G920SchemeIndex, "G920"); }
// Last of the document's four schemes, hence index 3. The result is a const reference to the
// asset's own entry; copy it if it is needed past Dispose.
const InputControlScheme& Kavo_InputActions::OculusQuestScheme() {
    return Scheme(m_OculusQuestSchemeIndex, "Oculus Quest");
}

// --- views ------------------------------------------------------------------------------

namespace {

// One helper for both directions, so that the null test stands in a single place for the three
// views. A null map, from a document without it or after Dispose, makes the call do nothing. The
// flag is the wanted state, not a toggle.
void EnableMap(InputActionMap* map, bool on) {
    if (map && on) map->Enable();
    if (map && !on) map->Disable();
}

}  // namespace

// Switches the vehicle map alone, so driving input can be off while the camera map keeps running.
// The method can be const because the view itself does not change, though the map behind it does.
void Kavo_InputActions::VehicleActions::Enable() const { EnableMap(Get(), true); }
void Kavo_InputActions::VehicleActions::Disable() const { EnableMap(Get(), false); }
// A missing map reads as disabled, so false alone does not tell a caller whether Enable would have
// an effect.
bool Kavo_InputActions::VehicleActions::enabled() const { return Get() && Get()->enabled(); }
// The 0 is this map's half of the subscription key and must be the same in the four callback
// methods of this view: with another number in RemoveCallbacks, the listener would leave the list
// while its subscriptions stayed. Several listeners can be registered at once, each with an entry
// of its own.
void Kavo_InputActions::VehicleActions::AddCallbacks(IVehicleActions* instance) const {
    Callbacks::Add(*m_Wrapper, 0, m_Wrapper->m_VehicleActionsCallbackInterfaces, kVehicleSlots, instance);
}
// Stops the events but keeps the listener on the view's list, so an AddCallbacks afterwards
// returns at its duplicate test. To connect the same listener again, call RemoveCallbacks first or
// use SetCallbacks.
void Kavo_InputActions::VehicleActions::UnregisterCallbacks(IVehicleActions* instance) const {
    Callbacks::Unregister(*m_Wrapper, 0, instance);
}
// The call to make before a listener is destroyed, as it clears both records. It needs no slot
// table, since the subscriptions are dropped as one entry rather than action by action.
void Kavo_InputActions::VehicleActions::RemoveCallbacks(IVehicleActions* instance) const {
    Callbacks::Remove(*m_Wrapper, 0, m_Wrapper->m_VehicleActionsCallbackInterfaces, instance);
}
// Replaces whatever was registered, including listeners that other code added through another view
// object; use AddCallbacks to join them instead. SetCallbacks(nullptr) leaves the map without
// listeners but does not disable it.
void Kavo_InputActions::VehicleActions::SetCallbacks(IVehicleActions* instance) const {
    Callbacks::Set(*m_Wrapper, 0, m_Wrapper->m_VehicleActionsCallbackInterfaces, kVehicleSlots, instance);
}

// The camera view repeats the vehicle view's pattern with its own map, list, slot table and
// number, so a change to the pattern has to be made in each view.
void Kavo_InputActions::CameraActions::Enable() const { EnableMap(Get(), true); }
void Kavo_InputActions::CameraActions::Disable() const { EnableMap(Get(), false); }
bool Kavo_InputActions::CameraActions::enabled() const { return Get() && Get()->enabled(); }
// A class that implements several of the listener interfaces registers once per view, and those
// registrations are added and removed independently.
void Kavo_InputActions::CameraActions::AddCallbacks(ICameraActions* instance) const {
    Callbacks::Add(*m_Wrapper, 1, m_Wrapper->m_CameraActionsCallbackInterfaces, kCameraSlots, instance);
}
// instance arrives as ICameraActions*, the type AddCallbacks was given, so its address as a plain
// pointer matches the one in the key.
void Kavo_InputActions::CameraActions::UnregisterCallbacks(ICameraActions* instance) const {
    Callbacks::Unregister(*m_Wrapper, 1, instance);
}
void Kavo_InputActions::CameraActions::RemoveCallbacks(ICameraActions* instance) const {
    Callbacks::Remove(*m_Wrapper, 1, m_Wrapper->m_CameraActionsCallbackInterfaces, instance);
}
// Acts on map 1 alone: listeners of the vehicle and optional maps stay registered.
void Kavo_InputActions::CameraActions::SetCallbacks(ICameraActions* instance) const {
    Callbacks::Set(*m_Wrapper, 1, m_Wrapper->m_CameraActionsCallbackInterfaces, kCameraSlots, instance);
}

// Record and Replay have a switch of their own, so they can be off while driving and camera input
// stay on.
void Kavo_InputActions::OptionalActions::Enable() const { EnableMap(Get(), true); }
void Kavo_InputActions::OptionalActions::Disable() const { EnableMap(Get(), false); }
bool Kavo_InputActions::OptionalActions::enabled() const { return Get() && Get()->enabled(); }
// Map number 2 is the highest in use; a fourth view would need 3, repeated in its own four
// callback methods.
void Kavo_InputActions::OptionalActions::AddCallbacks(IOptionalActions* instance) const {
    Callbacks::Add(*m_Wrapper, 2, m_Wrapper->m_OptionalActionsCallbackInterfaces, kOptionalSlots, instance);
}
void Kavo_InputActions::OptionalActions::UnregisterCallbacks(IOptionalActions* instance) const {
    Callbacks::Unregister(*m_Wrapper, 2, instance);
}
// Removing a listener twice has the effect of once: the second call no longer finds it on the
// list.
void Kavo_InputActions::OptionalActions::RemoveCallbacks(IOptionalActions* instance) const {
    Callbacks::Remove(*m_Wrapper, 2, m_Wrapper->m_OptionalActionsCallbackInterfaces, instance);
}
// With both actions present, the new listener gets 2 × 3 = 6 subscriptions, after the entries of
// the old ones have been dropped.
void Kavo_InputActions::OptionalActions::SetCallbacks(IOptionalActions* instance) const {
    Callbacks::Set(*m_Wrapper, 2, m_Wrapper->m_OptionalActionsCallbackInterfaces, kOptionalSlots, instance);
}
