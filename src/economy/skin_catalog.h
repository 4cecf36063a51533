#pragma once
#include <array>
#include <vector>

#include "engine/widgets.h"

// Designer data of the chip skins: the picture of each skin by index and its shop price
// in gems. The first two are the free skins every player starts with. The prices rise so
// that the first paid skin costs about one day of mission gems (500 for mission 2 plus
// 1000-3000 for the bonus hand) and all four together take about a week of daily play,
// while the 50-gem peek stays cheap next to them. The front-end draws each chip set from
// its sprite name.
struct SkinCatalog {
  struct Skin {
    const char* sprite;
    int price;
  };
  static constexpr std::array<Skin, 6> kSkins{{
      {"ChipSkin0", 0},
      {"ChipSkin1", 0},
      {"ChipSkin2", 1500},
      {"ChipSkin3", 3000},
      {"ChipSkin4", 5000},
      {"ChipSkin5", 8000},
  }};
  // Neutral chip for SkinManager::ApplyDefaultChipSprite.
  static constexpr const char* kDefaultSprite = "ChipSkinDefault";

  static std::vector<engine::Sprite> Sprites() {
    std::vector<engine::Sprite> out;
    for (const auto& s : kSkins) out.push_back(engine::Sprite{s.sprite});
    return out;
  }
};
