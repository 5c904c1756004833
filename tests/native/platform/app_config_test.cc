/*
 * Pins the configuration built into the program and the context made from it. The first tests read
 * the compiled configuration and feed the parser bad versions; the later ones build the whole
 * context and check its decoded icon and permission entries, once in a process that finds no MIME
 * database.
 */
#include "platform/app_config.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/app_context.h"
#include "test_support.h"

namespace vorendale {
namespace {

TEST(AppConfig, CompiledConfigurationDeclaresTheMainWindowAndPolicy) {
  auto config = compiled_app_config();
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->product_name, "Vorendale");
  EXPECT_EQ(config->version, "1.6.14");
  EXPECT_EQ(config->identifier, "com.pellucast.vorendale");
  ASSERT_EQ(config->windows.size(), 1u);
  const WindowConfig& w = config->windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Vorendale");
  EXPECT_EQ(w.width, 1200);
  EXPECT_EQ(w.height, 800);
  // Joined with && so that one false flag fails the line; the next line uses || so that one true
  // flag does.
  EXPECT_TRUE(w.resizable && w.decorations && w.visible && w.focus && w.file_drop);
  EXPECT_FALSE(w.always_on_top || w.fullscreen || w.maximized);
  EXPECT_EQ(
      config->content_security_policy,
      "default-src 'self'; connect-src 'self' http://localhost:* ws://localhost:* wss://localhost:* "
      "https://account.pellucast.com https://*.vorendale.app; script-src 'self' 'unsafe-inline' "
      "'unsafe-eval'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; font-src 'self' "
      "data:; frame-src 'self' blob: data: http://localhost:*; media-src 'self' blob: data:;");
  ASSERT_EQ(config->side_programs.size(), 3u);
  EXPECT_EQ(config->side_programs[0].name, "vorendale-api");
}

TEST(AppConfig, VersionMustBeSemantic) {
  // In turn: a missing third number, a prefix letter, a leading zero and no version at all.
  for (const char* version : {"1.6", "v1.6.14", "01.2.3", ""}) {
    SCOPED_TRACE(version);
    // Only the version varies; the JSON around it is the same in each round.
    auto text =
        std::string(R"({"productName":"V","version":")") + version +
        R"(","identifier":"x","windows":[],"defaultWindowIcon":"i","security":{"csp":{}},"build":{}})";
    EXPECT_FALSE(parse_app_config(text));
  }
}

TEST(AppContext, KeepsTheDefaultWindowIconDecoded) {
  auto context = platform::build_app_context();
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->icon.width, 32);
  EXPECT_EQ(context->icon.height, 32);
  // Four bytes a pixel: 32 x 32 x 4 = 4096.
  EXPECT_EQ(context->icon.rgba.size(), 4096u);
  EXPECT_EQ(context->permissions->entries.size(), 131u);
}

// The icon is decoded without the shared MIME database (a system without it in XDG_DATA_DIRS): the
// context is built all the same. A fresh process of its own (not a fork), since GIO reads that
// database once.
TEST(AppContext, IsBuiltWithoutTheSharedMimeDatabase) {
  // In this style the child runs the test binary anew and repeats the test up to EXPECT_EXIT, so
  // it inherits nothing GIO has already loaded here.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::TempDir empty;
  // The variables are set inside the child, which leaves the environment of the other tests alone.
  // Exit code 0 needs both a built context and a full-sized icon.
  EXPECT_EXIT(
      {
        setenv("XDG_DATA_DIRS", empty.path().c_str(), 1);
        setenv("XDG_DATA_HOME", empty.path().c_str(), 1);
        auto context = platform::build_app_context();
        if (!context) std::fprintf(stderr, "%s\n", context.error().c_str());
        std::exit(context && context->icon.rgba.size() == 4096u ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vorendale
