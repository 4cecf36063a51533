#include "frontend/sdl/scene_renderer.h"

#include <gtest/gtest.h>

#include "small_scenes.h"

namespace {

using frontend_test::AddPanel;

struct Rgb {
  int r, g, b;
};

// Draws a world into a software-rendered picture of any size, as the offscreen game does.
class SceneRendererTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject& root = frontend_test::Root(world);
  frontend::FontSet fonts{frontend::FontSet::DefaultPaths()};
  frontend::PictureFactory pictures{fonts, frontend::Language::English};
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<frontend::SceneRenderer> scene;
  frontend::Viewport viewport;

  void Open(int w, int h) {
    Close();
    target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
    scene = std::make_unique<frontend::SceneRenderer>(renderer, fonts, pictures);
    viewport.Resize(w, h);
  }
  void Close() {
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    renderer = nullptr;
    target = nullptr;
  }
  ~SceneRendererTest() override { Close(); }
  void Draw() { scene->Render(world, viewport); }
  Rgb At(engine::Vec2 worldPoint) {
    const engine::Vec2 p = viewport.ToPixels(worldPoint);
    return AtPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  Rgb AtPixel(int x, int y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) + y * target->pitch);
    Uint8 r, g, b;
    SDL_GetRGB(row[x], target->format, &r, &g, &b);
    return {r, g, b};
  }
};

TEST_F(SceneRendererTest, StacksBySortingOrderThenHierarchyAndLetterboxes) {
  Open(1080, 960);  // wide: black bars beside the scene
  AddPanel(root, "blue", {0, 0}, {2, 2}, 3, {0, 0, 1, 1});
  AddPanel(root, "red", {0.5f, 0}, {2, 2}, 1, {1, 0, 0, 1});  // later but lower order: beneath
  AddPanel(root, "green", {0, 1.5f}, {1, 1}, 3, {0, 1, 0, 1});  // same order, later: on top
  Draw();
  const Rgb centre = At({0, 0});
  EXPECT_EQ(centre.b, 255);
  EXPECT_EQ(centre.r, 0);
  EXPECT_EQ(At({1.3f, 0}).r, 255);
  EXPECT_EQ(At({0, 1.3f}).g, 255);
  const Rgb bar = AtPixel(10, 480);
  EXPECT_EQ(bar.r + bar.g + bar.b, 0);
  // Beyond the scene's edge nothing is drawn into the bars.
  AddPanel(root, "wide", {0, -3}, {20, 1}, 9, {1, 1, 1, 1});
  Draw();
  EXPECT_EQ(AtPixel(10, viewport.ToPixels({0, -3}).y).r, 0);
  EXPECT_EQ(At({0, -3}).r, 255);
}

TEST_F(SceneRendererTest, CanvasGroupAlphaIsTheProductOfTheGroupsAbove) {
  Open(540, 960);
  AddPanel(root, "black", {0, 0}, {5, 9}, 0, {0, 0, 0, 1});
  engine::GameObject& outer = root.AddChild("outer");
  outer.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  engine::GameObject& inner = outer.AddChild("inner");
  inner.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  AddPanel(inner, "white", {0, 0}, {2, 2}, 1, {1, 1, 1, 1});
  Draw();
  EXPECT_NEAR(At({0, 0}).r, 64, 3);  // a quarter of white over black
  outer.GetComponent<engine::CanvasGroup>()->SetAlpha(0);
  Draw();
  EXPECT_EQ(At({0, 0}).r, 0);
}

