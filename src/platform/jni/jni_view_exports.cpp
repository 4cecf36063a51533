// The native methods of com.corvalen.holdem.HoldemGame for what the host shows and plays:
// frames, touches, sound and the host's pause. HoldemGame.java checks the arguments it
// can; these check the state.
#include <jni.h>

#include <cmath>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/host_inbox.h"
#include "platform/jni/embedded_view.h"
#include "platform/jni/jni_game.h"
#include "platform/jni/jni_host_bridge.h"

namespace holdem_jni {
namespace {

constexpr const char* kStateError = "java/lang/IllegalStateException";
constexpr const char* kArgumentError = "java/lang/IllegalArgumentException";

// Runs a task on the main thread; false (a Java exception pending) when it could not.
template <typename Task>
bool OnMain(JNIEnv* env, Task&& task) {
  try {
    return Check(env, Game().Run(task));
  } catch (const std::exception& e) {
    Throw(env, kStateError, e.what());
  }
  return false;
}

// Makes the surface that size and draws a frame into `pixels`; false with an exception.
bool DrawInto(JNIEnv* env, int width, int height, void* pixels, int stride, engine::PixelOrder order) {
  std::string error;
  bool drawn = false;
  if (!OnMain(env, [&](engine::World& world) {
        drawn = View().Resize(width, height, error) && View().Draw(world, pixels, stride, order, error);
      }))
    return false;
  if (!drawn) Throw(env, kArgumentError, "The frame could not be drawn: " + error);
  return drawn;
}

std::vector<std::string> Candidates(JNIEnv* env, jstring path) {
  if (!path) return {};
  return {ToUtf8(env, path)};
}

}  // namespace
}  // namespace holdem_jni

using holdem_jni::Check;
using holdem_jni::Game;
using holdem_jni::OnMain;
using holdem_jni::Throw;
using holdem_jni::View;

extern "C" {

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeSetFonts(JNIEnv* env, jclass, jstring latin,
                                                                          jstring bold, jstring japanese) {
  View().SetFonts({holdem_jni::Candidates(env, latin), holdem_jni::Candidates(env, bold),
                   holdem_jni::Candidates(env, japanese)});
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeSetSurfaceSize(JNIEnv* env, jclass, jint width,
                                                                                jint height) {
  std::string error;
  bool sized = false;
  if (OnMain(env, [&](engine::World&) { sized = View().Resize(width, height, error); }) && !sized)
    Throw(env, holdem_jni::kArgumentError, error);
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeSurfaceDestroyed(JNIEnv* env, jclass) {
  OnMain(env, [](engine::World&) { View().DropSurface(); });
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeDrawFrameInts(JNIEnv* env, jclass, jintArray argb,
                                                                               jint width, jint height) {
  // The main thread copies its picture into the array itself (through a global reference: a
  // local one belongs to this thread), so the frame is copied once.
  jobject target = env->NewGlobalRef(argb);
  if (!target) return;  // out of memory, pending
  std::string error;
  bool drawn = false;
  const bool ran = OnMain(env, [&](engine::World& world) {
    if (!View().Resize(width, height, error) || !View().Render(world, error)) return;
    JNIEnv* main = nullptr;
    if (holdem_jni::Vm()->GetEnv(reinterpret_cast<void**>(&main), JNI_VERSION_1_6) != JNI_OK) {
      error = "the main thread is not attached";
      return;
    }
    int pitch = 0;
    const auto* rows = reinterpret_cast<const jint*>(View().Picture(pitch));
    auto* array = static_cast<jintArray>(target);
    if (pitch == width * 4) {
      main->SetIntArrayRegion(array, 0, width * height, rows);
    } else {
      for (int y = 0; y < height; ++y)
        main->SetIntArrayRegion(array, y * width, width, rows + static_cast<std::size_t>(y) * (pitch / 4));
    }
    drawn = !main->ExceptionCheck();
    main->ExceptionClear();
  });
  env->DeleteGlobalRef(target);
  if (ran && !drawn) Throw(env, holdem_jni::kArgumentError, "The frame could not be drawn: " + error);
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeDrawFrameBuffer(JNIEnv* env, jclass, jobject buffer,
                                                                                 jint width, jint height,
                                                                                 jint stride) {
  void* pixels = env->GetDirectBufferAddress(buffer);
  const jlong capacity = env->GetDirectBufferCapacity(buffer);
  if (!pixels || capacity < 0) {
    Throw(env, holdem_jni::kArgumentError, "The frame's ByteBuffer must be a direct buffer");
    return;
  }
  const jlong needed = static_cast<jlong>(stride) * (static_cast<jlong>(height) - 1) + static_cast<jlong>(width) * 4;
  if (capacity < needed) {
    Throw(env, holdem_jni::kArgumentError,
          "The frame's ByteBuffer holds " + std::to_string(capacity) + " bytes; " + std::to_string(width) + "x" +
              std::to_string(height) + " with rows of " + std::to_string(stride) + " needs " + std::to_string(needed));
    return;
  }
  // The buffer is the host's, and stays put while this call waits for the main thread.
  holdem_jni::DrawInto(env, width, height, pixels, stride, engine::PixelOrder::Rgba8);
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeTouch(JNIEnv* env, jclass, jint action, jint pointer,
                                                                       jfloat x, jfloat y) {
  bool surface = false;
  if (!OnMain(env, [&](engine::World& world) {
        surface = View().HasSurface();
        if (surface) View().Touch(world, static_cast<engine::TouchAction>(action), pointer, x, y);
      }))
    return;
  if (!surface) Throw(env, holdem_jni::kStateError, "No surface: give its size (setSurfaceSize) before touches");
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeOpenAudio(JNIEnv*, jclass, jint sampleRate) {
  View().OpenSound(sampleRate);
}

JNIEXPORT jint JNICALL Java_com_corvalen_holdem_HoldemGame_nativeReadAudio(JNIEnv* env, jclass, jshortArray out,
                                                                           jint offset, jint samples) {
  auto sound = View().Sound();
  if (!sound) {
    Throw(env, holdem_jni::kStateError, "No sound: openAudio(sampleRate) first");
    return 0;
  }
  thread_local std::vector<std::int16_t> scratch;
  scratch.resize(static_cast<std::size_t>(samples));
  // A game stopped or not yet started is silence: the audio thread may run across both.
  if (Game().IsRunning()) sound->Read(scratch.data(), samples / 2);
  else std::fill(scratch.begin(), scratch.end(), std::int16_t{0});
  env->SetShortArrayRegion(out, offset, samples, scratch.data());
  return samples / 2;
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativePause(JNIEnv* env, jclass) {
  // The settings reach the disk now: a paused app may be killed without another word.
  if (!OnMain(env, [](engine::World& world) { world.settings().Flush(); })) return;
  Game().Post({"VeltoFunctionCaller", "gamePause", ""});
  View().Hold(true);
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeResume(JNIEnv* env, jclass) {
  if (!Check(env, Game().IsRunning() ? holdem_jni::Status::Ok : holdem_jni::Status::NotRunning)) return;
  Game().Post({"VeltoFunctionCaller", "gameResume", ""});
  View().Hold(false);
}

}  // extern "C"
