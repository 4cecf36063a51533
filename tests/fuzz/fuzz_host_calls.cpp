// Any sequence of the calls a Java host makes on the embedded game (start and stop, frames
// into its own memory, surface sizes and loss, touches with pointer ids, sound reads, pause
// and resume, advance, presses, messages, the log), with any values, through the same C++ the JNI
// methods call. This program plays the JNI layer: it applies the checks HoldemGame.java and
// the native methods make before the C++ runs, and otherwise passes the values on as they
// come. What must hold, call by call:
//   - a call is refused exactly when the JNI layer's checks say so (no game, no surface, no
//     sound, a size outside 1..8192, rows shorter than a frame's width, a step of game time
//     that is negative, not finite or over an hour), and a refused size keeps the surface;
//   - a frame writes every pixel of the buffer it is given and nothing else: the bytes
//     between rows and the guard bytes around the buffer keep their pattern;
//   - a sound read writes exactly the frames asked for, and only silence while paused;
//   - once the host has let go of its pointer (up or cancel), a tap on a control that a
//     finger can reach clicks it exactly once, whatever touches came before.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/hit_test.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "frontend/sdl/viewport.h"
#include "platform/jni/embedded_view.h"
#include "platform/jni/hosted_game.h"
#include "platform/jni/hosted_scene.h"
#include "plain_schedule.h"

namespace {

using holdem_jni::Status;

// The input read front to back, so that a seed can be written by hand (make_host_calls_seeds.py):
// one byte for a choice among fewer than 256, four little-endian bytes for an int, two for
// a fraction of a range, a length byte before a text. Past the end everything reads as zero.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t remaining_bytes() const { return size_ - pos_; }
  template <typename T>
  T ConsumeIntegral() {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return static_cast<T>(v);
  }
  template <typename T>
  T ConsumeIntegralInRange(T lo, T hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    const std::uint64_t raw = span < 256 ? Byte() : ConsumeIntegral<std::uint32_t>();
    return static_cast<T>(static_cast<std::uint64_t>(lo) + raw % (span + 1));
  }
  bool ConsumeBool() { return Byte() & 1; }
  template <typename T>
  T ConsumeFloatingPointInRange(T lo, T hi) {
    return lo + (hi - lo) * static_cast<T>(ConsumeIntegral<std::uint16_t>()) / static_cast<T>(65535);
  }
  std::string ConsumeRandomLengthString(std::size_t most) {
    const std::size_t n = std::min<std::size_t>(Byte() % (most + 1), remaining_bytes());
    std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }

 private:
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};
using FuzzedDataProvider = Input;

// The failed property in the crash report, not only the line.
#define CHECK(ok)                                                                  \
  do {                                                                             \
    if (!(ok)) {                                                                   \
      std::fprintf(stderr, "host calls: %s fails (line %d)\n", #ok, __LINE__);     \
      std::abort();                                                                \
    }                                                                              \
  } while (0)

// HOLDEM_FUZZ_TRACE=1: each call with its values, to read a finding.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...) {
  static const bool on = std::getenv("HOLDEM_FUZZ_TRACE") != nullptr;
  if (!on) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

class SilentBridge : public engine::HostBridge {
 public:
  engine::HostRef FindClass(const std::string&) override { return engine::HostRef{1}; }
  engine::HostRef CallStaticObjectMethod(engine::HostRef, const std::string&) override { return engine::HostRef{2}; }
  void CallVoidMethod(engine::HostRef, const std::string&) override {}
  void CallVoidMethod(engine::HostRef, const std::string&, const std::string&) override {}
};

class QuietEmbedder : public holdem_jni::Embedder {
 public:
  bool Enter(std::string&) override { return true; }
  engine::HostBridge* Bridge() override { return &bridge_; }
  void Leave() override {}

 private:
  SilentBridge bridge_;
};

// Larger frames only cost time: every check here is per row and per pixel.
constexpr long kMaxPixels = 1 << 15;
constexpr int kMaxReadFrames = 1 << 13;
constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 64;
// No sample the mixer writes: it scales to ±32767.
constexpr std::int16_t kUnwritten = std::numeric_limits<std::int16_t>::min();

int AnySide(FuzzedDataProvider& in) {
  static constexpr int kEdges[] = {0, -1, 1, 8192, 8193, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return kEdges[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdges) - 1)];
    case 1: return in.ConsumeIntegral<int>();
    default: return in.ConsumeIntegralInRange(1, 200);
  }
}

