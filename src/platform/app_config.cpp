/*
 * Turns the JSON configuration into an AppConfig. compiled_app_config finds and unpacks the
 * embedded file and hands its text to parse_app_config, which uses read_window and read_policy for
 * the nested parts. The helpers let JSON exceptions escape; parse_app_config catches them and
 * returns one failed Result, so callers see no exception from bad input.
 */
#include "platform/app_config.h"

#include <regex>

#include <fmt/format.h>

#include "common/json.h"
#include "platform/embedded_files.h"

namespace vorendale {

namespace {

using json::OrderedJson;

bool is_semantic_version(const std::string& version) {
  // Leading zeros are refused: 1.6.14 and 1.6.14-beta.1 match, 1.06.14 and 1.6 do not. Being
  // static, the pattern is compiled once.
  static const std::regex pattern(
      R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?$)");
  return std::regex_match(version, pattern);
}

WindowConfig read_window(const OrderedJson& w) {
  WindowConfig c;
  c.label = w.value("label", "main");
  c.url = w.value("url", "index.html");
  c.title = w.value("title", "");
  // From here on the struct's own default is the fallback, so defaults are changed in
  // WindowConfig. Only a missing key falls back; a string given for width throws.
  c.width = w.value("width", c.width);
  c.height = w.value("height", c.height);
  c.resizable = w.value("resizable", c.resizable);
  c.maximizable = w.value("maximizable", c.maximizable);
  c.minimizable = w.value("minimizable", c.minimizable);
  c.closable = w.value("closable", c.closable);
  c.decorations = w.value("decorations", c.decorations);
  c.visible = w.value("visible", c.visible);
  c.focus = w.value("focus", c.focus);
  c.fullscreen = w.value("fullscreen", c.fullscreen);
  c.maximized = w.value("maximized", c.maximized);
  c.always_on_top = w.value("alwaysOnTop", c.always_on_top);
  c.file_drop = w.value("fileDropEnabled", c.file_drop);
  return c;
}

std::string read_policy(const OrderedJson& directives) {
  std::string out;
  // Each directive closes with its own semicolon, so default-src 'self' and img-src data: give
  // "default-src 'self'; img-src data:;". The sources must be one string; an array throws.
  for (const auto& [name, sources] : directives.items()) {
    if (!out.empty()) out += ' ';
    out += fmt::format("{} {};", name, sources.get<std::string>());
  }
  return out;
}

}  // namespace

Result<AppConfig> parse_app_config(std::string_view text) {
  try {
    const OrderedJson doc = OrderedJson::parse(text);
    AppConfig c;
    c.product_name = doc.at("productName").get<std::string>();
    c.version = doc.at("version").get<std::string>();
    if (!is_semantic_version(c.version))
      return fail(fmt::format("version {} is not a semantic version", c.version));
    c.identifier = doc.at("identifier").get<std::string>();
    for (const auto& w : doc.at("windows")) c.windows.push_back(read_window(w));
    c.default_window_icon = doc.at("defaultWindowIcon").get<std::string>();
    c.content_security_policy = read_policy(doc.at("security").at("csp"));
    for (const auto& p : doc.value("sidePrograms", OrderedJson::array()))
      c.side_programs.push_back({p.at("source").get<std::string>(), p.at("name").get<std::string>()});
    // The build object is required, devUrl inside it is not.
    c.dev_url = doc.at("build").value("devUrl", "");
    return c;
  } catch (const std::exception& e) {
    return fail(fmt::format("application configuration: {}", e.what()));
  }
}

Result<AppConfig> compiled_app_config() {
  const auto* file = embedded::find(embedded::config_files(), "/app.json");
  if (file == nullptr) return fail("application configuration: app.json is not compiled in");
  auto text = embedded::contents(*file);
  if (!text) return fail(text.error());
  return parse_app_config(*text);
}

}  // namespace vorendale
