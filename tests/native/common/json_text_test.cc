/*
 * Compares text written straight into a string with what the JSON tree writer gives for the same
 * value. The tree writer serves as the reference, so the inputs are picked for their edge cases
 * and mostly need no expected text of their own.
 */
#include "common/json_text.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "common/json.h"

namespace vorendale::json {
namespace {

std::string written(std::string_view text) {
  std::string out = "x";  // appended after what is there
  append_string(out, text);
  return out.substr(1);
}

// Strings are written byte for byte as the tree writer writes them, ill-formed UTF-8 included.
TEST(JsonText, StringsAreWrittenAsTheTreeWriterWritesThem) {
  std::string every_ascii_byte;
  // The counter is an int and covers the 128 values from 0 to 0x7F, among them NUL and the control
  // characters.
  for (int c = 0; c < 0x80; ++c) every_ascii_byte.push_back(static_cast<char>(c));
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"every ASCII byte", every_ascii_byte},
      {"quotes and backslashes at the ends", "\"a\\b\""},
      {"two, three and four byte sequences", "h\xC3\xA9llo \xE4\xB8\xAD \xF0\x9F\x98\x80 \xE2\x80\xA8"},
      {"a stray continuation byte",
       "a\x80"
       "b"},
      {"a lone 0xFF", "a\xFF"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte form", "\xE0\x80\xAF!"},
      {"a surrogate", "\xED\xA0\x80z"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"cut short at the end", "ok\xE2\x82"},
      {"cut short before ASCII",
       "\xF0\x9F\x98"
       "a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(c.text), dump_compact(Json(c.text)));
  }
  EXPECT_EQ(written("tab\there \x01\x1f\x7f"), "\"tab\\there \\u0001\\u001f\x7f\"");
}

TEST(JsonText, NumbersAreWrittenAsTheTreeWriterWritesThem) {
  // JSON has no form for infinity or NaN; what counts is that both writers choose the same text.
  // Negative zero is included because it compares equal to 0.0 but may be written differently.
  for (const double value : {0.0, -0.0, 1.5, 2.0, 1e300, -3.25e-7, 0.1, 123456789012345680.0,
                             std::numeric_limits<double>::infinity(), std::nan("")}) {
    SCOPED_TRACE(value);
    std::string out;
    append_number(out, value);
    EXPECT_EQ(out, dump_compact(Json(value)));
  }
}

}  // namespace
}  // namespace vorendale::json
