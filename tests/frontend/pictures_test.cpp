#include "frontend/sdl/pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "engine/log.h"
#include "frontend/sdl/sprite_catalog.h"
#include "rules/card_code.h"

namespace {

using frontend::ClassifySprite;
using frontend::Language;
using frontend::PictureFactory;
using frontend::PictureKind;

struct Pixel {
  int r, g, b, a;
};
Pixel At(SDL_Surface* s, int x, int y) {
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}
std::size_t Fingerprint(SDL_Surface* s) {
  std::size_t h = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const Pixel p = At(s, x, y);
      h = h * 1099511628211u ^ static_cast<std::size_t>(p.r << 24 | p.g << 16 | p.b << 8 | p.a);
    }
  return h;
}
// Share of opaque pixels that are clearly red, and clearly dark, in a region.
void Inks(SDL_Surface* s, int x0, int y0, int x1, int y1, double& red, double& dark) {
  int n = 0, reds = 0, darks = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Pixel p = At(s, x, y);
      if (p.a < 200) continue;
      ++n;
      if (p.r > 150 && p.g < 90 && p.b < 90) ++reds;
      if (p.r < 70 && p.g < 70 && p.b < 70) ++darks;
    }
  red = n ? static_cast<double>(reds) / n : 0;
  dark = n ? static_cast<double>(darks) / n : 0;
}

class PicturesTest : public ::testing::Test {
 protected:
  frontend::FontSet fonts{frontend::FontSet::DefaultPaths()};
  PictureFactory english{fonts, Language::English};
  PictureFactory japanese{fonts, Language::Japanese};
};

TEST_F(PicturesTest, EveryCardCodeGivesItsOwnFaceWithRedOrBlackCornerInk) {
  using CorvalenGame::TexasHoldEm::kRankTexts;
  using CorvalenGame::TexasHoldEm::kSuitLetters;
  std::set<std::size_t> seen;
  for (int s = 0; s < 4; ++s)
    for (int r = 0; r < 13; ++r) {
      const std::string code = std::string(kRankTexts[static_cast<std::size_t>(r)]) + kSuitLetters[static_cast<std::size_t>(s)];
      SCOPED_TRACE(code);
      const auto look = ClassifySprite(code);
      ASSERT_EQ(look.kind, PictureKind::CardFace);
      EXPECT_EQ(look.rank, r);
      EXPECT_EQ(look.suit, s);
      // Phone size: a card is 0.9 x 1.26 units, 86 x 121 pixels in the default window.
      auto pic = english.Paint(code, 86, 121);
      ASSERT_TRUE(pic);
      EXPECT_TRUE(seen.insert(Fingerprint(pic.get())).second) << "two cards look the same";
      double red, dark;
      Inks(pic.get(), 4, 4, 30, 44, red, dark);  // the top-left index: rank and suit
      const bool isRed = s == 1 || s == 2;
      EXPECT_GT(isRed ? red : dark, 0.08) << "the corner index is missing";
      EXPECT_LT(isRed ? dark : red, 0.02) << "the corner index has the wrong colour";
      Inks(pic.get(), 56, 77, 82, 117, red, dark);  // and upside down in the opposite corner
      EXPECT_GT(isRed ? red : dark, 0.08);
    }
}

