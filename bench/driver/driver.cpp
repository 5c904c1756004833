// vorendale-bench-driver: the benchmarks' in-process driver, a measuring aid built only by bench/run.
// It links the program's own libraries and runs their code without a window; HOME and
// VORENDALE_RESOURCE_DIR choose the folders, as for vorendale-cli.
//   extract <archive> <folder>            the import's zip extraction; prints "EXTRACT <seconds>"
//   invoke <command> '<json args>' <n>    the command n times through the command table, as the page
//                                         calls it; prints {"ms":[…],"entries":<array length or null>}
//   import <archive>                      preview, then install, through the command table; prints
//                                         "IMPORT {"seconds":…,"previewMs":…,"installMs":…}"
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/console.h"
#include "common/json.h"
#include "lib/headless_app.h"
#include "lib/ipc_handler.h"
#include "platform/command_dispatch.h"
#include "skills_registry/zip_extract.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: vorendale-bench-driver extract <archive> <folder>\n"
    "       vorendale-bench-driver invoke <command> '<json args>' <times>\n"
    "       vorendale-bench-driver import <archive>";

// Fractional milliseconds on the steady clock, so a change of the wall clock during a run cannot
// bend a measurement.
double ms_since(Clock::time_point began) {
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

int fail_with(const std::string& text) {
  vorendale::console::err(text);
  return 1;
}

// The command table of the program, served as vorendale-cli serves it.
class Commands {
 public:
  // A factory rather than a public constructor, because the compiled configuration can fail to
  // load and the caller must see that error. The folder scopes are read from the environment when
  // the object is built, so HOME must be set before this call.
  static vorendale::Result<Commands> create(vorendale::AppHandle& app) {
    auto config = vorendale::compiled_app_config();
    if (!config) return vorendale::fail(config.error());
    return Commands(vorendale::build_command_table(app, *config));
  }
  // Takes the arguments as text and parses them on each call, so a timed call includes parsing as
  // well as dispatch. Malformed JSON comes back as an error before any command runs.
  vorendale::Result<vorendale::json::OrderedJson> run(std::string_view command,
                                                      std::string_view args_text) const {
    auto parsed = vorendale::json::parse(args_text);
    if (!parsed) return vorendale::fail("Invalid JSON arguments: " + parsed.error());
    return vorendale::platform::invoke_command(table_, folders_, command, vorendale::json::to_json(*parsed));
  }

 private:
  explicit Commands(vorendale::platform::CommandTable table)
      : table_(std::move(table)), folders_(vorendale::permissions::scope_folders_from_environment()) {}
  vorendale::platform::CommandTable table_;
  vorendale::permissions::ScopeFolders folders_;
};

// The clock covers the extraction alone. A run of 1500 ms prints "EXTRACT 1.500000"; a failed one
// prints no timing and returns 1.
int extract(const fs::path& archive, const fs::path& folder) {
  const auto began = Clock::now();
  if (auto done = vorendale::skills_registry::zip::extract_zip(archive, folder); !done)
    return fail_with(done.error());
  std::printf("EXTRACT %.6f\n", ms_since(began) / 1000);
  return 0;
}

// The command table is built once, before the first clock starts, so its cost is in none of the
// samples. Results are printed only after the last run: if one run fails, stdout stays empty and
// the samples taken so far are dropped.
int invoke(vorendale::AppHandle& app, std::string_view command, std::string_view args, int times) {
  auto commands = Commands::create(app);
  if (!commands) return fail_with(commands.error());
  nlohmann::json out = {{"ms", nlohmann::json::array()}, {"entries", nullptr}};
  for (int i = 0; i < times; ++i) {
    const auto began = Clock::now();
    auto result = commands->run(command, args);
    // The sample is taken before the result is looked at, which keeps the array check below out of
    // the time.
    out["ms"].push_back(ms_since(began));
    if (!result) return fail_with(result.error());
    // Each run overwrites this, so the last array result decides the length. A command that
    // answers with an object leaves it null.
    if (result->is_array()) out["entries"] = result->size();
  }
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

// One clock runs through both steps and installMs is the difference: a preview at 40 ms and an end
// at 100 ms give seconds 0.1, previewMs 40 and installMs 60. The install can only follow the
// preview, whose importToken it hands back.
int import(vorendale::AppHandle& app, const fs::path& archive) {
  auto commands = Commands::create(app);
  if (!commands) return fail_with(commands.error());
  const auto began = Clock::now();
  auto preview =
      commands->run("preview_skill_import", nlohmann::json{{"sourcePath", archive.string()}}.dump());
  if (!preview) return fail_with("preview: " + preview.error());
  const double preview_ms = ms_since(began);
  const nlohmann::json install_args = {{"importToken", preview->at("importToken")},
                                       {"replaceExisting", false}};
  auto installed = commands->run("install_skill_import", install_args.dump());
  if (!installed) return fail_with("install: " + installed.error());
  const double total_ms = ms_since(began);
  const nlohmann::json out = {{"seconds", total_ms / 1000},
                              {"previewMs", preview_ms},
                              {"installMs", total_ms - preview_ms},
                              {"skillCode", preview->value("skillCode", nlohmann::json())}};
  std::printf("IMPORT %s\n", out.dump().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  vorendale::HeadlessApp app;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::string_view mode = args.empty() ? "" : args[0];
  if (mode == "extract" && args.size() == 3) return extract(args[1], args[2]);
  // The count is read from argv because atoi needs a terminated string, which a string_view does
  // not promise; argv[4] is the same argument as args[3]. A count that is not a number becomes 0,
  // and the command then never runs.
  if (mode == "invoke" && args.size() == 4) return invoke(app, args[1], args[2], std::atoi(argv[4]));
  if (mode == "import" && args.size() == 2) return import(app, args[1]);
  vorendale::console::err(kUsage);
  // Exit code 2 marks a wrong command line, 1 a run that failed.
  return 2;
}
