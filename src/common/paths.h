#pragma once
// Where things live: the home folder, the data folder, the per-app and XDG folders, and paths as the
// user sees them.
#include <filesystem>
#include <optional>
#include <string>

namespace vorendale::paths {

namespace fs = std::filesystem;

inline constexpr const char* kAppIdentifier = "com.pellucast.vorendale";

// $HOME when set and not empty, else the password database's entry; none when neither gives one.
std::optional<fs::path> home_dir();
// The system's temporary folder ($TMPDIR, else /tmp).
fs::path temp_dir();
// ~/.vorendale. None without a home folder.
std::optional<fs::path> data_dir();
// ${XDG_CONFIG_HOME:-~/.config}/com.pellucast.vorendale (the database's folder).
std::optional<fs::path> app_config_dir();
// ${XDG_DATA_HOME:-~/.local/share}/com.pellucast.vorendale (per-app data and local data).
std::optional<fs::path> app_data_dir();
// The XDG user folder for DOWNLOAD, DESKTOP or DOCUMENTS (user-dirs.dirs, else ~/Downloads …).
std::optional<fs::path> xdg_user_dir(const std::string& name);

// A path under `home` written as "~/rest" ("~" for home itself), compared component by component
// (so /home/ab is not under /home/a); any other path unchanged.
std::string display_path(const fs::path& path, const fs::path& home);

// Lexical normalisation of an absolute path ("." and ".." resolved, no file-system access).
fs::path lexically_absolute(const fs::path& path);

// True when `name` is one normal path component: not empty, not "." or "..", no "/" and no NUL.
bool is_single_component(std::string_view name);

}  // namespace vorendale::paths
