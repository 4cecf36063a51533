/*
 * Turns the text of a hand-history file into hand records, and into error messages for the hands
 * it refuses. Read cuts the text at blank lines and gives each block to a HandReader, which goes
 * through it once: heading, blinds, streets and actions, then the summary. These steps share a
 * position in the lines and running sums per seat, so they must run in that order, and the summary
 * is checked against what the earlier lines added up to. Only the first failure in a block is
 * recorded, and such a hand is left out of the result, so a caller must look at the errors as well
 * as the hands.
 */
#pragma once
// A strict reader of the hand-history layout tracking tools import, written apart from the
// writer: every line of a hand must be one the layout has, in its place, and the money must
// add up (what each seat put in, what came back, the pot, what was collected).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hh_reader {

// Index 0 is Seat 1, which has the button and the small blind, and index 1 is the big blind. The
// stacks are those at the start of the hand, before the blinds.
struct ReadHand {
  long long number = 0;
  std::string table;
  std::string localTime;    // "yyyy/mm/dd hh:mm:ss"
  std::string zone;
  std::string easternTime;  // the bracketed ET time
  long long smallBlind = 0, bigBlind = 0;
  std::array<std::string, 2> names;
  std::array<long long, 2> stacks{};
  std::array<long long, 2> net{};  // collected and returned, less what the seat put in
  std::vector<std::string> board;
  bool showdown = false;
  bool playerLeft = false;
  // Shown hands: seat, its two cards, and the description.
  struct Shown {
    int seat = 0;
    std::array<std::string, 2> cards;
    std::string description;
  };
  std::vector<Shown> shown;
};

// A block of lines ends up either as one hand here or as one error, never as both. An unfinished
// last line adds an error of its own.
struct ReadResult {
  std::vector<ReadHand> hands;
  std::vector<std::string> errors;  // "hand N line L: what"
};

namespace detail {

// A cursor over one line.
class Line {
 public:
  explicit Line(std::string_view s) : s_(s) {}
  // A mismatch eats nothing, so a caller can try one wording after another on the same line. On a
  // line shorter than the literal, substr gives what there is and the comparison fails.
  bool Eat(std::string_view lit) {
    if (s_.substr(0, lit.size()) != lit) return false;
    s_.remove_prefix(lit.size());
    return true;
  }
  // Takes 18 digits at most, which always fit a long long. A longer number is refused whole
  // instead of being cut, and so is a leading zero: "0" passes, "05" does not. On failure neither
  // v nor the line changes.
  bool Number(long long& v) {
    std::size_t n = 0;
    while (n < s_.size() && n < 18 && s_[n] >= '0' && s_[n] <= '9') ++n;
    if (n == 0 || (n > 1 && s_[0] == '0') || (n < s_.size() && s_[n] >= '0' && s_[n] <= '9')) return false;
    v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (s_[i] - '0');
    s_.remove_prefix(n);
    return true;
  }
  // Everything up to the first `delim`, which is eaten too.
  bool Until(std::string_view delim, std::string& out) {
    const std::size_t at = s_.find(delim);
    // An empty piece is refused as well as a missing delimiter, so a name, table or zone read this
    // way is never empty.
    if (at == std::string_view::npos || at == 0) return false;
    out = std::string(s_.substr(0, at));
    s_.remove_prefix(at + delim.size());
    return true;
  }
  // "yyyy/mm/dd hh:mm:ss"
  bool Time(std::string& out) {
    // In the shape a 'd' stands for a digit and every other character for itself. Whether the
    // digits make a real date is not looked at.
    static constexpr std::string_view kShape = "dddd/dd/dd dd:dd:dd";
    if (s_.size() < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i)
      if (kShape[i] == 'd' ? !(s_[i] >= '0' && s_[i] <= '9') : s_[i] != kShape[i]) return false;
    out = std::string(s_.substr(0, kShape.size()));
    s_.remove_prefix(kShape.size());
    return true;
  }
  bool Done() const { return s_.empty(); }
  std::string_view Rest() const { return s_; }

