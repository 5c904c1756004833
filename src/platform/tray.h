#pragma once
// The tray icon with its menu (ayatana-appindicator; it falls back to an XEmbed icon by itself when no
// StatusNotifier host is running). A click on the icon opens the menu; the indicator does not tell
// the program about clicks on the icon itself, so `click` is reached only through the test aid.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkWidget GtkWidget;

namespace vorendale::platform {

struct TrayItem {
  std::string id;
  std::string label;
};

// Writes the tray icon's image file (`icon_png`, the file's bytes) for the indicator, creating its
// folder; the error names the file.
Result<void> write_tray_icon(std::string_view icon_png, const std::filesystem::path& icon_file);

class Tray {
 public:
  using MenuHandler = std::function<void(const std::string& item_id)>;
  using ClickHandler = std::function<void()>;

  // `icon_file` is the image the indicator reads (see write_tray_icon).
  static Result<std::unique_ptr<Tray>> create(const std::vector<TrayItem>& items,
                                              const std::filesystem::path& icon_file,
                                              MenuHandler on_menu_item, ClickHandler on_click);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Activates a menu item as the user's pick would (also the desktop tests' way in). False when the
  // menu has no such item.
  bool activate(std::string_view item_id);
  // What a click on the icon does.
  void click();

 private:
  Tray() = default;

  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::vector<std::pair<std::string, GtkWidget*>> items_;
  MenuHandler on_menu_item_;
  ClickHandler on_click_;
};

}  // namespace vorendale::platform
