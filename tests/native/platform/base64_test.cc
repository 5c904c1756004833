/*
 * Checks base64 in both directions on known pairs, and that malformed text is refused rather than
 * partly decoded.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

namespace vorendale::base64 {
namespace {

TEST(Base64, RoundTripsEveryTailLength) {
  struct Case {
    // A std::string with an explicit length, because one case begins with a NUL byte.
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\x10", 3), "AP8Q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encode(c.bytes), c.text);
    EXPECT_EQ(decode(c.text).value(), c.bytes);
  }
}

TEST(Base64, RefusesMalformedText) {
  for (const char* text : {"Zg=", "Zg==Zg==", "Z===", "Zm9v\n", "Zm-v", "=Zm9"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decode(text));
  }
}

}  // namespace
}  // namespace vorendale::base64
