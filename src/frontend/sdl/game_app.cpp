/*
 * Connects an engine world to SDL: it opens a window or an in-memory picture, passes input to the
 * world, steps and draws it, and can play a script of commands in place of a person. Run fixes the
 * order: the script is parsed, Open makes the renderer and the drawing and sound services, Build
 * makes the world, and one frame is shown before the script, benchmark or window loop starts.
 * Mouse, touch and scripted drags share one pointer, and typed and scripted keys end in the same
 * action code. Those loops stop once quit_ is set.
 */
#include "frontend/sdl/game_app.h"

#include <SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/hit_test.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace frontend {
namespace {

// Length of a scripted or benchmark step in seconds; a wait of 0.5 s becomes 30 frames.
constexpr double kScriptFrame = 1.0 / 60.0;

std::string NoDisplayMessage(const std::string& why) {
  return "No display is available (" + why +
         ").\n"
         "Run the game without a window:  holdem --offscreen --script assets/demo.script\n"
         "or in a virtual display:        xvfb-run -s '-screen 0 1080x1920x24' holdem";
}

// Time this thread spent on the processor, so waiting for the display inside a present is not
// counted. Only the difference between two calls is of use.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)), viewport_(options_.width, options_.height) {}

GameApp::~GameApp() {
  // The scene renderer was given the SDL renderer, the fonts and the pictures, so it goes before
  // them. The pictures were built on the fonts and go before those.
  sceneRenderer_.reset();
  world_.reset();  // the scene goes before the services it may use while being destroyed
  audio_.reset();
  pictures_.reset();
  fonts_.reset();
  // The SDL renderer goes before the surface or window it draws into. The null checks matter
  // because Open may have stopped halfway.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  IMG_Quit();
}

namespace {
// The window's icon: a red chip with a white rim and six white edge marks.
void SetChipIcon(SDL_Window* window) {
  constexpr int n = 64;
  SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!icon) return;
  auto* px = static_cast<Uint32*>(icon->pixels);
  // The centre lies between pixels at 31.5, so r is 1 at the middle of each side and about 1.41 in
  // the corners, which stay transparent.
  const float c = (n - 1) / 2.0f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
      const float r = std::sqrt(dx * dx + dy * dy) / c;
      const float turn = std::atan2(dy, dx) / 6.2831853f + 0.5f;
      // turn runs from 0 to 1 around the chip. Six times that, keeping the fraction below 0.3,
      // gives six marks of about 18 degrees each.
      const bool mark = r > 0.72f && r <= 1.0f && std::fmod(turn * 6.0f, 1.0f) < 0.3f;
      // The tests below run from body to outline and a later match replaces an earlier one, so the
      // dark outline also crosses the edge marks.
      Uint32 colour = 0;
      if (r <= 1.0f) colour = 0xFFB01E23u;                                       // red body
      if (mark || (r > 0.55f && r <= 0.62f)) colour = 0xFFF5F0E6u;              // edge marks, inner ring
      if (r > 0.97f && r <= 1.0f) colour = 0xFF6E0E10u;                          // dark outline
      // The pitch is in bytes and px counts 4-byte pixels, hence the division.
      px[y * (icon->pitch / 4) + x] = colour;
    }
  SDL_SetWindowIcon(window, icon.get());
}
}  // namespace

