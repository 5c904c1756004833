/*
 * Tests the gate between the page and the native side. A launch token is made and written into the
 * script given to the page, and a message is read only if it brings that token back; otherwise the
 * result holds an error text instead of a message. Page addresses are judged separately, by scheme
 * and whole host. Error texts are compared word for word, so changing one in the bridge means
 * changing it here.
 */
#include "platform/ipc_bridge.h"

#include <gtest/gtest.h>

#include "platform/bridge_script.h"

namespace vorendale::platform {
namespace {

// A missing token, a wrong one and one that is not text all give the same refusal, so the answer
// does not tell which it was. Tokens are compared exactly: "t0K" fails against "t0k" for one
// capital letter.
TEST(IpcBridge, ReadsOnlyMessagesThatCarryTheLaunchToken) {
  const std::string refused = "IPC refused: the call does not come from the main window's page";
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::string> error;  // nullopt: accepted
    // False unless a row says otherwise, so the rows without the flag, with false and with the
    // text "yes" all expect false. Only the JSON value true turns it on, and a value of the wrong
    // type does not refuse the message.
    bool bulk = false;                 // the page takes large replies through its extension
  };
  const Case cases[] = {
      {"call", R"({"cmd":"greet","args":{"name":"a"},"token":"t0k"})", std::nullopt},
      {"no arguments", R"({"cmd":"app:name","token":"t0k"})", std::nullopt},
      {"null arguments", R"({"cmd":"app:name","args":null,"token":"t0k"})", std::nullopt},
      {"large replies taken", R"({"cmd":"app:name","token":"t0k","bulk":true})", std::nullopt, true},
      {"large replies not taken", R"({"cmd":"app:name","token":"t0k","bulk":false})", std::nullopt},
      {"large replies, not a boolean", R"({"cmd":"app:name","token":"t0k","bulk":"yes"})", std::nullopt},
      {"no token", R"({"cmd":"greet","args":{}})", refused},
      {"other token", R"({"cmd":"greet","args":{},"token":"t0K"})", refused},
      {"token not text", R"({"cmd":"greet","args":{},"token":1})", refused},
      {"not JSON", "greet", "IPC refused: the message is not a JSON object"},
      {"not an object", R"(["greet"])", "IPC refused: the message is not a JSON object"},
      {"no command", R"({"args":{},"token":"t0k"})", "IPC refused: the message names no command"},
      {"arguments not an object", R"({"cmd":"greet","args":[1],"token":"t0k"})",
       "Command greet: the arguments must be an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto message = read_ipc_message(c.text, "t0k");
    if (!c.error) {
      ASSERT_TRUE(message) << message.error();
      // Holds for absent and null arguments too: both become an object, so a command handler need
      // not test for null.
      EXPECT_TRUE(message->args.is_object());
      EXPECT_EQ(message->bulk, c.bulk);
    } else {
      ASSERT_FALSE(message);
      EXPECT_EQ(message.error(), *c.error);
    }
  }
}

// The host must end where "localhost" ends: "localhost.evil" and "localhostx" begin with the same
// text, so a plain prefix test without the slash would let them in.
TEST(IpcBridge, OnlyOurOwnPagesMayCall) {
  EXPECT_TRUE(is_own_page("vorendale://localhost/"));
  EXPECT_TRUE(is_own_page("vorendale://localhost/task?taskId=1"));
  for (const char* uri : {"vorendale://localhost.evil/", "vorendale://localhostx/", "http://localhost:1420/",
                          "about:blank", "data:text/html,x", ""}) {
    SCOPED_TRACE(uri);
    EXPECT_FALSE(is_own_page(uri));
  }
}

TEST(BridgeScript, EachLaunchHasItsOwnToken) {
  const std::string a = new_bridge_token(), b = new_bridge_token();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  const std::string script = bridge_script(a);
  // The token must stand in the script as a quoted string, and no "{token}" placeholder may be
  // left over.
  EXPECT_NE(script.find("'" + a + "'"), std::string::npos);
  EXPECT_EQ(script.find("{token}"), std::string::npos);
}

}  // namespace
}  // namespace vorendale::platform
