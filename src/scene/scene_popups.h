#pragma once
#include <vector>

#include "engine/game_object.h"

namespace scene {

// The popup templates, indexed by Enums::PopupType, for PopupManager.
std::vector<engine::Template> PopupTemplates();

}  // namespace scene
