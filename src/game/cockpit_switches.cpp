// The cockpit's light switches, lamps, cluster and stalk, built under the cockpit screen and
// wired to their components' buttons.

#include "game/cockpit_switches.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/aydinlatma.h"
#include "game/aydinlatma_kontrol.h"
#include "game/cockpit_place.h"
#include "game/sinyal_verme.h"
#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/ui/animation_player.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vector2;
using namespace platform::ui;

constexpr float kButton = 64.0f;       ///< switch button size, reference units
constexpr float kButtonGap = 10.0f;    ///< between switch buttons, reference units
constexpr float kStripTop = 44.0f;     ///< switch strip's centre below the screen's top, reference units
constexpr float kClusterTop = 150.0f;  ///< cluster's centre below the screen's top, reference units
constexpr float kClusterTopPortrait = 330.0f;  ///< the same on a tall screen, reference units
constexpr float kLampDim = 0.12f;              ///< opacity of a lamp at rest, [0, 1]
constexpr float kStalkTurn = 24.0f;            ///< stalk travel to an indicator position, degrees
constexpr float kStalkTime = 0.18f;            ///< one stalk movement, seconds
// The trigger areas' circle, as a fraction of the wheel picture's smaller side: on its rim.
constexpr float kRimFraction = 0.45f;

constexpr Color kIndicatorGreen{0.25f, 1.0f, 0.35f, 1.0f};
constexpr Color kHazardRed{1.0f, 0.25f, 0.2f, 1.0f};

// Holds the buttons' subscriptions for as long as the switches exist.
class SwitchWiring final : public platform::Behaviour {
public:
    std::vector<platform::Subscription> subscriptions;
};