// On failure this returns false with a message and leaves what was already made in the members,
// where the destructor releases it. Build and Frame need a successful Open first.
bool GameApp::Open(std::string& error) {
  const int w = std::max(1, options_.width), h = std::max(1, options_.height);
  // Read when textures are made: smooth scaling and smooth turns for tilted cards.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (options_.offscreen) {
    // Drawing into memory needs no video driver at all, so it works on any machine.
    target_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // If the surface could not be made, renderer_ stays null, so the one check below covers both
    // failures.
    if (target_) renderer_ = SDL_CreateSoftwareRenderer(target_);
    if (!renderer_) {
      error = std::string("Could not create the offscreen picture: ") + SDL_GetError();
      return false;
    }
  } else {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as finger events only
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = NoDisplayMessage(SDL_GetError());
      return false;
    }
    // Set right after the start succeeds, so the early returns below still lead to the video
    // subsystem being closed.
    sdlVideo_ = true;
    // Without a display SDL quietly falls back to a driver that shows nothing; unless that
    // was asked for, say there is no display rather than run an invisible game.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
      error = NoDisplayMessage("SDL found only its \"" + std::string(driver) + "\" video driver");
      return false;
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = std::string("Could not open a window: ") + SDL_GetError();
      return false;
    }
    SetChipIcon(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The second try gives up acceleration and vsync; RunWindow then paces the frames with its own
    // delay.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error = std::string("Could not draw into the window: ") + SDL_GetError();
      return false;
    }
  }
  // On a high DPI screen the output can have more pixels than the window has points. The requested
  // size stands if the query fails.
  int ow = w, oh = h;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  viewport_.Resize(ow, oh);
  IMG_Init(IMG_INIT_PNG);
  // The order counts: the pictures take the fonts, and the scene renderer takes both.
  fonts_ = std::make_unique<FontSet>(options_.fonts);
  pictures_ = std::make_unique<PictureFactory>(*fonts_, options_.language);
  sceneRenderer_ = std::make_unique<SceneRenderer>(renderer_, *fonts_, *pictures_);
  if (target_) {
    // Offscreen, the picture stays in our surface between frames (a window's may not).
    sceneRenderer_->SetTargetSurface(target_);
    sceneRenderer_->SetTargetKeepsPicture(true);
  } else {
    sceneRenderer_->SetTargetShowsLastFrame(true);
  }
  audio_ = std::make_unique<AudioOutput>(!options_.offscreen);
  return true;
}

namespace {
// Earlier desktop builds kept the save as Corvalen/TexasHoldem/settings.txt; a player who
// played one keeps that progress. Copied, not moved, so the old build still finds its own.
void AdoptEarlierSave(const std::filesystem::path& file) {
  std::error_code ec;
  // A save that is already there wins, so the copy cannot overwrite newer progress.
  if (std::filesystem::exists(file, ec)) return;
  // Goes up two levels to a sibling folder: A/B/settings.txt looks for A/TexasHoldem/settings.txt.
  const std::filesystem::path earlier = file.parent_path().parent_path() / "TexasHoldem" / "settings.txt";
  if (!std::filesystem::is_regular_file(earlier, ec)) return;
  std::filesystem::copy_file(earlier, file, ec);
  engine::Log::Write(ec ? "Could not take over the earlier save " + earlier.string() + ": " + ec.message()
                        : "Took over the earlier save " + earlier.string());
}
}  // namespace

