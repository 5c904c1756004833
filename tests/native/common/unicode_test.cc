/*
 * Table-driven checks of case mapping, trimming and UTF-8 repair on text that byte-wise code gets
 * wrong. Invalid bytes are treated differently by each: case mapping replaces them with U+FFFD,
 * trim leaves them as they are, and make_valid_utf8 exists to replace them.
 */
#include "common/unicode.h"

#include <gtest/gtest.h>

namespace vorendale::unicode {
namespace {

TEST(Unicode, CaseMapping) {
  struct Case { const char* name; std::string text; const char* lower; const char* upper; };
  // Results may differ in length from the input, as with ß to SS. Literals are split after a hex
  // escape because a following B would be read as one more hex digit.
  const Case cases[] = {
      {"ascii", "Hello", "hello", "HELLO"},
      {"final sigma", "ΟΔΟΣ", "οδος", "ΟΔΟΣ"},
      {"sigma inside a word", "ΣΑΣ ΟΔΟΣ", "σας οδος", "ΣΑΣ ΟΔΟΣ"},
      {"sharp s", "ß", "ß", "SS"},
      {"dotted capital i (root locale)", "İ", "i̇", "İ"},
      {"turkish dotless i unchanged by locale", "ı", "ı", "I"},
      {"invalid utf-8", "a\xff" "B", "a\xEF\xBF\xBD" "b", "A\xEF\xBF\xBD" "B"},
      {"empty", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_lower(c.text), c.lower);
    EXPECT_EQ(to_upper(c.text), c.upper);
  }
}

TEST(Unicode, TrimsWhiteSpaceProperty) {
  struct Case { const char* name; std::string text; const char* want; };
  const Case cases[] = {
      {"ascii", " \t\r\n a b \n", "a b"},
      {"no-break space and ideographic space", "\u00a0\u3000x\u2003", "x"},
      {"line and paragraph separators", "\u2028x\u2029", "x"},
      {"zero width space is not white space", "\u200bx", "\u200bx"},
      {"all blank", " \u00a0 ", ""},
      {"invalid byte stops the trim", "\xff ", "\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trim(c.text), c.want);
  }
  EXPECT_TRUE(is_blank("\u3000 \n"));
  EXPECT_FALSE(is_blank(" x "));
}

TEST(Unicode, Utf8Validity) {
  struct Case { const char* name; std::string bytes; bool valid; const char* repaired; };
  // The number of U+FFFD marks is part of the contract. E2 82 is a correct start cut short and
  // becomes one mark, while A0 cannot follow ED, so the three surrogate bytes become three.
  const Case cases[] = {
      {"ascii", "abc", true, "abc"},
      {"multibyte", "é😀", true, "é😀"},
      {"stray continuation", "a\x80z", false, "a\xEF\xBF\xBDz"},
      {"truncated sequence", "a\xE2\x82", false, "a\xEF\xBF\xBD"},
      {"overlong", "\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate", "\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"nul is valid", std::string("a\0b", 3), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    if (c.valid) {
      // Valid text must come back unchanged; comparing with the std::string also covers the bytes
      // after an embedded NUL.
      EXPECT_EQ(make_valid_utf8(c.bytes), c.bytes);
    } else {
      EXPECT_EQ(make_valid_utf8(c.bytes), c.repaired);
    }
  }
}

}  // namespace
}  // namespace vorendale::unicode
