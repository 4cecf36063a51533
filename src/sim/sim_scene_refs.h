#pragma once
#include <string>

namespace engine {
class CanvasGroup;
class GameObject;
class World;
}  // namespace engine

namespace CorvalenGame::TexasHoldEm {
class Bank;
class Board;
class GamePlayManager;
class GameResultPanel;
class Player;
class Profile;
}  // namespace CorvalenGame::TexasHoldEm

namespace sim {

// A control resolved once per launch: the press goes to its full path, which the world
// finds without searching the scene.
struct Control {
  engine::GameObject* object = nullptr;
  engine::CanvasGroup* group = nullptr;
  std::string path;
};

// The table's objects and the controls the simulator presses, looked up once per launch:
// the scene keeps them for its whole life.
struct SceneRefs {
  CorvalenGame::TexasHoldEm::GamePlayManager* game = nullptr;
  CorvalenGame::TexasHoldEm::GameResultPanel* panel = nullptr;
  CorvalenGame::TexasHoldEm::Player* player = nullptr;
  CorvalenGame::TexasHoldEm::Bank* bank = nullptr;
  CorvalenGame::TexasHoldEm::Board* board = nullptr;
  CorvalenGame::TexasHoldEm::Profile* profile = nullptr;
  Control play, freeMode, callOrCheck, raise, fold, maxRaise, closeResult, ticketVideo, tableUp, missionButton, leave;
  engine::GameObject* popupBackground = nullptr;
  engine::CanvasGroup* popupGroup = nullptr;
  engine::GameObject* gemWaitingPanel = nullptr;

  // False when the scene lacks the table controller or its main controls.
  bool Resolve(engine::World& world);

  // The scripted player's test, on the objects resolved here.
  bool Reachable(const engine::World& world, const Control& c) const;
  bool Tap(engine::World& world, const Control& c) const;
};

}  // namespace sim
