// Routing through the real event system: fingers and the mouse of headless devices, read by a
// frame loop tick, reach the topmost element under each of them.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_loop.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "ui_fixture.h"

namespace platform::ui {
namespace {

// Writes every notification it gets as "name:kind" into a shared log.
class Recorder final : public Behaviour, public PointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<PointerEventData> drags;
    bool press = true, drag = true;
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
    void OnDrag(const PointerEventData& e) override {
        Note("drag");
        drags.push_back(e);
    }
    void OnEndDrag(const PointerEventData&) override { Note("end"); }
    bool HandlesPress() const override { return press; }
    bool HandlesDrag() const override { return drag; }

private:
    void Note(const char* kind) { log->push_back(name() + ":" + kind); }
};

class EventSystemTest : public testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        devices = std::make_shared<HeadlessInputDevices>();
        InputSystem::Main().SetDevices(devices);
        events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
        loop = std::make_unique<FrameLoop>(scene);
    }
    void TearDown() override {
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        UiFixture::TearDown();
    }

    Recorder* AddRecorder(Image* image) {
        auto* r = image->gameObject().AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // A box of the canvas (reference units = pixels at 1280 × 720) with a recorder on it.
    Recorder* Element(const std::string& name, Vector2 center, Vector2 size = {100.0f, 100.0f}) {
        return AddRecorder(MakeImage(name, canvas->transform(), center, size));
    }
    // Fingers in UI pixels (y up), turned into the devices' [0, 1] from the top left.
    void Touch(std::int64_t id, Vector2 pixels) {
        devices->SetTouch(id, {pixels.x / Screen::width, 1.0f - pixels.y / Screen::height});
    }
    void Tick() { loop->Tick(1.0f / 60.0f); }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    std::shared_ptr<HeadlessInputDevices> devices;
    EventSystem* events = nullptr;
    std::unique_ptr<FrameLoop> loop;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, TwoFingersHoldTwoElementsAtOnce) {
    Element("Throttle", {1100.0f, 150.0f});
    Recorder* wheel = Element("Wheel", {200.0f, 150.0f}, {200.0f, 200.0f});
    Touch(1, {1100.0f, 150.0f});
    Touch(2, {200.0f, 150.0f});
    Tick();
    EXPECT_EQ(TakeLog(), (Log{"Throttle:down", "Wheel:down"}));
    EXPECT_EQ(events->pointersDown(), 2);
    EXPECT_TRUE(events->IsPointerOverUI(1));

    Touch(2, {260.0f, 150.0f});  // the wheel is dragged while the throttle stays held
    Tick();
    EXPECT_EQ(TakeLog(), (Log{"Wheel:begin", "Wheel:drag"}));
    ASSERT_EQ(wheel->drags.size(), 1u);
    EXPECT_FLOAT_EQ(wheel->drags[0].delta.x, 60.0f);
    EXPECT_FLOAT_EQ(wheel->drags[0].position.y, 150.0f);

    devices->EndTouch(1);
    Tick();
    EXPECT_EQ(TakeLog(), (Log{"Throttle:up", "Throttle:click"}));
    devices->EndTouch(2);
    Tick();
    EXPECT_EQ(TakeLog(), (Log{"Wheel:up", "Wheel:click", "Wheel:end"}));  // still over it
    EXPECT_EQ(events->pointersDown(), 0);
}

TEST_F(EventSystemTest, DragThresholdAndClickOnlyOverTheSameHandler) {
    events->dragThreshold = 10.0f;
    Element("A", {200.0f, 200.0f});
    Element("B", {400.0f, 200.0f});
    struct Case {
        const char* what;
        std::vector<Vector2> moves;  // after going down on A
        Log expected;
    };
    const std::vector<Case> cases = {
        {"tap", {}, {"A:down", "A:up", "A:click"}},
        {"under the threshold", {{209.0f, 200.0f}}, {"A:down", "A:up", "A:click"}},
        {"dragged and back",
         {{230.0f, 200.0f}, {200.0f, 200.0f}},
         {"A:down", "A:begin", "A:drag", "A:drag", "A:up", "A:click", "A:end"}},
        {"dragged off onto B", {{400.0f, 200.0f}}, {"A:down", "A:begin", "A:drag", "A:up", "A:end"}},
        {"dragged off onto nothing", {{700.0f, 500.0f}}, {"A:down", "A:begin", "A:drag", "A:up", "A:end"}},
    };
    for (const Case& c : cases) {
        Touch(5, {200.0f, 200.0f});
        Tick();
        for (Vector2 m : c.moves) {
            Touch(5, m);
            Tick();
        }
        devices->EndTouch(5);
        Tick();
        EXPECT_EQ(TakeLog(), c.expected) << c.what;
    }
}

