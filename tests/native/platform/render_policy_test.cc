/*
 * Tests the choice between accelerated and plain compositing. Detection gathers facts from a
 * device folder and three environment variables; the choice turns those facts into a mode and a
 * reason; the description puts both into one console line. Because the choice reads nothing but
 * the facts given to it, its table runs the same on a machine with or without a GPU. Only the
 * detection tests touch files and the environment.
 */
#include "platform/render_policy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace vorendale::platform {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::write_text;

// Order of the decision: the user's WebKit variable first, then Mesa's two variables, then whether
// a render node was found. With disable_compositing "0" and no node, compositing stays on, even
// with LIBGL_ALWAYS_SOFTWARE=1.
TEST(RenderPolicy, CompositesOnlyWhereAGpuDrawsUnlessTheUserDecided) {
  const std::vector<std::string> gpu = {"/dev/dri/renderD128"};
  struct Case {
    const char* name;
    GraphicsFacts facts;
    bool accelerated;
    const char* reason;  // a part of the console line's reason
  };
  // An empty value means different things: for LIBGL_ALWAYS_SOFTWARE it counts as no, for the
  // WebKit variable as set and therefore off. Absent and empty must stay distinct in the facts.
  const Case cases[] = {
      {"a GPU", {.render_nodes = gpu}, true, "GPU render node /dev/dri/renderD128"},
      {"no render node", {}, false, "no usable GPU render node"},
      {"Mesa told to draw on the CPU",
       {.render_nodes = gpu, .libgl_always_software = "1"},
       false,
       "LIBGL_ALWAYS_SOFTWARE=1"},
      {"told so in words",
       {.render_nodes = gpu, .libgl_always_software = "True"},
       false,
       "LIBGL_ALWAYS_SOFTWARE"},
      {"told not to", {.render_nodes = gpu, .libgl_always_software = "0"}, true, "GPU render node"},
      {"empty is no", {.render_nodes = gpu, .libgl_always_software = ""}, true, "GPU render node"},
      {"llvmpipe named",
       {.render_nodes = gpu, .gallium_driver = "llvmpipe"},
       false,
       "GALLIUM_DRIVER=llvmpipe"},
      {"softpipe named",
       {.render_nodes = gpu, .gallium_driver = "softpipe"},
       false,
       "GALLIUM_DRIVER=softpipe"},
      {"a hardware driver named",
       {.render_nodes = gpu, .gallium_driver = "radeonsi"},
       true,
       "GPU render node"},
      // The user's own variable wins both ways; WebKit reads anything but "0" as "off".
      {"user turns it off on a GPU",
       {.render_nodes = gpu, .disable_compositing = "1"},
       false,
       "WEBKIT_DISABLE_COMPOSITING_MODE=1 is set"},
      {"user keeps it without a GPU",
       {.disable_compositing = "0"},
       true,
       "WEBKIT_DISABLE_COMPOSITING_MODE=0 is set"},
      {"user's empty value is off",
       {.render_nodes = gpu, .disable_compositing = ""},
       false,
       "WEBKIT_DISABLE_COMPOSITING_MODE= is set"},
      {"user's choice over Mesa's",
       {.disable_compositing = "0", .libgl_always_software = "1"},
       true,
       "WEBKIT_DISABLE_COMPOSITING_MODE=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderPolicy policy = choose_render_policy(c.facts);
    EXPECT_EQ(policy.accelerated_compositing, c.accelerated);
    EXPECT_NE(policy.reason.find(c.reason), std::string::npos) << policy.reason;
  }
}

TEST(RenderPolicy, TheConsoleLineNamesTheModeAndWhy) {
  EXPECT_EQ(describe({.accelerated_compositing = false, .reason = "no GPU"}),
            "[Window] Rendering without accelerated compositing: no GPU");
  EXPECT_EQ(describe({.accelerated_compositing = true, .reason = "GPU render node /dev/dri/renderD128"}),
            "[Window] Rendering with accelerated compositing: GPU render node /dev/dri/renderD128");
}

TEST(RenderPolicy, DetectsRenderNodesAndTheVariablesAsSet) {
  TempDir dri;
  // Only the renderD names directly in the folder count; card0 and the by-path entry are left out.
  // 129 is written before 128, yet the list must come back sorted, whatever order the folder is
  // read in.
  for (const char* name : {"card0", "renderD129", "renderD128", "by-path/pci-0000:00:02.0-render"})
    write_text(dri / name, "");
  ScopedEnv env({{"WEBKIT_DISABLE_COMPOSITING_MODE", "0"},
                 {"LIBGL_ALWAYS_SOFTWARE", std::nullopt},
                 {"GALLIUM_DRIVER", "llvmpipe"}});
  const GraphicsFacts facts = detect_graphics(dri.path().string());
  EXPECT_EQ(facts.render_nodes,
            (std::vector<std::string>{(dri / "renderD128").string(), (dri / "renderD129").string()}));
  EXPECT_EQ(facts.disable_compositing, "0");
  // An unset variable stays nullopt and does not become an empty text.
  EXPECT_EQ(facts.libgl_always_software, std::nullopt);
  EXPECT_EQ(facts.gallium_driver, "llvmpipe");

  // A missing folder gives an empty list, not an exception, so a machine without it simply has no
  // GPU.
  EXPECT_TRUE(detect_graphics((dri / "missing").string()).render_nodes.empty());
}

// The folder can still be listed, so the name is found; the node drops out because it cannot be
// opened. Root ignores file modes, hence the skip.
TEST(RenderPolicy, ARenderNodeThisUserMayNotOpenIsNoGpu) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens any node";
  TempDir dri;
  write_text(dri / "renderD128", "");
  std::filesystem::permissions(dri / "renderD128", std::filesystem::perms::none);
  EXPECT_TRUE(detect_graphics(dri.path().string()).render_nodes.empty());
}

}  // namespace
}  // namespace vorendale::platform
