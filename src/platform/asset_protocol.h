#pragma once
// The page's own scheme: vorendale://localhost/… answered from the embedded web assets.
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/embedded_files.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace vorendale::assets {

inline constexpr const char* kScheme = "vorendale";
inline constexpr const char* kPageOrigin = "vorendale://localhost";
inline constexpr const char* kPageUrl = "vorendale://localhost/";

struct Asset {
  std::string path;  // the table path that answered
  std::string content_type;
  std::string body;
  bool is_html = false;
};

// The file for a request path: the path itself ("" and "/" mean /index.html), then path + ".html",
// then path + "/index.html", then /index.html, so that every route of the interface loads the page.
const embedded::EmbeddedFile* lookup(std::span<const embedded::EmbeddedFile> table, std::string_view path);

// The content type for a file name's extension.
std::string content_type_for(std::string_view path);

// The answer for a request path, decompressed.
Result<Asset> load(std::span<const embedded::EmbeddedFile> table, std::string_view path);

// Serves the scheme in `context`, with `policy` as the Content-Security-Policy of every HTML answer.
// Registers the scheme as secure and CORS-enabled.
void register_scheme(WebKitWebContext* context, std::string policy);

}  // namespace vorendale::assets
