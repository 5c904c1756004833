/*
 * Decides whether the web view draws with accelerated compositing, and keeps the reason for the
 * console. detect_graphics gathers three environment variables and the usable render nodes,
 * choose_render_policy turns those facts into a policy without touching the system, and describe
 * formats the result. The checks run from the most explicit setting to the hardware found, and the
 * first that applies decides.
 */
#include "platform/render_policy.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "common/ascii.h"

namespace vorendale::platform {

namespace {

// Keeps an unset variable apart from an empty one: an empty WEBKIT_DISABLE_COMPOSITING_MODE still
// counts as set, and so turns compositing off.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Mesa's reading of a yes/no variable: only a clear "yes" turns it on.
bool mesa_yes(std::string_view text) {
  const std::string value = ascii_lower(text);
  return value == "1" || value == "y" || value == "yes" || value == "t" || value == "true";
}

// Mesa's own CPU renderers, as GALLIUM_DRIVER names them.
bool software_gallium_driver(std::string_view name) {
  return name == "llvmpipe" || name == "softpipe" || name == "swr";
}

RenderPolicy without_compositing(std::string reason) {
  return {.accelerated_compositing = false, .reason = std::move(reason)};
}

}  // namespace

RenderPolicy choose_render_policy(const GraphicsFacts& facts) {
  if (facts.disable_compositing) {
    // WebKit's reading: set to anything but "0" turns compositing off.
    return {.accelerated_compositing = *facts.disable_compositing == "0",
            .reason = fmt::format("WEBKIT_DISABLE_COMPOSITING_MODE={} is set", *facts.disable_compositing)};
  }
  // A value that is no clear yes, such as "0", decides nothing here and falls through to the
  // driver and render node checks.
  if (facts.libgl_always_software && mesa_yes(*facts.libgl_always_software))
    return without_compositing(
        fmt::format("LIBGL_ALWAYS_SOFTWARE={} makes GL run on the CPU", *facts.libgl_always_software));
  if (facts.gallium_driver && software_gallium_driver(*facts.gallium_driver))
    return without_compositing(
        fmt::format("GALLIUM_DRIVER={} makes GL run on the CPU", *facts.gallium_driver));
  if (facts.render_nodes.empty())
    return without_compositing("no usable GPU render node (/dev/dri/renderD*): GL would run on the CPU");
  return {.accelerated_compositing = true,
          .reason = fmt::format("GPU render node {}", facts.render_nodes.front())};
}

GraphicsFacts detect_graphics(const std::string& dri_folder) {
  GraphicsFacts facts{
      .render_nodes = {},
      .disable_compositing = environment("WEBKIT_DISABLE_COMPOSITING_MODE"),
      .libgl_always_software = environment("LIBGL_ALWAYS_SOFTWARE"),
      .gallium_driver = environment("GALLIUM_DRIVER"),
  };
  std::error_code ec;
  // A missing or unreadable folder sets ec, so the loop never runs and the empty list later means
  // no GPU. An error midway ends the scan but keeps the nodes already found.
  for (std::filesystem::directory_iterator it(dri_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A node this user may not open is no GPU for this process: Mesa falls back to the CPU.
    if (name.starts_with("renderD") && access(it->path().c_str(), R_OK | W_OK) == 0)
      facts.render_nodes.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes the node named in the reason stable, renderD128
  // before renderD129.
  std::sort(facts.render_nodes.begin(), facts.render_nodes.end());
  return facts;
}

std::string describe(const RenderPolicy& policy) {
  return fmt::format("[Window] {} accelerated compositing: {}",
                     policy.accelerated_compositing ? "Rendering with" : "Rendering without", policy.reason);
}

}  // namespace vorendale::platform
