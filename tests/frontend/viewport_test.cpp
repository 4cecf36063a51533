#include "frontend/sdl/viewport.h"

#include <gtest/gtest.h>

namespace {

using frontend::Viewport;

struct FitCase {
  int w, h;
  int sceneX, sceneY, sceneW, sceneH;
};

TEST(ViewportTest, FitsThePortraitSceneAndLetterboxesTheRest) {
  const FitCase cases[] = {
      {540, 960, 0, 0, 540, 960},      // exactly 9:16
      {1080, 960, 270, 0, 540, 960},   // wide: bars left and right
      {540, 1200, 0, 120, 540, 960},   // tall: bars above and below
      {1, 1, 0, 0, 1, 1},              // a collapsed window still maps
      {0, -5, 0, 0, 1, 1},             // nonsense sizes count as one pixel
  };
  for (const auto& c : cases) {
    Viewport v(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(v.scene().x, c.sceneX);
    EXPECT_EQ(v.scene().y, c.sceneY);
    EXPECT_EQ(v.scene().w, c.sceneW);
    EXPECT_EQ(v.scene().h, c.sceneH);
    EXPECT_GT(v.pixelsPerUnit(), 0);
  }
}

TEST(ViewportTest, PointerPixelsMapToWorldUnitsThroughTheBars) {
  Viewport v(1080, 960);  // bars of 270 pixels on each side
  EXPECT_FLOAT_EQ(v.pixelsPerUnit(), 96);
  const engine::Vec2 centre = v.ToWorld({540, 480});
  EXPECT_NEAR(centre.x, 0, 1e-4);
  EXPECT_NEAR(centre.y, 0, 1e-4);
  const engine::Vec2 topLeft = v.ToWorld({270, 0});  // the scene's corner, y up
  EXPECT_NEAR(topLeft.x, -frontend::kWorldWidth / 2, 1e-4);
  EXPECT_NEAR(topLeft.y, frontend::kWorldHeight / 2, 1e-4);
  EXPECT_FALSE(v.InScene({100, 480}));
  EXPECT_TRUE(v.InScene({300, 480}));
  for (engine::Vec2 w : {engine::Vec2{1.2f, -3.4f}, engine::Vec2{-2.8f, 4.9f}}) {
    const engine::Vec2 back = v.ToWorld(v.ToPixels(w));
    EXPECT_NEAR(back.x, w.x, 1e-4);
    EXPECT_NEAR(back.y, w.y, 1e-4);
  }
}

}  // namespace