 private:
  std::string_view s_;
};

// Case matters and a ten is one letter: "Ts" is a card, "10s" and "tS" are not. The length is
// tested first because c[0] and c[1] are read after it.
inline bool IsCard(std::string_view c) {
  return c.size() == 2 && std::string_view("23456789TJQKA").find(c[0]) != std::string_view::npos &&
         std::string_view("shdc").find(c[1]) != std::string_view::npos;
}

// "[c c c]" with exactly `n` cards.
inline bool Cards(Line& l, std::size_t n, std::vector<std::string>& out) {
  if (!l.Eat("[")) return false;
  std::string inner;
  if (!l.Until("]", inner)) return false;
  out.clear();
  std::size_t at = 0;
  // For "2c 7d 9s" the pieces start at 0, 3 and 6, and the next start, 9, is past the length of 8.
  // The <= lets the loop see an empty piece after a trailing space, which is then refused as no
  // card.
  while (at <= inner.size()) {
    const std::size_t end = std::min(inner.find(' ', at), inner.size());
    out.push_back(inner.substr(at, end - at));
    if (!IsCard(out.back())) return false;
    at = end + 1;
  }
  return out.size() == n;
}

// The position is the rank, from Deuce at 0 through Seven at 5 and Ten at 8 to Ace at 12. The
// checks below compare these numbers, so this table and the plural one must keep the same order.
inline const std::array<std::string_view, 13>& RankOnes() {
  static const std::array<std::string_view, 13> v{"Deuce", "Three", "Four", "Five",  "Six",  "Seven", "Eight",
                                                  "Nine",  "Ten",   "Jack", "Queen", "King", "Ace"};
  return v;
}
inline const std::array<std::string_view, 13>& RankMany() {
  static const std::array<std::string_view, 13> v{"Deuces", "Threes", "Fours", "Fives",  "Sixes", "Sevens", "Eights",
                                                  "Nines",  "Tens",   "Jacks", "Queens", "Kings", "Aces"};
  return v;
}
inline int Rank(std::string_view word, bool plural) {
  const auto& names = plural ? RankMany() : RankOnes();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == word) return static_cast<int>(i);
  return -1;
}

// The layout's names for a hand and its ranks.
inline bool IsDescription(std::string_view d) {
  auto after = [&](std::string_view prefix, std::string_view& rest) {
    if (d.substr(0, prefix.size()) != prefix) return false;
    rest = d.substr(prefix.size());
    return true;
  };
  // Both words must be ranks; with `differ` set they may not be the same one, so "Aces full of
  // Aces" is refused.
  auto pairOf = [](std::string_view s, std::string_view sep, bool plural, bool differ) {
    const std::size_t at = s.find(sep);
    if (at == std::string_view::npos) return false;
    const int a = Rank(s.substr(0, at), plural), b = Rank(s.substr(at + sep.size()), plural);
    return a >= 0 && b >= 0 && (!differ || a != b);
  };
  auto run = [](std::string_view s) {  // "Ten to Ace", "Ace to Five"
    const std::size_t at = s.find(" to ");
    if (at == std::string_view::npos) return false;
    int lo = Rank(s.substr(0, at), false);
    const int hi = Rank(s.substr(at + 4), false);
    if (lo == 12 && hi == 3) return true;  // the wheel
    // An unknown first word has rank -1, and -1 + 4 is 3, the rank of Five. Without the test on
    // lo, any word followed by " to Five" would pass as a straight.
    return lo >= 0 && hi == lo + 4;
  };
  std::string_view r;
  if (d == "a Royal Flush") return true;
  // The highest straight flush has a name of its own, so "Ten to Ace" is not accepted here.
  if (after("a straight flush, ", r)) return run(r) && r != "Ten to Ace";
  if (after("four of a kind, ", r) || after("three of a kind, ", r) || after("a pair of ", r)) return Rank(r, true) >= 0;
  if (after("a full house, ", r)) return pairOf(r, " full of ", true, true);
  // Six high would need all of Deuce to Six, which is a straight flush, so a plain flush is at
  // least Seven high. The length is tested before 5 is taken from it.
  if (after("a flush, ", r)) return r.size() > 5 && r.substr(r.size() - 5) == " high" && Rank(r.substr(0, r.size() - 5), false) >= 5;
  if (after("a straight, ", r)) return run(r);
  if (after("two pair, ", r)) {
    // The higher pair must come first. The second rank needs its own test, since an unknown word
    // gives -1 and any known rank is above that.
    const std::size_t at = r.find(" and ");
    return at != std::string_view::npos && Rank(r.substr(0, at), true) > Rank(r.substr(at + 5), true) &&
           Rank(r.substr(at + 5), true) >= 0;
  }
  if (after("high card ", r)) return Rank(r, false) >= 5;  // five ranks with no straight reach a Seven at least
  return false;
}