float AnyCoordinate(FuzzedDataProvider& in, int side) {
  static constexpr float kOdd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), 1e6f, -1e6f, 2e6f, -0.0f};
  if (in.ConsumeIntegralInRange(0, 7) == 0) return kOdd[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kOdd) - 1)];
  return in.ConsumeFloatingPointInRange(-8.0f, static_cast<float>(std::max(side, 1)) + 8.0f);
}

double AnySeconds(FuzzedDataProvider& in) {
  static constexpr double kOdd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(), -1.0, -0.0, 3600.0000001, 1e300, -1e-300};
  if (in.ConsumeIntegralInRange(0, 7) == 0) return kOdd[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kOdd) - 1)];
  return in.ConsumeFloatingPointInRange(0.0, 0.5);  // a second's frames under the sanitizers is slow enough
}

bool SizeAccepted(int w, int h) { return w >= 1 && h >= 1 && w <= 8192 && h <= 8192; }

// Keeps an accepted size small enough to draw quickly; refused sizes go through as they are.
void Affordable(int& w, int& h) {
  if (SizeAccepted(w, h) && static_cast<long>(w) * h > kMaxPixels) {
    if (w > h) h = 1 + h % std::max(1, static_cast<int>(kMaxPixels / w));
    else w = 1 + w % std::max(1, static_cast<int>(kMaxPixels / h));
  }
}

std::string AnyText(FuzzedDataProvider& in, const std::vector<std::string>& known) {
  if (in.ConsumeBool()) return known[in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)];
  return in.ConsumeRandomLengthString(24);
}

const std::vector<std::string> kControls = {"playButton", "callOrCheckButton", "raiseButton", "foldButton",
                                            "closeResultButton", "missionButton", "missionCloseButton",
                                            "chipShopButton", "shopCloseButton", "Canvas/Lobby/playButton"};
const std::vector<std::string> kMethods = {"setCountry", "setGems", "gamePause", "gameResume", "hpNumSync",
                                           "setRewardedVideo", "setDoubleReward", "onRewardedVideoCompleted"};
const std::vector<std::string> kArguments = {"US", "JP", "20", "-1", "180", "41", ""};

// What the JNI layer and the host know between calls.
struct Host {
  holdem_jni::HostedGame& game;
  holdem_jni::EmbeddedView& view;
  std::filesystem::path dataDir;
  bool running = false;
  bool paused = false;  // the view holds its sound
  bool surface = false;
  int width = 0, height = 0;
  bool soundOpen = false;
  bool postedWhileStopped = false;  // waits in the game's queue for its next start
};

// The JNI methods' OnMain: the task on the main thread, or NotRunning.
template <typename Task>
Status OnMain(Host& h, Task&& task) {
  return h.game.Run([&](engine::World& world) { task(world); });
}

void Start(Host& h, FuzzedDataProvider& in) {
  holdem_jni::StartOptions options;
  options.dataDir = h.dataDir;
  options.seed = in.ConsumeIntegralInRange<std::uint64_t>(0, 3);
  options.frameClock = true;  // the wall clock moves with the frames: the same input, the same run
  Trace("start seed %d", static_cast<int>(*options.seed));
  holdem_jni::EmbeddedView* view = &h.view;
  const Status s = h.game.Start(std::move(options),
                                {holdem_jni::BuildHostedScene, holdem_jni::PressHostedControl,
                                 [view](engine::World& world) { view->AfterFrame(world); },
                                 [view](engine::World& world) { view->End(world); }},
                                std::make_unique<QuietEmbedder>());
  CHECK(s == (h.running ? Status::AlreadyRunning : Status::Ok));
  if (s == Status::Ok) {
    h.running = true;
    h.postedWhileStopped = false;
    h.view.Hold(false);
    h.paused = false;
  }
}

void Stop(Host& h) {
  Trace("stop");
  CHECK(h.game.Stop() == Status::Ok);
  h.running = false;
  h.surface = false;  // the scene's end drops the screen
}

void SetSurfaceSize(Host& h, FuzzedDataProvider& in) {
  int w = AnySide(in), hgt = AnySide(in);
  Affordable(w, hgt);
  Trace("setSurfaceSize %d x %d", w, hgt);
  std::string error;
  bool sized = false;
  const Status s = OnMain(h, [&](engine::World&) { sized = h.view.Resize(w, hgt, error); });
  CHECK(s == (h.running ? Status::Ok : Status::NotRunning));
  if (s != Status::Ok) return;
  CHECK(sized == SizeAccepted(w, hgt));
  CHECK(sized || !error.empty());
  if (sized) {
    h.surface = true;
    h.width = w;
    h.height = hgt;
  }
  // A refused size leaves the surface as it was.
  if (h.surface) CHECK(h.view.width() == h.width && h.view.height() == h.height);
}

