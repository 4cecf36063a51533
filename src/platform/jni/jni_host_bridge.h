#pragma once
#include <jni.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/host_bridge.h"

namespace holdem_jni {

// The host bridge over JNI, used on the game's main thread, which is attached to the JVM
// for as long as the bridge lives. A native thread's FindClass sees only the system
// classes, so application classes are loaded through the class loader that loaded the
// Java side of the bridge. Every failure (a missing class or method, an exception the host
// throws) is written to the platform log and cleared, and the game goes on: a failed
// lookup answers an empty ref, a failed call does nothing.
class JniHostBridge final : public engine::HostBridge {
 public:
  // `loader` (may be null: use the system loader) stays owned by the caller.
  JniHostBridge(JavaVM* vm, jobject loader);
  ~JniHostBridge() override;
  JniHostBridge(const JniHostBridge&) = delete;
  JniHostBridge& operator=(const JniHostBridge&) = delete;

  // Loads the class (slash or dotted form) and, as the game's start-up asks, constructs one
  // object of it through its constructor without arguments; that object is not kept.
  engine::HostRef FindClass(const std::string& className) override;
  // The class's static method without arguments that returns an object (of any class).
  engine::HostRef CallStaticObjectMethod(engine::HostRef cls, const std::string& method) override;
  // An instance method `()V`, or `(Ljava/lang/String;)V` with the argument.
  void CallVoidMethod(engine::HostRef object, const std::string& method) override;
  void CallVoidMethod(engine::HostRef object, const std::string& method, const std::string& argument) override;

 private:
  JNIEnv* Env(std::string_view what) const;
  jobject Get(engine::HostRef ref) const;
  engine::HostRef Keep(JNIEnv* env, jobject local);
  jclass LoadClass(JNIEnv* env, const std::string& className);
  jmethodID StaticMethod(JNIEnv* env, jclass cls, const std::string& name);
  void Invoke(engine::HostRef object, const std::string& method, const std::string* argument);

  JavaVM* vm_;
  jobject loader_;
  jmethodID loadClass_ = nullptr;
  std::vector<jobject> refs_;  // global refs; a HostRef's id is its index + 1
  // Instance methods by (object, name, takes a string); null remembers a missing one.
  std::map<std::tuple<std::uint64_t, std::string, bool>, jmethodID> methods_;
};

// Reads a Java string as UTF-8 (null reads as empty).
std::string ToUtf8(JNIEnv* env, jstring s);
// A new local Java string from UTF-8; null (with an exception pending) when out of memory.
jstring ToJava(JNIEnv* env, std::string_view utf8);
// True when an exception was pending: it is cleared and described (its toString()).
bool TakeException(JNIEnv* env, std::string& description);

}  // namespace holdem_jni
