/*
 * Plays the host of a HostedGame from the test thread and judges it by what a shared Journal
 * recorded on the game's own main thread. Start hands the game a scene and a FakeEmbedder; the
 * embedder, the Probe component and the scene's callbacks then write to the same journal as the
 * game runs them. The calls that drive the game return after their work is done, so the journal
 * needs no lock between them. Tests that drive from a second thread join it before they read. The
 * fixture stops the game before its data folder goes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/settings_store.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "platform/jni/hosted_game.h"
#include "support/recording_host_bridge.h"

namespace {

namespace fs = std::filesystem;
using holdem_jni::HostedGame;
using holdem_jni::Status;

// What the main thread did, as seen from inside the game. Written on the main thread,
// read by the test only after the call that ran it returned (Advance and Stop wait).
struct Journal {
  // enteredOn is the reference: the other ids must equal it, which shows one thread carries the
  // game from Enter to Leave.
  std::thread::id enteredOn, leftOn, builtOn;
  std::vector<std::string> events;  // enter, build, start, destroy, leave in order
  std::vector<engine::HostMessage> messages;
  // Runs parallel to messages: entry i tells whether message i came on the main thread.
  std::vector<bool> messageOnMain;
  int updates = 0;
  int afterFrames = 0;
  bool pressedOnMain = false;
  std::function<void(const engine::HostMessage&)> onMessage;  // runs inside delivery
  std::function<void()> onUpdate;                             // runs inside each frame
};

class FakeEmbedder : public holdem_jni::Embedder {
 public:
  FakeEmbedder(Journal& journal, bool fail = false) : journal_(journal), fail_(fail) {}
  // Journals the call before deciding, so a refused Enter still shows in events.
  bool Enter(std::string& error) override {
    journal_.enteredOn = std::this_thread::get_id();
    journal_.events.push_back("enter");
    if (fail_) error = "no runtime";
    return !fail_;
  }
  engine::HostBridge* Bridge() override { return &bridge_; }
  void Leave() override {
    journal_.leftOn = std::this_thread::get_id();
    journal_.events.push_back("leave");
  }

 private:
  Journal& journal_;
  bool fail_;
  host_support::RecordingHostBridge bridge_;
};

// The world's message receiver and a frame counter, standing in for the game's scene.
class Probe : public engine::Component {
 public:
  explicit Probe(Journal& journal) : journal_(journal) {}
  void Awake() override {
    world().SetMessageReceiver([this](const engine::HostMessage& m) {
      journal_.messages.push_back(m);
      journal_.messageOnMain.push_back(main_ == std::this_thread::get_id());
      // Called after the message is recorded, so a hook that posts or inspects the journal finds
      // its own message already there.
      if (journal_.onMessage) journal_.onMessage(m);
    });
    // May come after the registration, since the receiver reads main_ through this when a message
    // arrives, not when it is registered.
    main_ = std::this_thread::get_id();
  }
  void Start() override {
    journal_.events.push_back("start");
    world().settings().SetInt("started", 1);  // nothing flushes it but the stop
  }
  void Update(float) override {
    ++journal_.updates;
    if (journal_.onUpdate) journal_.onUpdate();
  }
  void OnDestroy() override {
    journal_.events.push_back("destroy");
  }

 private:
  Journal& journal_;
  std::thread::id main_;
};

// journal is declared before game and so outlives it, as it must: the embedder and the scene hold
// references to it.
struct HostedGameTest : ::testing::Test {
  Journal journal;
  HostedGame game;
  // The process id and the test name keep runs side by side from sharing a folder.
  fs::path dataDir = fs::temp_directory_path() /
                     ("holdem-hosted-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());

  // Stop comes first because stopping writes the settings into this folder. It returns Ok with no
  // game running, so tests that stopped the game themselves need no special care, and the
  // error_code overload keeps remove_all from throwing in a destructor.
  ~HostedGameTest() override {
    game.Stop();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }

  // Fills the four callbacks by position: build the world, press a control by name, run after each
  // frame, and run at the end while the objects still exist. They capture the fixture, so no game
  // may outlive it.
  holdem_jni::HostedScene Scene() {
    return {[this](engine::World& world, const holdem_jni::StartOptions&) {
      journal.builtOn = std::this_thread::get_id();
      journal.events.push_back("build");
      world.Instantiate(
          [this](engine::GameObject& root) {
            root.AddComponent<Probe>(journal);
            auto& button = root.AddChild("probeButton").AddComponent<engine::Button>();
            button.onClick.Add([this] { journal.events.push_back("click"); });
          },
          engine::Vec3{}, "Probe");
    }, [this](engine::World& world, std::string_view name) {
      journal.pressedOnMain = journal.enteredOn == std::this_thread::get_id();
      return world.Press(name);
    }, [this](engine::World&) { ++journal.afterFrames; },
       [this](engine::World&) { journal.events.push_back("end"); }};
  }
  // Makes a new embedder for each start, because its ownership moves into the game and a restart
  // could not reuse the last one.
  Status Start(bool failEnter = false) {
    return game.Start({dataDir, 7}, Scene(), std::make_unique<FakeEmbedder>(journal, failEnter));
  }
};

TEST_F(HostedGameTest, MainThreadRunsTheWholeLifeOfTheScene) {
  ASSERT_EQ(Start(), Status::Ok);
  EXPECT_TRUE(game.IsRunning());
  EXPECT_FALSE(game.OnMainThread());
  EXPECT_EQ(journal.events, (std::vector<std::string>{"enter", "build"}));  // no frame yet
  // One second at 1/60 s a frame is 60 frames; the first of them also brings the Probe's "start"
  // event.
  ASSERT_EQ(game.Advance(1.0), Status::Ok);
  EXPECT_EQ(journal.updates, 60);
  EXPECT_EQ(journal.afterFrames, 60);
  std::thread::id ranOn;
  // Run waits for the task, so the task may write a local by reference and the test may read it
  // straight away.
  ASSERT_EQ(game.Run([&](engine::World&) { ranOn = std::this_thread::get_id(); }), Status::Ok);
  EXPECT_EQ(ranOn, journal.enteredOn);
  // An exception in a task reaches the caller on its own thread and does not end the game: the
  // Stop below still finds it in order.
  EXPECT_THROW(game.Run([](engine::World&) { throw std::runtime_error("task"); }), std::runtime_error);
  ASSERT_EQ(game.Stop(), Status::Ok);
  EXPECT_FALSE(game.IsRunning());
  EXPECT_EQ(journal.events, (std::vector<std::string>{"enter", "build", "start", "end", "destroy", "leave"}));
  EXPECT_NE(journal.enteredOn, std::this_thread::get_id());
  EXPECT_EQ(journal.builtOn, journal.enteredOn);
  EXPECT_EQ(journal.leftOn, journal.enteredOn);
}

TEST_F(HostedGameTest, FramesFollowTheSecondsAskedForWithoutDrift) {
  ASSERT_EQ(Start(), Status::Ok);
  // Each case: seconds asked, total frames run by then (1/60 s each; remainders carry).
  const std::pair<double, int> steps[] = {{0.01, 0}, {0.01, 1}, {0, 1}, {1.0 / 60, 2}, {0.5, 32}, {100, 6032}};
  // The remainder carries: 0.01 s is less than a frame, 0.02 s holds one and leaves about 0.0033
  // s, zero adds nothing, and another 1/60 s makes two. After 0.5 s more the sum is about 0.5367
  // s, or 32.2 frames, so 32 have run.
  for (auto [seconds, frames] : steps) {
    ASSERT_EQ(game.Advance(seconds), Status::Ok);
    EXPECT_EQ(journal.updates, frames) << seconds;
  }
  // NaN needs its own case because each ordered comparison with it is false, so a plain test for
  // negative or too large values would let it through.
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(game.Advance(bad), Status::BadArgument) << bad;
}

// What no frame clock gives is refused with the game left as it was; a long step runs a
// bounded number of frames and owes nothing afterwards.
TEST_F(HostedGameTest, AdvanceRefusesOrCapsWhatNoFrameClockMeans) {
  ASSERT_EQ(Start(), Status::Ok);
  struct Case {
    double seconds;
    Status status;
    int frames;  // run by this call
  };
  const Case cases[] = {
      {2e17, Status::BadArgument, 0},  // past the frame count's range: the game froze for good
      {16.7e6, Status::BadArgument, 0},  // a 60 Hz frame given in nanoseconds
      {HostedGame::kMaxAdvanceSeconds + 1, Status::BadArgument, 0},
      {HostedGame::kMaxAdvanceSeconds, Status::Ok, static_cast<int>(HostedGame::kMaxFramesPerAdvance)},
      {1, Status::Ok, 60},  // nothing of the dropped time is owed
  };
  // One game takes the cases in turn, so frames are counted as a difference. The order matters:
  // the one second step follows the capped one and would run more than 60 frames if the rest were
  // still owed.
  for (const Case& c : cases) {
    const int before = journal.updates;
    EXPECT_EQ(game.Advance(c.seconds), c.status) << c.seconds;
    EXPECT_EQ(journal.updates - before, c.frames) << c.seconds;
  }
  bool dropped = false;
  // The cap is also reported to the host, as a line in the log.
  for (const auto& line : game.TakeLog()) dropped |= line.find("dropped the rest") != std::string::npos;
  EXPECT_TRUE(dropped);
}

TEST_F(HostedGameTest, StopDoesNotWaitBehindALongAdvance) {
  ASSERT_EQ(Start(), Status::Ok);
  std::atomic<bool> running{false};
  // The sleep stretches the Advance to at least a millisecond per frame, which leaves Stop time to
  // arrive in the middle of it.
  journal.onUpdate = [&] {
    running.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  Status advanced = Status::Ok;
  std::thread host([&] { advanced = game.Advance(HostedGame::kMaxAdvanceSeconds); });
  while (!running.load()) std::this_thread::yield();
  // Reached only once a frame has begun. An earlier Stop could beat the Advance, which would then
  // return NotRunning and prove nothing.
  ASSERT_EQ(game.Stop(), Status::Ok);
  host.join();
  // Being cut short is not an error for the interrupted caller.
  EXPECT_EQ(advanced, Status::Ok);
  EXPECT_LT(journal.updates, HostedGame::kMaxFramesPerAdvance);  // stopped between two frames
  EXPECT_FALSE(game.IsRunning());
  // Clears the counters and also the sleeping hook. No thread uses the journal now: the game has
  // stopped and the host thread is joined.
  journal = {};
  ASSERT_EQ(Start(), Status::Ok);  // and the next game runs its frames
  ASSERT_EQ(game.Advance(0.5), Status::Ok);
  EXPECT_EQ(journal.updates, 30);
}

TEST_F(HostedGameTest, PressesThroughTheScenesPressOnTheMainThread) {
  ASSERT_EQ(Start(), Status::Ok);
  game.Advance(0.1);
  bool pressed = false;
  ASSERT_EQ(game.Press("probeButton", pressed), Status::Ok);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(journal.pressedOnMain);
  EXPECT_EQ(journal.events.back(), "click");
  // The status says whether the game took the call, and pressed whether a control answered, so an
  // unknown name is Ok with false.
  ASSERT_EQ(game.Press("Probe/noSuchButton", pressed), Status::Ok);
  EXPECT_FALSE(pressed);
}

TEST_F(HostedGameTest, MessagesWaitForTheNextFrameAndKeepTheirOrder) {
  game.Post({"Receiver", "beforeStart", "1"});
  ASSERT_EQ(Start(), Status::Ok);
  game.Post({"Receiver", "afterStart", "2"});
  EXPECT_TRUE(journal.messages.empty());
  // A single frame delivers both messages, the one posted before the start first.
  game.Advance(1.0 / 60);
  EXPECT_EQ(journal.messages, (std::vector<engine::HostMessage>{{"Receiver", "beforeStart", "1"},
                                                                {"Receiver", "afterStart", "2"}}));
  EXPECT_EQ(journal.messageOnMain, (std::vector<bool>{true, true}));
}

TEST_F(HostedGameTest, StopDropsUndeliveredMessagesAndKeepsLaterOnesForTheNextStart) {
  ASSERT_EQ(Start(), Status::Ok);
  // No frame runs between this post and the stop, so the message is still queued when the game
  // ends.
  game.Post({"Receiver", "forTheFirstGame", ""});
  ASSERT_EQ(game.Stop(), Status::Ok);
  game.Post({"Receiver", "forTheSecondGame", ""});
  journal = {};
  ASSERT_EQ(Start(), Status::Ok);
  game.Advance(0.1);
  EXPECT_EQ(journal.messages, (std::vector<engine::HostMessage>{{"Receiver", "forTheSecondGame", ""}}));
}

// Four host threads post at once while a fifth drives the frames: every message arrives,
// on the main thread, in each sender's own order.
TEST_F(HostedGameTest, MessagesFromFourThreadsArriveInEachThreadsOrder) {
  ASSERT_EQ(Start(), Status::Ok);
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::atomic<int> ready{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value since the loop changes it while the threads run; what is captured by
    // reference lives until the joins.
    senders.emplace_back([&, t] {
      // Each sender spins until all four have counted themselves in, so that their posts really
      // overlap.
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) game.Post({"sender" + std::to_string(t), "message", std::to_string(i)});
    });
  }
  std::thread driver([&] {
    while (!done.load()) game.Advance(1.0 / 60);
  });
  for (auto& s : senders) s.join();
  // Set after the senders are joined, so the driver keeps delivering while they post and the last
  // Advance below finds a complete queue.
  done = true;
  driver.join();
  game.Advance(1.0 / 60);  // whatever came after the driver's last frame

  ASSERT_EQ(journal.messages.size(), static_cast<std::size_t>(kThreads * kEach));
  // Holds the number expected next from each sender, starting at 0 for a new name: the first
  // message of sender2 must carry "0", its second "1", however the senders interleave.
  std::map<std::string, int> next;
  for (const auto& m : journal.messages) {
    EXPECT_EQ(m.argument, std::to_string(next[m.objectName]++)) << m.objectName;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next["sender" + std::to_string(t)], kEach);
  for (bool onMain : journal.messageOnMain) ASSERT_TRUE(onMain);
}

// A host answering inside a host call runs on the main thread: it may post and read the
// log, but driving the game from there would wait for itself.
TEST_F(HostedGameTest, InsideAHostCallOnlyPostingAndTheLogAreAllowed) {
  ASSERT_EQ(Start(), Status::Ok);
  std::map<std::string, Status> refused;
  journal.onMessage = [&](const engine::HostMessage& m) {
    // The hook also runs for "answer"; without this guard each answer would post another.
    if (m.methodName != "reenter") return;
    bool pressed = false;
    EXPECT_TRUE(game.OnMainThread());
    refused["Advance"] = game.Advance(1);
    refused["Press"] = game.Press("probeButton", pressed);
    refused["Stop"] = game.Stop();
    refused["Start"] = game.Start({dataDir, std::nullopt}, Scene(), std::make_unique<FakeEmbedder>(journal));
    game.Post({"Receiver", "answer", ""});
    engine::Log::Write("inside");
    game.TakeLog();
  };
  game.Post({"Receiver", "reenter", ""});
  // Two frames, because the answer is posted while the first frame is delivering and may have to
  // wait for the second.
  game.Advance(2.0 / 60);
  for (const auto& [call, status] : refused) EXPECT_EQ(status, Status::OnMainThread) << call;
  // Without this check the loop above would pass on an empty map if the hook had never run.
  EXPECT_EQ(refused.size(), 4u);
  ASSERT_EQ(journal.messages.size(), 2u);
  EXPECT_EQ(journal.messages[1].methodName, "answer");
  EXPECT_TRUE(game.IsRunning());
}

TEST_F(HostedGameTest, RefusesWhatDoesNotFitTheState) {
  // Starts as true so that the check below proves a refused Press resets it.
  bool pressed = true;
  EXPECT_EQ(game.Advance(1), Status::NotRunning);
  EXPECT_EQ(game.Press("probeButton", pressed), Status::NotRunning);
  EXPECT_FALSE(pressed);
  EXPECT_EQ(game.Stop(), Status::Ok);  // nothing to stop
  EXPECT_EQ(game.Start({}, Scene(), std::make_unique<FakeEmbedder>(journal)), Status::BadArgument);
  ASSERT_EQ(Start(), Status::Ok);
  EXPECT_EQ(Start(), Status::AlreadyRunning);
}

TEST_F(HostedGameTest, AFailedStartLeavesNothingRunningAndSaysWhy) {
  struct Case {
    const char* what;
    bool failEnter;
    bool throwInBuild;
    bool dataDirIsAFile;
    const char* reason;
  };
  const Case cases[] = {
      {"runtime refuses the thread", true, false, false, "no runtime"},
      {"scene throws", false, true, false, "no scene"},
      {"data folder is a file", false, false, true, "cannot create the data folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh journal, so that the "leave" looked for below cannot be one from the case before.
    journal = {};
    fs::create_directories(dataDir.parent_path());
    // The temporary stream closes at the end of the statement, so a plain file already occupies
    // the folder's path when the game starts.
    if (c.dataDirIsAFile) std::ofstream(dataDir) << "x";
    holdem_jni::HostedScene scene = Scene();
    if (c.throwInBuild) scene.build = [](engine::World&, const holdem_jni::StartOptions&) { throw std::runtime_error("no scene"); };
    std::string error;
    EXPECT_EQ(game.Start({dataDir, std::nullopt}, scene, std::make_unique<FakeEmbedder>(journal, c.failEnter), &error),
              Status::StartFailed);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(game.IsRunning());
    // A start that got past Enter must end with Leave, even when it fails. The blocked data folder
    // counts here too.
    if (!c.failEnter) {
      EXPECT_EQ(journal.events.back(), "leave");
    }
    std::error_code ec;
    // Removes the file or folder of this case, which would otherwise get in the way of the next
    // start.
    fs::remove_all(dataDir, ec);
  }
  journal = {};
  EXPECT_EQ(Start(), Status::Ok);  // and a start after them works
}

TEST_F(HostedGameTest, LogLinesAreReadOnceAndTheOldestGoWhenNobodyReads) {
  // Installed before the game starts, so it is the sink the game replaces and has to put back.
  engine::LogCapture outside;
  ASSERT_EQ(Start(), Status::Ok);
  journal.onMessage = [](const engine::HostMessage& m) { engine::Log::Write("main: " + m.argument); };
  engine::Log::Write("host thread");
  game.Post({"Receiver", "log", "1"});
  game.Advance(1.0 / 60);
  EXPECT_EQ(game.TakeLog(), (std::vector<std::string>{"host thread", "main: 1"}));
  EXPECT_TRUE(game.TakeLog().empty());

  for (std::size_t i = 0; i < HostedGame::kLogCapacity + 5; ++i) engine::Log::Write("line " + std::to_string(i));
  const auto kept = game.TakeLog();
  ASSERT_EQ(kept.size(), HostedGame::kLogCapacity);
  EXPECT_EQ(kept.front(), "line 5");

  game.Stop();
  engine::Log::Write("after stop");
  EXPECT_TRUE(game.TakeLog().empty());
  EXPECT_TRUE(outside.Contains("after stop"));  // the sink before the game is back
  EXPECT_FALSE(outside.Contains("host thread"));
}

TEST_F(HostedGameTest, StopSavesTheSettings) {
  ASSERT_EQ(Start(), Status::Ok);
  // The setting is written in the Probe's Start, which needs a first frame.
  game.Advance(0.1);
  game.Stop();
  // A second store opened on the same file sees only what the stop has written to disk.
  engine::SettingsStore stored(dataDir / engine::kSettingsFileName);
  EXPECT_EQ(stored.GetInt("started"), 1);
}

}  // namespace
