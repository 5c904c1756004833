// /mcp: the tool-server configurations. The application's own (~/.vorendale/mcp.json) is read and
// written here; the coding agent's (~/.claude.json) is only listed; the built-in connectors and
// their keys live in ~/.vorendale/builtin-mcp.json. Both written files are private (0600).
#include <fmt/format.h>

#include "api_context.h"
#include "common/files.h"
#include "common/paths.h"
#include "private_file.h"
#include "program_lookup.h"

namespace vorendale::api {

namespace {

namespace fs = std::filesystem;

// One row gives both an entry in the listing and a pair of GET and POST routes, so a new API-key
// connector needs only a new row.
struct KeyConnector {
  const char* segment;   // path segment of /mcp/builtin-config/<segment>
  const char* provider;  // configProvider, also the key in builtin-mcp.json
  const char* server;    // server name in the listing
  const char* description;
  // Comma-separated without spaces; tool_names splits it and does not trim.
  const char* tools;
};

constexpr KeyConnector kKeyConnectors[] = {
    {"semantic-scholar", "semanticScholar", "vorendale_semantic_scholar", "Search papers on Semantic Scholar",
     "search_papers,get_paper"},
    {"tavily", "tavily", "vorendale_tavily", "Web search and extraction with Tavily",
     "tavily_search,tavily_extract"},
    {"web-of-science", "webOfScience", "vorendale_web_of_science", "Search Web of Science records",
     "wos_search"},
    {"springer-link", "springerLink", "vorendale_springer_link", "Search Springer Link publications",
     "springer_search"},
    {"pubmed", "pubmed", "vorendale_pubmed", "Search biomedical literature on PubMed", "pubmed_search"},
};

// A connector without settings: it appears in the listing only and gets no configuration route.
struct PlainConnector {
  const char* server;
  const char* description;
  const char* tools;
};

constexpr PlainConnector kPlainConnectors[] = {
    {"vorendale_duckduckgo", "Web search with DuckDuckGo", "duckduckgo_search"},
    {"vorendale_gen_text", "Text generation with the account's model", "gen_text"},
    {"vorendale_google_scholar", "Search Google Scholar", "google_scholar_search"},
    {"vorendale_local_paper_library", "Search the local paper library", "local_paper_search"},
    {"vorendale_zotero_local", "Read the local Zotero library", "zotero_local_search"},
};

// Gives an object in every case: an absent file, a failed read, bad JSON and a non-object top
// level all come back as {}. `exists` tells the first case from the others. Callers rely on the
// object, because value() throws on other JSON types.
Json read_json_file(const fs::path& path, bool& exists) {
  std::error_code ec;
  exists = fs::is_regular_file(path, ec);
  if (!exists) return Json::object();
  auto text = files::read_file(path);
  if (!text) return Json::object();
  auto parsed = parse_json_text(*text);
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

// The file's object before it is rewritten; an unreadable file is moved aside first.
Result<Json> read_for_update(const fs::path& path) {
  bool exists = false;
  Json value = read_json_file(path, exists);
  // A non-empty object proves the file was read and parsed, and an absent file has nothing to
  // lose. What remains is an {} that may be genuine or may stand for a failure, so the file is
  // read once more to tell them apart.
  if (!exists || !value.empty()) return value;
  auto text = files::read_file(path);
  if (text) {
    auto parsed = parse_json_text(*text);
    if (parsed && parsed->is_object()) return value;  // an empty object
  }
  // A file holding "[1,2]" or broken JSON ends up here. If it cannot be moved, the update stops
  // with an error, so the caller does not write over the old content.
  if (auto moved = move_aside(path); !moved) return fail(moved.error());
  return Json::object();
}

// Splits "a,b" into ["a","b"]. An empty list gives [], and a trailing comma adds no empty name
// because the loop ends once nothing is left.
Json tool_names(const char* list) {
  Json out = Json::array();
  std::string_view rest(list);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    out.push_back(std::string(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

// Builds one listing entry. `configured` and `provider` count only when `configurable` is true; a
// plain connector passes false for both flags and still reads "Available".
Json builtin_connector(const char* description, const char* tools, bool configurable, bool configured,
                       const char* provider) {
  Json server = {{"type", "builtin"},
                 {"description", description},
                 {"toolNames", tool_names(tools)},
                 {"availability", configurable && !configured ? "Needs configuration" : "Available"},
                 {"configurable", configurable}};
  if (configurable) {
    server["configured"] = configured;
    server["configProvider"] = provider;
  }
  return server;
}

// Local mode, the default when "local" is absent, needs only the command to be found on PATH.
// Otherwise both the API key and the library id must be filled in.
bool zotero_configured(const Json& zotero) {
  if (!zotero.is_object()) return false;
  const bool local = bool_field(zotero, "local", true);
  if (local) return find_on_path(string_field(zotero, "command", "zotero-mcp")).has_value();
  return !string_field(zotero, "apiKey").empty() && !string_field(zotero, "libraryId").empty();
}

}  // namespace

// The handlers run after this function has returned, so they hold the paths by value. The install
// handler keeps a reference to the context, which must therefore outlive the routes.
void install_mcp_routes(Router& router) {
  ApiContext& ctx = router.context();
  const fs::path app_config = ctx.data_dir / "mcp.json";
  const fs::path builtin_config = ctx.data_dir / "builtin-mcp.json";

  router.get(
      "/mcp/all-configs", [app_config, builtin_config](const httplib::Request&, httplib::Response& res) {
        const auto home = paths::home_dir();
        // Without a home folder the path stays empty, the read is skipped, and the entry is still
        // listed with exists false and no servers.
        const fs::path claude = home ? *home / ".claude.json" : fs::path();
        bool claude_exists = false, app_exists = false, builtin_exists = false;
        Json claude_json = claude.empty() ? Json::object() : read_json_file(claude, claude_exists);
        Json app_json = read_json_file(app_config, app_exists);
        Json keys = read_json_file(builtin_config, builtin_exists);
        // A missing "mcpServers", or one that is not an object, is listed as {}, so the reply
        // keeps its shape whatever the file holds.
        auto servers_of = [](const Json& config) {
          auto it = config.find("mcpServers");
          return it != config.end() && it->is_object() ? *it : Json::object();
        };
        Json builtin = {
            {"sandbox", {{"type", "builtin"}, {"description", "Runs commands in the working folder"}}}};
        for (const auto& c : kKeyConnectors) {
          // A stored but empty key counts as not configured. Only this flag goes into the
          // connector's entry, not the key itself.
          const bool configured = !string_field(keys.value(c.provider, Json::object()), "apiKey").empty();
          builtin[c.server] = builtin_connector(c.description, c.tools, true, configured, c.provider);
        }
        // The null default matters: zotero_configured refuses a non-object, so settings that were
        // never saved read as not configured even when the program is installed.
        builtin["vorendale_zotero"] =
            builtin_connector("Search and read your Zotero library", "zotero_search,zotero_item", true,
                              zotero_configured(keys.value("zotero", Json())), "zotero");
        for (const auto& c : kPlainConnectors)
          builtin[c.server] = builtin_connector(c.description, c.tools, false, false, "");
        // The built-in group is assembled in code and has no single file to show, hence its empty
        // path and fixed exists.
        Json configs = Json::array({
            {{"name", "claude"},
             {"path", claude.string()},
             {"exists", claude_exists},
             {"servers", servers_of(claude_json)}},
            {{"name", "app"},
             {"path", app_config.string()},
             {"exists", app_exists},
             {"servers", servers_of(app_json)}},
            {{"name", "builtin"}, {"path", ""}, {"exists", true}, {"servers", builtin}},
        });
        reply_ok(res, Json{{"configs", configs}});
      });

  // An absent or unreadable file is answered as an empty server list, not as an error.
  router.get("/mcp/config", [app_config](const httplib::Request&, httplib::Response& res) {
    bool exists = false;
    Json config = read_json_file(app_config, exists);
    auto it = config.find("mcpServers");
    reply_ok(res,
             Json{{"data", {{"mcpServers", it != config.end() && it->is_object() ? *it : Json::object()}}}});
  });

  router.post("/mcp/config", [app_config](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_error(res, 400, body.error());
    auto servers = body->find("mcpServers");
    // Checked before read_for_update, so a bad request cannot cause the existing file to be moved
    // aside.
    if (servers == body->end() || !servers->is_object())
      return reply_error(res, 400, "mcpServers must be an object");
    // Replaces "mcpServers" as a whole and keeps the file's other top-level fields. With
    // {"a":1,"mcpServers":{"x":{}}} on disk, a body of {"mcpServers":{}} leaves "a" in place and
    // removes "x".
    auto config = read_for_update(app_config);
    if (!config) return reply_error(res, 500, config.error());
    (*config)["mcpServers"] = *servers;
    if (auto written = write_private_file(app_config, config->dump(2)); !written) {
      return reply_error(res, 500, written.error());
    }
    reply_ok(res);
  });

  // The API-key connectors and Zotero share one private file, read and rewritten whole.
  auto update_keys = [builtin_config](const std::string& provider, Json value) -> Result<void> {
    // Static, so every handler's copy of this lambda takes the same mutex. It is held from the
    // read to the write; otherwise two saves for different providers could both start from the old
    // file and the later write would drop the earlier one's key.
    static std::mutex file_mutex;
    std::lock_guard lock(file_mutex);
    auto keys = read_for_update(builtin_config);
    if (!keys) return fail(keys.error());
    (*keys)[provider] = std::move(value);
    // The provider's entry has been replaced whole, not merged; the entries of other providers are
    // written back as they were read.
    return write_private_file(builtin_config, keys->dump(2));
  };

  for (const auto& c : kKeyConnectors) {
    // The path and the stored field are spelled differently: "semantic-scholar" in the route,
    // "semanticScholar" in the file. Mixing them up would hide keys already saved.
    const std::string route = fmt::format("/mcp/builtin-config/{}", c.segment);
    const std::string provider = c.provider;
    // Replies with the stored key, or "" when there is none.
    router.get(route, [builtin_config, provider](const httplib::Request&, httplib::Response& res) {
      bool exists = false;
      Json keys = read_json_file(builtin_config, exists);
      reply_ok(res,
               Json{{"data", {{"apiKey", string_field(keys.value(provider, Json::object()), "apiKey")}}}});
    });
    router.post(route, [update_keys, provider](const httplib::Request& req, httplib::Response& res) {
      auto body = parse_body(req);
      if (!body) return reply_error(res, 400, body.error());
      auto key = body->find("apiKey");
      // An empty string is accepted and saved, which is how a key is cleared: the listing then
      // shows the connector as needing configuration.
      if (key == body->end() || !key->is_string()) return reply_error(res, 400, "apiKey must be text");
      if (auto saved = update_keys(provider, Json{{"apiKey", *key}}); !saved)
        return reply_error(res, 500, saved.error());
      reply_ok(res);
    });
  }

  router.get("/mcp/builtin-config/zotero", [builtin_config](const httplib::Request&, httplib::Response& res) {
    bool exists = false;
    Json z = read_json_file(builtin_config, exists).value("zotero", Json::object());
    const std::string command = string_field(z, "command", "zotero-mcp");
    // A command saved as "" is reported back as "" while the lookup falls back to the default
    // program name.
    auto found = find_on_path(command.empty() ? "zotero-mcp" : command);
    // The defaults match those the POST route stores, so settings never saved show as local mode
    // with a user library.
    Json data = {{"local", bool_field(z, "local", true)},
                 {"command", command},
                 {"apiKey", string_field(z, "apiKey")},
                 {"libraryId", string_field(z, "libraryId")},
                 {"libraryType", string_field(z, "libraryType", "user")},
                 {"installed", found.has_value()},
                 {"detectedCommandPath", found ? found->string() : ""},
                 {"version", found ? program_version(*found).value_or("") : ""},
                 {"recommendedInstallCommand", "pipx install zotero-mcp-server"},
                 {"installMethod", "manual"}};
    reply_ok(res, Json{{"data", data}});
  });

  router.post("/mcp/builtin-config/zotero",
              [update_keys](const httplib::Request& req, httplib::Response& res) {
                auto body = parse_body(req);
                if (!body) return reply_error(res, 400, body.error());
                // A missing or non-text type becomes "user" and passes the check; only other text,
                // such as "team", is refused.
                const std::string type = string_field(*body, "libraryType", "user");
                if (type != "user" && type != "group")
                  return reply_error(res, 400, "libraryType must be user or group");
                // Fields left out of the request are stored as their defaults, not kept from the
                // last save. A body without "apiKey" therefore erases the stored key, and the
                // caller has to send the full settings each time.
                Json value = {{"local", bool_field(*body, "local", true)},
                              {"command", string_field(*body, "command", "zotero-mcp")},
                              {"apiKey", string_field(*body, "apiKey")},
                              {"libraryId", string_field(*body, "libraryId")},
                              {"libraryType", type}};
                if (auto saved = update_keys("zotero", value); !saved)
                  return reply_error(res, 500, saved.error());
                reply_ok(res);
              });

  router.post("/mcp/builtin-config/zotero/install", [&ctx](const httplib::Request&, httplib::Response& res) {
    // The refusal goes out with status 200, so a caller has to look at "success" rather than the
    // HTTP status.
    if (!ctx.options.test_mode) return reply_error(res, 200, "Install is not available offline");
    // In test mode the answer is fixed data; no program is installed or looked for.
    reply_ok(res, Json{{"data",
                        {{"installed", true},
                         {"commandPath", "/usr/local/bin/zotero-mcp"},
                         {"version", "0.0.0-standin"},
                         {"recommendedInstallCommand", "pipx install zotero-mcp-server"},
                         {"installMethod", "pipx"}}}});
  });
}

}  // namespace vorendale::api
