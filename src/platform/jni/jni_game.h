#pragma once
#include <jni.h>

#include <string>

#include "platform/jni/hosted_game.h"

namespace holdem_jni {

// The JVM that loaded the library.
JavaVM* Vm();
// The process's one game.
HostedGame& Game();
// Leaves a Java exception pending, unless one already is.
void Throw(JNIEnv* env, const char* exceptionClass, const std::string& message);
// Turns a refusal into the Java exception the caller sees; true when the call went ahead.
bool Check(JNIEnv* env, Status status, const std::string& detail = {});

}  // namespace holdem_jni
