#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/hit_test.h"
#include "engine/random.h"
#include "rules/hand.h"
#include "table/game_play_manager.h"

namespace engine {
class World;
}

namespace sim {

// What a scripted player looks at when it is its turn to act.
struct Situation {
  CorvalenGame::TexasHoldEm::GamePlayManager::State street{};
  int bigBlind = 0;
  int toCall = 0;  // chips to put in to call; 0: a check
  int playerStack = 0;
  int bankStack = 0;
  int pot = 0;
  int maxRaise = 0;
  bool bankRaised = false;  // in this street
  CorvalenGame::TexasHoldEm::HandType handType = CorvalenGame::TexasHoldEm::HandType::Unjudged;
  int high = 0, low = 0;  // hole card rank values, ace 13
  bool suited = false;
};

enum class Choice { CheckCall, Raise, AllIn, Fold };

// Picks the player's action. The random source is the scripted player's own, so that a
// strategy's dice never move the bank's.
using Strategy = std::function<Choice(const Situation&, engine::Random&)>;

namespace strategies {
Strategy CheckCall();
Strategy AlwaysRaise();
Strategy AlwaysFold();
// A plain reading of the cards: raises strong hands, calls fair ones and cheap draws,
// folds the rest to a bet.
Strategy ByRule();
// Each choice with the given weights.
Strategy Mixed(int checkCall, int raise, int allIn, int fold);
}  // namespace strategies


// Plays the game through its controls, as a person at the screen would: acts on its
// turn by its strategy, answers popups, closes the result panel, and sits down again from
// the lobby. The simulator and the tests drive it once per frame.
class ScriptedPlayer {
 public:
  struct Options {
    bool playFromLobby = true;  // press Play (or Free Mode) in the lobby
    bool freeMode = false;
    bool buyInAgain = true;     // take the buy-in popup's offer when the wallet covers it
    bool peek = false;          // press the peek offer before closing the panel
    bool stayAtTable = false;   // answer the leave question with its close cross
    // Nothing in the game ends a war of minimum raises, and the bank re-raises a strong
    // hand every time: a person would push instead of pressing Raise for minutes. A raise
    // after this many in one street goes all in; 0: never.
    int raisesBeforeAllIn = 0;
    std::uint64_t seed = 1;
  };

  ScriptedPlayer(engine::World& world, Strategy strategy, Options options);
  ScriptedPlayer(engine::World& world, Strategy strategy) : ScriptedPlayer(world, std::move(strategy), Options{}) {}
  ~ScriptedPlayer();
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

  // Plays on in a new game (a restart), with the same strategy and dice.
  void Attach(engine::World& world);

  // Looks at the screen and presses at most one control; returns its name, or empty.
  std::string Act();

  // At the player's turn: chooses by the strategy and presses; returns the control
  // pressed, or empty. `justChecked`: a CheckTap the caller made of one of the controls
  // with nothing changed since, so that pressing that control need not look again.
  std::string TakeTurn(const engine::TapCheck* justChecked = nullptr);

  // The situation at the table now, as the strategy would see it.
  Situation Read() const;

  const Options& options() const { return options_; }
  Options& options() { return options_; }

 private:
  // The controls it looks at every frame, looked up once: the scene keeps them for its
  // whole life. Popup controls are looked up inside the open popup.
  struct Controls {
    engine::Handle<engine::GameObject> callOrCheck, fold, raise, maxRaise, closeResult, peek, play, freeMode;
    engine::Handle<engine::GameObject> gemWaitingPanel, popupBackground;
    engine::Handle<CorvalenGame::TexasHoldEm::GamePlayManager> game;
  };

  std::string AnswerPopup();
  std::string Turn();
  std::string Press(Choice choice, const Situation& s);
  bool Reachable(const engine::Handle<engine::GameObject>& control);
  std::string Press(const engine::Handle<engine::GameObject>& control);
  std::string PressInPopup(engine::GameObject& popup, const char* name);
  void LookUp();

  engine::World* world_;
  Strategy strategy_;
  Options options_;
  engine::Random random_;
  Controls controls_;
  // The last CheckTap, while nothing has been pressed or stepped since: a press of that
  // control right after the look uses it instead of walking the scene again.
  std::optional<engine::TapCheck> checked_;
  // Raises that went beyond the call in the hand and street under way.
  int raises_ = 0;
  CorvalenGame::TexasHoldEm::GamePlayManager::State raiseStreet_{};
  // The table's listener outlives this player; it checks here first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sim
