// bench-read-floor: the floor of the skills measure, a measuring aid built only by bench/run. What
// listing installed skills must read at least, in one plain loop: the skills registry of $HOME and
// every skill's SKILL.md. A small program of its own, so that timed from outside its process start is
// the least a listing program can cost.
//   bench-read-floor <times>    the loop `times` times; prints {"ms":[…],"bytes":…,"skills":…}
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const char* home_env = std::getenv("HOME");
  const int times = argc == 2 ? std::atoi(argv[1]) : 0;
  if (home_env == nullptr || times < 1) {
    std::fputs("usage: HOME=<home> bench-read-floor <times>\n", stderr);
    return 2;
  }
  const fs::path home = home_env;
  nlohmann::json out = {{"ms", nlohmann::json::array()}, {"bytes", 0}, {"skills", 0}};
  for (int i = 0; i < times; ++i) {
    const auto began = Clock::now();
    std::size_t bytes = 0;
    const auto registry = nlohmann::json::parse(read_whole(home / ".vorendale/skills-registry.json"));
    for (const auto& skill : registry.at("skills")) {
      std::string install = skill.at("installPath").get<std::string>();
      if (install.starts_with("~/")) install = (home / install.substr(2)).string();
      bytes += read_whole(fs::path(install) / "SKILL.md").size();
    }
    out["ms"].push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    out["bytes"] = bytes;
    out["skills"] = registry.at("skills").size();
  }
  std::printf("%s\n", out.dump().c_str());
  return 0;
}
