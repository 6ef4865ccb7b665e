// The actor's hit test against the pointer and its mouse-state machine.
#include <gtest/gtest.h>

#include <vector>

#include "InputFixture.h"
#include "trelvox/engine/Actor.h"

namespace {

using trelvox::engine::Actor;
using trelvox::engine::ActorPtr;
using trelvox::engine::ActorSpec;
using trelvox::engine::PhysicsMode;
using trelvox::engine::input::Input;
using trelvox::testing::InputFixture;

// A box of w by h with its left and top edges at (x, y), turning about its centre.
ActorPtr box(double x, double y, double w, double h) {
    ActorSpec spec;
    spec.physicsMode = PhysicsMode::MINIMAL_PHYSICS;
    ActorPtr a = Actor::make(nullptr, spec);
    a->cacheWidth = w;
    a->cacheHeight = h;
    a->currOrigin = {w / 2, h / 2};
    a->colX = x;
    a->colY = y;
    a->realX = x + w / 2;
    a->realY = y + h / 2;
    return a;
}

bool over(Actor& a, double x, double y) {
    Input::mouseX = x;
    Input::mouseY = y;
    return a.isMouseOver();
}

TEST(ActorMouse, TheBoxGrowsAboutTheOriginAndTurnsWithTheActor) {
    InputFixture f;
    ActorPtr plain = box(100, 0, 32, 32);
    EXPECT_TRUE(over(*plain, 100, 5));
    EXPECT_FALSE(over(*plain, 132, 5));  // the right edge is outside
    for (double scale : {2.0, -2.0}) {
        ActorPtr big = box(100, 0, 32, 32);
        big->realScaleX = big->realScaleY = scale;
        EXPECT_TRUE(over(*big, 84, 5)) << scale;
        EXPECT_TRUE(over(*big, 147.9, 5)) << scale;
        EXPECT_FALSE(over(*big, 148, 5)) << scale;
    }
    ActorPtr turned = box(100, 100, 64, 16);  // centre (132, 108)
    turned->setRotation(90);
    EXPECT_TRUE(over(*turned, 132, 88));
    EXPECT_TRUE(over(*turned, 132, 128));
    EXPECT_FALSE(over(*turned, 112, 108));
    EXPECT_FALSE(over(*turned, 152, 108));
    // The camera moves the scene under a still pointer.
    trelvox::engine::Engine::cameraX = 50;
    EXPECT_TRUE(over(*plain, 60, 5));
    trelvox::engine::Engine::cameraX = 0;
}

TEST(ActorMouse, PressedDraggedOffAndReleasedOutsideEndsWithTheLeave) {
    InputFixture f;
    ActorPtr card = box(100, 100, 32, 32);
    std::vector<int> states;
    card->mouseOverListeners.add([&](int s, auto&) { states.push_back(s); });
    auto step = [&](double x) {
        Input::mouseX = x;
        Input::mouseY = 110;
        card->innerUpdate(10, false);
        Input::update();
    };
    step(50);  // not over it: nothing
    step(110);
    Input::onMouseDown();
    step(110);
    step(115);
    step(200);  // dragged off
    Input::onMouseUp();
    step(200);  // released outside
    step(200);
    EXPECT_EQ(states, (std::vector<int>{1, 3, 4, -1}));
    EXPECT_EQ(card->mouseState, 0);
    EXPECT_FALSE(card->isMousePressed());

    // A click between two steps on a pointer that just arrived: all of it in one step.
    states.clear();
    Input::onMouseDown();
    Input::onMouseUp();
    Input::mouseX = Input::mouseY = 110;
    EXPECT_TRUE(card->isMouseReleased());
    EXPECT_FALSE(card->isMouseHover() && Input::mouseDown);
    step(110);
    EXPECT_EQ(states, (std::vector<int>{1, 3, 5}));
}

}  // namespace
