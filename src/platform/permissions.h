#pragma once
// The permission set of the page: which shell commands ("family:command") the main window's own page
// may call, and the scopes that decide on their arguments (file paths, addresses, side programs).
// The command dispatch (platform/command_dispatch.h) runs `check_command` before any shell command;
// the shell families call the scope checks themselves to get the normalised value they then use.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::permissions {

namespace fs = std::filesystem;

enum class ScopeKind { kPath, kUrl, kSideProgram };

struct Scope {
  ScopeKind kind = ScopeKind::kUrl;
  std::vector<std::string> allow;  // patterns ("$HOME/**", "https://*"), or side-program names
  std::vector<std::string> deny;
};

struct CommandEntry {
  std::string command;               // "fs:read_text_file"
  std::vector<std::string> windows;  // window label patterns
  bool local_only = true;            // only pages served by the program itself
  std::optional<std::string> scope;  // a command scope, by name
};

struct PermissionSet {
  std::vector<CommandEntry> entries;
  std::map<std::string, std::string> family_scopes;  // "fs" -> "file-paths"
  std::map<std::string, Scope> scopes;
};

// Reads the permission set's JSON (config/capabilities/main.json).
Result<PermissionSet> parse_permission_set(std::string_view text);

// The permission set compiled into the program (read once; fixed for the program's life). A test aid:
// VORENDALE_TEST_HTTP_ALLOW=<address pattern> adds that pattern to the native HTTP client's scope, so
// a test can serve a download on loopback; it is announced on standard error when set.
const PermissionSet& compiled_permission_set();

// Adds one address pattern to the scope of the native HTTP client (the scope of `http:fetch`). An empty
// pattern, or a set without that command, is left unchanged.
void add_http_allow(PermissionSet& set, std::string_view pattern);

// The folders the path patterns name: $HOME, $TEMP, $DOWNLOAD, $DESKTOP, $DOCUMENT.
struct ScopeFolders {
  std::optional<fs::path> home;
  fs::path temp;
  std::optional<fs::path> download;
  std::optional<fs::path> desktop;
  std::optional<fs::path> document;
};
ScopeFolders scope_folders_from_environment();

// Who is calling: the window's label and the page's origin ("vorendale://localhost").
struct Caller {
  std::string window_label;
  std::string origin;
};

// The origin of our own page (and of the development server in development builds).
bool is_local_origin(std::string_view origin);

// The whole check of one shell command: its entry in the table, the window and the origin, then every
// scoped argument. The error is the text the page receives.
Result<void> check_command(const PermissionSet& set, const ScopeFolders& folders, std::string_view command,
                           const Caller& caller, const json::Json& args);

// Scope checks. Each takes the command's name for its error text.
//
// A file path must be absolute; ".." is resolved, then symbolic links of the part that exists; the
// result must lie in the file scope. Gives that normalised path, which is what the command must use.
Result<fs::path> check_fs_path(const PermissionSet& set, const ScopeFolders& folders,
                               std::string_view command, std::string_view path);
// An address for the native HTTP client: scheme, host, port and path against the command's scope.
Result<void> check_http_url(const PermissionSet& set, std::string_view command, std::string_view url);
// An address for the system opener against the opener's scope (mailto:, tel:, http:, https:).
Result<void> check_opener_url(const PermissionSet& set, std::string_view command, std::string_view url);
// A side program's name against the child-process scope.
Result<void> check_side_program(const PermissionSet& set, std::string_view command, std::string_view name);

// The same checks against the compiled-in set and the user's folders.
Result<fs::path> check_fs_path(std::string_view command, std::string_view path);
Result<void> check_http_url(std::string_view command, std::string_view url);
Result<void> check_opener_url(std::string_view command, std::string_view url);

// `*` matches any run of characters (`**` too). Exposed for the tests.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace vorendale::permissions