class HandReader {
 public:
  // Keeps references to the lines and the result, so both must outlive the reader. One reader
  // serves one hand, as its sums and flags are never reset.
  HandReader(const std::vector<std::string_view>& lines, std::size_t firstLine, ReadResult& out)
      : lines_(lines), first_(firstLine), out_(out) {}

  void Read() {
    // Each step needs what the one before it filled in: the names and stakes from the heading,
    // then the bets the blinds opened. The hand is handed over only at the end, once its net sums
    // are set.
    if (!Header()) return;
    if (!Blinds()) return;
    if (!Body()) return;
    Summary();
    if (ok_ && at_ != lines_.size()) Fail("more lines after the summary");
    if (ok_) out_.hands.push_back(h_);
  }

 private:
  static constexpr int kStreets = 4;

  // Past the end this gives an empty view. Read puts no empty lines in a block, so an empty view
  // means the hand stopped early, and the caller's check for its next line fails on it.
  std::string_view Next() { return at_ < lines_.size() ? lines_[at_++] : std::string_view(); }
  bool More() const { return at_ < lines_.size(); }
  std::string_view Peek() const { return at_ < lines_.size() ? lines_[at_] : std::string_view(); }

  bool Fail(const std::string& what) {
    if (ok_)
      out_.errors.push_back("hand " + std::to_string(h_.number) + " line " + std::to_string(first_ + at_ - 1) + ": " + what +
                            (at_ > 0 && at_ <= lines_.size() ? " in \"" + std::string(lines_[at_ - 1]) + "\"" : ""));
    ok_ = false;
    return false;
  }

  int SeatOf(std::string_view name) const { return name == h_.names[0] ? 0 : name == h_.names[1] ? 1 : -1; }

  bool Header() {
    Line l(Next());
    std::string zone;
    // The pieces are eaten from left to right, so the hand number is known before most of the line
    // is checked and later errors can name it.
    if (!(l.Eat("PokerStars Hand #") && l.Number(h_.number) && l.Eat(":  Hold'em No Limit (") && l.Number(h_.smallBlind) &&
          l.Eat("/") && l.Number(h_.bigBlind) && l.Eat(") - ") && l.Time(h_.localTime) && l.Eat(" ") &&
          l.Until(" [", h_.zone) && l.Time(h_.easternTime) && l.Eat(" ET]") && l.Done()))
      return Fail("not a hand's first line");
    if (h_.zone.size() > 6 || h_.zone.find(' ') != std::string::npos) return Fail("not a time zone");
    if (h_.smallBlind <= 0 || h_.bigBlind != 2 * h_.smallBlind) return Fail("blinds that are not half and whole");
    Line t(Next());
    if (!(t.Eat("Table '") && t.Until("' 2-max (Play Money) Seat #1 is the button", h_.table) && t.Done()))
      return Fail("not the table line");
    for (int seat = 0; seat < 2; ++seat) {
      Line s(Next());
      if (!(s.Eat(seat == 0 ? "Seat 1: " : "Seat 2: ") && s.Until(" (", h_.names[seat]) && s.Number(h_.stacks[seat]) &&
            s.Eat(" in chips)") && s.Done()))
        return Fail("not a seat line");
      if (h_.stacks[seat] <= 0) return Fail("a seat with no chips");
    }
    // Later lines name a seat only by its player, so equal names could not be told apart.
    if (h_.names[0] == h_.names[1]) return Fail("two seats of one name");
    return true;
  }

