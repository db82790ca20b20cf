// The drop-down list through the event system: it opens on a click above everything of its
// canvas, a picked row sets the value, a click anywhere else closes it.

#include <vector>

#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "ui_fixture.h"

namespace platform::ui {
namespace {

class DropdownTest : public testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
        events->readDevices = false;
        loop = std::make_unique<FrameLoop>(scene);
        loop->input = nullptr;
        // A 200 × 40 dropdown centred at (300, 400); a later sibling below it, in its list's way.
        Image* image = MakeImage("Quality", canvas->transform(), {300.0f, 400.0f}, {200.0f, 40.0f});
        dropdown = image->gameObject().AddComponent<Dropdown>();
        dropdown->options = {"Low", "Medium", "High"};
        caption = MakeImage("Caption", image->transform(), {0.0f, 0.0f}, {10.0f, 10.0f})
                      ->gameObject()
                      .AddComponent<Text>();
        dropdown->captionText = caption;
        MakeImage("Later", canvas->transform(), {300.0f, 340.0f}, {300.0f, 40.0f});
        sub = dropdown->onValueChanged.Subscribe([this](int v) { changes.push_back(v); });
        loop->Tick(1.0f / 60.0f);  // Start shows the caption
    }
    void Click(Vector2 at) {
        events->Submit({{1, PointerPhase::Down, at}, {1, PointerPhase::Up, at}});
        loop->Tick(1.0f / 60.0f);
    }

    EventSystem* events = nullptr;
    std::unique_ptr<FrameLoop> loop;
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> changes;
    Subscription sub;
};

TEST_F(DropdownTest, OpensAboveTheCanvasPicksARowAndClosesOnAClickOutside) {
    EXPECT_EQ(caption->text, "Low");
    Click({300.0f, 400.0f});
    ASSERT_TRUE(dropdown->expanded());
    // Rows of 40 hang below the dropdown: the second one is centred 60 below its lower edge,
    // over the later sibling, which the list covers.
    Graphic* hit = EventSystem::Raycast({300.0f, 320.0f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name, "Item 1");
    Click({300.0f, 320.0f});
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(dropdown->value, 1);
    EXPECT_EQ(caption->text, "Medium");
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(scene.Find("Canvas/Dropdown List"), nullptr);  // gone at the frame's end
    EXPECT_EQ(EventSystem::Raycast({300.0f, 320.0f})->gameObject().name, "Later");

    Click({300.0f, 400.0f});
    ASSERT_TRUE(dropdown->expanded());
    Click({1000.0f, 600.0f});  // outside: closes, chooses nothing
    EXPECT_FALSE(dropdown->expanded());
    Click({300.0f, 400.0f});
    Click({300.0f, 320.0f});  // the row already chosen: no change raised
    EXPECT_EQ(changes, (std::vector<int>{1}));
    Click({300.0f, 400.0f});
    Click({300.0f, 360.0f});  // the first row
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
    EXPECT_EQ(caption->text, "Low");
}

TEST_F(DropdownTest, ValuesOutOfRangeAndANonInteractableDropdownChangeNothing) {
    dropdown->SetValue(3);
    dropdown->SetValue(-1);
    EXPECT_EQ(dropdown->value, 0);
    dropdown->SetValueWithoutNotify(2);
    EXPECT_EQ(caption->text, "High");
    EXPECT_TRUE(changes.empty());
    dropdown->interactable = false;
    Click({300.0f, 400.0f});
    EXPECT_FALSE(dropdown->expanded());

    dropdown->interactable = true;
    Click({300.0f, 400.0f});
    ASSERT_TRUE(dropdown->expanded());
    dropdown->gameObject().SetActive(false);  // hiding the dropdown closes its list
    EXPECT_FALSE(dropdown->expanded());
    loop->Tick(1.0f / 60.0f);
    EXPECT_EQ(scene.Find("Canvas/Dropdown List"), nullptr);

    const Json bad = Json::parse(R"({"name": "D", "components": [{"type": "RectTransform"},
        {"type": "Dropdown", "rowHeight": 0}]})");
    LoadResult r = SceneLoader::Instantiate(scene, *Prefab::FromJson(bad, "d"), nullptr, nullptr, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Dropdown.rowHeight"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace platform::ui
