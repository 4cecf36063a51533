#pragma once
#include "engine/event.h"
#include "game/enums.h"
#include "rules/game_model.h"

namespace CorvalenGame::TexasHoldEm {

// The table's moments for whoever follows the game from outside the scene (the simulator,
// the tests). A moment the table also logs is raised right after its log line, so the log
// and a listener never tell different stories. Listeners run inside the table's own step:
// they may read the table, not change it.
struct TableEvents {
  // The buy-in has left the wallet; the stacks are not set yet.
  engine::Event<int /*buyIn*/> tableOpened;
  // The table is closed and its stack is back in the wallet.
  engine::Event<> tableClosed;
  // The bank bought in again at a deal; its stack holds the chips already.
  engine::Event<int /*amount*/> bankBoughtIn;
  // The hole cards are about to go out; the stacks are as the hand starts.
  engine::Event<> handDealt;
  // The bank's choice after its pause; the chips of a call or raise go in right after.
  engine::Event<Enums::Action> bankActed;
  // The blinds are in: the player's and the bank's.
  engine::Event<int /*playerBlind*/, int /*bankBlind*/> blindsPosted;
  // An action as the players see it, after its chips went in: who acted, what they did, the
  // chips it put in, and (a raise) the seat's total bet for the hand after it.
  engine::Event<bool /*byBank*/, Enums::Action, int /*chipsIn*/, int /*totalBet*/> actionTaken;
  // The verdict is on the result panel with the gems it awards; the pot is not paid yet.
  engine::Event<GameState> resultSettled;
  // After a won hand the stacks have grown too big for the bank: it leaves, and the table
  // closes once the player has read the notice.
  engine::Event<> opponentLeaving;
};

}  // namespace CorvalenGame::TexasHoldEm
