/*
 * Carries the game's calls into Java and keeps the Java objects they yield. A typical path is
 * FindClass, whose ref goes to CallStaticObjectMethod, whose ref in turn goes to CallVoidMethod.
 * These calls first obtain the thread's JNIEnv through Env, open a LocalFrame for their
 * temporaries, and clear Java exceptions with TakeException before going on. Results outlive the
 * frame only because Keep turns them into global references in `refs_`, which the destructor
 * releases, so the bridge must be destroyed while its thread is still attached.
 */
#include "platform/jni/jni_host_bridge.h"

#include <algorithm>

#include "engine/log.h"
#include "platform/jni/utf16.h"

namespace holdem_jni {
namespace {

// Texts from the host are cut in log lines: a hostile host must not flood the log.
std::string Shown(std::string_view text) {
  constexpr std::size_t kMax = 200;
  // The cut counts bytes, so a 500-byte text becomes its first 200 bytes plus "...", 203 in all.
  return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

// Local references made on a native thread live until it detaches, and the main thread
// never returns to Java: every call frees its own.
class LocalFrame {
 public:
  // 16 is the number of local references the JVM guarantees room for, not a hard limit. A failed
  // push must not be popped, hence `pushed_`.
  explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(16) == JNI_OK) {}
  ~LocalFrame() {
    // Frees every local reference made since the push. Passing null means no reference is carried
    // out to the enclosing frame.
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  bool ok() const { return pushed_; }
  // A copy would pop a second frame that it never pushed.
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
  bool pushed_;
};

// JNI's FindClass wants "java/lang/String" where ClassLoader.loadClass wants "java.lang.String";
// these two let callers pass either form.
std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}
std::string Dotted(std::string name) {
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

}  // namespace

std::string ToUtf8(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize length = env->GetStringLength(s);
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  // Copies the UTF-16 units, so there is nothing to release. JNI's own UTF calls use a modified
  // UTF-8, which encodes characters beyond U+FFFF and U+0000 differently from the standard form.
  env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
  return Utf16ToUtf8(units);
}

jstring ToJava(JNIEnv* env, std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  // The length is passed explicitly, so a zero character inside the text does not end it.
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

bool TakeException(JNIEnv* env, std::string& description) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before anything else, as the lookups below may not run with an exception pending.
  // `thrown` keeps the object reachable for its description.
  env->ExceptionClear();
  description = "a Java exception";
  if (!thrown) return true;
  // Describing it may fail in turn (a throwing toString()); then the plain words stay.
  jclass object = env->FindClass("java/lang/Object");
  jmethodID toString = nullptr;
  if (!env->ExceptionCheck()) toString = env->GetMethodID(object, "toString", "()Ljava/lang/String;");
  jstring text = nullptr;
  if (!env->ExceptionCheck()) text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
  if (!env->ExceptionCheck() && text) description = Shown(ToUtf8(env, text));
  // Drops whatever the description itself raised, so the caller gets back a thread with no
  // exception pending.
  env->ExceptionClear();
  if (text) env->DeleteLocalRef(text);
  if (object) env->DeleteLocalRef(object);
  env->DeleteLocalRef(thrown);
  return true;
}

JniHostBridge::JniHostBridge(JavaVM* vm, jobject loader) : vm_(vm), loader_(loader) {
  JNIEnv* env = Env("the bridge");
  // With no env or no loader `loadClass_` stays null, and LoadClass falls back to JNI's FindClass.
  if (!env || !loader_) return;
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  if (!env->ExceptionCheck())
    loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  std::string why;
  if (TakeException(env, why)) loadClass_ = nullptr;  // then the system loader serves
  if (loaderClass) env->DeleteLocalRef(loaderClass);
}

JniHostBridge::~JniHostBridge() {
  JNIEnv* env = nullptr;
  // Global references can be deleted only through an attached thread's env.
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
  for (jobject ref : refs_) env->DeleteGlobalRef(ref);
}

// Asks for the current thread's env without attaching it: a thread the JVM does not know gets null
// and a log line naming the call in `what`.
JNIEnv* JniHostBridge::Env(std::string_view what) const {
  JNIEnv* env = nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
  engine::Log::Write("Host call off the game's main thread: " + std::string(what));
  return nullptr;
}

jobject JniHostBridge::Get(engine::HostRef ref) const {
  // Ids start at 1, so with three refs kept, id 3 reads `refs_[2]` and id 4 is unknown. The result
  // is borrowed from `refs_`; callers must not delete it.
  if (!ref || ref.id > refs_.size()) return nullptr;
  return refs_[ref.id - 1];
}

// Appends without looking for an earlier ref to the same object, so keeping one object twice gives
// two ids. Entries are not removed while the bridge lives, so an id goes on naming the same
// object, which the method cache relies on.
engine::HostRef JniHostBridge::Keep(JNIEnv* env, jobject local) {
  jobject global = env->NewGlobalRef(local);
  if (!global) return {};
  refs_.push_back(global);
  return engine::HostRef{refs_.size()};
}

jclass JniHostBridge::LoadClass(JNIEnv* env, const std::string& className) {
  if (loader_ && loadClass_) {
    jstring name = ToJava(env, Dotted(className));
    // The exception is left pending for FindClass, which clears and logs it.
    if (env->ExceptionCheck() || !name) return nullptr;
    return static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, name));
  }
  return env->FindClass(Slashed(className).c_str());
}

