#pragma once
// A scene with one canvas on a screen of a chosen size, and helpers to add UI elements.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui::testing {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = Screen::width;
        savedHeight_ = Screen::height;
        SetScreen(1280, 720);
        Time::Reset();
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
    }

    static void SetScreen(int width, int height) {
        Screen::width = width;
        Screen::height = height;
    }

    Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        SceneObject* o = scene.CreateObject(name);
        o->AddComponent<RectTransform>();
        Canvas* c = o->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }

    // An element at a point of its parent: centre (in reference units from the parent's
    // lower left when the anchor is (0, 0)) and size.
    RectTransform* MakeBox(const std::string& name, Transform& parent, Vector2 center, Vector2 size) {
        SceneObject* o = scene.CreateObject(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return rt;
    }
    Image* MakeImage(const std::string& name, Transform& parent, Vector2 center, Vector2 size) {
        return MakeBox(name, parent, center, size)->gameObject().AddComponent<Image>();
    }

    Scene scene;
    Canvas* canvas = nullptr;

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};

}  // namespace platform::ui::testing
