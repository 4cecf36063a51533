// Any bytes, read both as UTF-16 (two bytes a unit, low byte first) and as UTF-8, through the
// conversions a text takes across the JNI boundary: UTF-16 in always gives well-formed UTF-8
// out, holding the same characters with U+FFFD for each lone surrogate; well-formed UTF-16
// comes back unchanged from UTF-8; well-formed UTF-8 comes back unchanged from UTF-16; and
// any bytes at all give well-formed UTF-16.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jni/utf16.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The code points of well-formed UTF-8, read by the table of well-formed byte sequences
// (no overlong forms, no surrogates, nothing past U+10FFFF); nothing when it is not.
std::optional<std::vector<char32_t>> DecodeStrict(std::string_view s) {
  std::vector<char32_t> out;
  const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  for (std::size_t i = 0; i < s.size();) {
    const std::uint8_t b0 = at(i);
    std::size_t n;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b0 < 0x80) n = 1;
    else if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
    else if (b0 == 0xE0) n = 3, lo = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEC) n = 3;
    else if (b0 == 0xED) n = 3, hi = 0x9F;
    else if (b0 >= 0xEE && b0 <= 0xEF) n = 3;
    else if (b0 == 0xF0) n = 4, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) n = 4;
    else if (b0 == 0xF4) n = 4, hi = 0x8F;
    else return std::nullopt;
    if (i + n > s.size()) return std::nullopt;
    char32_t c = n == 1 ? b0 : b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const std::uint8_t b = at(i + k);
      if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return std::nullopt;
      c = c << 6 | (b & 0x3F);
    }
    out.push_back(c);
    i += n;
  }
  return out;
}

// The characters UTF-16 stands for, U+FFFD for each surrogate without its partner; and
// whether there was none.
std::vector<char32_t> CharactersOf(std::u16string_view s, bool& wellFormed) {
  std::vector<char32_t> out;
  wellFormed = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t u = s[i];
    const bool high = u >= 0xD800 && u < 0xDC00, low = u >= 0xDC00 && u < 0xE000;
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (high || low) {
      out.push_back(0xFFFD);
      wellFormed = false;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using holdem_jni::Utf16ToUtf8;
  using holdem_jni::Utf8ToUtf16;

  std::u16string wide(size / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const std::string narrow = Utf16ToUtf8(wide);
  const auto decoded = DecodeStrict(narrow);
  Check(decoded.has_value());
  bool wellFormed = false;
  Check(*decoded == CharactersOf(wide, wellFormed));
  if (wellFormed) Check(Utf8ToUtf16(narrow) == wide);

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string fromBytes = Utf8ToUtf16(bytes);
  CharactersOf(fromBytes, wellFormed);
  Check(wellFormed);
  const std::string back = Utf16ToUtf8(fromBytes);
  Check(DecodeStrict(back).has_value());
  if (DecodeStrict(bytes)) Check(back == bytes);
  return 0;
}
