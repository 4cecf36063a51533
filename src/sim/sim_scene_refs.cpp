/*
 * Finds the table's objects and buttons by name and keeps borrowed pointers to them, so that the
 * simulator can test and press controls without searching again. Each launch runs Resolve on its
 * new world before the pointers are used, which overwrites those of the launch before. A control
 * that was not found keeps a null object, and Reachable and Tap answer false for it.
 */
#include "sim/sim_scene_refs.h"

#include <string_view>
#include <vector>

#include "engine/widgets.h"
#include "engine/world.h"
#include "engine/hit_test.h"
#include "table/game_play_manager.h"
#include "table/profile.h"

namespace sim {
namespace {

using CorvalenGame::TexasHoldEm::GamePlayManager;
using CorvalenGame::TexasHoldEm::Profile;

template <typename T>
T* FindComponent(engine::World& world, std::string_view name) {
  engine::GameObject* o = world.Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}

Control ResolveControl(engine::World& world, std::string_view name) {
  Control c;
  c.object = world.Find(name);
  if (!c.object) return c;
  c.group = c.object->GetComponent<engine::CanvasGroup>();
  std::vector<std::string_view> parts;
  // The walk runs from leaf to root, so the parts are joined in reverse: playButton, Lobby, Canvas
  // becomes Canvas/Lobby/playButton.
  for (const engine::GameObject* o = c.object; o; o = o->parent()) parts.push_back(o->name());
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!c.path.empty()) c.path += '/';
    c.path += *it;
  }
  // The bare name is a sound fallback, since it found this very object above.
  if (world.Find(c.path) != c.object) c.path = std::string(name);  // a clash on the way: search instead
  return c;
}

}  // namespace

bool SceneRefs::Resolve(engine::World& world) {
  game = FindComponent<GamePlayManager>(world, "GamePlayManager");
  panel = game ? game->gameResultPanel : nullptr;
  player = game ? game->player : nullptr;
  bank = game ? game->bank : nullptr;
  board = game ? game->board : nullptr;
  profile = FindComponent<Profile>(world, "opponentProfile");
  play = ResolveControl(world, "playButton");
  freeMode = ResolveControl(world, "freeModeButton");
  callOrCheck = ResolveControl(world, "callOrCheckButton");
  raise = ResolveControl(world, "raiseButton");
  fold = ResolveControl(world, "foldButton");
  maxRaise = ResolveControl(world, "maxRaiseButton");
  closeResult = ResolveControl(world, "closeResultButton");
  ticketVideo = ResolveControl(world, "ticketVideoButton");
  tableUp = ResolveControl(world, "tableUpButton");
  missionButton = ResolveControl(world, "missionButton");
  leave = ResolveControl(world, "leaveButton");
  popupBackground = world.Find("popupBackground");
  // Simulator::Impl::Drive holds back popup taps while this group is not interactable; when null,
  // it does not wait.
  popupGroup = popupBackground ? popupBackground->GetComponent<engine::CanvasGroup>() : nullptr;
  gemWaitingPanel = world.Find("gemWaitingPanel");
  // Only these are required: the profile, the other buttons and the popup objects may be null
  // after a true result, so check them before use.
  return game && panel && player && bank && board && callOrCheck.object && play.object;
}

// The same test as every other driver's: what a finger on the control would reach.
bool SceneRefs::Reachable(const engine::World& world, const Control& c) const {
  return c.object && engine::CanTap(world, *c.object);
}

bool SceneRefs::Tap(engine::World& world, const Control& c) const {
  return c.object && engine::TapControl(world, *c.object);
}

}  // namespace sim
