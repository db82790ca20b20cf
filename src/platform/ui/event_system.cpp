#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

namespace {

// The scene system the enabled event systems hang on; the first one enabled reads the devices.
class EventSystemPass final : public SceneSystem {
public:
    std::vector<EventSystem*> systems;
    void DevicesRead() override {
        if (systems.empty()) return;
        EventSystem* current = systems.front();
        if (current->readDevices) current->ReadDevices(InputSystem::Main().devices());
    }
};

bool Takes(const PointerHandler& h, bool press) { return press ? h.HandlesPress() : h.HandlesDrag(); }

// The object whose handlers take a pointer's press or drag notifications: every handler on it
// that takes them hears each one, as a pedal and its button on one element both do. A handler
// is only told while it is alive, enabled and on an active object, so an element destroyed or
// hidden mid-press is passed over.
struct Target {
    Ref<SceneObject> object;
    bool press = true;

    template <typename Notify>
    void Tell(Notify notify) const {
        SceneObject* o = object.get();
        if (!o) return;
        // Gathered first: a handler may add or remove components while it is told.
        std::vector<std::pair<Ref<Behaviour>, PointerHandler*>> handlers;
        for (const auto& c : o->components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(c.get());
            auto* handler = dynamic_cast<PointerHandler*>(c.get());
            if (behaviour && handler && Takes(*handler, press)) handlers.emplace_back(behaviour, handler);
        }
        for (const auto& [behaviour, handler] : handlers) {
            if (behaviour && behaviour->isActiveAndEnabled()) notify(*handler);
        }
    }
    bool operator==(const Target& other) const { return object && object == other.object; }
};

bool HasHandler(const SceneObject& o, bool press) {
    for (const auto& c : o.components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(c.get());
        auto* handler = dynamic_cast<PointerHandler*>(c.get());
        if (behaviour && handler && behaviour->isActiveAndEnabled() && Takes(*handler, press)) return true;
    }
    return false;
}

// The nearest object from the graphic's up through its parents (its canvas is the last one
// looked at) with a handler that takes press or drag notifications.
Target FindHandler(const Graphic* graphic, bool press) {
    if (!graphic) return {nullptr, press};
    for (const Transform* t = &graphic->transform(); t; t = t->parent()) {
        SceneObject& o = t->gameObject();
        if (HasHandler(o, press)) return {&o, press};
        if (o.GetComponent<Canvas>()) break;
    }
    return {nullptr, press};
}

// The topmost graphic under the point in one canvas's tree: later siblings above earlier ones,
// children above their parent. A canvas nested in it takes pointers in its own sort order.
Graphic* HitIn(const Transform& t, Vector2 point, bool root) {
    const SceneObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return nullptr;
    if (!root) {
        if (const Canvas* nested = o.GetComponent<Canvas>(); nested && nested->enabled) return nullptr;
    }
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Graphic* hit = HitIn(**it, point, false)) return hit;
    }
    const auto graphics = o.GetComponents<Graphic>();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (g->CatchesPointers() && g->rectTransform()->ContainsScreenPoint(point)) return g;
    }
    return nullptr;
}

EventSystemPass* PassOf(Scene* scene) { return scene ? scene->GetSystem<EventSystemPass>() : nullptr; }

}  // namespace

struct EventSystem::State {
    struct Pointer {
        Target press{nullptr, true}, drag{nullptr, false};
        Vector2 pressPosition{0.0f};
        Vector2 last{0.0f};  ///< where the last notification to this pointer was
        bool dragging = false;
        bool overUI = false;
    };
    std::map<std::int64_t, Pointer> pointers;
    bool mouseDown = false;
};

EventSystem::EventSystem() : state_(std::make_unique<State>()) {}
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
    EventSystemPass* pass = PassOf(Scene::Active());
    return pass && !pass->systems.empty() ? pass->systems.front() : nullptr;
}

void EventSystem::OnEnable() {
    EventSystemPass* pass = PassOf(&scene());
    if (!pass) pass = &scene().AddSystem<EventSystemPass>();
    if (!pass->systems.empty()) {
        Log::Warning("EventSystem on '", gameObject().path(), "': the scene already has one on '",
                     pass->systems.front()->gameObject().path(), "', which keeps routing the pointers");
    }
    pass->systems.push_back(this);
}

void EventSystem::OnDisable() {
    // Every held pointer lets go (no click), so no control stays pressed by a finger that the
    // event system no longer follows.
    auto pointers = std::move(state_->pointers);
    state_->pointers.clear();
    state_->mouseDown = false;
    for (auto& [id, p] : pointers) {
        const PointerEventData e{id, p.last, Vector2(0.0f), p.pressPosition, p.dragging};
        p.press.Tell([&](PointerHandler& h) { h.OnPointerUp(e); });
        if (p.dragging) {
            p.drag.Tell([&](PointerHandler& h) { h.OnEndDrag(e); });
        }
    }
    if (EventSystemPass* pass = PassOf(&scene())) std::erase(pass->systems, this);
}