RectTransform* Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                       Vector2 size) {
    SceneObject* o = parent.scene().CreateObject(name, &parent.transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchoredBox(anchor, size);
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    return rt;
}

Image* Picture(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
               const std::string& sprite, Color colour = {1.0f, 1.0f, 1.0f, 1.0f}) {
    auto* image = Element(parent, name, anchor, position, size)->gameObject().AddComponent<Image>();
    image->sprite = sprite;
    image->color = colour;
    image->raycastTarget = false;
    return image;
}

platform::AnimationCurve Keys(std::initializer_list<std::pair<float, float>> keys) {
    platform::AnimationCurve c;
    for (auto [t, v] : keys) c.AddKey({t, v, 0.0f, 0.0f});
    return c;
}

// A dashboard lamp: dim at rest ("Sonuk"), blinking at the car's indicator rhythm (lit for
// the first half of each second, then dim: a step, not a fade) in each of `blinking`.
AnimationPlayer* Lamp(SceneObject& parent, const std::string& name, Vector2 position, const std::string& icon,
                      Color colour, std::initializer_list<const char*> blinking) {
    Image* image = Picture(parent, name, {0.5f, 1.0f}, position, {36.0f, 36.0f}, icon, colour);
    image->gameObject().SetActive(false);
    auto* player = image->gameObject().AddComponent<AnimationPlayer>();
    player->states.push_back(
        {"Sonuk", 1.0f, false, {{"", AnimatedProperty::Opacity, Keys({{0.0f, kLampDim}})}}});
    for (const char* state : blinking) {
        player->states.push_back(
            {state,
             1.0f,
             true,
             {{"", AnimatedProperty::Opacity,
               Keys({{0.0f, 1.0f}, {0.49f, 1.0f}, {0.5f, kLampDim}, {1.0f, kLampDim}})}}});
    }
    player->defaultState = "Sonuk";
    image->gameObject().SetActive(true);
    return player;
}

class Builder {
public:
    Builder(SwitchWiring& wiring, SceneObject& root) : wiring_(wiring), root_(root) {}

    // A switch button at a slot of the strip (0 leftmost of `count`), with an icon or a label.
    Button* Switch(int slot, int count, const std::string& name, const std::string& icon,
                   const std::string& label, std::function<void()> press) {
        const float x =
            (static_cast<float>(slot) - 0.5f * static_cast<float>(count - 1)) * (kButton + kButtonGap);
        RectTransform* rt = Element(root_, name, {0.5f, 1.0f}, {x, -kStripTop}, {kButton, kButton});
        auto* face = rt->gameObject().AddComponent<Image>();
        face->sprite = "button_rounded";
        face->type = ImageType::Sliced;
        face->color = {0.2f, 0.21f, 0.23f, 0.85f};
        auto* button = rt->gameObject().AddComponent<Button>();
        if (!icon.empty()) {
            Picture(rt->gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f}, icon);
        } else {
            auto* text = Element(rt->gameObject(), "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {kButton, kButton})
                             ->gameObject()
                             .AddComponent<Text>();
            text->text = label;
            text->fontSize = 17.0f;
            text->bold = true;
        }
        wiring_.subscriptions.push_back(button->onClick.Subscribe(std::move(press)));
        return button;
    }

    SwitchWiring& wiring_;
    SceneObject& root_;
};

// Calls an operation of a component while it exists.
template <typename T>
std::function<void()> Call(T* target, void (T::*op)()) {
    return [ref = platform::Ref<T>(target), op] {
        if (T* t = ref.get()) (t->*op)();
    };
}

// The cluster: its six widgets, the lamps between them, the illumination panel and the lighter.
void BuildCluster(SceneObject& root, AydinlatmaKontrol& panel, Aydinlatma& interior) {
    RectTransform* cluster = Element(root, "Cluster", {0.5f, 1.0f}, {0.0f, -kClusterTop}, {420.0f, 150.0f});
    SceneObject& c = cluster->gameObject();
    // On a tall screen the driving canvas's read-outs fill the top: the cluster goes below them.
    auto* place = c.AddComponent<CockpitPlace>();
    place->landscapeAnchor = place->portraitAnchor = {0.5f, 1.0f};
    place->landscapePosition = {0.0f, -kClusterTop};
    place->portraitPosition = {0.0f, -kClusterTopPortrait};
    place->Place();
    Picture(c, "Face", {0.5f, 0.5f}, {0.0f, 0.0f}, {420.0f, 150.0f}, "panel", {0.05f, 0.05f, 0.06f, 0.8f})
        ->type = ImageType::Sliced;
    // Dial faces: the rev counter on the left, fuel and temperature on the right; the LED ring
    // in the middle is the speedometer's.
    const Color face{0.55f, 0.55f, 0.6f, 0.5f};
    Picture(c, "Devir Kadran", {0.5f, 0.5f}, {-125.0f, 5.0f}, {100.0f, 100.0f}, "dial", face);
    Picture(c, "Depo Kadran", {0.5f, 0.5f}, {122.0f, 18.0f}, {56.0f, 56.0f}, "dial", face);
    Picture(c, "Hararet Kadran", {0.5f, 0.5f}, {180.0f, 18.0f}, {56.0f, 56.0f}, "dial", face);
    Image* led =
        Picture(c, "gostergeLed", {0.5f, 0.5f}, {0.0f, -4.0f}, {140.0f, 140.0f}, "gosterge_led_kapali");
    // A needle's hub (its pivot) at its dial's centre, `turn` degrees anticlockwise from up.
    auto needle = [&](const char* name, Vector2 hub, float length, float turn, const char* sprite) {
        Image* image = Picture(c, name, {0.5f, 0.5f}, hub, {length * 0.2f, length}, sprite);
        image->rectTransform()->pivot = {0.5f, 0.15f};
        image->transform().SetLocalEulerAngles({0.0f, 0.0f, turn});
        return image;
    };
    Image* km = needle("kmIbre", {0.0f, -4.0f}, 66.0f, 120.0f, "km_ibre_kapali");
    Image* devir = needle("devirIbre", {-125.0f, 5.0f}, 52.0f, 100.0f, "devir_ibre_kapali");
    Image* depo = needle("depoIbre", {122.0f, 18.0f}, 30.0f, -40.0f, "depo_ibre_kapali");
    Image* hararet = needle("hararetIbre", {180.0f, 18.0f}, 30.0f, 10.0f, "hararet_ibre_kapali");
    Image* fan = Picture(c, "fanPanel", {0.5f, 0.5f}, {178.0f, -48.0f}, {54.0f, 36.0f}, "fan_panel_kapali");

    SceneObject* illumination =
        &Picture(c, "aydinlatmaPanel", {0.5f, 0.0f}, {0.0f, -6.0f}, {400.0f, 24.0f}, "aydinlatma_panel")
             ->gameObject();
    SceneObject* lighter =
        &Picture(c, "cakmaklik", {0.0f, 0.0f}, {26.0f, 26.0f}, {30.0f, 30.0f}, "cakmak")->gameObject();
    illumination->SetActive(false);
    lighter->SetActive(false);

    for (GostergeIsiklari* g :
         {static_cast<GostergeIsiklari*>(&panel), static_cast<GostergeIsiklari*>(&interior)}) {
        g->kmIbre = km;
        g->depoIbre = depo;
        g->hararetIbre = hararet;
        g->devirIbre = devir;
        g->gostergeLed = led;
        g->fanPanel = fan;
        g->kmIbreAcik = "km_ibre_acik", g->kmIbreKapali = "km_ibre_kapali";
        g->depoIbreAcik = "depo_ibre_acik", g->depoIbreKapali = "depo_ibre_kapali";
        g->hararetIbreAcik = "hararet_ibre_acik", g->hararetIbreKapali = "hararet_ibre_kapali";
        g->devirIbreAcik = "devir_ibre_acik", g->devirIbreKapali = "devir_ibre_kapali";
        g->gostergeAcik = "gosterge_led_acik", g->gostergeKapali = "gosterge_led_kapali";
        g->fanPanelAcik = "fan_panel_acik", g->fanPanelKapali = "fan_panel_kapali";
        g->aydinlatmaPanel = illumination;
        g->cakmaklik = lighter;
    }
    // The scene's headlamp tell-tales, which the interior toggle lights with the cluster.
    interior.solFar = &Picture(c, "solFar", {0.0f, 1.0f}, {24.0f, -20.0f}, {28.0f, 28.0f}, "icon_headlights",
                               {0.3f, 0.8f, 1.0f, 1.0f})
                           ->gameObject();
    interior.sagFar = &Picture(c, "sagFar", {1.0f, 1.0f}, {-24.0f, -20.0f}, {28.0f, 28.0f}, "icon_headlights",
                               {0.3f, 0.8f, 1.0f, 1.0f})
                           ->gameObject();
    interior.solFar->SetActive(false);
    interior.sagFar->SetActive(false);
    interior.deger = 1.0f;

    // The dashboard's indicator and hazard lamps, above the speedometer.
    panel.SolSinyalLamb = Lamp(c, "SolSinyalLamb", {-50.0f, -22.0f}, "icon_indicator_left", kIndicatorGreen,
                               {"SolSinyalYanmasi"});
    panel.DortluLamb = Lamp(c, "DortluLamb", {0.0f, -22.0f}, "icon_hazard", kHazardRed, {"Dortlu"});
    panel.SagSinyalLamb = Lamp(c, "SagSinyalLamb", {50.0f, -22.0f}, "icon_indicator_right", kIndicatorGreen,
                               {"SagSinyalYanmasi"});
}

// The stalk beside the wheel, on a holder that stays upright: the stalk itself (one player
// with its rest pose and the four movements, and the button that sets it) and its lamps on the
// column below it.
SceneObject* BuildStalk(SceneObject& wheel, SinyalVerme& stalk) {
    auto* wheelRect = wheel.GetComponent<RectTransform>();
    SceneObject* parent = wheel.transform().parent() ? &wheel.transform().parent()->gameObject() : &wheel;
    const Vector2 wheelSize = wheelRect ? wheelRect->sizeDelta : Vector2(300.0f);
    const Vector2 offset{wheelSize.x * 0.5f + 30.0f, wheelSize.y * 0.1f};
    RectTransform* holder =
        Element(*parent, "Sinyal Kolu", wheelRect ? wheelRect->anchorMin : Vector2(0.5f),
                (wheelRect ? wheelRect->anchoredPosition : Vector2(0.0f)) + offset, {30.0f, 120.0f});
    holder->pivot = {0.5f, 0.08f};
    // A wheel that the cockpit places by the screen's shape takes the stalk along in each.
    if (const auto* wheelPlace = wheel.GetComponent<CockpitPlace>()) {
        auto* place = holder->gameObject().AddComponent<CockpitPlace>();
        place->landscapeAnchor = wheelPlace->landscapeAnchor;
        place->landscapePosition = wheelPlace->landscapePosition + offset;
        place->portraitAnchor = wheelPlace->portraitAnchor;
        place->portraitPosition = wheelPlace->portraitPosition + offset;
        place->Place();
    }

    RectTransform* rt = Element(holder->gameObject(), "Kol", {0.5f, 0.08f}, {0.0f, 0.0f}, {30.0f, 120.0f});
    rt->pivot = {0.5f, 0.08f};
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = "sinyal_kolu";
    rt->gameObject().SetActive(false);
    auto* player = rt->gameObject().AddComponent<AnimationPlayer>();
    auto turn = [](const char* name, float from, float to) {
        return AnimationState{name,
                              kStalkTime,
                              false,
                              {{"", AnimatedProperty::RotationZ, Keys({{0.0f, from}, {kStalkTime, to}})}}};
    };
    // Up is the stalk's rest; the right indicator pushes it up-right (a clockwise turn).
    player->states = {turn("Orta", 0.0f, 0.0f), turn("SinyalSag", 0.0f, -kStalkTurn),
                      turn("SinyalSolUzun", kStalkTurn, -kStalkTurn),
                      turn("SinyalSolDefault", kStalkTurn, 0.0f),
                      turn("SinyalSagDefault", -kStalkTurn, 0.0f)};
    player->defaultState = "Orta";
    rt->gameObject().SetActive(true);
    stalk.sagSinyal = stalk.solSinyalUzun = stalk.solSinyalDefault = stalk.sagSinyalDefault = player;

    // The stalk's lamps, apart from the dashboard's: each set shows its own component's state
    // (the stalk animates only, the panel switches the car).
    auto lamp = [&](const char* name, float dx, const char* icon, Color colour, const char* state) {
        AnimationPlayer* p = Lamp(holder->gameObject(), name, {0.0f, 0.0f}, icon, colour, {state});
        auto* lampRect = p->GetComponent<RectTransform>();
        lampRect->SetAnchoredBox({0.5f, 0.08f}, {24.0f, 24.0f});
        lampRect->pivot = {0.5f, 0.5f};
        lampRect->anchoredPosition = {dx, -18.0f};
        return p;
    };
    stalk.solSinyalLamba =
        lamp("solSinyalLamba", -26.0f, "icon_indicator_left", kIndicatorGreen, "SolSinyalYanmasi");
    stalk.sagSinyalLamba =
        lamp("sagSinyalLamba", 26.0f, "icon_indicator_right", kIndicatorGreen, "SagSinyalYanmasi");
    stalk.Dortlu = lamp("Dortlu", 0.0f, "icon_hazard", kHazardRed, "Dortlu");
    return &holder->gameObject();
}

}  // namespace