TEST_F(SceneRendererTest, TextIsDrawnWithItsAlignmentAndLetterSpacingMovesIt) {
  Open(540, 960);
  AddPanel(root, "black", {0, 0}, {5.625f, 10}, 0, {0, 0, 0, 1});
  engine::GameObject& label = root.AddChild("label");
  label.transform.size = {5, 1};
  auto& text = label.AddComponent<engine::Text>();
  text.text = "II";
  text.fontSize = 60;
  text.alignment = engine::TextAnchor::MiddleLeft;
  text.sortingOrder = 1;
  auto inkColumns = [&] {
    std::vector<int> cols;
    const int y = static_cast<int>(viewport.ToPixels({0, 0}).y);
    for (int x = 0; x < 540; ++x)
      if (AtPixel(x, y).r > 128) cols.push_back(x);
    return cols;
  };
  Draw();
  auto left = inkColumns();
  ASSERT_FALSE(left.empty());
  EXPECT_LT(left.front(), viewport.ToPixels({-2.5f, 0}).x + 20);  // starts at the box's left edge
  text.alignment = engine::TextAnchor::MiddleRight;
  Draw();
  auto right = inkColumns();
  ASSERT_FALSE(right.empty());
  EXPECT_GT(right.back(), viewport.ToPixels({2.5f, 0}).x - 20);
  const int gap = right.back() - right.front();
  // An effect that moves the second character one font size to the right.
  text.meshEffects.push_back([](const engine::Text& t, std::vector<engine::CharQuad>& quads) {
    if (quads.size() > 1)
      for (auto& c : quads[1].corners) c.x += static_cast<float>(t.fontSize);
  });
  text.alignment = engine::TextAnchor::MiddleCenter;
  Draw();
  auto spaced = inkColumns();
  ASSERT_FALSE(spaced.empty());
  EXPECT_NEAR(spaced.back() - spaced.front(), gap + 60 * 0.01f * 96, 3);
}

TEST_F(SceneRendererTest, ATurningCardNarrowsToItsEdgeAndShowsTheFaceOnTheWayBack) {
  Open(540, 960);
  engine::GameObject& card = root.AddChild("card");
  auto& sprite = card.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = {"CardBack", {0.9f, 1.26f}};
  auto& anim = card.AddComponent<engine::Animator>();
  anim.AddState("Idle", {});
  anim.AddState("Flip", {0.2f, "Idle", [&] { sprite.sprite = {"AH", {0.9f, 1.26f}}; }});
  world.Step(0);
  auto widthAtCentre = [&] {
    int n = 0;
    const int y = static_cast<int>(viewport.ToPixels({0, 0.3f}).y);
    for (int x = 0; x < 540; ++x) {
      const Rgb p = AtPixel(x, y);
      if (p.r > 100) ++n;  // the felt behind is dark green
    }
    return n;
  };
  Draw();
  const int full = widthAtCentre();
  EXPECT_NEAR(full, 86, 3);
  anim.SetTrigger("Flip");
  world.Step(0.1);  // half of the closing half
  Draw();
  EXPECT_LT(widthAtCentre(), full * 0.8);
  world.Step(0.1);  // the face is on, edge-on
  world.Step(0.1);
  Draw();
  const int opening = widthAtCentre();
  EXPECT_LT(opening, full);
  EXPECT_GT(opening, 0);
  for (int i = 0; i < 10; ++i) world.Step(0.05), Draw();
  EXPECT_NEAR(widthAtCentre(), full, 3);
}

// A card turned over while no frame was drawn (an offscreen script draws only its shots)
// opens as gradually as when every frame is drawn.
TEST_F(SceneRendererTest, ACardTurnedOverBetweenDrawnFramesStillOpensGradually) {
  Open(540, 960);
  engine::GameObject& card = root.AddChild("card");
  auto& sprite = card.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = {"CardBack", {0.9f, 1.26f}};
  auto& anim = card.AddComponent<engine::Animator>();
  anim.AddState("Idle", {});
  anim.AddState("Flip", {0.2f, "Idle", [&] { sprite.sprite = {"AH", {0.9f, 1.26f}}; }});
  world.Step(0);
  auto widthAtCentre = [&] {
    Draw();
    int n = 0;
    const int y = static_cast<int>(viewport.ToPixels({0, 0.3f}).y);
    for (int x = 0; x < 540; ++x) n += AtPixel(x, y).r > 100;
    return n;
  };
  const int full = widthAtCentre();
  anim.SetTrigger("Flip");
  for (int i = 0; i < 5; ++i) world.Step(0.05), scene->Follow(world);  // the flip, not drawn
  const int opening = widthAtCentre();  // 0.05 s into the 0.2 s of opening
  EXPECT_LT(opening, full * 0.9);
  EXPECT_GT(opening, 0);
}