Graphic* EventSystem::Raycast(Vector2 screenPosition) {
    const auto canvases = Canvas::ActiveCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (Graphic* hit = HitIn((*it)->transform(), screenPosition, true)) return hit;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI(std::int64_t pointerId) const {
    const auto it = state_->pointers.find(pointerId);
    return it != state_->pointers.end() && it->second.overUI;
}

int EventSystem::pointersDown() const { return static_cast<int>(state_->pointers.size()); }

void EventSystem::Submit(const std::vector<PointerSample>& samples) {
    for (PointerSample s : samples) {
        // A handler may disable this event system while it is told of a sample.
        if (!isActiveAndEnabled()) return;
        auto& pointers = state_->pointers;
        auto found = pointers.find(s.pointerId);
        // A position that is not a number says nothing: a down or a move is dropped, an up
        // still lets go, where the pointer was last seen.
        if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y)) {
            if (s.phase != PointerPhase::Up || found == pointers.end()) continue;
            s.position = found->second.last;
        }
        if (s.phase == PointerPhase::Down) {
            if (found != pointers.end()) {
                // A second down without an up: the first press ends where it was last seen.
                Submit({{s.pointerId, PointerPhase::Up, found->second.last}});
            }
            Graphic* hit = Raycast(s.position);
            State::Pointer p;
            p.press = FindHandler(hit, true);
            p.drag = FindHandler(hit, false);
            p.pressPosition = p.last = s.position;
            p.overUI = hit != nullptr;
            state_->pointers[s.pointerId] = p;
            const PointerEventData e{s.pointerId, s.position, Vector2(0.0f), s.position, false};
            p.press.Tell([&](PointerHandler& h) { h.OnPointerDown(e); });
        } else if (found == pointers.end()) {
            continue;  // a pointer that went down before this event system followed it
        } else if (s.phase == PointerPhase::Move) {
            State::Pointer& p = found->second;
            const Vector2 delta = s.position - p.last;
            const bool beginDrag = !p.dragging && delta != Vector2(0.0f) &&
                                   glm::length(s.position - p.pressPosition) >= std::max(0.0f, dragThreshold);
            if (beginDrag) p.dragging = true;
            if (!p.dragging || delta == Vector2(0.0f)) continue;
            p.last = s.position;
            const Target drag = p.drag;
            const PointerEventData e{s.pointerId, s.position, delta, p.pressPosition, true};
            if (beginDrag) {
                drag.Tell([&](PointerHandler& h) { h.OnBeginDrag(e); });
            }
            drag.Tell([&](PointerHandler& h) { h.OnDrag(e); });
        } else {
            const State::Pointer p = found->second;
            pointers.erase(found);
            const PointerEventData e{s.pointerId, s.position, s.position - p.last, p.pressPosition,
                                     p.dragging};
            const Target over = FindHandler(Raycast(s.position), true);
            p.press.Tell([&](PointerHandler& h) { h.OnPointerUp(e); });
            if (p.press == over) p.press.Tell([&](PointerHandler& h) { h.OnPointerClick(e); });
            if (p.dragging) {
                p.drag.Tell([&](PointerHandler& h) { h.OnEndDrag(e); });
            }
        }
    }
}

void EventSystem::ReadDevices(const InputDevices& devices) {
    const float width = static_cast<float>(Screen::width);
    const float height = static_cast<float>(Screen::height);
    std::vector<PointerSample> samples;
    std::unordered_set<std::int64_t> listed;
    for (const TouchFinger& f : devices.Touches()) {
        // Fingers come as [0, 1] of the window from its top left; the UI counts pixels up.
        const Vector2 position{f.position.x * width, (1.0f - f.position.y) * height};
        const PointerPhase phase = f.phase == TouchPhase::Began   ? PointerPhase::Down
                                   : f.phase == TouchPhase::Ended ? PointerPhase::Up
                                                                  : PointerPhase::Move;
        samples.push_back({f.id, phase, position});
        listed.insert(f.id);
    }
    for (const auto& [id, p] : state_->pointers) {
        if (id != kMousePointerId && !listed.contains(id)) samples.push_back({id, PointerPhase::Up, p.last});
    }
    const bool mouseDown = devices.MouseButtonDown(MouseButton::Left);
    const Vector2 mouse = devices.MousePosition();
    const Vector2 position{mouse.x, height - mouse.y};
    if (mouseDown) {
        samples.push_back(
            {kMousePointerId, state_->mouseDown ? PointerPhase::Move : PointerPhase::Down, position});
    } else if (state_->mouseDown) {
        samples.push_back({kMousePointerId, PointerPhase::Up, position});
    }
    state_->mouseDown = mouseDown;
    Submit(samples);
}

KAVO_REGISTER_COMPONENT_NAMED(EventSystem, "EventSystem") {
    KAVO_FIELD_RANGE(dragThreshold, 0, kNoLimit);
    KAVO_FIELD(readDevices);
}

}  // namespace platform::ui