TEST_F(PicturesTest, TheCatalogSaysHowEachNameIsDrawnAndGuessesNothing) {
  struct Case {
    const char* name;
    PictureKind kind;
    int index;
  };
  const Case cases[] = {
      {"bt_call_en", PictureKind::Button, 0},   {"bt_raise_disable_ja", PictureKind::Button, 0},
      {"BtPlay", PictureKind::Button, 0},       {"CardBack", PictureKind::CardBack, 0},
      {"Avatar5", PictureKind::Avatar, 5},      {"ChipSkin3", PictureKind::Chip, 3},
      {"GemIcon", PictureKind::GemIcon, 0},     {"TicketIcon", PictureKind::TicketIcon, 0},
      {"SoundOff", PictureKind::SoundOff, 0},   {"SoundOn", PictureKind::SoundOn, 0},
      {"ChipIconWallet", PictureKind::ChipIcon, 0}, {"HandTypePanel", PictureKind::Plate, 0},
      {"GuideArrow", PictureKind::HintArrow, 0}, {"DimLayer", PictureKind::Solid, 0},
      // Names that only look like pictures: words in a name are not read.
      {"chip_gold", PictureKind::Placeholder, 0}, {"IconGem", PictureKind::Placeholder, 0},
      {"sound_on", PictureKind::Placeholder, 0}, {"HandPointer", PictureKind::Placeholder, 0},
      {"1S", PictureKind::Placeholder, 0},      {"AX", PictureKind::Placeholder, 0},
      {"", PictureKind::Placeholder, 0},        {"qwerty", PictureKind::Placeholder, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto look = ClassifySprite(c.name);
    EXPECT_EQ(look.kind, c.kind);
    EXPECT_EQ(look.index, c.index);
    EXPECT_EQ(frontend::FindSprite(c.name) != nullptr, c.kind != PictureKind::Placeholder);
  }
  EXPECT_TRUE(ClassifySprite("bt_raise_disable_ja").disabled);
  EXPECT_FALSE(ClassifySprite("bt_raise_ja").disabled);
  // Every catalogued button has a caption in both languages.
  for (const std::string& name : frontend::CataloguedSprites()) {
    const auto look = ClassifySprite(name);
    if (look.kind == PictureKind::Button) {
      EXPECT_TRUE(frontend::FindButtonFace(look.base)) << name;
    }
  }
}

TEST_F(PicturesTest, ButtonPicturesCarryTheirLabelInTheNamedLanguage) {
  struct Case {
    const char* name;  // with "_en" and "_ja" in the catalog
    const char* english;
    const char* japanese;
  };
  const Case tagged[] = {
      {"bt_allin", "ALL-IN", "オールイン"}, {"bt_call", "CALL", "コール"},   {"bt_check", "CHECK", "チェック"},
      {"bt_fold", "FOLD", "フォールド"},    {"bt_raise", "RAISE", "レイズ"}, {"bt_play", "PLAY", "プレイ"},
      {"bt_raise_disable", "RAISE", "レイズ"},
  };
  for (const auto& c : tagged) {
    SCOPED_TRACE(c.name);
    // The name's language wins over the game's.
    for (Language game : {Language::English, Language::Japanese}) {
      EXPECT_EQ(ButtonLabel(ClassifySprite(std::string(c.name) + "_en"), game), c.english);
      EXPECT_EQ(ButtonLabel(ClassifySprite(std::string(c.name) + "_ja"), game), c.japanese);
    }
  }
  const Case untagged[] = {
      {"BtFreeMode", "FREE MODE", "フリーモード"}, {"BtBuyIn", "BUY-IN", "バイイン"}, {"BtNope", "NOPE", "やめる"},
  };
  for (const auto& c : untagged) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ButtonLabel(ClassifySprite(c.name), Language::English), c.english);
    EXPECT_EQ(ButtonLabel(ClassifySprite(c.name), Language::Japanese), c.japanese);
  }
  auto en = english.Paint("bt_call_en", 200, 70);
  auto ja = english.Paint("bt_call_ja", 200, 70);
  EXPECT_NE(Fingerprint(en.get()), Fingerprint(ja.get()));
}

TEST_F(PicturesTest, EverySkinHasItsOwnChipAndOddNamesOrSizesNeverFail) {
  std::set<std::size_t> chips;
  for (int i = 0; i < frontend::kChipSkinCount; ++i) {
    frontend::PictureLook chip;
    chip.kind = PictureKind::Chip;
    chip.index = i;
    chips.insert(Fingerprint(english.Paint(chip, 40, 40).get()));
  }
  EXPECT_EQ(chips.size(), static_cast<std::size_t>(frontend::kChipSkinCount));
  std::set<std::size_t> avatars;
  for (int i = 0; i < 8; ++i) avatars.insert(Fingerprint(english.Paint("Avatar" + std::to_string(i), 64, 64).get()));
  EXPECT_EQ(avatars.size(), 8u);

  engine::LogCapture log;
  for (const char* name : {"no such sprite", "", "\xff\xfe", "10", "AS"})
    for (auto [w, h] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{-3, 5}, std::pair{3000, 7}}) {
      auto pic = english.Paint(name, w, h);
      ASSERT_TRUE(pic) << name;
      EXPECT_GE(pic->w, 1);
    }
  EXPECT_EQ(log.Count("No picture is drawn for sprite \"no such sprite\"; a placeholder stands in"), 1u);
}

// A host's surface may be a few pixels: every picture then divides by a radius or a size
// near zero, and the NaN that gives must not reach the pixel conversion (undefined
// behaviour, caught under the sanitizers).
TEST_F(PicturesTest, EveryPictureOfAPixelOrTwoPaintsAsAPicture) {
  for (const std::string& name : frontend::CataloguedSprites())
    for (int w = 1; w <= 3; ++w)
      for (int h = 1; h <= 3; ++h) {
        auto pic = english.Paint(name, w, h);
        ASSERT_TRUE(pic) << name;
        EXPECT_EQ(pic->w, w) << name;
      }
}