// nativeDrawFrameBuffer: the capacity check, then the size and the frame, RGBA bytes.
void DrawIntoBuffer(Host& h, FuzzedDataProvider& in) {
  int w = AnySide(in), hgt = AnySide(in);
  Affordable(w, hgt);
  int stride;
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: stride = in.ConsumeIntegral<int>(); break;
    case 1: stride = static_cast<int>(std::clamp<long>(static_cast<long>(w) * 4 - in.ConsumeIntegralInRange(1, 8), INT32_MIN, INT32_MAX)); break;
    default: stride = static_cast<int>(std::clamp<long>(static_cast<long>(w) * 4 + in.ConsumeIntegralInRange(0, 9), INT32_MIN, INT32_MAX));
  }
  const long long needed = static_cast<long long>(stride) * (static_cast<long long>(hgt) - 1) + static_cast<long long>(w) * 4;
  const long long capacity = std::max<long long>(0, needed + in.ConsumeIntegralInRange(-5, 16));
  Trace("drawFrame(buffer) %d x %d, rows of %d, %lld bytes", w, hgt, stride, capacity);
  if (capacity < needed) return;  // the JNI method throws before any of the game runs
  if (capacity > 4 * kMaxPixels + (1 << 16)) return;  // a buffer this program will not allocate
  // Drawn twice over two patterns, with no frame between: a byte of the frame is the same in
  // both (written), every other byte keeps its own pattern.
  const std::size_t bytes = kGuardBytes + static_cast<std::size_t>(capacity) + kGuardBytes;
  std::vector<std::uint8_t> memory(bytes), other(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    memory[i] = static_cast<std::uint8_t>(kGuard ^ (i * 7));
    other[i] = static_cast<std::uint8_t>(~memory[i]);
  }
  const std::vector<std::uint8_t> before = memory, otherBefore = other;
  std::string error;
  bool drawn = false, again = false;
  const Status s = OnMain(h, [&](engine::World& world) {
    drawn = h.view.Resize(w, hgt, error) &&
            h.view.Draw(world, memory.data() + kGuardBytes, stride, engine::PixelOrder::Rgba8, error);
    if (drawn) again = h.view.Draw(world, other.data() + kGuardBytes, stride, engine::PixelOrder::Rgba8, error);
  });
  CHECK(s == (h.running ? Status::Ok : Status::NotRunning));
  if (s != Status::Ok) {
    CHECK(memory == before);
    return;
  }
  const bool sizeOk = SizeAccepted(w, hgt);
  if (sizeOk) {
    h.surface = true;
    h.width = w;
    h.height = hgt;
  }
  CHECK(drawn == (sizeOk && stride >= static_cast<long long>(w) * 4));
  if (!drawn) {
    CHECK(!error.empty());
    CHECK(memory == before);
    return;
  }
  CHECK(again);
  for (std::size_t i = 0; i < bytes; ++i) {
    const long long at = static_cast<long long>(i) - static_cast<long long>(kGuardBytes);
    const bool inFrame = at >= 0 && at < needed && at % stride < static_cast<long long>(w) * 4;
    if (inFrame) {
      CHECK(memory[i] == other[i]);
    } else {
      CHECK(memory[i] == before[i]);
      CHECK(other[i] == otherBefore[i]);
    }
  }
}

// nativeDrawFrameInts: the size, the frame in the screen's picture, copied row by row as the
// method copies it into the Java array (which Java checked holds width * height ints). It is
// the frame the buffer path draws, pixel for pixel.
void DrawIntoInts(Host& h, FuzzedDataProvider& in) {
  int w = AnySide(in), hgt = AnySide(in);
  Affordable(w, hgt);
  Trace("drawFrame(int[]) %d x %d", w, hgt);
  if (!SizeAccepted(w, hgt)) return;  // HoldemGame.drawFrame throws first
  const std::size_t count = static_cast<std::size_t>(w) * hgt;
  std::vector<std::uint32_t> array(count), drawn(count);
  std::string error;
  bool rendered = false;
  const Status s = OnMain(h, [&](engine::World& world) {
    if (!h.view.Resize(w, hgt, error) || !h.view.Render(world, error)) return;
    int pitch = 0;
    const std::uint32_t* rows = h.view.Picture(pitch);
    CHECK(rows && pitch >= w * 4);
    for (int y = 0; y < hgt; ++y)
      std::memcpy(&array[static_cast<std::size_t>(y) * w], rows + static_cast<std::size_t>(y) * (pitch / 4), w * 4u);
    rendered = h.view.Draw(world, drawn.data(), w * 4, engine::PixelOrder::Argb32, error);
  });
  CHECK(s == (h.running ? Status::Ok : Status::NotRunning));
  if (s != Status::Ok) return;
  CHECK(rendered);
  CHECK(array == drawn);
  h.surface = true;
  h.width = w;
  h.height = hgt;
}