engine::HostRef JniHostBridge::FindClass(const std::string& className) {
  JNIEnv* env = Env(className);
  if (!env) return {};
  LocalFrame frame(env);
  if (!frame.ok()) return {};
  std::string why;
  jclass cls = LoadClass(env, className);
  // TakeException comes first so that it runs even when `cls` is null; the other way round, the
  // exception would stay pending.
  if (TakeException(env, why) || !cls) {
    engine::Log::Write("Host class not found: " + className);
    return {};
  }
  jmethodID constructor = env->GetMethodID(cls, "<init>", "()V");
  if (TakeException(env, why) || !constructor) {
    engine::Log::Write("Host class has no constructor without arguments: " + className);
  } else {
    env->NewObject(cls, constructor);  // dropped with the frame
    if (TakeException(env, why)) engine::Log::Write("Host class constructor threw: " + className + ": " + why);
  }
  // The global reference is taken before `frame` frees the local one. A missing or throwing
  // constructor is only logged: the class is still returned, since its static methods need no
  // instance.
  return Keep(env, cls);
}

// The static method is found by reflection so that its declared return type (the host's
// activity class, whatever it is) does not have to be known here. Every step checks for a
// pending exception before the next JNI call, as JNI requires.
jmethodID JniHostBridge::StaticMethod(JNIEnv* env, jclass cls, const std::string& name) {
  const auto failed = [env] { return env->ExceptionCheck() == JNI_TRUE; };
  jclass classClass = env->FindClass("java/lang/Class");
  if (failed()) return nullptr;
  jclass methodClass = env->FindClass("java/lang/reflect/Method");
  if (failed()) return nullptr;
  const char* kLookup = "(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;";
  jmethodID getMethod = env->GetMethodID(classClass, "getMethod", kLookup);
  if (failed()) return nullptr;
  jmethodID getDeclaredMethod = env->GetMethodID(classClass, "getDeclaredMethod", kLookup);
  if (failed()) return nullptr;
  jmethodID isPrimitive = env->GetMethodID(classClass, "isPrimitive", "()Z");
  if (failed()) return nullptr;
  jmethodID getModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
  if (failed()) return nullptr;
  jmethodID getReturnType = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
  if (failed()) return nullptr;
  jstring jname = ToJava(env, name);
  if (failed() || !jname) return nullptr;
  // Public ones, inherited included, first; then the class's own of any access.
  jobject method = env->CallObjectMethod(cls, getMethod, jname, static_cast<jobjectArray>(nullptr));
  // getMethod reports a miss by throwing NoSuchMethodException, which has to be cleared before the
  // second lookup.
  if (failed()) {
    env->ExceptionClear();
    method = env->CallObjectMethod(cls, getDeclaredMethod, jname, static_cast<jobjectArray>(nullptr));
  }
  if (failed() || !method) return nullptr;
  constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC
  const jint modifiers = env->CallIntMethod(method, getModifiers);
  // A public static method has modifiers 0x0009, and 0x0009 & 0x0008 is nonzero; a public instance
  // method has 0x0001 and is refused.
  if (failed() || (modifiers & kStatic) == 0) return nullptr;
  auto returnType = static_cast<jclass>(env->CallObjectMethod(method, getReturnType));
  if (failed() || !returnType) return nullptr;
  const jboolean primitive = env->CallBooleanMethod(returnType, isPrimitive);
  // The id is used with CallStaticObjectMethod, which needs an object result. Java counts `void`
  // as primitive too, so methods returning nothing are also refused here.
  if (failed() || primitive) return nullptr;
  return env->FromReflectedMethod(method);
}

