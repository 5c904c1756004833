#pragma once
// The Python runtime shipped in the resources (R/python): where its executables are, whether they
// run, and installing every skill's requirements.txt into it.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace vorendale {

class PythonEnvManager {
 public:
  // R is the application's resource folder joined with `resources`. Touches no file.
  static PythonEnvManager from_resource_dir(const std::filesystem::path& resources);

  std::filesystem::path get_python_path() const { return python_path_; }
  const std::filesystem::path& python_home() const { return python_home_; }
  const std::filesystem::path& pip_path() const { return pip_path_; }

  // Both executables exist and answer --version (printed as "✓ Python verified: …", "✓ pip verified: …").
  Result<void> verify() const;

  // Installs the requirements of every skill folder in `skills_dir`, one pip run at a time; the names
  // of the folders whose requirements are in place (those without any count too).
  Result<std::vector<std::string>> install_all_skills(const std::filesystem::path& skills_dir) const;

 private:
  std::filesystem::path python_home_;
  std::filesystem::path python_path_;
  std::filesystem::path pip_path_;
};

// A path or name as the console lines show it: in double quotes, with \" and \\ escaped.
std::string quoted_form(const std::filesystem::path& path);

}  // namespace vorendale
