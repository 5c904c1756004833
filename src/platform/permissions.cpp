/*
 * Decides which commands the page may call and which paths, addresses and programs they may touch.
 * The embedded JSON is parsed once into a PermissionSet of scopes and command entries, and its
 * references and path patterns are checked at that point. check_command() narrows the entries by
 * command, window and origin, then puts the scoped arguments through the entry's scopes. The
 * single checks further down find a scope by command and kind, for callers that hold just one
 * value. Within a scope, a value needs an allow match and no deny match.
 */
#include "platform/permissions.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>
#include <glib.h>

#include "common/ascii.h"
#include "platform/embedded_files.h"
#include "platform/ipc_args.h"

namespace vorendale::permissions {

namespace {

constexpr std::string_view kCapabilityFile = "/capabilities/main.json";
constexpr std::string_view kLocalOrigin = "vorendale://localhost";

// --- reading the set -------------------------------------------------------------------------------

Result<std::vector<std::string>> read_strings(const json::Json& value, std::string_view what) {
  if (!value.is_array()) return fail(fmt::format("permission set: {} must be a list", what));
  std::vector<std::string> out;
  for (const auto& item : value) {
    if (!item.is_string()) return fail(fmt::format("permission set: {} must hold strings", what));
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<ScopeKind> read_kind(const std::string& kind) {
  if (kind == "path") return ScopeKind::kPath;
  if (kind == "url") return ScopeKind::kUrl;
  if (kind == "side-program") return ScopeKind::kSideProgram;
  return fail(fmt::format("permission set: unknown scope kind {}", kind));
}

// Side-program entries are {name, sidecar: true}; the others are patterns.
Result<std::vector<std::string>> read_scope_entries(const json::Json& list, ScopeKind kind,
                                                    std::string_view what) {
  // Paths and addresses are stored as pattern text; side programs are reduced to their names, so
  // the three kinds share one list type.
  if (kind != ScopeKind::kSideProgram) return read_strings(list, what);
  if (!list.is_array()) return fail(fmt::format("permission set: {} must be a list", what));
  std::vector<std::string> names;
  for (const auto& item : list) {
    if (!item.is_object() || !item.value("name", json::Json()).is_string() ||
        item.value("sidecar", false) != true)
      return fail(fmt::format("permission set: {} holds an entry that is not a side program", what));
    names.push_back(item["name"].get<std::string>());
  }
  return names;
}

// A path pattern: a folder variable, an optional folder below it, then nothing (the folder itself)
// or "/**" (everything below it): "$HOME", "$HOME/.vorendale/**".
struct PathPattern {
  std::string variable;
  fs::path below;
  bool descendants = false;
};

Result<PathPattern> parse_path_pattern(std::string_view pattern) {
  PathPattern out;
  std::string_view text = pattern;
  if (text.ends_with("/**")) {
    out.descendants = true;
    text.remove_suffix(3);
  }
  auto slash = text.find('/');
  out.variable = text.substr(0, slash);
  if (slash != std::string_view::npos) out.below = fs::path(text.substr(slash + 1)).lexically_normal();
  static constexpr std::string_view kVariables[] = {"$HOME", "$TEMP", "$DOWNLOAD", "$DESKTOP", "$DOCUMENT"};
  const bool known =
      std::find(std::begin(kVariables), std::end(kVariables), out.variable) != std::end(kVariables);
  // The folder must stay below its variable. Normalising has already folded inner dots, so
  // "$HOME/a/../../x" shows up as "../x" and is refused, and "$HOME//etc" is refused because its
  // rest, "/etc", is absolute.
  if (!known || out.below.is_absolute() || text.find('*') != std::string_view::npos ||
      (!out.below.empty() && *out.below.begin() == ".."))
    return fail(fmt::format("permission set: unsupported path pattern {}", pattern));
  return out;
}

// Only path patterns have a syntax that can be wrong. Checking them at load turns a typing error
// into a failed set instead of a rule that silently matches nothing.
Result<void> validate_scope(const Scope& scope) {
  if (scope.kind != ScopeKind::kPath) return {};
  for (const auto* list : {&scope.allow, &scope.deny})
    for (const auto& pattern : *list)
      if (auto parsed = parse_path_pattern(pattern); !parsed) return fail(parsed.error());
  return {};
}

// Scopes are read first, because family scopes and commands refer to them by name and each name is
// checked against what has been read. The first error ends the reading, so a partly read set is
// not returned.
Result<PermissionSet> read_permission_set(const json::Json& doc) {
  PermissionSet set;
  if (!doc.is_object()) return fail("permission set: not an object");
  // A missing "windows" is an error, since the null default is not a list; the scopes, family
  // scopes and commands default to empty instead.
  auto windows = read_strings(doc.value("windows", json::Json()), "windows");
  if (!windows) return fail(windows.error());
  const bool local_only = doc.value("context", std::string()) == "local";
  // Kept in locals because value() returns a copy, while items() in the loops below only refers to
  // its object.
  const json::Json scopes = doc.value("scopes", json::Json::object());
  const json::Json family_scopes = doc.value("familyScopes", json::Json::object());
  const json::Json allowed = doc.value("allow", json::Json::array());
  for (const auto& [name, value] : scopes.items()) {
    Scope scope;
    auto kind = read_kind(value.value("kind", std::string()));
    if (!kind) return fail(kind.error());
    scope.kind = *kind;
    auto allow = read_scope_entries(value.value("allow", json::Json::array()), scope.kind, name + ".allow");
    auto deny = read_scope_entries(value.value("deny", json::Json::array()), scope.kind, name + ".deny");
    if (!allow) return fail(allow.error());
    if (!deny) return fail(deny.error());
    scope.allow = std::move(*allow);
    scope.deny = std::move(*deny);
    if (auto valid = validate_scope(scope); !valid) return fail(valid.error());
    set.scopes.emplace(name, std::move(scope));
  }
  for (const auto& [family, scope] : family_scopes.items()) {
    if (!scope.is_string() || !set.scopes.contains(scope.get<std::string>()))
      return fail(fmt::format("permission set: family {} names an unknown scope", family));
    set.family_scopes.emplace(family, scope.get<std::string>());
  }
  for (const auto& item : allowed) {
    CommandEntry entry;
    if (!item.is_object() || !item.value("command", json::Json()).is_string())
      return fail("permission set: an allowed command has no name");
    entry.command = item["command"].get<std::string>();
    if (entry.command.find(':') == std::string::npos)
      return fail(fmt::format("permission set: {} is not family:command", entry.command));
    // Windows and context stand once for the whole document and are copied into each entry, so
    // check_command() can judge an entry by itself.
    entry.windows = *windows;
    entry.local_only = local_only;
    if (item.contains("scope")) {
      if (!item["scope"].is_string() || !set.scopes.contains(item["scope"].get<std::string>()))
        return fail(fmt::format("permission set: {} names an unknown scope", entry.command));
      entry.scope = item["scope"].get<std::string>();
    }
    set.entries.push_back(std::move(entry));
  }
  return set;
}

// --- paths -----------------------------------------------------------------------------------------

std::optional<fs::path> folder_of(const ScopeFolders& folders, std::string_view variable) {
  if (variable == "$HOME") return folders.home;
  if (variable == "$TEMP") return folders.temp;
  if (variable == "$DOWNLOAD") return folders.download;
  if (variable == "$DESKTOP") return folders.desktop;
  if (variable == "$DOCUMENT") return folders.document;
  return std::nullopt;
}

// ".." and "." resolved without touching the disk, no trailing separator; then the symbolic links of
// the part that exists.
fs::path normalise(const fs::path& path) {
  fs::path out = path.lexically_normal();
  // After a trailing slash the last component is empty, which would upset the comparison in
  // within(), so it is dropped. The root "/" has no relative part and stays as it is.
  if (out.has_relative_path() && out.filename().empty()) out = out.parent_path();
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(out, ec);
  return ec ? out : resolved;
}

// True when `path` is `root` or lies below it, compared component by component.
bool within(const fs::path& path, const fs::path& root, bool descendants) {
  auto [root_end, path_it] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  if (root_end != root.end()) return false;
  return descendants ? path_it != path.end() : path_it == path.end();
}

bool path_matches(const std::vector<std::string>& patterns, const ScopeFolders& folders,
                  const fs::path& path) {
  for (const auto& text : patterns) {
    auto pattern = parse_path_pattern(text);
    if (!pattern) continue;
    // A variable whose folder is unknown on this system matches nothing. The folder goes through
    // the same normalise() as the path, so a symbolic link in either is resolved before they are
    // compared.
    auto folder = folder_of(folders, pattern->variable);
    if (!folder || folder->empty()) continue;
    if (within(path, normalise(*folder / pattern->below), pattern->descendants)) return true;
  }
  return false;
}

// --- addresses -------------------------------------------------------------------------------------

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

// A pattern with "://" is matched part by part against the parsed address, so that `*` in the host
// cannot reach into the path or the user information; other patterns ("mailto:*") against the text.
bool url_matches(std::string_view pattern, std::string_view url, GUri* parsed) {
  auto sep = pattern.find("://");
  if (sep == std::string_view::npos) return glob_match(pattern, url);
  if (parsed == nullptr || g_uri_get_host(parsed) == nullptr) return false;
  std::string_view scheme = pattern.substr(0, sep);
  std::string_view rest = pattern.substr(sep + 3);
  auto slash = rest.find('/');
  std::string_view host_pattern = rest.substr(0, slash);
  std::string_view path_pattern = slash == std::string_view::npos ? "*" : rest.substr(slash);
  if (ascii_lower(scheme) != g_uri_get_scheme(parsed)) return false;
  // The port the pattern names ("host:8123"), else only the scheme's own port (the parser fills it in
  // when the address names none). A pattern for any host at all ("http://*") takes any port too.
  int allowed_port = scheme == "https" ? 443 : scheme == "http" ? 80 : -1;
  const bool any_port = host_pattern == "*";
  // The suffix counts as a port only if it is made of digits. The size test is needed because
  // all_of is true for an empty range, which would read "host:" as port 0.
  if (auto colon = host_pattern.rfind(':'); colon != std::string_view::npos &&
                                            colon + 1 < host_pattern.size() &&
                                            std::all_of(host_pattern.begin() + colon + 1, host_pattern.end(),
                                                        [](char c) { return c >= '0' && c <= '9'; })) {
    allowed_port = std::atoi(std::string(host_pattern.substr(colon + 1)).c_str());
    host_pattern = host_pattern.substr(0, colon);
  }
  const int port = g_uri_get_port(parsed);
  if (port != -1 && port != allowed_port && !any_port) return false;
  // Host names ignore case, so both sides are lowered; the path below is compared as written.
  if (!glob_match(ascii_lower(host_pattern), ascii_lower(g_uri_get_host(parsed)))) return false;
  const char* path = g_uri_get_path(parsed);
  return glob_match(path_pattern, path == nullptr || *path == '\0' ? "/" : path);
}

bool url_in_scope(const Scope& scope, std::string_view url) {
  std::string text(url);
  UriPtr parsed(
      g_uri_parse(text.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), nullptr));
  auto matches = [&](const std::string& pattern) { return url_matches(pattern, url, parsed.get()); };
  // An address that does not parse is refused even where a plain text pattern such as "mailto:*"
  // would match it.
  if (parsed == nullptr) return false;
  return std::any_of(scope.allow.begin(), scope.allow.end(), matches) &&
         std::none_of(scope.deny.begin(), scope.deny.end(), matches);
}

// --- the scopes of a command -----------------------------------------------------------------------

std::string_view family_of(std::string_view command) { return command.substr(0, command.find(':')); }

// The scopes that apply to a command: its own, then its family's.
std::vector<const Scope*> scopes_for(const PermissionSet& set, const CommandEntry& entry) {
  std::vector<const Scope*> out;
  if (entry.scope) out.push_back(&set.scopes.at(*entry.scope));
  if (auto it = set.family_scopes.find(std::string(family_of(entry.command))); it != set.family_scopes.end())
    out.push_back(&set.scopes.at(it->second));
  return out;
}

// Goes through the entries in order and returns the first scope of the wanted kind, the command's
// own before its family's. Null means there is none, and the callers below refuse in that case.
const Scope* scope_named_for(const PermissionSet& set, std::string_view command, ScopeKind kind) {
  for (const auto& entry : set.entries) {
    if (entry.command != command) continue;
    for (const Scope* scope : scopes_for(set, entry))
      if (scope->kind == kind) return scope;
  }
  return nullptr;
}

// The argument keys that carry a scoped value, by family. "a.b" reaches into an object.
std::vector<std::string_view> scoped_keys(std::string_view family) {
  if (family == "fs") return {"path", "fromPath", "toPath", "oldPath", "newPath"};
  if (family == "opener") return {"url", "path", "paths"};
  if (family == "http") return {"url", "clientConfig.url"};
  if (family == "shell") return {"program"};
  return {};
}

// For "clientConfig.url" the first pass finds "clientConfig" and cuts the key to "url"; the second
// finds that and, with no dot left, returns it. A missing step or a value that is not an object
// gives null.
const json::Json* find_key(const json::Json& args, std::string_view key) {
  const json::Json* at = &args;
  while (true) {
    if (!at->is_object()) return nullptr;
    auto dot = key.find('.');
    auto it = at->find(key.substr(0, dot));
    if (it == at->end()) return nullptr;
    at = &*it;
    if (dot == std::string_view::npos) return at;
    key.remove_prefix(dot + 1);
  }
}

// The scoped values among the arguments (a list counts value by value).
Result<std::vector<std::string>> scoped_values(std::string_view command, const json::Json& args) {
  std::vector<std::string> out;
  for (auto key : scoped_keys(family_of(command))) {
    const json::Json* value = find_key(args, key);
    if (value == nullptr || value->is_null()) continue;
    if (value->is_string()) {
      out.push_back(value->get<std::string>());
      continue;
    }
    // A list is taken only if it holds nothing but strings. Any other shape is an error, not
    // skipped, because a skipped value would get past the scope check.
    if (value->is_array() &&
        std::all_of(value->begin(), value->end(), [](const auto& v) { return v.is_string(); })) {
      for (const auto& v : *value) out.push_back(v.get<std::string>());
      continue;
    }
    return fail(ipc::invalid_argument_error(command, key, "a string"));
  }
  return out;
}

Result<void> check_value(const PermissionSet& set, const ScopeFolders& folders, std::string_view command,
                         const Scope& scope, const std::string& value) {
  switch (scope.kind) {
    case ScopeKind::kPath: {
      // Just the verdict is kept; the normalised path is dropped, so code that goes on to use the
      // path calls check_fs_path() itself.
      auto path = check_fs_path(set, folders, command, value);
      if (!path) return fail(path.error());
      return {};
    }
    case ScopeKind::kUrl:
      if (!url_in_scope(scope, value))
        return fail(fmt::format("Command {}: address not allowed: {}", command, value));
      return {};
    case ScopeKind::kSideProgram:
      return check_side_program(set, command, value);
  }
  return {};
}

}  // namespace

// Only "*" is special, and it stands for any run of characters, even none, slashes included. On a
// mismatch the last star takes one more character: with "a*c" and "abcc" it first covers "b",
// then, as text is left over after the first "c", "bc", and the match succeeds. Going back to the
// latest star is enough.
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    // Tested before plain equality, so a star in the pattern is a wildcard even where the text has
    // a star too.
    if (p < pattern.size() && pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      star = p;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Result<PermissionSet> parse_permission_set(std::string_view text) {
  // Parsing is told not to throw, so bad JSON comes back as a discarded value. The try block is
  // for values of the wrong type, such as a number as "context", where value() throws.
  json::Json doc = json::Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("permission set: not valid JSON");
  try {
    return read_permission_set(doc);
  } catch (const json::Json::exception& e) {
    return fail(fmt::format("permission set: {}", e.what()));
  }
}

// Built on the first call and kept for the life of the process; C++ makes that first call run once
// even if threads race. With an empty set, check_command() finds no entry and refuses each
// command.
const PermissionSet& compiled_permission_set() {
  static const PermissionSet set = [] {
    const auto* file = embedded::find(embedded::config_files(), kCapabilityFile);
    auto text = file ? embedded::contents(*file) : Result<std::string>(fail("missing"));
    auto parsed = text ? parse_permission_set(*text) : Result<PermissionSet>(fail(text.error()));
    if (!parsed) {
      // The set is checked by the tests at build time; a broken one must not grant anything.
      g_critical("The compiled permission set cannot be read: %s", parsed.error().c_str());
      return PermissionSet{};
    }
    if (const char* extra = std::getenv("VORENDALE_TEST_HTTP_ALLOW"); extra != nullptr && *extra != '\0') {
      g_printerr("[App] Test aid: the HTTP client also allows %s\n", extra);
      add_http_allow(*parsed, extra);
    }
    return std::move(*parsed);
  }();
  return set;
}

// Extends the first http:fetch entry that has a scope of its own. The scope object itself is
// changed, so other commands that name it see the pattern too. Without such an entry the set stays
// as it is.
void add_http_allow(PermissionSet& set, std::string_view pattern) {
  if (pattern.empty()) return;
  for (const auto& entry : set.entries) {
    if (entry.command != "http:fetch" || !entry.scope) continue;
    set.scopes.at(*entry.scope).allow.emplace_back(pattern);
    return;
  }
}

// An exact comparison: the same address with a slash or a port after it is not the local origin.
bool is_local_origin(std::string_view origin) { return origin == kLocalOrigin; }

// The three filters run from general to specific, so the error names the first reason for a
// refusal: the command, the window or the origin.
Result<void> check_command(const PermissionSet& set, const ScopeFolders& folders, std::string_view command,
                           const Caller& caller, const json::Json& args) {
  std::vector<const CommandEntry*> entries;
  for (const auto& entry : set.entries)
    if (entry.command == command) entries.push_back(&entry);
  if (entries.empty()) return fail(fmt::format("Command {} is not allowed", command));

  std::erase_if(entries, [&](const CommandEntry* entry) {
    return std::none_of(entry->windows.begin(), entry->windows.end(),
                        [&](const std::string& pattern) { return glob_match(pattern, caller.window_label); });
  });
  if (entries.empty())
    return fail(fmt::format("Command {} is not allowed in window {}", command, caller.window_label));
  std::erase_if(entries, [&](const CommandEntry* entry) {
    return entry->local_only && !is_local_origin(caller.origin);
  });
  if (entries.empty()) return fail(fmt::format("Command {} is not allowed from {}", command, caller.origin));

  auto values = scoped_values(command, args);
  if (!values) return fail(values.error());
  // The first entry that passed the filters supplies the scopes. Each value must pass each of
  // them, so a family scope narrows the command's own scope and does not widen it.
  for (const Scope* scope : scopes_for(set, *entries.front()))
    for (const auto& value : *values)
      if (auto ok = check_value(set, folders, command, *scope, value); !ok) return ok;
  return {};
}

// Returns the path that was judged, with dots and links resolved, so that callers can act on it
// instead of the given text. With "/home/u" as home, "/home/u/x/../../../etc" is judged as "/etc".
Result<fs::path> check_fs_path(const PermissionSet& set, const ScopeFolders& folders,
                               std::string_view command, std::string_view path) {
  const Scope* scope = scope_named_for(set, command, ScopeKind::kPath);
  fs::path given(path);
  // A relative path would depend on the working directory. A null character would end the path
  // early in system calls, so the file opened would differ from the one checked.
  if (scope == nullptr || path.empty() || !given.is_absolute() || path.find('\0') != std::string_view::npos)
    return fail(fmt::format("Command {}: path not allowed: {}", command, path));
  fs::path normalised = normalise(given);
  if (!path_matches(scope->allow, folders, normalised) || path_matches(scope->deny, folders, normalised))
    return fail(fmt::format("Command {}: path not allowed: {}", command, path));
  return normalised;
}

Result<void> check_http_url(const PermissionSet& set, std::string_view command, std::string_view url) {
  const Scope* scope = scope_named_for(set, command, ScopeKind::kUrl);
  if (scope == nullptr || !url_in_scope(*scope, url))
    return fail(fmt::format("Command {}: address not allowed: {}", command, url));
  return {};
}

// The rules are those of the HTTP check; the command name is what leads to the opener's scope
// instead.
Result<void> check_opener_url(const PermissionSet& set, std::string_view command, std::string_view url) {
  return check_http_url(set, command, url);
}

// Program names are compared as whole texts, without wildcards, and a name on both lists is
// refused.
Result<void> check_side_program(const PermissionSet& set, std::string_view command, std::string_view name) {
  const Scope* scope = scope_named_for(set, command, ScopeKind::kSideProgram);
  if (scope == nullptr || std::find(scope->allow.begin(), scope->allow.end(), name) == scope->allow.end() ||
      std::find(scope->deny.begin(), scope->deny.end(), name) != scope->deny.end())
    return fail(fmt::format("Command {}: program not allowed: {}", command, name));
  return {};
}

}  // namespace vorendale::permissions
