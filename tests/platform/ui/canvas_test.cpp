// The canvas's scale across screens, anchors, pivots and rotated parents on the screen, and
// what prefabs may hold.

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/math/rotation.h"
#include "platform/ui/animation_player.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "ui_fixture.h"

namespace platform::ui {
namespace {

using testing::UiFixture;

// Compares each axis by itself with a non-fatal check, so one call can report both a wrong x and a
// wrong y. The default tolerance of a thousandth leaves room for float rounding in scales and
// rotations.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class CanvasTest : public UiFixture {};

TEST_F(CanvasTest, ScaleFollowsTheScreenInLogSpace) {
    struct Case {
        int width, height;
        float density, match, scale;
    };
    // The expected scales fit density × (width / 1280)^(1 − match) × (height / 720)^match. At 2560
    // × 1440 and one half that is √2 × √2 = 2; in portrait, match 0 takes the width ratio 0.5625
    // alone and match 1 the height ratio 1.778 alone. The last row comes to 1/960, about 0.00104,
    // still ten times the tolerance used below.
    const Case cases[] = {
        {1280, 720, 1.0f, 0.5f, 1.0f},
        {2560, 1440, 1.0f, 0.5f, 2.0f},
        // Portrait: 720/1280 wide and 1280/720 high blend to 1 at one half.
        {720, 1280, 1.0f, 0.5f, 1.0f},
        {720, 1280, 1.0f, 0.0f, 720.0f / 1280.0f},
        {720, 1280, 1.0f, 1.0f, 1280.0f / 720.0f},
        {1280, 720, 2.0f, 0.5f, 2.0f},
        // No screen yet: a one-pixel floor keeps the scale finite.
        {0, 0, 1.0f, 0.5f, std::sqrt(1.0f / 1280.0f * 1.0f / 720.0f)},
    };
    for (const Case& c : cases) {
        // One canvas serves all rows, so every row has to set screen, density and match again; a
        // value left out would leak in from the row before.
        SetScreen(c.width, c.height);
        canvas->pixelDensity = c.density;
        canvas->matchWidthOrHeight = c.match;
        const float scale = canvas->scaleFactor();
        EXPECT_NEAR(scale, c.scale, 1e-4f) << c.width << "x" << c.height;
        // The 0 × 0 row checks the scale alone.
        if (c.width > 0) {
            // The root is measured in canvas units and the scale turns it back into pixels. At 720
            // × 1280 with match 0 the root is 1280 × 2275.6 units, and times 0.5625 this gives the
            // screen again.
            ExpectNear(canvas->rootSize() * scale, Vector2(c.width, c.height));
            // Corner 0 is the lower left and corner 2 the upper right, so the two together pin
            // down the whole rectangle.
            auto corners = canvas->gameObject().GetComponent<RectTransform>()->ScreenCorners();
            ExpectNear(corners[0], Vector2(0.0f));
            ExpectNear(corners[2], Vector2(c.width, c.height));
        }
    }
}

TEST_F(CanvasTest, AnchorsStretchWithTheScreenAndPointAnchorsKeepTheSize) {
    Transform& root = canvas->transform();
    // Stretched across the bottom with 10 units of margin, 50 high.
    RectTransform* bar = MakeBox("Bar", root, {0.0f, 25.0f}, {-20.0f, 50.0f});
    // With the anchors apart on x, sizeDelta adds to the span between them: 1280 − 20 = 1260 wide,
    // centred, hence 10 to 1270. On y the anchors meet, so 50 is the height itself, and the centre
    // pivot at 25 puts the lower edge at 0.
    bar->anchorMin = {0.0f, 0.0f};
    bar->anchorMax = {1.0f, 0.0f};
    bar->pivot = {0.5f, 0.5f};
    // Fixed 100 × 100 in the upper right corner, its pivot in its own corner.
    RectTransform* badge = MakeBox("Badge", root, {-10.0f, -10.0f}, {100.0f, 100.0f});
    badge->SetAnchoredBox({1.0f, 1.0f}, {100.0f, 100.0f});

    SetScreen(1280, 720);
    ExpectNear(bar->ScreenCorners()[0], {10.0f, 0.0f});
    ExpectNear(bar->ScreenCorners()[2], {1270.0f, 50.0f});
    // Anchor and pivot are both the upper right corner, so the offset of −10 lands that corner at
    // 1280 − 10 and 720 − 10, whatever the size of the badge.
    ExpectNear(badge->ScreenCorners()[2], {1270.0f, 710.0f});
    ExpectNear(badge->ScreenCorners()[0], {1170.0f, 610.0f});

    SetScreen(2560, 1440);  // scale 2: margins and sizes double
    ExpectNear(bar->ScreenCorners()[0], {20.0f, 0.0f});
    ExpectNear(bar->ScreenCorners()[2], {2540.0f, 100.0f});
    // Lower left corner in units: 1280 − 110 = 1170 and 720 − 110 = 610, then doubled.
    ExpectNear(badge->ScreenCorners()[0], {2340.0f, 1220.0f});

    SetScreen(720, 1280);  // portrait at scale 1: the bar narrows, the badge moves
    ExpectNear(bar->ScreenCorners()[2], {710.0f, 50.0f});
    ExpectNear(badge->ScreenCorners()[2], {710.0f, 1270.0f});
    // The rect is in canvas units before scaling, 720 − 20 here; it matches the pixel width only
    // because the scale is 1.
    EXPECT_NEAR(bar->rect().width, 700.0f, 1e-3f);

    // Crossed anchors (set in code) count as the point anchorMin: never turned inside out.
    bar->anchorMin = {1.0f, 0.0f};
    // Taken literally, the span would be −720 and the width 30 − 720 = −690. Counted as a point at
    // x = 720, the bar keeps its width of 30 and reaches from 705 to 735 around its centre pivot.
    bar->anchorMax = {0.0f, 0.0f};
    bar->sizeDelta = {30.0f, 50.0f};
    EXPECT_NEAR(bar->rect().width, 30.0f, 1e-3f);
    ExpectNear(bar->ScreenCorners()[0], {705.0f, 0.0f});
}

TEST_F(CanvasTest, ARotatedAndScaledParentCarriesItsChildren) {
    RectTransform* panel = MakeBox("Panel", canvas->transform(), {640.0f, 360.0f}, {200.0f, 100.0f});
    panel->transform().SetLocalRotation(Euler({0.0f, 0.0f, 90.0f}));
    // Scale applies along the panel's own axes before the turn, so it stretches the 200 side to
    // 400, which then stands upright.
    panel->transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    // A child 50 units right of the panel's centre, 20 × 10.
    RectTransform* child = MakeBox("Child", panel->transform(), {0.0f, 0.0f}, {20.0f, 10.0f});
    // Both anchors at the panel's centre make the child's offset count from there and its
    // sizeDelta be its plain size.
    child->anchorMin = child->anchorMax = {0.5f, 0.5f};
    child->anchoredPosition = {50.0f, 0.0f};

    // The panel's x (scaled 2×) points up the screen after a quarter turn.
    ExpectNear(panel->ScreenPosition(), {640.0f, 360.0f});
    // 50 units along the panel's x, doubled by its scale, become 100 pixels up: 360 + 100.
    ExpectNear(child->ScreenPosition(), {640.0f, 460.0f});
    EXPECT_NEAR(child->ScreenRotation(), 90.0f, 1e-3f);
    ExpectNear(child->ScreenScale(), {2.0f, 1.0f});
    const auto c = child->ScreenCorners();
    // The corner (−10, −5) scales to (−20, −5), and a quarter turn maps (x, y) to (−y, x), giving
    // (5, −20) from the centre at (640, 460).
    ExpectNear(c[0], {645.0f, 440.0f});  // lower left of the child, turned
    ExpectNear(c[2], {635.0f, 480.0f});

    // The panel covers 200 × 400 up the screen after its turn: 100 × 200 on each side.
    EXPECT_TRUE(panel->ContainsScreenPoint({640.0f + 45.0f, 360.0f + 190.0f}));
    // 60 pixels sideways is outside the turned panel's 50, but would be inside the 200 of an
    // unturned one, so this fails if the rotation is ignored.
    EXPECT_FALSE(panel->ContainsScreenPoint({640.0f + 60.0f, 360.0f}));
    EXPECT_FALSE(panel->ContainsScreenPoint({640.0f, 360.0f + 210.0f}));
    // The way back undoes the turn first and then the scale: 10 pixels up become 10 along the
    // child's x, halved to 5.
    ExpectNear(child->ScreenToLocal({640.0f, 470.0f}), {5.0f, 0.0f});

    // A zero scale cannot be inverted, so the test point is the panel's very centre, which would
    // count as inside at any other scale.
    panel->transform().SetLocalScale({0.0f, 1.0f, 1.0f});  // squashed flat: contains nothing
    EXPECT_FALSE(panel->ContainsScreenPoint({640.0f, 360.0f}));
}

TEST_F(CanvasTest, GroupsMultiplyAlphaAndStopAtTheCanvas) {
    Image* image = MakeImage("Image", canvas->transform(), {100.0f, 100.0f}, {10.0f, 10.0f});
    image->color = {1.0f, 0.5f, 0.25f, 0.8f};
    auto* outer = canvas->gameObject().AddComponent<CanvasGroup>();
    auto* inner = image->gameObject().AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    // 0.8 × 0.5 × 0.5: the image's own alpha times both groups. The colour channels stay as they
    // were, which the next check shows on green.
    EXPECT_NEAR(image->EffectiveColor().w, 0.2f, 1e-6f);
    EXPECT_NEAR(image->EffectiveColor().y, 0.5f, 1e-6f);
    // A disabled group drops out of the product, leaving 0.8 × 0.5 = 0.4.
    inner->enabled = false;
    EXPECT_NEAR(image->EffectiveColor().w, 0.4f, 1e-6f);

    EXPECT_TRUE(image->CatchesPointers());
    outer->blocksRaycasts = false;
    EXPECT_FALSE(image->CatchesPointers());
    // Blocking raycasts and being interactable are separate switches: turning the first off leaves
    // the second on.
    EXPECT_TRUE(CanvasGroup::InteractableAt(image->gameObject()));
    outer->interactable = false;
    EXPECT_FALSE(CanvasGroup::InteractableAt(image->gameObject()));
    image->gameObject().SetActive(false);
    // Blocking is switched on again so that it cannot be what makes the next check false; the
    // inactive object has to.
    outer->blocksRaycasts = true;
    EXPECT_FALSE(image->CatchesPointers());
}

TEST_F(CanvasTest, PrefabsBuildCanvasesAndRefuseBadValuesNamingTheField) {
    const Json good = Json::parse(R"({"name": "HUD", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "referenceResolution": [1920, 1080], "sortOrder": 3}],
      "children": [{"name": "Wheel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [300, 300]},
        {"type": "Image", "sprite": "wheel", "imageType": 2, "fillAmount": 0.5, "color": [1, 1, 1, 0.5]},
        {"type": "CanvasGroup", "alpha": 0.5}]},
        {"name": "Label", "components": [{"type": "RectTransform"},
        {"type": "Text", "text": "Şoför", "fontSize": 30, "alignment": 4}]}]})");
    LoadResult r = SceneLoader::Instantiate(scene, *Prefab::FromJson(good, "hud"), nullptr, nullptr, nullptr);
    // Fatal, because the lines below take the first root, which a failed load need not provide.
    ASSERT_TRUE(r.ok) << r.error;
    auto* hud = r.roots.at(0)->GetComponent<Canvas>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->sortOrder, 3);
    const Image* wheel = scene.Find("HUD/Wheel")->GetComponent<Image>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->sprite, "wheel");
    EXPECT_EQ(wheel->type, ImageType::Filled);
    // The image's 0.5 times the group's 0.5, so both components were read and work together on one
    // object.
    EXPECT_NEAR(wheel->EffectiveColor().w, 0.25f, 1e-6f);
    EXPECT_EQ(scene.Find("HUD/Label")->GetComponent<Text>()->text, "Şoför");

    struct Bad {
        const char* component;
        const char* field;
    };
    // Each row breaks one field and gives the name the error must contain. Most are out of range,
    // one by a single element of a pair; the last has a string where numbers belong.
    const Bad bad[] = {
        {R"({"type": "Canvas", "referenceResolution": [0, 720]})", "Canvas.referenceResolution"},
        {R"({"type": "Canvas", "pixelDensity": -1})", "Canvas.pixelDensity"},
        {R"({"type": "Canvas", "matchWidthOrHeight": 2})", "Canvas.matchWidthOrHeight"},
        {R"({"type": "Image", "fillAmount": 1.5})", "Image.fillAmount"},
        {R"({"type": "Image", "imageType": 7})", "Image.imageType"},
        {R"({"type": "Image", "color": [1, 1, 1, 2]})", "Image.color"},
        {R"({"type": "Text", "fontSize": 0})", "Text.fontSize"},
        {R"({"type": "Text", "alignment": 9})", "Text.alignment"},
        {R"({"type": "CanvasGroup", "alpha": -0.1})", "CanvasGroup.alpha"},
        {R"({"type": "RectTransform", "anchorMin": [0, 1.2]})", "RectTransform.anchorMin"},
        {R"({"type": "RectTransform", "pivot": "middle"})", "RectTransform.pivot"},
    };
    for (const Bad& b : bad) {
        Json doc = {{"name", "Bad"}, {"components", Json::array({Json::parse(b.component)})}};
        LogCapture log;
        // Counted before the load, because a refused prefab must leave no half-built objects
        // behind in the scene.
        const int before = scene.objectCount();
        LoadResult br =
            SceneLoader::Instantiate(scene, *Prefab::FromJson(doc, "bad"), nullptr, nullptr, nullptr);
        EXPECT_FALSE(br.ok) << b.component;
        EXPECT_NE(br.error.find(b.field), std::string::npos) << br.error;
        EXPECT_EQ(scene.objectCount(), before);
    }
}