TEST(FontsTest, AMissingJapaneseFontFallsBackToTheLatinOneWithAClearMessage) {
  engine::LogCapture log;
  auto paths = frontend::FontSet::DefaultPaths();
  paths.japanese = {"/nonexistent/VL-Gothic-Regular.ttf"};
  frontend::FontSet fonts(paths);
  EXPECT_TRUE(fonts.HasLatin());
  EXPECT_FALSE(fonts.HasJapanese());
  EXPECT_TRUE(log.Contains(
      "Japanese font not found (install fonts-vlgothic); Japanese text falls back to DejaVu Sans and may show as boxes"));
  EXPECT_TRUE(fonts.RenderLine("コール 10K", 20, engine::Color::White(), false));
  PictureFactory pictures(fonts, Language::Japanese);
  EXPECT_TRUE(pictures.Paint("bt_call_ja", 120, 40));

  paths.latin = paths.latinBold = {"/nonexistent/DejaVuSans.ttf"};
  frontend::FontSet none(paths);
  EXPECT_FALSE(none.HasAny());
  EXPECT_TRUE(log.Contains("No font could be loaded: texts are not drawn"));
  EXPECT_FALSE(none.RenderLine("FOLD", 20, engine::Color::White(), true));
  EXPECT_TRUE(PictureFactory(none, Language::English).Paint("bt_fold_en", 120, 40));
}

TEST(FontsTest, JapaneseCharactersTakeTheJapaneseFaceAndLatinOnesDejaVu) {
  frontend::FontSet fonts(frontend::FontSet::DefaultPaths());
  ASSERT_TRUE(fonts.HasJapanese()) << "fonts-vlgothic is needed for this test";
  EXPECT_EQ(fonts.FaceFor(U'A', false), frontend::Face::Latin);
  EXPECT_EQ(fonts.FaceFor(U'9', true), frontend::Face::LatinBold);
  EXPECT_EQ(fonts.FaceFor(U'コ', false), frontend::Face::Japanese);
  EXPECT_EQ(fonts.FaceFor(U'勝', true), frontend::Face::Japanese);
}

}  // namespace

namespace {

// Two paintings of one picture, byte for byte (rows compared to their width: the pitch may differ).
void ExpectSamePixels(const frontend::SurfacePtr& a, const frontend::SurfacePtr& b) {
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->w, b->w);
  ASSERT_EQ(a->h, b->h);
  int differ = 0;
  for (int y = 0; y < a->h; ++y)
    differ += std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                          static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0;
  EXPECT_EQ(differ, 0) << "rows that differ";
}

// Painting skips the blocks of pixels a shape's distance shows to be far outside it or deep
// inside: every catalogued picture must come out as when each pixel is measured.
TEST_F(PicturesTest, PaintingByBlocksGivesThePixelsOfMeasuringEveryOne) {
  // Sizes from a pixel to a large panel, odd and even, squat and tall; the labels in both
  // languages once, at a card's size.
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 9}, {33, 47}, {86, 121}, {163, 67}, {200, 150}};
  for (const std::string& name : frontend::CataloguedSprites()) {
    for (const auto& [w, h] : sizes) {
      SCOPED_TRACE(testing::Message() << name << " " << w << "x" << h);
      for (PictureFactory* factory : {&english, &japanese}) {
        if (factory == &japanese && w != 86) continue;
        frontend::Canvas::SetExhaustive(true);
        frontend::SurfacePtr every = factory->Paint(name, w, h);
        frontend::Canvas::SetExhaustive(false);
        frontend::SurfacePtr blocks = factory->Paint(name, w, h);
        ExpectSamePixels(every, blocks);
      }
    }
  }
}

// A picture painted ahead is painted a band of rows at a time, its text drawn whole onto a
// copy of each band: every catalogued picture must come out as painted at once, whatever the
// band's height (one block, several, more than the picture), labels in both languages.
TEST_F(PicturesTest, PaintingInBandsOfRowsGivesThePixelsOfPaintingAtOnce) {
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 9}, {86, 121}, {163, 67}, {250, 77}};
  for (const std::string& name : frontend::CataloguedSprites()) {
    for (const auto& [w, h] : sizes) {
      for (PictureFactory* factory : {&english, &japanese}) {
        if (factory == &japanese && w != 86) continue;
        for (const bool withLabel : {true, false}) {
          if (!withLabel && w != 163) continue;
          frontend::SurfacePtr whole = factory->Paint(name, w, h, withLabel);
          for (const int rows : {8, 24, 512}) {
            SCOPED_TRACE(testing::Message() << name << " " << w << "x" << h << " bands of " << rows
                                            << (withLabel ? "" : " plain"));
            frontend::PaintJob job(*factory, name, w, h, withLabel);
            int steps = 0;
            while (!job.Step(rows)) ASSERT_LT(++steps, h) << "the job never ends";
            frontend::SurfacePtr banded = job.Take();
            ExpectSamePixels(whole, banded);
          }
        }
      }
    }
  }
}

}  // namespace