void GameApp::Build(const std::function<void(engine::World&)>& build) {
  world_ = std::make_unique<engine::World>();
  if (!options_.memorySettings) {
    const bool defaultDir = options_.dataDir.empty();
    const std::filesystem::path dir = defaultDir ? engine::DefaultDataDir() : std::filesystem::path(options_.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Without a folder the world gets no settings store, and the game still runs.
    if (ec) {
      engine::Log::Write("No folder for the settings file (" + dir.string() + "); progress is not kept after this run");
    } else {
      const std::filesystem::path file = dir / engine::kSettingsFileName;
      // Runs before the store is given the file, so that the store finds the copied save. A folder
      // chosen by the caller is left as it is.
      if (defaultDir) AdoptEarlierSave(file);
      world_->SetSettings(std::make_unique<engine::SettingsStore>(file));
    }
  }
  // A script runs on its own clock of fixed frames, so the same script shows the same game.
  if (!options_.scriptPath.empty()) world_->clock().UseVirtualTime(engine::DateTime::LocalNow());
  else world_->clock().UseRealTime();
  // Comes last so that the scene is built in a world that already has its settings and its clock.
  if (build) build(*world_);
}

void GameApp::Resize(int width, int height) { viewport_.Resize(width, height); }

engine::Vec2 GameApp::WindowToWorld(float x, float y) const {
  // Mouse coordinates are in window points; the renderer may have more pixels (high DPI).
  int ww = 1, wh = 1;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  else ww = viewport_.outputWidth(), wh = viewport_.outputHeight();
  // For a window 540 points wide with 1080 pixels of output the factor is 2, so x = 100 becomes
  // 200. Without a window both sizes are the same and the factor is 1. The lower bound of 1
  // prevents a division by zero.
  const float sx = static_cast<float>(viewport_.outputWidth()) / static_cast<float>(std::max(1, ww));
  const float sy = static_cast<float>(viewport_.outputHeight()) / static_cast<float>(std::max(1, wh));
  return viewport_.ToWorld({x * sx, y * sy});
}

void GameApp::Draw() {
  // Counts calls, including those that return below without presenting.
  ++framesDrawn_;
  sceneRenderer_->Render(*world_, viewport_);
  // The window goes on showing an unchanged picture: an idle lobby draws nothing.
  if (!target_ && !helpShown_ && !sceneRenderer_->stats().redrawn) return;
  DrawHelp();
  SDL_RenderPresent(renderer_);
}

void GameApp::DrawHelp() {
  if (!helpShown_) return;
  // The box paints over the scene's picture, so the scene renderer is told that its picture has
  // been changed.
  sceneRenderer_->TargetDrawnOver();
  const int w = viewport_.outputWidth(), h = viewport_.outputHeight();
  // At 1080 by 1920 the text is 36 pixels high, a row is 54 and the box is 936 wide. The minimum
  // of 12 applies to small outputs.
  const int pixels = std::max(12, std::min(w, h) / 30);
  const int lineHeight = pixels * 3 / 2;
  const auto& bindings = KeyBindings();
  const int boxH = lineHeight * static_cast<int>(bindings.size() + 2);
  const int boxW = std::min(w - 2 * pixels, pixels * 26);
  // The top is held at 0, so when the list is taller than the output its end is cut off rather
  // than its heading.
  const SDL_Rect box{(w - boxW) / 2, std::max(0, (h - boxH) / 2), boxW, boxH};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 10, 20, 16, 242);
  SDL_RenderFillRect(renderer_, &box);
  SDL_SetRenderDrawColor(renderer_, 230, 190, 90, 255);
  SDL_RenderDrawRect(renderer_, &box);
  auto line = [&](const std::string& text, int x, int y, engine::Color colour, bool bold) {
    // Surface and texture are made anew for each line on each draw and released at once. Text that
    // cannot be rendered leaves a gap, and the other lines still appear.
    SurfacePtr s = fonts_->RenderLine(text, pixels, colour, bold);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s.get());
    if (!t) return;
    const SDL_Rect to{x, y, s->w, s->h};
    SDL_RenderCopy(renderer_, t, nullptr, &to);
    SDL_DestroyTexture(t);
  };
  const bool japanese = options_.language == Language::Japanese;
  const engine::Color gold{0.95f, 0.78f, 0.35f, 1}, white{1, 1, 1, 1};
  line(japanese ? "キー操作" : "Keys", box.x + pixels, box.y + lineHeight / 3, gold, true);
  int y = box.y + lineHeight * 3 / 2;
  for (const KeyBinding& b : bindings) {
    line(b.keyText, box.x + pixels, y, gold, true);
    line(japanese ? b.whatJapanese : b.what, box.x + pixels * 8, y, white, false);
    y += lineHeight;
  }
}

void GameApp::UpdateTitle() {
  if (!window_ || !options_.liveTitle) return;
  std::string title = options_.liveTitle(*world_);
  if (title.empty()) title = options_.title;
  // Called once per frame, so the last title is remembered and SDL is asked to change it only when
  // the text differs.
  if (title == shownTitle_) return;
  shownTitle_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

// The world moves first, so the sound, title and picture of a frame all show the state after the
// step. The CPU time covers all four parts.
void GameApp::Frame(double dt) {
  const double cpu0 = ThreadCpuMs();
  world_->Step(dt);
  audio_->Pump(*world_);
  UpdateTitle();
  Draw();
  MeasureFrame(ThreadCpuMs() - cpu0);
}

// Keeps game, sound and title going as Frame does, but adds no sample to frameMs_. ScriptFrame
// therefore avoids it during a benchmark.
void GameApp::UnseenFrame(double dt) {
  world_->Step(dt);
  audio_->Pump(*world_);
  UpdateTitle();
  sceneRenderer_->Follow(*world_);
}

void GameApp::MeasureFrame(double cpuMs) {
  // Taken once, as wall time since options_.started, unlike the per-frame samples, which are CPU
  // time.
  if (!firstFrameMs_)
    firstFrameMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options_.started).count();
  if (options_.benchFrames > 0) frameMs_.push_back(cpuMs);
}

