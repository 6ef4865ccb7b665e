// The help sketch that grows under the pointer, and the tools block that
// centres an actor on its former corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Scripts.h"
#include "game/scripts/presentation/SketchHover.h"
#include "platform/display/InputEvents.h"
#include "support/ScriptEngine.h"

namespace {

using game::scripts::SketchHover;
using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;
using trelvox::testing::ScriptEngine;

constexpr const char* kBehaviors = R"({"behaviors": [
  {"id": 312, "name": "Sketch", "class": "scripts.Design_312_312_SketchCode", "type": "actor",
   "attributes": [{"id": 1, "name": "Actor", "type": "actor"}]},
  {"id": 276, "name": "Tools", "class": "scripts.Design_276_276_Tools", "type": "scene"}]})";

// A 40 by 20 sketch shown at 0.65, and a plain block of the same size.
constexpr const char* kTypes = R"({"actorTypes": [
  {"id": 50, "name": "Sketch", "physics": "simple", "behaviors": [{"behavior": "Sketch"}],
   "sprite": {"id": 51, "animations": [{"id": 0, "name": "idle", "image": "../art/wide-{scale}.png"}]}},
  {"id": 52, "name": "Block", "physics": "simple", "sprite": 51}]})";

class SketchHoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerScripts(ClassRegistry::scripts());
        s.src.write("behaviors/sketch.json", kBehaviors);
        s.src.write("resources/sketch.json", kTypes);
        s.src.writePng("art/wide-1x.png", platform::display::BitmapData(40, 20, true, 0xFF00FF00));
    }
    // The sketch behind a block on one layer, and the tools on the scene.
    void start() {
        s.sceneWithActors(R"([{"id": 1, "type": "Sketch", "x": 4, "y": 10, "scale": [0.65, 0.65]},
                              {"id": 2, "type": "Block", "x": 4, "y": 10}])",
                          R"([{"behavior": "Tools"}])");
        s.start();
        ASSERT_EQ(s.failures(), std::vector<std::string>{});
        sketch = s.engine->getActor(1);
        ASSERT_TRUE(sketch);
    }
    void pointer(double x, double y) {
        s.harness.stage->setPointer(x, y);
        platform::display::MouseEvent e("mouseMove");
        e.stageX = e.localX = x;
        e.stageY = e.localY = y;
        s.harness.stage->dispatchEvent(e);
    }
    // The sketch's scale over the frames, lowest and highest.
    struct Path {
        double low = 10, high = -10, last = 0;
    };
    Path frames(int n) {
        Path p;
        for (int i = 0; i < n; ++i) {
            s.frame();
            p.low = std::min(p.low, sketch->realScaleX);
            p.high = std::max(p.high, sketch->realScaleX);
            p.last = sketch->realScaleX;
        }
        return p;
    }

    ScriptEngine s;
    ActorPtr sketch;
};

TEST_F(SketchHoverTest, UnderThePointerTheSketchComesToTheFrontAndGrowsBackAndForth) {
    start();
    ActorPtr block = s.engine->getActor(2);
    ASSERT_LT(sketch->getZIndex(), block->getZIndex());
    EXPECT_FLOAT_EQ(sketch->realScaleX, 0.65);

    pointer(24, 20);  // the centre of both
    // The back curve goes a tenth of the change away first, and a tenth past it.
    Path in = frames(40);
    EXPECT_GT(sketch->getZIndex(), block->getZIndex());
    EXPECT_NEAR(in.low, 0.65 - 0.035, 0.002);
    EXPECT_NEAR(in.high, 1.0 + 0.035, 0.002);
    EXPECT_EQ(in.last, 1.0);
    EXPECT_EQ(sketch->realScaleY, 1.0);

    pointer(200, 200);
    Path out = frames(40);
    EXPECT_NEAR(out.low, 0.65 - 0.035, 0.002);
    EXPECT_NEAR(out.high, 1.0 + 0.035, 0.002);
    EXPECT_DOUBLE_EQ(out.last, 0.65);
    EXPECT_GT(sketch->getZIndex(), block->getZIndex()) << "stays on top after the pointer left";
}

TEST_F(SketchHoverTest, ADisabledSketchNeitherGrowsNorComesToTheFront) {
    start();
    sketch->disableBehavior("Sketch");
    pointer(24, 20);
    Path p = frames(40);
    EXPECT_EQ(p.low, p.high);
    EXPECT_FLOAT_EQ(p.high, 0.65);
    EXPECT_LT(sketch->getZIndex(), s.engine->getActor(2)->getZIndex());
}

TEST_F(SketchHoverTest, CentringPutsTheCentreOnTheRoundedCorner) {
    start();
    ActorPtr block = s.engine->getActor(2);
    block->setX(100.4);
    block->setY(50.6);
    EXPECT_TRUE(Script::sayToScene("Tools", "_customBlock_GlobalCenterActor", {Value(block)}).isNull());
    EXPECT_EQ(block->getX(false), 80);
    EXPECT_EQ(block->getY(false), 41);
    EXPECT_EQ(block->getXCenter(), 100);
    EXPECT_EQ(block->getYCenter(), 51);
    EXPECT_TRUE(s.traces.contains("Centering"));
    // A message without an actor moves nothing.
    Script::sayToScene("Tools", "_customBlock_GlobalCenterActor", {Value(3)});
    EXPECT_EQ(block->getX(false), 80);
}

}  // namespace