  // What a seat puts in; the all-in mark must say whether its stack is empty afterwards.
  bool Put(int seat, long long amount, bool allIn) {
    if (amount <= 0) return Fail("nothing put in");
    if (amount > Left(seat)) return Fail("more put in than the stack holds");
    put_[seat] += amount;
    street_[seat] += amount;
    // Checked after the amount is booked: a stack of 500000 with 480000 already in is empty after
    // 20000 more, and the line must then say all-in.
    if (allIn != (Left(seat) == 0)) return Fail(allIn ? "all-in with chips left" : "an empty stack not called all-in");
    return true;
  }
  long long Left(int seat) const { return h_.stacks[seat] - put_[seat]; }

  bool AllInMark(Line& l) {
    const bool allIn = l.Eat(" and is all-in");
    // The return value tells only whether the mark was there, so callers must look at ok_ for a
    // failure.
    if (!l.Done()) Fail("more after the amount");
    return allIn;
  }

  bool Blinds() {
    static constexpr std::array<std::string_view, 2> kWhat{": posts small blind ", ": posts big blind "};
    for (int seat = 0; seat < 2; ++seat) {
      Line l(Next());
      long long amount = 0;
      if (!(l.Eat(h_.names[seat]) && l.Eat(kWhat[seat]) && l.Number(amount))) return Fail("not the blind");
      const bool allIn = AllInMark(l);
      if (!ok_) return false;
      // A smaller blind is let through, because a short stack posts what it has: with 3000 chips
      // it posts 3000 and has to be marked all-in. Put also books the blinds as bets on the first
      // street, which is what calls and raises there are measured against.
      if (amount > (seat == 0 ? h_.smallBlind : h_.bigBlind)) return Fail("a blind above the stakes");
      if (!Put(seat, amount, allIn)) return false;
    }
    if (Next() != "*** HOLE CARDS ***") return Fail("no hole cards line");
    // The line with the player's cards may be absent, so it is looked at before it is taken. If it
    // is absent, dealt_ stays empty and the cards count as seen only when shown.
    Line d(Peek());
    if (d.Eat("Dealt to ")) {
      ++at_;
      std::vector<std::string> cards;
      if (!(d.Eat(h_.names[0]) && d.Eat(" ") && Cards(d, 2, cards) && d.Done())) return Fail("not the dealt cards");
      Use(cards);
      dealt_ = cards;
    }
    return ok_;
  }

  // Covers the whole hand: dealt, board and shown cards share one set. Nothing is returned, so a
  // repeated card is seen only through ok_.
  void Use(const std::vector<std::string>& cards) {
    for (const std::string& c : cards)
      if (!seen_.insert(c).second && ok_) Fail("the card " + c + " twice");
  }

