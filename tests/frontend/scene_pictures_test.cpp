// The pictures of the game's own scene: every sprite it names is drawn on purpose, and the
// two that once came out wrong read as what they are.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "economy/skin_manager.h"
#include "frontend/sdl/pictures.h"
#include "localization/localization.h"
#include "support/world_fixture.h"
#include "table/card_dealer.h"
#include "table/card_motion.h"
#include "ui/popup_manager.h"
#include "ui/sound_manager.h"

namespace {

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;

constexpr float kPixelsPerUnit = 96;  // the default 540x960 window

struct Ink {
  int opaque = 0, total = 0;
  int left = 1 << 30, right = -1;  // the opaque columns' extent
  std::vector<int> heights;        // opaque pixels per column
  double Share() const { return total ? static_cast<double>(opaque) / total : 0; }
  // Mean column height over the outer `part` of the inked width, from one end.
  double EndHeight(bool leftEnd, double part) const {
    const int width = right - left + 1, n = std::max(1, static_cast<int>(width * part));
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += heights[static_cast<std::size_t>(leftEnd ? left + k : right - k)];
    return sum / n;
  }
};

Ink InkOf(SDL_Surface* s) {
  Ink ink;
  ink.heights.assign(static_cast<std::size_t>(s->w), 0);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      ++ink.total;
      if (a < 128) continue;
      ++ink.opaque;
      ++ink.heights[static_cast<std::size_t>(x)];
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

class ScenePicturesTest : public ::testing::Test {
 protected:
  frontend::FontSet fonts{frontend::FontSet::DefaultPaths()};
  frontend::PictureFactory pictures{fonts, frontend::Language::English};

  frontend::SurfacePtr PaintAsShown(const engine::Image& image) {
    const engine::Vec2 size = image.gameObject().transform.size;
    return pictures.Paint(image.sprite.name, static_cast<int>(size.x * kPixelsPerUnit),
                          static_cast<int>(size.y * kPixelsPerUnit));
  }
};

TEST_F(ScenePicturesTest, TheHandNameSitsOnADarkPlateThatFillsItsRectangle) {
  GameWorld w;
  for (const char* plate : {"bankHandTypePlate", "playerHandTypePlate"}) {
    SCOPED_TRACE(plate);
    auto* image = w.Get<engine::Image>(plate);
    ASSERT_TRUE(image);
    auto pic = PaintAsShown(*image);
    ASSERT_TRUE(pic);
    const Ink ink = InkOf(pic.get());
    // A plate, not a figure inside the text: solid under the whole hand name.
    EXPECT_GT(ink.Share(), 0.8);
    EXPECT_LE(ink.left, pic->w / 20);
    EXPECT_GE(ink.right, pic->w - 1 - pic->w / 20);
    const float shade = 0.3f * image->color.r + 0.59f * image->color.g + 0.11f * image->color.b;
    EXPECT_LT(shade, 0.3f) << "the plate is shown dark so the gold name reads on it";
  }
}

TEST_F(ScenePicturesTest, TheFirstOpenHintPointsAtPlayAndIsNoButton) {
  GameWorld::Options first;
  first.firstOpen = true;
  GameWorld w(first);
  engine::GameObject* hint = w.world.Find("clickDealButtonGuideGo");
  ASSERT_TRUE(hint);
  ASSERT_TRUE(hint->activeInHierarchy()) << "a new player sees the hint";
  auto* picture = w.Get<engine::Image>("guideHand");
  auto* play = w.world.Find("playButton");
  ASSERT_TRUE(picture && play);
  EXPECT_FALSE(picture->gameObject().GetComponent<engine::Button>());
  auto pic = PaintAsShown(*picture);
  ASSERT_TRUE(pic);
  const Ink ink = InkOf(pic.get());
  // A button picture fills its square (a disc covers about 78 %); a pointer leaves most of it clear.
  EXPECT_LT(ink.Share(), 0.5);
  ASSERT_GT(ink.opaque, 0);
  // The tip is the narrow end, and it faces Play.
  const bool playIsLeft = play->position().x < picture->gameObject().position().x;
  const double towardPlay = ink.EndHeight(playIsLeft, 0.15), away = ink.EndHeight(!playIsLeft, 0.15);
  EXPECT_LT(towardPlay, away * 0.7) << "the pointer's tip faces away from Play";
}

// The sprite names a built world holds: on its images and sprite renderers, and in the
// lists components keep to swap pictures in later (cards, skins, photos, sound icons, the
// localized button pictures of both languages).
void CollectSprites(engine::GameObject& o, std::set<std::string>& out) {
  auto add = [&out](const engine::Sprite& s) {
    if (s) out.insert(s.name);
  };
  auto addAll = [&add](const std::vector<engine::Sprite>& list) {
    for (const auto& s : list) add(s);
  };
  if (auto* i = o.GetComponent<engine::Image>()) add(i->sprite);
  if (auto* r = o.GetComponent<engine::SpriteRenderer>()) add(r->sprite);
  if (auto* m = o.GetComponent<CardMotion>()) add(m->cardSprite);
  if (auto* d = o.GetComponent<CardDealer>()) addAll(d->cardSprites);
  if (auto* s = o.GetComponent<SkinManager>()) {
    addAll(s->chipSkinSprites);
    add(s->tempDefaultSprite);
  }
  if (auto* t = o.GetComponent<TableManager>()) addAll(t->photos);
  if (auto* s = o.GetComponent<SoundManager>()) {
    add(s->soundOnIcon);
    add(s->soundOffIcon);
  }
  if (auto* r = o.GetComponent<SpriteResource>()) {
    addAll(r->EN_SPRITES);
    addAll(r->JP_SPRITES);
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) CollectSprites(*o.GetChild(i), out);
}

TEST_F(ScenePicturesTest, EverySpriteTheSceneAndItsTablesNameIsInTheCatalog) {
  // A new player's first hand with the double reward on: the guide, the banners, cards
  // dealt and turned, chips flying, action labels, the result panel.
  GameWorld::Options o;
  o.firstOpen = true;
  o.doubleReward = true;
  GameWorld w(o);
  std::set<std::string> names;
  auto collect = [&] {
    for (engine::GameObject* root : w.world.Roots()) CollectSprites(*root, names);
  };
  collect();
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.RunUntil([&] {
    collect();
    if (w.CanTap("callOrCheckButton")) w.Tap("callOrCheckButton");
    return w.ResultCount() > 0;
  }, 120));
  const double end = w.Now() + 5;  // the result panel and the next deal
  w.RunUntil([&] {
    collect();
    return w.Now() >= end;
  });
  // Every popup, built as it is when opened.
  for (const engine::Template& popup : PopupManager::Instance->popupTemplates)
    if (popup) CollectSprites(*w.world.Instantiate(popup), names);
  ASSERT_GT(names.size(), 52u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(frontend::FindSprite(name)) << "no catalog entry for sprite \"" << name << "\"";
  }
}

}  // namespace