engine::HostRef JniHostBridge::CallStaticObjectMethod(engine::HostRef clsRef, const std::string& method) {
  JNIEnv* env = Env(method);
  if (!env) return {};
  auto cls = static_cast<jclass>(Get(clsRef));
  if (!cls) {
    engine::Log::Write("Host call on an unknown object: " + method);
    return {};
  }
  LocalFrame frame(env);
  if (!frame.ok()) return {};
  std::string why;
  jmethodID id = StaticMethod(env, cls, method);
  if (TakeException(env, why) || !id) {
    engine::Log::Write("Host static method not found: " + method);
    return {};
  }
  jobject result = env->CallStaticObjectMethod(cls, id);
  if (TakeException(env, why)) {
    engine::Log::Write("Host static method threw: " + method + ": " + why);
    return {};
  }
  if (!result) {
    engine::Log::Write("Host static method returned null: " + method);
    return {};
  }
  // Made global before the frame ends, so the game can use the object in later calls.
  return Keep(env, result);
}

void JniHostBridge::CallVoidMethod(engine::HostRef object, const std::string& method) {
  Invoke(object, method, nullptr);
}

void JniHostBridge::CallVoidMethod(engine::HostRef object, const std::string& method, const std::string& argument) {
  Invoke(object, method, &argument);
}

void JniHostBridge::Invoke(engine::HostRef objectRef, const std::string& method, const std::string* argument) {
  JNIEnv* env = Env(method);
  if (!env) return;
  jobject object = Get(objectRef);
  if (!object) {
    engine::Log::Write("Host call on an unknown object: " + method);
    return;
  }
  LocalFrame frame(env);
  if (!frame.ok()) return;
  const char* signature = argument ? "(Ljava/lang/String;)V" : "()V";
  std::string why;
  // The flag separates overloads: `show()` and `show(String)` share a name but have different
  // method ids.
  const auto key = std::make_tuple(objectRef.id, method, argument != nullptr);
  auto found = methods_.find(key);
  if (found == methods_.end()) {
    // The lookup uses the object's runtime class, so inherited methods are found as well.
    jclass cls = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(cls, method.c_str(), signature);
    if (TakeException(env, why)) id = nullptr;
    // A failed lookup is stored as null, so later calls skip the search but still log the miss. A
    // stored id stays valid because the global reference to the object keeps its class loaded.
    found = methods_.emplace(key, id).first;
  }
  if (!found->second) {
    engine::Log::Write("Host method not found: " + method + signature);
    return;
  }
  if (argument) {
    jstring text = ToJava(env, *argument);
    if (TakeException(env, why) || !text) {
      engine::Log::Write("Host call failed: " + method + ": " + why);
      return;
    }
    env->CallVoidMethod(object, found->second, text);
  } else {
    env->CallVoidMethod(object, found->second);
  }
  // Without this the host's exception would still be pending at the game's next JNI call.
  if (TakeException(env, why)) engine::Log::Write("Host method threw: " + method + ": " + why);
}

}  // namespace holdem_jni
