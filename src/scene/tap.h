#pragma once
#include <string_view>

#include "engine/game_object.h"

namespace engine {
class World;
}

namespace scene {

// Whether a tap on the object would reach it: an interactable button or slider on an
// active object, not covered by an overlay that blocks input (a popup's darkened
// background, the gem waiting panel) unless it is part of that overlay.
bool IsReachable(const engine::World& world, const engine::GameObject& object);
// The same with the two overlays already looked up (either may be null).
bool IsReachable(const engine::GameObject& object, const engine::GameObject* gemWaitingPanel,
                 const engine::GameObject* popupBackground);
bool CanTap(engine::World& world, std::string_view name);
// Presses the named control as a player's tap would; false when it is not reachable.
bool Tap(engine::World& world, std::string_view name);

}  // namespace scene
