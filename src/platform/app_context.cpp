/*
 * Assembles the application context from the compiled-in configuration, permission set and icon,
 * stopping at the first that fails. The context owns its configuration and icon but only points to
 * the permission set, which must outlive it.
 */
#include "platform/app_context.h"

#include <fmt/format.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/embedded_files.h"

namespace vorendale::platform {

namespace {

Result<WindowIcon> read_icon(const std::string& name) {
  const auto* file = embedded::find(embedded::config_files(), "/" + name);
  if (file == nullptr) return fail(fmt::format("the window icon {} is not compiled in", name));
  auto png = embedded::contents(*file);
  if (!png) return fail(png.error());
  // The PNG loader by name (it is built into gdk-pixbuf): no content-type sniffing, so no need of
  // the shared MIME database or of loader modules on the machine.
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", &error);
  bool read =
      loader != nullptr &&
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()), png->size(), &error);
  // A loader has to be closed before it is released, even after a failed write. The error slot is
  // then withheld, since it already holds the write's error and must not be set twice. Close
  // stands first in the condition so that it runs either way.
  if (loader != nullptr) read = gdk_pixbuf_loader_close(loader, read ? &error : nullptr) && read;
  GdkPixbuf* decoded = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;  // owned by the loader
  if (decoded == nullptr)
    return fail(fmt::format("the window icon {} cannot be decoded: {}", name,
                            error != nullptr ? error->message : "no image"));
  // Gives four channels whether or not the PNG had alpha, as the row copy below relies on.
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
  WindowIcon icon{std::move(*png), gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  // Rows start a stride apart, which may exceed width × 4; copying only the pixel bytes leaves
  // rgba tightly packed.
  for (int y = 0; y < icon.height; ++y)
    icon.rgba.insert(icon.rgba.end(), pixels + y * stride, pixels + y * stride + icon.width * 4);
  return icon;
}

}  // namespace

Result<AppContext> build_app_context() {
  auto config = compiled_app_config();
  if (!config) return fail(config.error());
  const permissions::PermissionSet& set = permissions::compiled_permission_set();
  // The set comes without a Result, so an empty one is the sign of failure.
  if (set.entries.empty()) return fail("the permission set cannot be read");
  auto icon = read_icon(config->default_window_icon);
  if (!icon) return fail(icon.error());
  return AppContext{std::move(*config), &set, std::move(*icon)};
}

}  // namespace vorendale::platform