bool GameApp::SaveScreenshot(const std::string& path, std::string& error) {
  const int w = viewport_.outputWidth(), h = viewport_.outputHeight();
  std::error_code ec;
  const std::filesystem::path p(path);
  // A failure to make the folder is not reported here; writing the PNG then fails and gives the
  // message.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  ++framesDrawn_;
  // Draws the current state without stepping the world. This is needed after unseen frames, which
  // left no picture of it.
  sceneRenderer_->Render(*world_, viewport_);
  DrawHelp();
  // Must come before the present, after which SDL no longer promises what the back buffer holds.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    error = std::string("could not read the screen: ") + SDL_GetError();
    return false;
  }
  SDL_RenderPresent(renderer_);
  if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
    error = std::string("could not write ") + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

// Asks whether a tap would work without making it. WaitFor relies on this to poll a control, and
// DoKeyAction to choose one.
bool GameApp::CanTap(const std::string& control, std::string& error) {
  const engine::TapCheck check = engine::CheckTap(*world_, control);
  if (!check) error = check.Why(control);
  return bool(check);
}

bool GameApp::Tap(const std::string& control, std::string& error) {
  const engine::TapCheck tapped = engine::TapControl(*world_, control);
  if (!tapped) error = tapped.Why(control);
  return bool(tapped);
}

bool GameApp::DragTo(const std::string& control, float fraction, std::string& error) {
  engine::GameObject* o = engine::FindControl(*world_, control);
  if (!o || !o->activeInHierarchy()) {
    error = o ? "control \"" + control + "\" is not shown now" : "no control named \"" + control + "\" in the scene";
    return false;
  }
  const engine::Placement p = engine::ControlPlacement(*o);
  const engine::Vec2 from = p.centre;
  // Maps 0 to the left edge and 1 to the right: centre 500, half width 200 and fraction 0.25 give
  // 400.
  const engine::Vec2 to{p.centre.x - p.half.x + 2 * p.half.x * fraction, p.centre.y};
  // The press starts at the centre, so that point must reach this very control; otherwise
  // something else would receive the drag.
  if (engine::HitTest(*world_, from).receiver != o) {
    error = "control \"" + control + "\" cannot be dragged where it is drawn";
    return false;
  }
  // The whole gesture happens between two steps of the world, with no frame drawn along the way.
  pointer_.Down(*world_, from);
  pointer_.Move(*world_, to);
  pointer_.Up(*world_, to);
  return true;
}

bool GameApp::PressKey(SDL_Keycode key, Uint16 modifiers, std::string& error) {
  const std::optional<KeyAction> action = ActionForKey(key, modifiers);
  if (!action) {
    error = std::string("the key ") + SDL_GetKeyName(key) + " does nothing in the game";
    return false;
  }
  return DoKeyAction(*action, error);
}

bool GameApp::DoKeyAction(KeyAction action, std::string& error) {
  const KeyBinding& binding = BindingOf(action);
  switch (action) {
    case KeyAction::Help: helpShown_ = !helpShown_; return true;
    case KeyAction::Quit: quit_ = true; return true;
    case KeyAction::FullScreen: {
      if (!window_) {
        error = "there is no window to show full screen";
        return false;
      }
      const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return true;
    }
    case KeyAction::Close:
      // With the help open, the key closes just that. Otherwise it goes on to the game's controls
      // like an ordinary key.
      if (helpShown_) {  // the help is the topmost thing shown
        helpShown_ = false;
        return true;
      }
      break;
    default: break;
  }
  std::string first;
  // The order of the controls is their priority: the first one that can be tapped gets the tap and
  // the search ends. If none can, the message gives the first control's reason.
  for (const char* control : binding.controls) {
    std::string why;
    if (CanTap(control, why)) return Tap(control, error);
    if (first.empty()) first = why;
  }
  error = std::string("nothing to ") + binding.what + " now (" + first + ")";
  return false;
}