// A target that keeps its picture is not drawn again for a frame that would draw the same;
// any change (a colour, a text, a picture) is drawn.
TEST_F(SceneRendererTest, AFrameLikeTheLastIsLeftAsItIsAndAnyChangeIsDrawn) {
  Open(540, 960);
  scene->SetTargetKeepsPicture(true);
  engine::GameObject& panel = AddPanel(root, "panel", {0, 0}, {2, 2}, 0, {1, 0, 0, 1});
  engine::GameObject& label = root.AddChild("label");
  label.transform.localPosition = {0, 2, 0};
  label.transform.size = {4, 1};
  auto& text = label.AddComponent<engine::Text>();
  text.text = "11";
  text.fontSize = 60;
  auto ink = [&] {
    int n = 0;
    const engine::Vec2 a = viewport.ToPixels({-2, 2.5f}), b = viewport.ToPixels({2, 1.5f});
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) n += AtPixel(x, y).g > 128;
    return n;
  };
  world.Step(0);
  Draw();
  EXPECT_TRUE(scene->stats().redrawn);
  const int ones = ink();
  EXPECT_GT(ones, 0);
  Draw();
  EXPECT_FALSE(scene->stats().redrawn);
  EXPECT_EQ(At({0, 0}).r, 255);
  panel.GetComponent<engine::Image>()->color = {0, 0, 1, 1};
  Draw();
  EXPECT_TRUE(scene->stats().redrawn);
  EXPECT_EQ(At({0, 0}).b, 255);
  EXPECT_EQ(At({0, 0}).r, 0);
  text.text = "88";  // as wide, more ink: the same place and size, another picture
  Draw();
  EXPECT_TRUE(scene->stats().redrawn);
  EXPECT_GT(ink(), ones);
  panel.GetComponent<engine::Image>()->sprite = engine::Sprite{"AS", {2, 2}};
  Draw();
  EXPECT_TRUE(scene->stats().redrawn);
  EXPECT_NE(At({0, 0}).b, 255);
}

// At some sizes the felt's rectangle, cut to whole pixels, misses the scene's last column:
// that column must show the backdrop, not what the last frames left there.
TEST_F(SceneRendererTest, AFeltAPixelShortOfTheSceneLeavesNoTrailAtTheEdge) {
  Open(306, 544);  // 9:16, no bars (their clearing would hide it)
  // Within the hundredth of a unit that counts as covering the scene.
  AddPanel(root, "felt", {0, 0}, {frontend::kWorldWidth - 0.015f, frontend::kWorldHeight}, 0, engine::Color::White(),
           "TableFelt");
  engine::GameObject& red = AddPanel(root, "red", {frontend::kWorldWidth / 2, 0}, {1, 1}, 1, {1, 0, 0, 1});
  world.Step(0);
  Draw();
  const int right = viewport.scene().x + viewport.scene().w - 1;
  const int y = static_cast<int>(viewport.ToPixels({0, 0}).y);
  ASSERT_GT(AtPixel(right, y).r, 200);
  red.transform.localPosition = {0, -3, 0};
  Draw();
  EXPECT_LT(AtPixel(right, y).r, 100) << "the red square's pixels stay behind";
}

// The renderer's own blended fill must give SDL's software renderer's pixels exactly: the
// embedded screen's frames are compared with the desktop's pixel for pixel.
TEST(SceneRendererFillTest, ABlendedFillGivesTheSoftwareRenderersPixels) {
  const int w = 64, h = 16;
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl);
  ASSERT_TRUE(ours && sdl && renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  // Every alpha, over colours at both ends; the clip's width leaves a few pixels over a
  // multiple of four.
  std::vector<SDL_Colour> colours;
  for (int a = 0; a < 256; ++a)
    for (SDL_Colour c : {SDL_Colour{0, 0, 0, 0}, SDL_Colour{255, 255, 255, 0}, SDL_Colour{20, 200, 90, 0}})
      colours.push_back({c.r, c.g, c.b, static_cast<Uint8>(a)});
  const SDL_Rect clip{3, 2, 50, 11};
  for (const SDL_Colour& c : colours) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    std::uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i) {  // every kind of pixel beneath: any colour, any alpha
      seed = seed * 1664525u + 1013904223u;
      static_cast<Uint32*>(ours->pixels)[i] = static_cast<Uint32*>(sdl->pixels)[i] = seed;
    }
    const SDL_Rect rect{-5, 4, 60, 30};
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &rect);
    SDL_RenderFlush(renderer);
    frontend::SceneRenderer::BlendFill(ours, rect, clip, c.r, c.g, c.b, c.a);
    int differ = 0;
    for (int i = 0; i < w * h; ++i) differ += static_cast<Uint32*>(ours->pixels)[i] != static_cast<Uint32*>(sdl->pixels)[i];
    EXPECT_EQ(differ, 0);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(sdl);
  SDL_FreeSurface(ours);
}

