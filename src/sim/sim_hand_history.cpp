#include "sim/sim_hand_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <sstream>
#include <utility>

namespace sim {

using CorvalenGame::TexasHoldEm::CardFace;
using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::HandType;

int HandRecord::PlayerNet() const {
  switch (result) {
    case GameState::PlayerWin:
    case GameState::BankFold:
      return bankBet;
    case GameState::BankWin:
    case GameState::PlayerFold:
      return -playerBet;
    case GameState::Normal:
      return abandoned ? -playerBet : 0;
    default:
      return 0;
  }
}

// --- hand numbers ---------------------------------------------------------------------

namespace {

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// One fixed-size record, rewritten in place by a single write: a kill leaves the old
// record or the new one. The check catches a record torn by a power cut.
constexpr std::size_t kRecordBytes = 64;
std::uint64_t RecordCheck(long long next, long long last) {
  return Mix(static_cast<std::uint64_t>(next) ^ Mix(static_cast<std::uint64_t>(last)));
}

// Room at the top of the range for one run's hands.
constexpr std::int64_t kRunRoom = std::int64_t{1} << 40;

}  // namespace

std::int64_t HandNumbers::RandomStart() {
  std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  seed ^= Mix(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  seed ^= static_cast<std::uint64_t>(::getpid()) << 40;
  try {
    std::random_device device;
    seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // The clocks and the process are randomness enough to tell runs apart.
  }
  const auto span = static_cast<std::uint64_t>(kHighest - kRunRoom - kLowest);
  return kLowest + static_cast<std::int64_t>(Mix(seed) % span);
}

HandNumbers::HandNumbers() : next_(RandomStart()) {}

HandNumbers::HandNumbers(const std::filesystem::path& folder) : next_(RandomStart()) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Two runs numbering from one record at once would hand out the same numbers.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  char buf[kRecordBytes + 1] = {};
  long long next = 0, last = 0;
  unsigned long long check = 0;
  if (::pread(fd, buf, kRecordBytes, 0) > 0 && std::sscanf(buf, "%lld %lld %llx", &next, &last, &check) == 3 &&
      check == RecordCheck(next, last) && next >= kLowest && next <= kHighest) {
    next_ = next;
    if (last >= 0) lastDealt_ = engine::DateTime::FromSeconds(last);
  }
  // Otherwise a new folder, or a torn record: a fresh start is as unlikely to meet old numbers.
}

HandNumbers::~HandNumbers() {
  if (fd_ < 0) return;
  ::fsync(fd_);
  ::close(fd_);
}

std::int64_t HandNumbers::Take(const engine::DateTime& dealt) {
  if (next_ > kHighest || next_ >= end_) {
    next_ = RandomStart();
    end_ = kHighest + 1;
  }
  const std::int64_t number = next_++;
  if (!lastDealt_ || *lastDealt_ < dealt) lastDealt_ = dealt;
  Save();
  return number;
}

std::int64_t HandNumbers::Reserve(std::int64_t count) {
  if (next_ > kHighest) next_ = RandomStart();
  const std::int64_t first = next_;
  // A block that runs past kHighest leaves the numbers beyond it to random starts.
  next_ = count > kHighest - first ? kHighest + 1 : first + count;
  Save();
  return first;
}

void HandNumbers::NoteDealt(const engine::DateTime& dealt) {
  if (lastDealt_ && !(*lastDealt_ < dealt)) return;
  lastDealt_ = dealt;
  Save();
}

void HandNumbers::Save() {
  if (fd_ < 0) return;
  const long long last = lastDealt_ ? static_cast<long long>(lastDealt_->ToSeconds()) : -1;
  char buf[kRecordBytes + 1];
  const int n = std::snprintf(buf, sizeof buf, "%lld %lld %016llx", static_cast<long long>(next_), last,
                              static_cast<unsigned long long>(RecordCheck(next_, last)));
  for (int i = n; i < static_cast<int>(kRecordBytes) - 1; ++i) buf[i] = ' ';
  buf[kRecordBytes - 1] = '\n';
  if (::pwrite(fd_, buf, kRecordBytes, 0) == static_cast<ssize_t>(kRecordBytes)) return;
  // A folder that stops keeping the record could give its numbers again next run: carry
  // on from a fresh start instead.
  ::close(fd_);
  fd_ = -1;
  next_ = RandomStart();
}

// --- text -----------------------------------------------------------------------------

std::string HandHistoryWriter::CardText(CardFace card) {
  static constexpr std::array<char, 13> kRanks{'A', '2', '3', '4', '5', '6', '7', '8', '9', 'T', 'J', 'Q', 'K'};
  static constexpr std::array<char, 4> kSuits{'s', 'h', 'd', 'c'};
  std::string s;
  s += card.points >= 0 && card.points < 13 ? kRanks[static_cast<std::size_t>(card.points)] : '?';
  s += card.type >= 0 && card.type < 4 ? kSuits[static_cast<std::size_t>(card.type)] : '?';
  return s;
}

std::string HandHistoryWriter::CardsText(const std::vector<CardFace>& cards) {
  std::string s;
  for (const CardFace& c : cards) {
    if (!s.empty()) s += ' ';
    s += CardText(c);
  }
  return s;
}

namespace {

// Rank values as the game's tie-breaks count them: 0 the ace under a straight, 1 the two
// ... 13 the ace.
constexpr std::array<const char*, 14> kRankNames{"Ace", "Deuce", "Three", "Four", "Five",  "Six",   "Seven",
                                                 "Eight", "Nine", "Ten",  "Jack", "Queen", "King", "Ace"};
constexpr std::array<const char*, 14> kRankPlurals{"Aces",   "Deuces", "Threes", "Fours", "Fives",
                                                   "Sixes",  "Sevens", "Eights", "Nines", "Tens",
                                                   "Jacks",  "Queens", "Kings",  "Aces"};

bool IsRank(int v) { return v >= 1 && v <= 13; }
bool IsStraightStart(int v) { return v >= 0 && v <= 9; }
std::string One(int v) { return kRankNames[static_cast<std::size_t>(v)]; }
std::string Many(int v) { return kRankPlurals[static_cast<std::size_t>(v)]; }

}  // namespace

std::string HandHistoryWriter::HandText(HandType type, const std::array<int, 5>& v) {
  const int a = v[0], b = v[1];
  switch (type) {
    case HandType::StraightFlush:
      if (a == 9) return "a Royal Flush";
      return IsStraightStart(a) ? "a straight flush, " + One(a) + " to " + One(a + 4) : "a straight flush";
    case HandType::FourOfAKind: return IsRank(a) ? "four of a kind, " + Many(a) : "four of a kind";
    case HandType::FullHouse:
      return IsRank(a) && IsRank(b) ? "a full house, " + Many(a) + " full of " + Many(b) : "a full house";
    case HandType::Flush: return IsRank(a) ? "a flush, " + One(a) + " high" : "a flush";
    case HandType::Straight: return IsStraightStart(a) ? "a straight, " + One(a) + " to " + One(a + 4) : "a straight";
    case HandType::ThreeOfAKind: return IsRank(a) ? "three of a kind, " + Many(a) : "three of a kind";
    case HandType::TwoPair: return IsRank(a) && IsRank(b) ? "two pair, " + Many(a) + " and " + Many(b) : "two pair";
    case HandType::Pair: return IsRank(a) ? "a pair of " + Many(a) : "a pair";
    case HandType::HighCard: return IsRank(a) ? "high card " + One(a) : "high card";
    default: return "an unjudged hand";
  }
}

namespace {

constexpr std::array<const char*, 4> kStreetNames{"Preflop", "Flop", "Turn", "River"};

std::string Chips(long long units) { return std::to_string(units * HandHistoryWriter::kChipScale); }

std::string DateText(const engine::DateTime& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  return buf;
}

// Seconds on DateTime's scale of the nth Sunday of a month.
std::int64_t NthSunday(int year, int month, int nth) {
  const std::int64_t first = engine::DateTime{year, month, 1, 0, 0, 0}.ToSeconds();
  const std::int64_t weekday = (first / 86400 + 4) % 7;  // 1970-01-01 was a Thursday; 0 is Sunday
  return first + ((7 - weekday) % 7 + 7 * (nth - 1)) * 86400;
}

}  // namespace

engine::DateTime HandHistoryWriter::Eastern(std::int64_t utc) {
  // Daylight time from 2:00 on the second Sunday of March to 2:00 on the first Sunday of
  // November, local time (the US rule since 2007).
  const int year = engine::DateTime::FromSeconds(utc).year;
  const std::int64_t from = NthSunday(year, 3, 2) + 7 * 3600;
  const std::int64_t to = NthSunday(year, 11, 1) + 6 * 3600;
  const bool daylight = utc >= from && utc < to;
  return engine::DateTime::FromSeconds(utc - (daylight ? 4 : 5) * 3600);
}

std::string HandHistoryWriter::TimeText(const engine::DateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;
  std::time_t t;
  std::string zone;
  {
    // mktime reads and may reload the process's zone, and tm_zone points into it: one
    // thread at a time, whatever the C library does inside.
    static std::mutex zoneMutex;
    std::lock_guard lock(zoneMutex);
    t = std::mktime(&tm);
    zone = tm.tm_zone && *tm.tm_zone ? tm.tm_zone : "UTC";
  }
  // No zone to be had: the wall clock read as UTC.
  if (t == static_cast<std::time_t>(-1)) return DateText(local) + " UTC [" + DateText(Eastern(local.ToSeconds())) + " ET]";
  return DateText(local) + " " + zone + " [" + DateText(Eastern(static_cast<std::int64_t>(t))) + " ET]";
}

namespace {

std::vector<CardFace> Prefix(const std::vector<CardFace>& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

// Walking out of an undecided hand forfeits the player's bets; they leave with the bank's
// when the table closes, which the layout writes as a fold and the bank taking the pot:
// the same chips for the player.
bool PlayerWon(const HandRecord& h) { return h.result == GameState::PlayerWin || h.result == GameState::BankFold; }
bool PlayerGaveUp(const HandRecord& h) { return h.result == GameState::PlayerFold || (h.abandoned && h.Undecided()); }
bool BankWon(const HandRecord& h) { return h.result == GameState::BankWin || PlayerGaveUp(h); }

std::string LevelTableName(const HandRecord& h) {
  return "Level " + std::to_string(h.level + 1) + (h.freeMode ? " Free Mode" : "");
}

// One hand's text, section by section, in the order the tools read it.
class HandFormatter {
 public:
  HandFormatter(const HandRecord& h, std::int64_t number, std::string table)
      : h_(h), number_(number), table_(std::move(table)), playerWon_(PlayerWon(h)), bankWon_(BankWon(h)) {}

  std::string Text() {
    Header();
    Actions();
    // Streets dealt without betting (after an all-in) still show their cards.
    OpenStreet(DealtStreet());
    // Out of an undecided hand the player goes at once; out of a decided one once it is paid.
    if (h_.abandoned && h_.Undecided()) Leaves();
    Pot();
    if (h_.abandoned && !h_.Undecided()) Leaves();
    Summary();
    return o_.str();
  }

 private:
  using W = HandHistoryWriter;

  const std::string& Name(Seat s) const { return s == Seat::Player ? h_.playerName : h_.bankName; }

  Street DealtStreet() const {
    return h_.board.size() >= 5   ? Street::River
           : h_.board.size() >= 4 ? Street::Turn
           : h_.board.size() >= 3 ? Street::Flop
                                  : Street::Preflop;
  }

  void Header() {
    o_ << "PokerStars Hand #" << number_ << ":  Hold'em No Limit (" << Chips(h_.smallBlind) << '/'
       << Chips(h_.bigBlind) << ") - " << W::TimeText(h_.date) << '\n';
    o_ << "Table '" << table_ << "' 2-max (Play Money) Seat #1 is the button\n";
    o_ << "Seat 1: " << h_.playerName << " (" << Chips(h_.playerStack) << " in chips)\n";
    o_ << "Seat 2: " << h_.bankName << " (" << Chips(h_.bankStack) << " in chips)\n";
  }

  void Leaves() { o_ << h_.playerName << " leaves the table\n"; }

  void ShowHoleCards() {
    if (holeCardsShown_) return;
    holeCardsShown_ = true;
    o_ << "*** HOLE CARDS ***\n";
    if (!h_.playerCards.empty()) o_ << "Dealt to " << h_.playerName << " [" << W::CardsText(h_.playerCards) << "]\n";
  }

  void OpenStreet(Street s) {
    ShowHoleCards();
    while (street_ < s) {
      street_ = static_cast<Street>(static_cast<int>(street_) + 1);
      put_ = {0, 0};
      const std::size_t shown = street_ == Street::Flop ? 3 : street_ == Street::Turn ? 4 : 5;
      if (h_.board.size() < shown) continue;  // a street that was never dealt has no header
      if (street_ == Street::Flop) {
        o_ << "*** FLOP *** [" << W::CardsText(Prefix(h_.board, 3)) << "]\n";
      } else {
        o_ << "*** " << (street_ == Street::Turn ? "TURN" : "RIVER") << " *** ["
           << W::CardsText(Prefix(h_.board, shown - 1)) << "] [" << W::CardText(h_.board[shown - 1]) << "]\n";
      }
    }
  }

  // Street totals decide between bets and raises and give the "to" of a raise.
  void Actions() {
    for (const HandAction& a : h_.actions) {
      if (a.kind != HandAction::Kind::SmallBlind && a.kind != HandAction::Kind::BigBlind) OpenStreet(a.street);
      lastActionStreet_ = a.street;
      o_ << Name(a.seat) << ": " << ActionText(a) << '\n';
      put_[static_cast<std::size_t>(a.seat)] += a.amount;
    }
  }

  std::string ActionText(const HandAction& a) const {
    const std::string allIn = a.allIn ? " and is all-in" : "";
    switch (a.kind) {
      case HandAction::Kind::SmallBlind: return "posts small blind " + Chips(a.amount) + allIn;
      case HandAction::Kind::BigBlind: return "posts big blind " + Chips(a.amount) + allIn;
      case HandAction::Kind::Fold: return "folds";
      case HandAction::Kind::Check: return "checks";
      case HandAction::Kind::Call: return "calls " + Chips(a.amount) + allIn;
      case HandAction::Kind::Raise: {
        const long long mine = put_[static_cast<std::size_t>(a.seat)];
        const long long theirs = put_[1 - static_cast<std::size_t>(a.seat)];
        if (theirs == 0) return "bets " + Chips(a.amount) + allIn;
        const long long to = mine + a.amount;
        return "raises " + Chips(to - theirs) + " to " + Chips(to) + allIn;
      }
    }
    return {};
  }

  // The pot as paid: the winner takes both totals, a tie returns each side's own. A bet
  // the loser never matched goes back to the winner first, as the tools expect.
  void Pot() {
    const long long pot = static_cast<long long>(h_.playerBet) + h_.bankBet;
    long long uncalled = 0;
    if (playerWon_ && h_.playerBet > h_.bankBet) uncalled = h_.playerBet - h_.bankBet;
    if (bankWon_ && h_.bankBet > h_.playerBet) uncalled = h_.bankBet - h_.playerBet;
    const std::string& winner = playerWon_ ? h_.playerName : h_.bankName;
    if (uncalled > 0) o_ << "Uncalled bet (" << Chips(uncalled) << ") returned to " << winner << '\n';
    collected_ = pot - uncalled;

    if (h_.showdown) {
      o_ << "*** SHOW DOWN ***\n";
      o_ << h_.bankName << ": shows [" << W::CardsText(h_.bankCards) << "] (" << W::HandText(h_.bankHand, h_.bankValues)
         << ")\n";
      o_ << h_.playerName << ": shows [" << W::CardsText(h_.playerCards) << "] ("
         << W::HandText(h_.playerHand, h_.playerValues) << ")\n";
    }
    if (h_.result == GameState::Tie) {
      o_ << h_.playerName << " collected " << Chips(h_.playerBet) << " from pot\n";
      o_ << h_.bankName << " collected " << Chips(h_.bankBet) << " from pot\n";
    } else if (playerWon_ || bankWon_) {
      o_ << winner << " collected " << Chips(collected_) << " from pot\n";
    }
  }

  void Summary() {
    o_ << "*** SUMMARY ***\n";
    o_ << "Total pot " << Chips(collected_) << " | Rake 0\n";
    if (!h_.board.empty()) o_ << "Board [" << W::CardsText(h_.board) << "]\n";
    SeatLine(Seat::Player);
    SeatLine(Seat::Bank);
  }

  void SeatLine(Seat seat) {
    const bool isPlayer = seat == Seat::Player;
    o_ << "Seat " << (isPlayer ? 1 : 2) << ": " << Name(seat) << (isPlayer ? " (button) (small blind)" : " (big blind)");
    const bool folded = isPlayer ? PlayerGaveUp(h_) : h_.result == GameState::BankFold;
    const bool won = isPlayer ? playerWon_ : bankWon_;
    if (folded) {
      if (lastActionStreet_ == Street::Preflop) o_ << " folded before Flop\n";
      else o_ << " folded on the " << kStreetNames[static_cast<std::size_t>(lastActionStreet_)] << '\n';
    } else if (h_.showdown) {
      const auto& cards = isPlayer ? h_.playerCards : h_.bankCards;
      const HandType type = isPlayer ? h_.playerHand : h_.bankHand;
      const std::array<int, 5>& values = isPlayer ? h_.playerValues : h_.bankValues;
      o_ << " showed [" << W::CardsText(cards) << "] and ";
      if (h_.result == GameState::Tie) o_ << "won (" << Chips(isPlayer ? h_.playerBet : h_.bankBet) << ") with ";
      else if (won) o_ << "won (" << Chips(collected_) << ") with ";
      else o_ << "lost with ";
      o_ << W::HandText(type, values) << '\n';
    } else if (won) {
      o_ << " collected (" << Chips(collected_) << ")\n";
    } else {
      o_ << '\n';
    }
  }

  const HandRecord& h_;
  const std::int64_t number_;
  const std::string table_;
  const bool playerWon_;
  const bool bankWon_;
  std::ostringstream o_;
  std::array<long long, 2> put_{0, 0};
  Street street_ = Street::Preflop;
  Street lastActionStreet_ = Street::Preflop;
  bool holeCardsShown_ = false;
  long long collected_ = 0;
};

}  // namespace

std::string HandHistoryWriter::Format(const HandRecord& h) {
  return HandFormatter(h, h.number, h.table.empty() ? LevelTableName(h) : h.table).Text();
}

void HandHistoryWriter::Write(const HandRecord& hand) {
  const std::int64_t number = numbers_.Take(hand.date);
  // A table's name is the number of its first hand: no other sitting has it.
  if (hand.sitting != sitting_ || table_.empty()) {
    sitting_ = hand.sitting;
    table_ = LevelTableName(hand) + " - " + std::to_string(number);
  }
  out_ << HandFormatter(hand, number, table_).Text() << "\n\n";
}

}  // namespace sim
