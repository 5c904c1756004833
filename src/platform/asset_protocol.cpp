/*
 * Serves the page's scheme from the embedded asset table. register_scheme installs answer as the
 * request handler; answer unescapes the path and calls load, which picks a file with lookup,
 * unpacks it and labels it with content_type_for. The policy travels in a SchemeState that belongs
 * to the registration and goes out with HTML answers only.
 */
#include "platform/asset_protocol.h"

#include <array>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <webkit2/webkit2.h>

#include "common/ascii.h"

namespace vorendale::assets {

const embedded::EmbeddedFile* lookup(std::span<const embedded::EmbeddedFile> table, std::string_view path) {
  std::string base(path);
  while (!base.empty() && base.back() == '/') base.pop_back();
  // An empty or all-slash path becomes "/index", whose ".html" candidate is the front page.
  if (base.empty()) base = "/index";
  if (base.front() != '/') base.insert(base.begin(), '/');
  // The order decides which file wins: "/docs/" is tried as /docs, /docs.html, /docs/index.html
  // and then /index.html. Null is returned only when the table lacks /index.html as well.
  for (const auto& candidate : {base, base + ".html", base + "/index.html", std::string("/index.html")})
    if (const auto* file = embedded::find(table, candidate)) return file;
  return nullptr;
}

std::string content_type_for(std::string_view path) {
  // The length is spelled out, so it must grow with each added entry.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes = {{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".md", "text/markdown; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".pdf", "application/pdf"},
  }};
  // Only the last segment is searched for a dot, so "/v1.2/readme" has no extension and gets the
  // fallback type.
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    // Lower-casing lets LOGO.PNG match ".png"; the table's own keys must therefore stay
    // lower-case.
    const std::string ext = ascii_lower(name.substr(dot));
    for (const auto& [known, type] : kTypes)
      if (ext == known) return std::string(type);
  }
  return "application/octet-stream";
}

Result<Asset> load(std::span<const embedded::EmbeddedFile> table, std::string_view path) {
  const auto* file = lookup(table, path);
  if (file == nullptr) return fail(fmt::format("Not found: {}", path));
  auto body = embedded::contents(*file);
  if (!body) return fail(body.error());
  // Path and type come from the file that answered, not from the request: a route such as
  // /settings that falls back to /index.html has to be sent as text/html.
  Asset asset{std::string(file->path), content_type_for(file->path), std::move(*body), false};
  // An exact comparison: adding a charset to the HTML entries of the table would make this false
  // and drop the policy header from the page.
  asset.is_html = asset.content_type == "text/html";
  return asset;
}

namespace {

struct SchemeState {
  std::string policy;
};

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto* state = static_cast<const SchemeState*>(data);
  // A malformed escape gives null, which is then treated as the empty path and answered with the
  // front page.
  g_autofree char* path = g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr);
  auto asset = load(embedded::web_assets(), path ? path : "");
  if (!asset) {
    // Every failure of load, a failed unpacking included, reaches WebKit as "not found"; the
    // message carries the actual cause.
    g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  // The body is handed to the stream, which frees it when WebKit is done with it.
  auto* body = new std::string(std::move(asset->body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", asset->content_type.c_str());
  if (asset->is_html) soup_message_headers_replace(headers, "Content-Security-Policy", state->policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void register_scheme(WebKitWebContext* context, std::string policy) {
  auto* state = new SchemeState{std::move(policy)};
  // The registration owns the state and frees it through this callback, so nothing else may delete
  // it.
  webkit_web_context_register_uri_scheme(context, kScheme, answer, state,
                                         [](gpointer p) { delete static_cast<SchemeState*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace vorendale::assets
