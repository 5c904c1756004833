// The page's opener command: only mailto, tel, http and https addresses reach the system opener.
#include <gtest/gtest.h>

#include "fake_app.h"
#include "platform/command_table.h"
#include "platform/page_commands.h"

namespace vorendale::platform {
namespace {

// Invokes the command through the table, as a registered handler, and reads from the fake app what
// would have been opened. A refusal must therefore do two things: return the error and leave the
// opener untouched.
TEST(OpenerRefusals, OnlyMailTelAndWebAddressesAreOpened) {
  testing::FakeApp app;
  CommandTable table;
  register_opener_commands(table, app);
  struct Case {
    const char* name;
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"mailto", "mailto:help@example.org?subject=Hi", true},
      {"tel", "tel:+49-30-1234567", true},
      {"http", "http://example.org/a?b=c#d", true},
      {"https", "https://example.org/", true},
      {"http with a port", "http://example.org:8080/docs", true},
      {"https in capitals", "HTTPS://EXAMPLE.ORG/", true},
      {"a file address", "file:///etc/passwd", false},
      {"a file address without slashes", "file:/etc/passwd", false},
      {"javascript", "javascript:alert(1)", false},
      {"javascript hiding a web address", "javascript://example.org/%0Aalert(1)", false},
      {"data", "data:text/html,<script>alert(1)</script>", false},
      {"our own scheme", "vorendale://localhost/settings", false},
      {"ftp", "ftp://example.org/file", false},
      {"smb", "smb://server/share", false},
      {"ssh", "ssh://example.org", false},
      {"a desktop file", "application://evil.desktop", false},
      {"a scheme naming web inside", "x-http://example.org/", false},
      {"a bare path", "/usr/bin/xterm", false},
      {"a relative name", "example.org", false},
      {"about", "about:blank", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fake app serves every row, so addresses opened by an earlier row must be dropped first.
    app.opened.clear();
    auto result = table.invoke("opener:open_url", json::Json{{"url", c.url}});
    EXPECT_EQ(result.has_value(), c.opened) << (result ? "" : result.error());
    if (c.opened) {
      EXPECT_EQ(app.opened, std::vector<std::string>{c.url});
    } else {
      EXPECT_TRUE(app.opened.empty());
      // The expectation above does not end the test, so a row that wrongly succeeded can get here,
      // where there is no error to read.
      if (!result)
        EXPECT_EQ(result.error(), std::string("Command opener:open_url: address not allowed: ") + c.url);
    }
  }
}

}  // namespace
}  // namespace vorendale::platform
