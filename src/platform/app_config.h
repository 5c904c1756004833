#pragma once
// The application configuration compiled into the program (config/app.json): identity, the main
// window, the content security policy of the pages and the side programs shipped beside the program.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vorendale {

struct WindowConfig {
  std::string label;
  std::string url;  // an embedded asset ("index.html")
  std::string title;
  int width = 800;
  int height = 600;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool file_drop = true;
};

struct SideProgram {
  std::string source;  // build-time path
  std::string name;    // its file name beside the program
};

struct AppConfig {
  std::string product_name;
  std::string version;  // a semantic version, checked when the configuration is read
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::string default_window_icon;  // path inside the configuration folder
  std::string content_security_policy;
  std::vector<SideProgram> side_programs;
  std::string dev_url;
};

// Reads config/app.json. The policy's directives keep their order: "default-src 'self'; … ;".
Result<AppConfig> parse_app_config(std::string_view text);

// The configuration compiled into the program.
Result<AppConfig> compiled_app_config();

}  // namespace vorendale