void GameApp::ScriptFrame() {
  // Offscreen, a frame no one sees is not drawn: only the shots are.
  if (!window_ && !options_.drawEveryFrame && options_.benchFrames <= 0) UnseenFrame(kScriptFrame);
  else Frame(kScriptFrame);
  // With a window, events are still handled between scripted frames, so a person can close it
  // during a script.
  if (!window_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

int GameApp::RunScript(const Script& script) {
  int failures = 0;
  // A failed command is logged and counted, and the script carries on with the next one.
  auto report = [&](const ScriptCommand& c, const std::string& what) {
    ++failures;
    engine::Log::Write("Script line " + std::to_string(c.line) + ": " + what);
  };
  for (const ScriptCommand& c : script.commands) {
    if (quit_) break;
    std::string error;
    switch (c.kind) {
      case ScriptCommand::Press:
        if (!Tap(c.name, error)) report(c, "press " + c.name + ": " + error);
        break;
      case ScriptCommand::Drag:
        if (!DragTo(c.name, static_cast<float>(c.value), error)) report(c, "drag " + c.name + ": " + error);
        break;
      case ScriptCommand::Wait: {
        // Rounding absorbs floating-point error, so 0.1 s is 6 frames even if the division lands
        // just below.
        const long frames = std::lround(c.value / kScriptFrame);
        for (long i = 0; i < frames && !quit_; ++i) ScriptFrame();
        break;
      }
      case ScriptCommand::WaitFor: {
        const long limit = std::lround(c.value / kScriptFrame);
        long i = 0;
        // The control is checked before each frame, so one that is ready at once costs none. A
        // value of 1 gives a limit of 60 and up to 61 checks, i = 0 to 60, before the timeout is
        // reported with the latest reason.
        for (; i <= limit && !quit_ && !CanTap(c.name, error); ++i) ScriptFrame();
        char secs[32];
        std::snprintf(secs, sizeof secs, "%g", c.value);
        if (i > limit) report(c, "waitfor " + c.name + ": not ready after " + secs + " s: " + error);
        break;
      }
      case ScriptCommand::Shot: {
        std::filesystem::path file(c.name);
        // The shot folder applies to relative names; an absolute path is used as written.
        if (file.is_relative() && !options_.shotDir.empty()) file = std::filesystem::path(options_.shotDir) / file;
        if (!SaveScreenshot(file.string(), error)) report(c, "shot " + c.name + ": " + error);
        break;
      }
      case ScriptCommand::Message:
        world_->inbox().Post({options_.hostObject, c.name, c.argument});
        break;
      case ScriptCommand::Key: {
        const auto key = KeyNamed(c.name);
        if (!key || !PressKey(key->first, key->second, error)) report(c, "key " + c.name + ": " + (key ? error : "no such key"));
        break;
      }
      case ScriptCommand::Quit: quit_ = true; break;
    }
  }
  return failures;
}

void GameApp::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      // Shown again, uncovered or resized: the window's picture may be gone.
      if (sceneRenderer_) sceneRenderer_->TargetDrawnOver();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int w = 1, h = 1;
        // Asks the renderer because the viewport works in output pixels, while the event carries
        // window points.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        viewport_.Resize(w, h);
      } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        pointer_.Leave();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (world_) world_->SaveSettings(true);  // a window in the background may be closed or killed next
      }
      break;
    case SDL_KEYDOWN: {
      // Held keys repeat only for the raise amount, so a held F folds once.
      const auto action = ActionForKey(e.key.keysym.sym, e.key.keysym.mod);
      if (!action || (e.key.repeat && *action != KeyAction::RaiseUp && *action != KeyAction::RaiseDown)) break;
      std::string error;
      if (!DoKeyAction(*action, error)) engine::Log::Write("Key " + std::string(SDL_GetKeyName(e.key.keysym.sym)) + ": " + error);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events that SDL makes from touches are dropped, since the finger events below
      // already drive the pointer and a touch would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = e.button.button == SDL_BUTTON_LEFT ? engine::PointerInput::Primary
                         : e.button.button == SDL_BUTTON_RIGHT ? engine::PointerInput::Secondary
                                                               : engine::PointerInput::Middle;
      const engine::Vec2 p = WindowToWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) pointer_.Down(*world_, p, button);
      else pointer_.Up(*world_, p, button);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        pointer_.Move(*world_, WindowToWorld(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are 0..1 across the window; one finger drives the pointer.
      const engine::Vec2 p = viewport_.ToWorld({e.tfinger.x * static_cast<float>(viewport_.outputWidth()),
                                                e.tfinger.y * static_cast<float>(viewport_.outputHeight())});
      if (e.type == SDL_FINGERDOWN) pointer_.Down(*world_, p);
      else if (e.type == SDL_FINGERMOTION) pointer_.Move(*world_, p);
      else {
        pointer_.Up(*world_, p);
        // A lifted finger points at nothing, unlike a mouse, which stays where it was released.
        pointer_.Leave();
      }
      break;
    }
    default: break;
  }
}

