/*
 * Decides from an address's scheme and host whether the window may follow it, and passes external
 * ones to the system opener.
 */
#include "lib/navigation_guard.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include "common/ascii.h"
#include "common/console.h"

namespace vorendale {

namespace {

bool is_loopback_host(std::string_view name) {
  const std::string host = ascii_lower(name);
  if (host == "localhost" || host == "127.0.0.1") return true;
  g_autoptr(GInetAddress) address = g_inet_address_new_from_string(host.c_str());
  return address != nullptr && g_inet_address_get_family(address) == G_SOCKET_FAMILY_IPV6 &&
         g_inet_address_get_is_loopback(address);
}

}  // namespace

NavigationTarget classify_navigation(std::string_view url) {
  const std::string text(url);
  g_autofree char* scheme = g_uri_parse_scheme(text.c_str());
  if (scheme == nullptr) return NavigationTarget::kStay;
  if (const std::string lowered = ascii_lower(scheme); lowered != "http" && lowered != "https")
    return NavigationTarget::kStay;
  g_autoptr(GUri) parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (parsed != nullptr && g_uri_get_host(parsed) != nullptr && is_loopback_host(g_uri_get_host(parsed)))
    return NavigationTarget::kStay;
  return NavigationTarget::kExternal;
}

bool guard_navigation(AppHandle& app, const std::string& url) {
  if (classify_navigation(url) == NavigationTarget::kStay) return true;
  // The callback holds its own copy of the address, since it may run after this function has
  // returned.
  app.open_with_system(url, [url](Result<void> opened) {
    if (!opened)
      console::err(fmt::format("[NavigationGuard] Failed to open external URL {}: {}", url, opened.error()));
  });
  return false;
}

}  // namespace vorendale