// The same for a faded or tinted picture drawn 1:1, which the renderer blends itself.
TEST(SceneRendererFillTest, AFadedOrTintedPictureGivesTheSoftwareRenderersPixels) {
  const int w = 64, h = 16;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 40, 12, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(picture && ours && sdl);
  std::uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < picture->w * picture->h; ++i) {  // any colour; solid, clear and in between
    Uint32 v = next();
    if (i % 5 == 0) v |= 0xFF000000u;
    if (i % 7 == 0) v &= 0x00FFFFFFu;
    static_cast<Uint32*>(picture->pixels)[i] = v;
  }
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
  // Every fade, untinted and under two tints; a tint alone. Part of the picture hangs over
  // the clip, which leaves a few pixels over a multiple of four.
  std::vector<SDL_Colour> mods{{184, 184, 184, 255}, {10, 200, 30, 255}};
  for (int a = 0; a < 255; ++a)
    for (SDL_Colour c : {SDL_Colour{255, 255, 255, 0}, SDL_Colour{140, 140, 140, 0}, SDL_Colour{0, 90, 255, 0}})
      mods.push_back({c.r, c.g, c.b, static_cast<Uint8>(a)});
  const SDL_Rect clip{3, 2, 50, 11}, at{-5, 4, 40, 12};
  for (const SDL_Colour& m : mods) {
    SCOPED_TRACE(testing::Message() << int(m.r) << "," << int(m.g) << "," << int(m.b) << "," << int(m.a));
    auto* mine = static_cast<Uint32*>(ours->pixels);
    auto* theirs = static_cast<Uint32*>(sdl->pixels);
    for (int i = 0; i < w * h; ++i) mine[i] = theirs[i] = next();
    SDL_SetSurfaceColorMod(picture, m.r, m.g, m.b);
    SDL_SetSurfaceAlphaMod(picture, m.a);
    SDL_SetClipRect(sdl, &clip);
    SDL_Rect to = at;
    SDL_BlitSurface(picture, nullptr, sdl, &to);
    frontend::SceneRenderer::BlendPicture(ours, at, clip, picture, 0, 0, m.r, m.g, m.b, m.a);
    int differ = 0;
    for (int i = 0; i < w * h; ++i) differ += mine[i] != theirs[i];
    EXPECT_EQ(differ, 0);
  }
  SDL_FreeSurface(sdl);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(picture);
}

TEST_F(SceneRendererTest, DrawsIntoAOnePixelOutputWithoutFailing) {
  Open(1, 1);
  AddPanel(root, "card", {0, 0}, {0.9f, 1.26f}, 0, engine::Color::White(), "AS");
  engine::GameObject& t = root.AddChild("title");
  t.AddComponent<engine::Text>().text = "TEXAS HOLD'EM";
  auto isBlack = [](Rgb p) { return p.r + p.g + p.b == 0; };
  Draw();
  EXPECT_EQ(scene->stats().visuals, 2u);
  EXPECT_FALSE(isBlack(AtPixel(0, 0))) << "the one pixel shows the scene";
  // A sliver of scene between tall bars: the bars stay black, the scene is filled.
  Open(3, 2000);
  Draw();
  EXPECT_EQ(scene->stats().visuals, 2u);
  EXPECT_TRUE(isBlack(AtPixel(1, 10)));
  EXPECT_TRUE(isBlack(AtPixel(1, 1990)));
  EXPECT_FALSE(isBlack(AtPixel(1, 1000)));
}

}  // namespace