  bool Body() {
    static constexpr std::array<std::string_view, 3> kHeads{"*** FLOP *** ", "*** TURN *** ", "*** RIVER *** "};
    while (More()) {
      const std::string_view text = Peek();
      if (text == "*** SUMMARY ***") break;
      ++at_;
      Line l(text);
      if (text.substr(0, 4) == "*** " && text != "*** SHOW DOWN ***") {
        const int street = streetNo_ + 1;
        // The next street must be exactly one on from the last, so none can be skipped or
        // repeated. The limit is tested before the street is used as an index.
        if (street >= kStreets || !l.Eat(kHeads[static_cast<std::size_t>(street - 1)])) return Fail("a street out of order");
        std::vector<std::string> before, card;
        if (street == 1) {
          if (!(Cards(l, 3, card) && l.Done())) return Fail("not the flop");
        } else if (!(Cards(l, h_.board.size(), before) && before == h_.board && l.Eat(" ") && Cards(l, 1, card) && l.Done())) {
          return Fail("not the board so far and the new card");
        }
        if (showdownSeen_) return Fail("a street after the showdown");
        Use(card);
        h_.board.insert(h_.board.end(), card.begin(), card.end());
        streetNo_ = street;
        // Bets are counted afresh on each street, and with no last actor either seat may open.
        street_ = {0, 0};
        lastActor_ = -1;
        continue;
      }
      if (text == "*** SHOW DOWN ***") {
        if (showdownSeen_ || folded_ >= 0) return Fail("a showdown out of place");
        // Any part of a bet the other seat could not match must have been returned by now: 30000
        // against an all-in of 20000 needs 10000 back first.
        if (street_[0] != street_[1]) return Fail("a showdown with a bet not called");
        showdownSeen_ = h_.showdown = true;
        continue;
      }
      std::string who;
      long long amount = 0;
      if (l.Eat("Uncalled bet (")) {
        if (!(l.Number(amount) && l.Eat(") returned to "))) return Fail("not an uncalled bet");
        const int seat = SeatOf(l.Rest());
        if (seat < 0) return Fail("returned to no seat");
        if (returned_) return Fail("a second uncalled bet");
        // Only the excess over the other seat's bet can come back: a bet of 20000 with nothing
        // against it returns 20000. It is then taken off both sums; otherwise the pot would be too
        // large and a showdown would still see unequal bets.
        if (amount != street_[seat] - street_[1 - seat] || amount <= 0) return Fail("an uncalled bet of the wrong size");
        returned_ = true;
        put_[seat] -= amount;  // never in the pot
        street_[seat] -= amount;
        continue;
      }
      // The name comes first on this line and on a collection, so both are known by their endings,
      // 17 and 9 characters long. They must be tested before the general "name: action" form,
      // which they do not have.
      if (text.size() > 17 && text.substr(text.size() - 17) == " leaves the table") {
        if (SeatOf(text.substr(0, text.size() - 17)) != 0) return Fail("someone other than the player leaves");
        h_.playerLeft = true;
        continue;
      }
      if (text.size() > 9 && text.substr(text.size() - 9) == " from pot") {
        Line c(text);
        std::string name;
        if (!(c.Until(" collected ", name) && c.Number(amount) && c.Eat(" from pot") && c.Done()))
          return Fail("not a collection");
        const int seat = SeatOf(name);
        if (seat < 0) return Fail("collected by no seat");
        // A sum above 0 marks a seat that has collected, which is why a collection of nothing is
        // refused too. A split pot has one line for each seat.
        if (collected_[seat] > 0) return Fail("collected twice");
        if (amount <= 0) return Fail("nothing collected");
        collected_[seat] = amount;
        continue;
      }
      if (!l.Until(": ", who)) return Fail("not a line of the layout");
      const int seat = SeatOf(who);
      if (seat < 0) return Fail("no such seat");
      if (l.Eat("shows ")) {
        if (!showdownSeen_) return Fail("cards shown before the showdown");
        std::vector<std::string> cards;
        std::string description;
        if (!(Cards(l, 2, cards) && l.Eat(" (") && l.Until(")", description) && l.Done())) return Fail("not a shown hand");
        if (!IsDescription(description)) return Fail("not a hand's description: " + description);
        for (const auto& other : h_.shown)
          if (other.seat == seat) return Fail("shown twice");
        // The player's dealt cards are already in the set, so adding them again would count as a
        // repeat. They are compared instead, in the order they were dealt.
        if (seat == 0 && !dealt_.empty()) {
          if (cards != dealt_) return Fail("other cards than were dealt");
        } else {
          Use(cards);
        }
        h_.shown.push_back({seat, {cards[0], cards[1]}, description});
        continue;
      }
      if (!Act(seat, l)) return false;
    }
    if (Next() != "*** SUMMARY ***") return Fail("no summary");
    // No seat can show twice, so two entries mean one from each seat. The summary relies on this
    // when it picks a seat's hand.
    if (showdownSeen_ && h_.shown.size() != 2) return Fail("a showdown without both hands");
    if (h_.playerLeft && folded_ != 0 && collected_[0] + collected_[1] == 0)
      return Fail("a leave with neither the player's fold nor a result");
    return ok_;
  }