void SurfaceDestroyed(Host& h) {
  Trace("surfaceDestroyed");
  const Status s = OnMain(h, [&](engine::World&) { h.view.DropSurface(); });
  CHECK(s == (h.running ? Status::Ok : Status::NotRunning));
  if (s == Status::Ok) h.surface = false;
}

// HoldemGame.touch refuses an action outside 0..3, a negative pointer and a point further
// than a million pixels off; a direct caller of the native method may pass anything, so
// those go through too (the screen must stay sound), and only what Java lets through is
// held to the tap property.
bool JavaTakesTouch(int action, int pointer, float x, float y) {
  return action >= 0 && action <= 3 && pointer >= 0 && std::fabs(x) <= 1e6f && std::fabs(y) <= 1e6f;
}

void Touch(Host& h, FuzzedDataProvider& in, bool& javaOnly) {
  const int action = in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(0, 3);
  const int pointer = in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(0, 2);
  const float x = AnyCoordinate(in, h.width), y = AnyCoordinate(in, h.height);
  Trace("touch action %d pointer %d at %g, %g", action, pointer, x, y);
  if (!JavaTakesTouch(action, pointer, x, y)) javaOnly = false;
  bool surface = false;
  const Status s = OnMain(h, [&](engine::World& world) {
    surface = h.view.HasSurface();
    if (surface) h.view.Touch(world, static_cast<engine::TouchAction>(action), pointer, x, y);
  });
  CHECK(s == (h.running ? Status::Ok : Status::NotRunning));
  if (s == Status::Ok) CHECK(surface == h.surface);
}

void OpenAudio(Host& h, FuzzedDataProvider& in) {
  const int rate = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(7000, 200000);
  Trace("openAudio %d", rate);
  h.view.OpenSound(rate);  // Java refuses a rate outside 8000..192000; the sound clamps it anyway
  h.soundOpen = true;
  auto sound = h.view.Sound();
  CHECK(sound && sound->sampleRate() == std::clamp(rate, engine::HostSound::kMinRate, engine::HostSound::kMaxRate));
}

// nativeReadAudio as the host's audio thread calls it (this thread, never the game's).
void ReadAudio(Host& h, FuzzedDataProvider& in) {
  auto sound = h.view.Sound();
  CHECK(bool(sound) == h.soundOpen);
  if (!sound) return;  // IllegalStateException
  const int frames = in.ConsumeIntegralInRange(0, kMaxReadFrames);
  Trace("readAudio %d frames", frames);
  std::vector<std::int16_t> out(2 * kGuardBytes + static_cast<std::size_t>(frames) * 2, kUnwritten);
  if (h.running) sound->Read(out.data() + kGuardBytes, frames);
  else std::fill(out.begin() + kGuardBytes, out.end() - kGuardBytes, std::int16_t{0});
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool inRead = i >= kGuardBytes && i < kGuardBytes + static_cast<std::size_t>(frames) * 2;
    if (!inRead) CHECK(out[i] == kUnwritten);
    else if (h.paused) CHECK(out[i] == 0);
    else CHECK(out[i] != kUnwritten);
  }
}

void Pause(Host& h) {
  Trace("pause");
  const Status s = OnMain(h, [](engine::World& world) { world.settings().Flush(); });
  CHECK(s == (h.running ? Status::Ok : Status::NotRunning));
  if (s != Status::Ok) return;
  h.game.Post({"VeltoFunctionCaller", "gamePause", ""});
  h.view.Hold(true);
  h.paused = true;
}

void Resume(Host& h) {
  Trace("resume");
  if (!h.running) return;  // nativeResume: IllegalStateException
  h.game.Post({"VeltoFunctionCaller", "gameResume", ""});
  h.view.Hold(false);
  h.paused = false;
}