// The final comparison sets one write against another, so it notices a field lost in reading only
// if the value here differs from the default. Give a new field such a value.
TEST_F(CanvasTest, EveryUiFieldSurvivesAWriteAndARead) {
    canvas->referenceResolution = {1920.0f, 1080.0f};
    canvas->matchWidthOrHeight = 0.25f;
    canvas->sortOrder = 4;
    canvas->pixelDensity = 2.0f;
    canvas->gameObject().AddComponent<EventSystem>()->dragThreshold = 12.0f;
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    group->interactable = false;
    group->blocksRaycasts = false;
    Image* image = MakeImage("Image", canvas->transform(), {10.0f, 20.0f}, {30.0f, 40.0f});
    RectTransform* rt = image->rectTransform();
    rt->anchorMin = {0.1f, 0.2f};
    rt->anchorMax = {0.3f, 0.4f};
    rt->pivot = {0.0f, 1.0f};
    image->sprite = "pedal";
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 1;
    image->fillAmount = 0.25f;
    image->preserveAspect = true;
    image->color = {0.5f, 0.25f, 1.0f, 0.75f};
    image->raycastTarget = false;
    auto* button = image->gameObject().AddComponent<Button>();
    button->interactable = false;
    button->pressedColor = {0.1f, 0.2f, 0.3f, 0.4f};
    Text* text =
        MakeBox("Text", canvas->transform(), {0.0f, 0.0f}, {50.0f, 50.0f})->gameObject().AddComponent<Text>();
    text->text = "İğdır";
    text->fontSize = 31.0f;
    text->alignment = TextAlignment::LowerRight;
    text->bold = text->wrap = text->raycastTarget = true;
    auto* dropdown = image->gameObject().AddComponent<Dropdown>();
    dropdown->options = {"a", "b"};
    dropdown->value = 1;
    dropdown->rowHeight = 33.0f;
    // A reference to a component on another object. It is written as a path from the dropdown's
    // object, up to the canvas and down to its sibling, so the copy can find its own text.
    dropdown->captionText = text;
    auto* player = text->gameObject().AddComponent<AnimationPlayer>();
    AnimationCurve curve;
    curve.AddKey(0.0f, 1.0f);
    curve.AddKey(0.5f, 0.0f);
    player->states = {{"Blink", 0.5f, true, {{"", AnimatedProperty::Active, curve}}}};
    player->defaultState = "Blink";
    player->speed = 3.0f;

    const Json written = SceneLoader::WriteObject(canvas->gameObject());
    const std::string dump = written.dump();
    // A field the writer leaves out would be missing from both writes and still compare equal, so
    // some are looked for in the text itself. Enums are written as numbers: Filled is 2, Radial360
    // is 2 and LowerRight is 8.
    for (const char* expected :
         {"\"imageType\":2", "\"fillMethod\":2", "\"alignment\":8", "\"dragThreshold\":12.0",
          "\"sortOrder\":4", "\"captionText\":\"../Text\"", "\"Blink\"", "\"rowHeight\":33.0"}) {
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << " in " << dump;
    }
    // The copy is built in the same scene while the original still stands, both with the same
    // names.
    LoadResult r =
        SceneLoader::Instantiate(scene, *Prefab::FromJson(written, "copy"), nullptr, nullptr, nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(SceneLoader::WriteObject(*r.roots.at(0)), written);
}

}  // namespace
}  // namespace platform::ui