  bool Act(int seat, Line& l) {
    if (showdownSeen_) return Fail("an action after the showdown");
    if (folded_ >= 0) return Fail("an action after a fold");
    if (h_.playerLeft) return Fail("an action after the player left");
    // With two seats the turns alternate, so nobody acts twice running on a street. Before the
    // flop the small blind opens, having the button.
    if (seat == lastActor_) return Fail("a seat acting twice in a row");
    if (streetNo_ == 0 && lastActor_ < 0 && seat != 0) return Fail("the big blind acting first before the flop");
    if (Left(seat) == 0) return Fail("an all-in seat acting");
    lastActor_ = seat;
    const long long mine = street_[seat], theirs = street_[1 - seat];
    long long amount = 0, to = 0;
    if (l.Eat("folds")) {
      if (!l.Done()) return Fail("more after the fold");
      folded_ = seat;
      foldStreet_ = streetNo_;
      return true;
    }
    if (l.Eat("checks")) {
      if (!l.Done()) return Fail("more after the check");
      // Equal bets, not empty ones, are what allow a check: once the small blind has called to
      // 10000, the big blind may check its own 10000.
      if (mine != theirs) return Fail("a check facing a bet");
      return true;
    }
    if (l.Eat("calls ")) {
      if (!l.Number(amount)) return Fail("a call of no amount");
      const bool allIn = AllInMark(l);
      if (!ok_) return false;
      // A call makes up the difference or, if the stack is shorter, takes all of it: with 10000 in
      // against 20000 and 4000 left, the call is 4000 and all-in. With nothing to call the size is
      // 0, which Put refuses.
      if (amount != std::min(theirs - mine, Left(seat))) return Fail("a call of the wrong size");
      return Put(seat, amount, allIn);
    }
    if (l.Eat("bets ")) {
      if (!l.Number(amount)) return Fail("a bet of no amount");
      const bool allIn = AllInMark(l);
      if (!ok_) return false;
      // The blinds count as bets, so before the flop putting in more is a raise, never a bet.
      if (mine != 0 || theirs != 0) return Fail("a bet where a raise was due");
      return Put(seat, amount, allIn);
    }
    if (l.Eat("raises ")) {
      if (!(l.Number(amount) && l.Eat(" to ") && l.Number(to))) return Fail("not a raise");
      const bool allIn = AllInMark(l);
      if (!ok_) return false;
      if (theirs == 0) return Fail("a raise with nothing to raise");
      // The first number is the step above the other seat's bet, the second the raiser's new total
      // on the street. A small blind of 5000 that "raises 10000 to 20000" against 10000 puts in
      // only 20000 - 5000 = 15000.
      if (to - theirs != amount || amount <= 0) return Fail("a raise whose sizes disagree");
      return Put(seat, to - mine, allIn);
    }
    return Fail("not an action");
  }