void Advance(Host& h, FuzzedDataProvider& in) {
  const double seconds = AnySeconds(in);
  Trace("advance %g", seconds);
  const Status s = h.game.Advance(seconds);
  if (!h.running) CHECK(s == Status::NotRunning);
  else CHECK(s == (std::isfinite(seconds) && seconds >= 0 && seconds <= 3600 ? Status::Ok : Status::BadArgument));
}

// With the host's pointer let go, a finger on a control it can reach clicks it exactly once.
void TapStillWorks(Host& h) {
  if (!h.running || !h.surface) return;
  const Status s = OnMain(h, [&](engine::World& world) {
    h.view.Touch(world, engine::TouchAction::Cancel, 0, 0, 0);
    std::vector<engine::Button*> buttons;
    for (engine::GameObject* root : world.Roots()) root->GetComponentsInChildren(buttons);
    const frontend::Viewport viewport(h.width, h.height);
    for (engine::Button* button : buttons) {
      const engine::TapCheck tap = engine::CheckTap(world, button->gameObject());
      if (!tap || !tap.aimed || tap.hit.receiver != &button->gameObject()) continue;
      const engine::Vec2 at = viewport.ToPixels(tap.point);
      // Too small a surface puts the point between pixels of another control.
      if (engine::HitTest(world, viewport.ToWorld(at)).receiver != &button->gameObject()) continue;
      auto clicks = std::make_shared<int>(0);
      button->onClick.Add([clicks] { ++*clicks; });
      h.view.Touch(world, engine::TouchAction::Down, 7, at.x, at.y);
      h.view.Touch(world, engine::TouchAction::Up, 7, at.x, at.y);
      Trace("tap on %s at %g, %g: %d click(s)", button->gameObject().name().c_str(), at.x, at.y, *clicks);
      CHECK(*clicks == 1);
      return;
    }
  });
  CHECK(s == Status::Ok);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static holdem_jni::HostedGame game;  // one game per process, as the library has
  // The settings folder of this process, gone with it.
  static const struct DataDir {
    std::filesystem::path path = std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") /
                                 ("holdem-fuzz-host-calls-" + std::to_string(getpid()));
    ~DataDir() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  const std::filesystem::path& dataDir = folder.path;
  engine::Log::SetQuiet(true);
  std::filesystem::remove_all(dataDir);  // each input starts on a first launch
  auto view = std::make_unique<holdem_jni::EmbeddedView>();
  Host h{game, *view, dataDir};
  FuzzedDataProvider in(data, size);
  bool javaOnly = true;  // every touch was one HoldemGame.touch lets through
  for (int calls = 0; calls < 64 && in.remaining_bytes() > 0; ++calls) {
    switch (in.ConsumeIntegralInRange(0, 15)) {
      case 0: Start(h, in); break;
      case 1: Stop(h); break;
      case 2: Advance(h, in); break;
      case 3: CHECK(h.game.TakeLog().size() <= holdem_jni::HostedGame::kLogCapacity); break;
      case 4: SetSurfaceSize(h, in); break;
      case 5: DrawIntoBuffer(h, in); break;
      case 6: DrawIntoInts(h, in); break;
      case 7: SurfaceDestroyed(h); break;
      case 8: case 9: Touch(h, in, javaOnly); break;
      case 10: OpenAudio(h, in); break;
      case 11: ReadAudio(h, in); break;
      case 12: Pause(h); break;
      case 13: Resume(h); break;
      case 14: {
        bool pressed = false;
        const std::string name = AnyText(in, kControls);
        Trace("press %s", name.c_str());
        CHECK(h.game.Press(name, pressed) == (h.running ? Status::Ok : Status::NotRunning));
        break;
      }
      default: {
        std::string method = AnyText(in, kMethods), argument = AnyText(in, kArguments);
        Trace("sendMessage %s %s", method.c_str(), argument.c_str());
        h.game.Post({"VeltoFunctionCaller", std::move(method), std::move(argument)});
        h.postedWhileStopped = !h.running;
      }
    }
  }
  if (javaOnly) TapStillWorks(h);
  Stop(h);
  // What a host does not read is kept until it does: read here, so that an input ends
  // holding no more memory than it began with (libFuzzer looks for leaks otherwise).
  CHECK(h.game.TakeLog().size() <= holdem_jni::HostedGame::kLogCapacity);
  // A stopped game keeps what was posted for its next start: that one is this input's, so
  // the next input does not begin with it.
  if (h.postedWhileStopped) {
    Start(h, in);
    Stop(h);
  }
  view.reset();
  return 0;
}
