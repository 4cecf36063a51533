/*
 * Checks the two converters between UTF-8 and UTF-16 against fixed pairs: valid text must convert
 * both ways unchanged, and malformed text must give U+FFFD in place of what cannot be read.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/jni/utf16.h"

namespace {

using holdem_jni::Utf16ToUtf8;
using holdem_jni::Utf8ToUtf16;

TEST(Utf16Test, ValidTextRoundTrips) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"setGems", u"setGems"},
      {std::string("1\n0", 3), u"1\n0"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // NUL is a plain character
      {"\xC3\xA9", u"\u00E9"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
      {"\xF0\x9F\x82\xA1", u"\U0001F0A1"},  // beyond the BMP: one surrogate pair
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8) << utf8;
  }
}

TEST(Utf16Test, MalformedInputBecomesReplacementCharacters) {
  // One U+FFFD stands for each bad byte, not for each bad sequence: E6 97 before an x gives two,
  // and the x survives.
  const std::pair<std::string, std::u16string> fromUtf8[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},                      // truncated
      {"\xC0\x80", u"\uFFFD\uFFFD"},              // overlong NUL (Java's modified form)
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE6\x97x", u"\uFFFD\uFFFDx"},
  };
  for (const auto& [utf8, want] : fromUtf8) EXPECT_EQ(Utf8ToUtf16(utf8), want);

  // A surrogate without its partner becomes one U+FFFD, which is EF BF BD in UTF-8; the unit after
  // it is kept.
  const std::pair<std::u16string, std::string> fromUtf16[] = {
      {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
      {std::u16string{char16_t(0xDC00), u'a'}, "\xEF\xBF\xBD" "a"},
      {std::u16string{char16_t(0xD83C), u'x'}, "\xEF\xBF\xBD" "x"},
  };
  for (const auto& [utf16, want] : fromUtf16) EXPECT_EQ(Utf16ToUtf8(utf16), want);
}

}  // namespace