TEST_F(EventSystemTest, TopmostElementCanvasOrderAndGroupsDecideWhoGetsThePointer) {
    Canvas* top = MakeCanvas("Top", 5);
    Element("Back", {500.0f, 500.0f}, {200.0f, 200.0f});
    Element("Front", {520.0f, 500.0f}, {200.0f, 200.0f});  // a later sibling: on top
    Image* overlay = MakeImage("Overlay", top->transform(), {650.0f, 600.0f}, {100.0f, 100.0f});
    AddRecorder(overlay);
    // A picture without a handler under a handler's child: the child's parent gets it.
    Recorder* panel = Element("Panel", {1000.0f, 300.0f}, {200.0f, 200.0f});
    MakeImage("Icon", panel->transform(), {50.0f, 50.0f}, {40.0f, 40.0f});

    struct Case {
        Vector2 at;
        const char* expected;  // who takes the down; empty: nobody
    };
    auto tapAt = [&](Vector2 at) {
        TakeLog();
        events->Submit({{9, PointerPhase::Down, at}});
        Log l = TakeLog();
        events->Submit({{9, PointerPhase::Up, at}});
        return l.empty() ? std::string() : l.front();
    };
    events->readDevices = false;  // these go in through Submit alone
    EXPECT_EQ(tapAt({560.0f, 500.0f}), "Front:down");
    EXPECT_EQ(tapAt({405.0f, 500.0f}), "Back:down");
    EXPECT_EQ(tapAt({610.0f, 580.0f}), "Overlay:down");  // a higher sortOrder wins
    EXPECT_EQ(tapAt({950.0f, 250.0f}), "Panel:down");
    top->sortOrder = -1;
    EXPECT_EQ(tapAt({610.0f, 580.0f}), "Front:down");

    // A group that does not block raycasts lets the pointer through to what is below.
    auto* group = scene.Find("Canvas/Front")->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(tapAt({560.0f, 500.0f}), "Back:down");
    group->blocksRaycasts = true;
    group->enabled = false;
    EXPECT_EQ(tapAt({560.0f, 500.0f}), "Front:down");
    scene.Find("Canvas/Front")->SetActive(false);
    EXPECT_EQ(tapAt({560.0f, 500.0f}), "Back:down");
    EXPECT_EQ(EventSystem::Raycast({20.0f, 20.0f}), nullptr);

    // Positions that are not numbers: the down and the move are dropped, the up lets go.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TakeLog();
    events->Submit({{3, PointerPhase::Down, {nan, 500.0f}}});
    EXPECT_EQ(events->pointersDown(), 0);
    events->Submit({{3, PointerPhase::Down, {560.0f, 500.0f}},
                    {3, PointerPhase::Move, {nan, nan}},
                    {3, PointerPhase::Up, {std::numeric_limits<float>::infinity(), 0.0f}}});
    EXPECT_EQ(TakeLog(), (Log{"Back:down", "Back:up", "Back:click"}));
    EXPECT_EQ(events->pointersDown(), 0);
    EXPECT_EQ(EventSystem::Current(), events);
}