void GameApp::RunWindow() {
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!quit_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    const Uint64 now = SDL_GetPerformanceCounter();
    // A stall (a dragged window, a debugger) must not fast-forward the game.
    const double dt = std::min(0.1, static_cast<double>(now - last) / freq);
    // Takes the full time even when dt was capped, so the rest of a stall is dropped: after 2
    // seconds the game moves on by 0.1 and does not catch up later.
    last = now;
    Frame(dt);
    // An idle screen (the picture unchanged, nothing due in the game for a few frames)
    // waits for input instead of looking again sixty times a second.
    const std::int64_t idle =
        sceneRenderer_->stats().redrawn || helpShown_ ? 0 : world_->FramesToSkip(1.0 / 60, 6, /*drawn=*/true);
    if (idle > 0) {
      // An idle count of 6 waits up to 100 ms, and input ends the wait early. The time spent here
      // enters the next dt, because last was set before it.
      if (SDL_WaitEventTimeout(&e, static_cast<int>(idle * 1000 / 60))) HandleEvent(e);
      continue;
    }
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    // A frame this short means the present did not wait for the display. After 2 ms of work this
    // sleeps 13 ms, a tenth less than the time left, because sleeps tend to run over.
    if (spent < 1.0 / 120) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000 * 0.9));
  }
}

void GameApp::ReportBench() const {
  if (options_.benchFrames <= 0) return;
  std::vector<double> sorted = frameMs_;
  std::sort(sorted.begin(), sorted.end());
  // Picks a sample by rank, rounding down: with 100 samples, q = 0.95 gives index 94. An empty
  // list gives 0.
  auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("first frame: %.1f ms after start\n", firstFrameMs_.value_or(0));
  std::printf("frame CPU time over %zu frames at %dx%d (%s): median %.3f ms, p95 %.3f ms, max %.3f ms\n",
              sorted.size(), viewport_.outputWidth(), viewport_.outputHeight(),
              options_.offscreen ? "software renderer" : "window renderer", at(0.5), at(0.95), at(1.0));
  // Linux reports ru_maxrss in kilobytes, so one division gives megabytes.
  std::printf("peak memory: %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
}

int GameApp::Run(const std::function<void(engine::World&)>& build) {
  std::string error;
  Script script;
  // Read before Open, so a wrong path ends the run with code 2 before a window appears.
  if (!options_.scriptPath.empty()) {
    std::ifstream in(options_.scriptPath);
    if (!in) {
      std::fprintf(stderr, "Cannot read the script %s\n", options_.scriptPath.c_str());
      return 2;
    }
    script = ParseScript(in);
    for (const auto& e : script.errors) engine::Log::Write("Script " + e);
  }
  if (!Open(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  Build(build);
  // A step of zero seconds shows the first picture without moving game time, and sets the
  // first-frame time.
  Frame(0);
  // Lines that could not be parsed count as failures too, although the rest of the script still
  // runs.
  int failures = static_cast<int>(script.errors.size());
  if (!options_.scriptPath.empty()) failures += RunScript(script);
  // A benchmark keeps playing until it has its frames.
  while (!quit_ && static_cast<int>(frameMs_.size()) < options_.benchFrames) Frame(kScriptFrame);
  // After a script the window stays open for play, unless the script or the player has quit.
  if (!options_.offscreen && !quit_) RunWindow();
  if (world_) {
    // The world hears of the quit before the save, so settings changed in response are still
    // written.
    world_->NotifyQuit();
    world_->SaveSettings(true);
  }
  ReportBench();
  if (failures) std::fprintf(stderr, "%d script line(s) failed\n", failures);
  // Exit codes: 0 for a clean run, 1 for failed script lines, 2 above when the script or the
  // display could not be opened.
  return failures ? 1 : 0;
}

}  // namespace frontend