  void Summary() {
    if (!ok_) return;
    Line p(Next());
    long long pot = 0, rake = 0;
    if (!(p.Eat("Total pot ") && p.Number(pot) && p.Eat(" | Rake ") && p.Number(rake) && p.Done()))
      return void(Fail("not the pot line"));
    if (pot != put_[0] + put_[1]) return void(Fail("a pot other than what was put in"));
    if (rake != 0) return void(Fail("a rake"));
    if (collected_[0] + collected_[1] != pot - rake) return void(Fail("collections that are not the pot"));
    // A hand that ended before the flop has no board line at all.
    if (!h_.board.empty()) {
      Line b(Next());
      std::vector<std::string> board;
      if (!(b.Eat("Board ") && Cards(b, h_.board.size(), board) && b.Done() && board == h_.board))
        return void(Fail("not the board the streets dealt"));
    }
    for (int seat = 0; seat < 2; ++seat) {
      Line s(Next());
      if (!(s.Eat(seat == 0 ? "Seat 1: " : "Seat 2: ") && s.Eat(h_.names[seat]) &&
            s.Eat(seat == 0 ? " (button) (small blind)" : " (big blind)")))
        return void(Fail("not a seat's result"));
      long long amount = 0;
      std::vector<std::string> cards;
      std::string description;
      // The order of these cases decides what a seat's line must say: its fold first, then the
      // hand it showed, then what it collected without a showdown, and otherwise nothing more.
      if (folded_ == seat) {
        static constexpr std::array<std::string_view, 4> kFolds{" folded before Flop", " folded on the Flop",
                                                                 " folded on the Turn", " folded on the River"};
        if (!(s.Eat(kFolds[static_cast<std::size_t>(foldStreet_)]) && s.Done())) return void(Fail("not the fold"));
      } else if (showdownSeen_) {
        if (!(s.Eat(" showed ") && Cards(s, 2, cards))) return void(Fail("not the hand shown"));
        // The hands may have been shown in either order, so the entry is found by its seat.
        const auto& shown = h_.shown[h_.shown[0].seat == seat ? 0 : 1];
        if (shown.seat != seat || cards[0] != shown.cards[0] || cards[1] != shown.cards[1])
          return void(Fail("other cards than were shown"));
        // Both seats may have won, each with its own share, when the pot is split. A seat said to
        // have lost must have collected nothing.
        if (s.Eat(" and won (")) {
          if (!(s.Number(amount) && s.Eat(") with ")) || amount != collected_[seat]) return void(Fail("not what it won"));
        } else if (!s.Eat(" and lost with ") || collected_[seat] != 0) {
          return void(Fail("not the showdown's result"));
        }
        if (std::string(s.Rest()) != shown.description) return void(Fail("another description than was shown"));
      } else if (collected_[seat] > 0) {
        if (!(s.Eat(" collected (") && s.Number(amount) && s.Eat(")") && s.Done()) || amount != collected_[seat])
          return void(Fail("not what it collected"));
      } else if (!s.Done()) {
        return void(Fail("a result for a seat that had none"));
      }
    }
    if (folded_ < 0 && !showdownSeen_) return void(Fail("a hand that ends with neither a fold nor a showdown"));
    // The pot check above looks only at the total and would accept 40000 going to the seat that
    // folded.
    if (folded_ >= 0 && collected_[folded_] > 0) return void(Fail("the folded seat collected"));
    // With no rake the two results cancel out, as the collections equal what was put in.
    for (int seat = 0; seat < 2; ++seat) h_.net[seat] = collected_[seat] - put_[seat];
  }

  const std::vector<std::string_view>& lines_;
  std::size_t first_;
  ReadResult& out_;
  std::size_t at_ = 0;
  // Once false it stays false, and the hand is not handed over.
  bool ok_ = true;
  ReadHand h_;
  std::array<long long, 2> put_{};     // over the hand, less what came back
  std::array<long long, 2> street_{};  // on the street under way
  std::array<long long, 2> collected_{};
  std::set<std::string> seen_;
  std::vector<std::string> dealt_;
  int streetNo_ = 0;
  // Here and for the folded seat, -1 means nobody yet.
  int lastActor_ = -1;
  int folded_ = -1;
  int foldStreet_ = 0;
  bool showdownSeen_ = false;
  bool returned_ = false;
};

}  // namespace detail

// Hands are separated by blank lines; a file ends with them too.
inline ReadResult Read(std::string_view text) {
  ReadResult result;
  std::vector<std::string_view> lines;
  // `first` is the file line on which the current hand starts, so that errors give places in the
  // file and not in the block.
  std::size_t lineNo = 1, first = 1;
  auto flush = [&] {
    // Several blank lines in a row do nothing more, since the block is already empty. The lines
    // are views into the text, but the result holds its own strings and may outlive it.
    if (!lines.empty()) detail::HandReader(lines, first, result).Read();
    lines.clear();
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      // The unfinished line is reported and dropped. The lines before it are still read as a hand
      // by the last flush.
      result.errors.push_back("line " + std::to_string(lineNo) + ": no line end at the end of the file");
      break;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty()) {
      flush();
    } else {
      if (lines.empty()) first = lineNo;
      lines.push_back(line);
    }
    ++lineNo;
  }
  // Takes the last hand when no blank line follows it.
  flush();
  return result;
}

}  // namespace hh_reader