TEST_F(EventSystemTest, ButtonsClickWhenInteractableAndBlockWhenNot) {
    Element("Below", {300.0f, 300.0f});
    Image* image = MakeImage("Button", canvas->transform(), {300.0f, 300.0f}, {80.0f, 80.0f});
    auto* button = image->gameObject().AddComponent<Button>();
    int clicks = 0;
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });

    devices->SetMousePosition({300.0f, 720.0f - 300.0f});  // the mouse counts from the top
    devices->SetMouseButton(MouseButton::Left, true);
    Tick();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(button->tint(), button->pressedColor);
    EXPECT_EQ(image->EffectiveColor(), button->pressedColor);
    EXPECT_TRUE(events->IsPointerOverUI(kMousePointerId));
    devices->SetMouseButton(MouseButton::Left, false);
    Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressed());

    button->interactable = false;
    devices->SetMouseButton(MouseButton::Left, true);
    Tick();
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(button->tint(), button->disabledColor);
    devices->SetMouseButton(MouseButton::Left, false);
    Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(TakeLog().empty());  // the button still covers what is below it

    // A group above that is not interactable disables the button the same way.
    button->interactable = true;
    canvas->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(EventSystemTest, EveryHandlerOnTheNearestObjectHearsThePointer) {
    // A pedal: its own press handler beside a button on one element; the drag goes past the
    // button (no drag notifications) to the one that takes drags.
    Recorder* pedal = Element("Pedal", {300.0f, 300.0f});
    pedal->drag = false;
    auto* button = pedal->gameObject().AddComponent<Button>();
    Recorder* area = Element("Area", {300.0f, 300.0f}, {400.0f, 400.0f});
    area->press = false;
    pedal->transform().SetParent(&area->transform(), false);
    pedal->GetComponent<RectTransform>()->anchoredPosition = {200.0f, 200.0f};
    Touch(1, {300.0f, 300.0f});
    Tick();
    EXPECT_TRUE(button->pressed());
    Touch(1, {320.0f, 300.0f});
    Tick();
    devices->EndTouch(1);
    Tick();
    EXPECT_EQ(TakeLog(),
              (Log{"Pedal:down", "Area:begin", "Area:drag", "Pedal:up", "Pedal:click", "Area:end"}));
    EXPECT_FALSE(button->pressed());
}

TEST_F(EventSystemTest, AnElementDestroyedOrHiddenMidPressIsLetGoWithoutACrash) {
    Recorder* a = Element("A", {200.0f, 200.0f});
    Recorder* b = Element("B", {600.0f, 200.0f});
    Touch(1, {200.0f, 200.0f});
    Touch(2, {600.0f, 200.0f});
    Tick();
    TakeLog();
    scene.DestroyImmediate(a->gameObject());
    b->gameObject().SetActive(false);
    Touch(1, {300.0f, 300.0f});
    Touch(2, {700.0f, 300.0f});
    Tick();
    devices->EndTouch(1);
    devices->EndTouch(2);
    Tick();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(events->pointersDown(), 0);

    // Shown again, B takes a new press as before.
    b->gameObject().SetActive(true);
    Touch(3, {600.0f, 200.0f});
    Tick();
    EXPECT_EQ(TakeLog(), (Log{"B:down"}));
}

// Reads whether a button is held in EarlyUpdate, as the vehicles' input sources do.
class EarlyReader final : public Behaviour {
public:
    Ref<Button> button;
    std::vector<bool> seen;
    void EarlyUpdate() override { seen.push_back(button->pressed()); }
};

TEST_F(EventSystemTest, APressIsRoutedBeforeTheFramesEarlyUpdate) {
    Image* image = MakeImage("Pedal", canvas->transform(), {1100.0f, 150.0f}, {100.0f, 100.0f});
    auto* reader = scene.CreateObject("Reader")->AddComponent<EarlyReader>();
    reader->button = image->gameObject().AddComponent<Button>();
    Tick();
    Touch(4, {1100.0f, 150.0f});
    Tick();
    devices->EndTouch(4);
    Tick();
    EXPECT_EQ(reader->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(EventSystemTest, NoEventSystemNoRoutingAndADisabledOneLetsGo) {
    Element("A", {200.0f, 200.0f});
    Touch(1, {200.0f, 200.0f});
    Tick();
    EXPECT_EQ(TakeLog(), (Log{"A:down"}));
    events->enabled = false;  // the held finger is let go, with no click
    EXPECT_EQ(TakeLog(), (Log{"A:up"}));
    EXPECT_EQ(EventSystem::Current(), nullptr);
    devices->EndTouch(1);
    Tick();
    Touch(2, {200.0f, 200.0f});
    Tick();
    EXPECT_TRUE(TakeLog().empty());

    scene.Destroy(events->gameObject());
    Tick();
    Touch(2, {210.0f, 200.0f});
    Tick();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(EventSystem::Current(), nullptr);
}

}  // namespace
}  // namespace platform::ui
