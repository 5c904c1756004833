#pragma once
// Programs on PATH: where one is and which version it reports.
#include <filesystem>
#include <optional>
#include <string>

namespace vorendale::api {

// The first executable file named `name` in the folders of $PATH.
std::optional<std::filesystem::path> find_on_path(const std::string& name);
// The first line of `<program> --version` (a leading "v" kept), when it runs within 5 s.
std::optional<std::string> program_version(const std::filesystem::path& program);

}  // namespace vorendale::api