CockpitSwitches BuildCockpitSwitches(RectTransform& screen, SceneObject* wheel) {
    platform::Scene& scene = screen.scene();
    CockpitSwitches out;
    out.root = scene.CreateObject("Light Switches", &screen.transform());
    auto* rootRect = out.root->AddComponent<RectTransform>();
    rootRect->anchorMin = {0.0f, 0.0f};
    rootRect->anchorMax = {1.0f, 1.0f};
    rootRect->sizeDelta = {0.0f, 0.0f};
    auto* wiring = out.root->AddComponent<SwitchWiring>();
    out.panel = out.root->AddComponent<AydinlatmaKontrol>();
    out.interior = out.root->AddComponent<Aydinlatma>();
    BuildCluster(*out.root, *out.panel, *out.interior);

    Builder b(*wiring, *out.root);
    AydinlatmaKontrol* p = out.panel;
    constexpr int kCount = 7;
    b.Switch(0, kCount, "Kisalar", "icon_headlights", "", Call(p, &AydinlatmaKontrol::lowisiklariAc));
    b.Switch(1, kCount, "Sisler", "", "Sisler", Call(p, &AydinlatmaKontrol::highisiklariAc));
    b.Switch(2, kCount, "Sol Sinyal", "icon_indicator_left", "", Call(p, &AydinlatmaKontrol::solsinyalAc));
    b.Switch(4, kCount, "Sag Sinyal", "icon_indicator_right", "", Call(p, &AydinlatmaKontrol::sagsinyalAc));
    b.Switch(5, kCount, "Ic Isiklar", "", "Panel", Call(p, &AydinlatmaKontrol::icisiklar));
    b.Switch(6, kCount, "Aydinlatma", "", "Far", Call(out.interior, &Aydinlatma::AydinlatFNC));

    if (!wheel) {
        b.Switch(3, kCount, "Dortlu", "icon_hazard", "", Call(p, &AydinlatmaKontrol::dortluAc));
        return out;
    }
    out.stalk = out.root->AddComponent<SinyalVerme>();
    SinyalVerme* s = out.stalk;
    BuildStalk(*wheel, *s);
    Button* hazards = b.Switch(3, kCount, "Dortlu", "icon_hazard", "", Call(p, &AydinlatmaKontrol::dortluAc));
    wiring->subscriptions.push_back(hazards->onClick.Subscribe(Call(s, &SinyalVerme::DortluFlasor)));
    auto* stalkButton = s->sagSinyal->gameObject().AddComponent<Button>();
    wiring->subscriptions.push_back(stalkButton->onClick.Subscribe(Call(s, &SinyalVerme::SagSinyalVerme)));

    const RectTransform* wheelRect = wheel->GetComponent<RectTransform>();
    const float rim =
        kRimFraction * (wheelRect ? std::min(wheelRect->sizeDelta.x, wheelRect->sizeDelta.y) : 300.0f);
    out.triggers = BuildIndicatorTriggers(*wheel, rim);
    s->direksiyonLayer = out.triggers.layer;
    return out;
}

}  // namespace game
