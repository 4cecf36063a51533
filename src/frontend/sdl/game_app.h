#pragma once
#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/pointer_input.h"
#include "engine/world.h"
#include "frontend/sdl/fonts.h"
#include "frontend/sdl/keyboard.h"
#include "frontend/sdl/pictures.h"
#include "frontend/sdl/scene_renderer.h"
#include "frontend/sdl/script.h"
#include "frontend/sdl/sound.h"
#include "frontend/sdl/viewport.h"

namespace frontend {

struct AppOptions {
  int width = 540;
  int height = 960;
  // No window: the software renderer draws into memory (screenshots, tests, benchmarks).
  bool offscreen = false;
  Language language = Language::English;
  std::string title = "Texas Hold'em";
  // Asked every frame for the window's title (where the player sits); empty keeps `title`.
  std::function<std::string(engine::World&)> liveTitle;
  // Where the settings file lives; empty: SDL's preference folder for this game.
  std::string dataDir;
  // In-memory settings only (tests).
  bool memorySettings = false;
  std::string scriptPath;
  // Folder that relative `shot` file names are written under (empty: the working folder).
  std::string shotDir;
  // Object name that `message` lines address.
  std::string hostObject = "VeltoFunctionCaller";
  // Measure at least this many frames and print the numbers at the end.
  int benchFrames = 0;
  // An offscreen script draws only the frames it photographs (every frame still steps the
  // game alike); true draws them all, as a benchmark does.
  bool drawEveryFrame = false;
  FontSet::Paths fonts = FontSet::DefaultPaths();
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The desktop game: a window (or an offscreen picture) that shows an engine scene, takes
// mouse and touch, plays its sounds, and can be driven by a script.
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Sets everything up, builds the scene with `build`, runs the script or the window until
  // quit, and returns the exit status (0 fine, 1 a script line failed, 2 could not start).
  int Run(const std::function<void(engine::World&)>& build);

  // The steps of Run, for tests and tools.
  bool Open(std::string& error);                         // display, fonts, sound
  void Build(const std::function<void(engine::World&)>& build);
  // Runs the commands; returns the number of lines that failed (each reported).
  int RunScript(const Script& script);
  void Frame(double dt);                                 // step, sound, draw, show
  void Draw();
  // Frames drawn so far, shots included.
  std::size_t framesDrawn() const { return framesDrawn_; }
  bool SaveScreenshot(const std::string& path, std::string& error);
  // Taps a control where it is drawn, as a finger would.
  bool Tap(const std::string& control, std::string& error);
  bool DragTo(const std::string& control, float fraction, std::string& error);
  // Whether a tap on the control would reach it now; says why not.
  bool CanTap(const std::string& control, std::string& why);
  // A key press as the window takes it: taps the control it stands for (the first of its
  // controls a tap can reach), or does the window's own action; says why when it cannot.
  bool PressKey(SDL_Keycode key, Uint16 modifiers, std::string& error);
  bool DoKeyAction(KeyAction action, std::string& error);
  bool helpShown() const { return helpShown_; }

  engine::World& world() { return *world_; }
  Viewport& viewport() { return viewport_; }
  engine::PointerInput& pointer() { return pointer_; }
  void Resize(int width, int height);
  bool quitRequested() const { return quit_; }

 private:
  void RunWindow();
  void ScriptFrame();  // one fixed frame of a script; a window still takes its events
  void UnseenFrame(double dt);  // a frame stepped as Frame does, but not drawn
  void HandleEvent(const SDL_Event& e);
  engine::Vec2 WindowToWorld(float x, float y) const;
  void MeasureFrame(double cpuMs);
  void DrawHelp();
  void UpdateTitle();
  void ReportBench() const;

  AppOptions options_;
  std::unique_ptr<engine::World> world_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;  // offscreen picture
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<PictureFactory> pictures_;
  std::unique_ptr<SceneRenderer> sceneRenderer_;
  std::unique_ptr<AudioOutput> audio_;
  Viewport viewport_;
  engine::PointerInput pointer_;
  bool quit_ = false;
  bool helpShown_ = false;
  std::string shownTitle_;
  bool sdlVideo_ = false;
  std::vector<double> frameMs_;
  std::size_t framesDrawn_ = 0;
  std::optional<double> firstFrameMs_;
};

}  // namespace frontend
