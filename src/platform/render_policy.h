#pragma once
// How the window's web view draws. WebKit composites the page's layers with OpenGL; on a machine
// without a GPU, Mesa runs that GL on the CPU (llvmpipe, softpipe) and every frame's composite costs
// more than painting the page directly. There the window runs without accelerated compositing; where
// a GPU is present nothing changes. WEBKIT_DISABLE_COMPOSITING_MODE, when the user sets it, always
// decides instead (WebKit reads it itself).
//
// The decision is a plain function of what was detected, so that every case can be checked without
// a GPU; detecting reads the environment and /dev/dri once, before the web view is made.
#include <optional>
#include <string>
#include <vector>

namespace vorendale::platform {

struct GraphicsFacts {
  std::vector<std::string> render_nodes;           // DRM render nodes (/dev/dri/renderD*) this user may open
  std::optional<std::string> disable_compositing;  // WEBKIT_DISABLE_COMPOSITING_MODE as set
  std::optional<std::string> libgl_always_software;  // LIBGL_ALWAYS_SOFTWARE as set
  std::optional<std::string> gallium_driver;         // GALLIUM_DRIVER as set
};

struct RenderPolicy {
  bool accelerated_compositing = true;
  std::string reason;  // what decided, for the console line
};

RenderPolicy choose_render_policy(const GraphicsFacts& facts);

// The facts of this process and machine (render nodes are looked for in `dri_folder`).
GraphicsFacts detect_graphics(const std::string& dri_folder = "/dev/dri");

// The one console line naming the mode chosen and why.
std::string describe(const RenderPolicy& policy);

}  // namespace vorendale::platform
