// The native methods of com.corvalen.holdem.HoldemGame, and the JVM's hooks.
#include <jni.h>

#include <memory>
#include <string>

#include "platform/jni/embedded_view.h"
#include "platform/jni/hosted_game.h"
#include "platform/jni/jni_game.h"
#include "platform/jni/hosted_scene.h"
#include "platform/jni/jni_host_bridge.h"

namespace holdem_jni {

// One game per process (the game's singletons assume one scene). Never destroyed: a host
// that exits without stop() must not have its main thread joined by a static destructor.
HostedGame& Game() {
  static auto* game = new HostedGame();
  return *game;
}

namespace {

JavaVM* g_vm = nullptr;

// The game's main thread as a JVM thread: attached (as a daemon, so a host that forgets
// stop() can still exit) under a name a host can see in its callbacks.
class JniEmbedder final : public Embedder {
 public:
  JniEmbedder(JavaVM* vm, jobject loader) : vm_(vm), loader_(loader) {}
  ~JniEmbedder() override {
    // Runs on the host thread inside start() or stop(): attached.
    JNIEnv* env = nullptr;
    if (loader_ && vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
      env->DeleteGlobalRef(loader_);
  }

  bool Enter(std::string& error) override {
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(HostedGame::kMainThreadName), nullptr};
    if (vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
      error = "the main thread could not attach to the JVM";
      return false;
    }
    bridge_ = std::make_unique<JniHostBridge>(vm_, loader_);
    return true;
  }
  engine::HostBridge* Bridge() override { return bridge_.get(); }
  void Leave() override {
    bridge_.reset();  // its global refs go while still attached
    vm_->DetachCurrentThread();
  }

 private:
  JavaVM* vm_;
  jobject loader_;
  std::unique_ptr<JniHostBridge> bridge_;
};

}  // namespace

JavaVM* Vm() { return g_vm; }

void Throw(JNIEnv* env, const char* exceptionClass, const std::string& message) {
  if (env->ExceptionCheck()) return;
  if (jclass cls = env->FindClass(exceptionClass)) env->ThrowNew(cls, message.c_str());
}

bool Check(JNIEnv* env, Status status, const std::string& detail) {
  switch (status) {
    case Status::Ok:
      return true;
    case Status::NotRunning:
      Throw(env, "java/lang/IllegalStateException", "The game is not running");
      break;
    case Status::AlreadyRunning:
      Throw(env, "java/lang/IllegalStateException", "The game is already running");
      break;
    case Status::OnMainThread:
      Throw(env, "java/lang/IllegalStateException",
            "Called on the game's main thread, from inside a host call: post a message instead");
      break;
    case Status::BadArgument:
      Throw(env, "java/lang/IllegalArgumentException", detail.empty() ? "Bad argument" : detail);
      break;
    case Status::StartFailed:
      Throw(env, "java/lang/IllegalStateException", "The game could not start: " + detail);
      break;
  }
  return false;
}

namespace {

// The loader of the application classes, taken while on a Java thread: the main thread is
// native, and its own FindClass would see only the system classes.
jobject ApplicationLoader(JNIEnv* env, jclass bridgeClass) {
  jclass classClass = env->FindClass("java/lang/Class");
  jmethodID getClassLoader = nullptr;
  if (!env->ExceptionCheck())
    getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = nullptr;
  if (!env->ExceptionCheck()) loader = env->CallObjectMethod(bridgeClass, getClassLoader);
  std::string ignored;
  if (TakeException(env, ignored) || !loader) return nullptr;  // the system loader then
  jobject global = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
  return global;
}

}  // namespace
}  // namespace holdem_jni

using holdem_jni::Check;
using holdem_jni::Game;
using holdem_jni::HostedGame;
using holdem_jni::Status;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  holdem_jni::g_vm = vm;
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeStart(JNIEnv* env, jclass cls, jstring dataDir,
                                                                        jboolean hasSeed, jlong seed,
                                                                        jboolean frameClock) {
  if (!dataDir) {
    Check(env, Status::BadArgument, "No data folder");
    return;
  }
  holdem_jni::StartOptions options;
  options.dataDir = holdem_jni::ToUtf8(env, dataDir);
  if (options.dataDir.empty()) {
    Check(env, Status::BadArgument, "No data folder");
    return;
  }
  if (hasSeed) options.seed = static_cast<std::uint64_t>(seed);
  options.frameClock = frameClock == JNI_TRUE;
  std::string error;
  const Status status = Game().Start(
      std::move(options),
      {holdem_jni::BuildHostedScene, holdem_jni::PressHostedControl,
       [](engine::World& world) { holdem_jni::View().AfterFrame(world); },
       [](engine::World& world) { holdem_jni::View().End(world); }},
      std::make_unique<holdem_jni::JniEmbedder>(holdem_jni::g_vm, holdem_jni::ApplicationLoader(env, cls)), &error);
  if (Check(env, status, error)) holdem_jni::View().Hold(false);  // a new game is heard
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeAdvance(JNIEnv* env, jclass, jdouble seconds) {
  // Java refuses these first; this is for a caller of the native method itself.
  Check(env, Game().Advance(seconds),
        "advance takes the seconds of game time since the last frame, from 0 to " +
            std::to_string(HostedGame::kMaxAdvanceSeconds) + ", not " + std::to_string(seconds));
}

JNIEXPORT jboolean JNICALL Java_com_corvalen_holdem_HoldemGame_nativePress(JNIEnv* env, jclass, jstring name) {
  bool pressed = false;
  Check(env, Game().Press(holdem_jni::ToUtf8(env, name), pressed));
  return pressed ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeSendMessage(JNIEnv* env, jclass, jstring objectName,
                                                                             jstring methodName, jstring argument) {
  Game().Post({holdem_jni::ToUtf8(env, objectName), holdem_jni::ToUtf8(env, methodName),
               holdem_jni::ToUtf8(env, argument)});
}

JNIEXPORT jobjectArray JNICALL Java_com_corvalen_holdem_HoldemGame_nativeTakeLog(JNIEnv* env, jclass) {
  const std::vector<std::string> lines = Game().TakeLog();
  // Out of memory leaves its exception pending for the caller.
  jclass stringClass = env->FindClass("java/lang/String");
  if (env->ExceptionCheck()) return nullptr;
  jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
  if (env->ExceptionCheck()) return nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    jstring line = holdem_jni::ToJava(env, lines[i]);
    if (env->ExceptionCheck()) return nullptr;
    env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
    if (env->ExceptionCheck()) return nullptr;
    env->DeleteLocalRef(line);
  }
  return out;
}

JNIEXPORT void JNICALL Java_com_corvalen_holdem_HoldemGame_nativeStop(JNIEnv* env, jclass) {
  Check(env, Game().Stop());
}

JNIEXPORT jboolean JNICALL Java_com_corvalen_holdem_HoldemGame_nativeIsRunning(JNIEnv*, jclass) {
  return Game().IsRunning() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_corvalen_holdem_HoldemGame_nativeIsGameThread(JNIEnv*, jclass) {
  return Game().OnMainThread() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
