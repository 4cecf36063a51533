#pragma once

// Video type codes kept beside Enums::VideoType; nothing reads them.
struct Values {
  static constexpr int VID_REFILL_HP = 40;  // same as Enums::VideoType::LifeRefill
  static constexpr int VID_SPINNER = 44;
};
