#pragma once
#include <string>
#include <string_view>

namespace holdem_jni {

// Java strings are UTF-16; the game's are UTF-8. JNI's own "UTF" calls use Java's modified
// UTF-8 (NUL as two bytes, characters outside the BMP as two surrogates), which is not what
// the game writes or expects, so texts cross the boundary through these instead. Invalid
// input (a lone surrogate, a broken UTF-8 sequence) becomes U+FFFD rather than failing:
// the host's strings are not trusted.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace holdem_jni
