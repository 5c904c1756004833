#pragma once
// Where the Python runtime shipped in the resources keeps its programs. R is the application's resource
// folder joined with "resources": the runtime's home is R/python, its programs R/python/bin/python3 and
// R/python/bin/pip3. The Python runtime manager and the skill validator both find it here.
#include <filesystem>

namespace vorendale::python_layout {

inline std::filesystem::path home(const std::filesystem::path& resources) { return resources / "python"; }
inline std::filesystem::path python(const std::filesystem::path& resources) {
  return home(resources) / "bin" / "python3";
}
inline std::filesystem::path pip(const std::filesystem::path& resources) {
  return home(resources) / "bin" / "pip3";
}

}  // namespace vorendale::python_layout
