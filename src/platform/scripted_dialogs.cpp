/*
 * Answers dialog requests from a text file named by an environment variable, one line per request.
 * The position is not held in memory: it is the number of line feeds in a log beside the file, to
 * which every answered request adds its JSON. A new process therefore carries on where the log
 * ends.
 */
#include "platform/scripted_dialogs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "common/files.h"

namespace vorendale::dialogs {

namespace {

// Appends to the whole name instead of replacing the extension: answers.txt gives answers.txt.log.
std::filesystem::path log_path(const std::filesystem::path& file) {
  std::filesystem::path log = file;
  log += ".log";
  return log;
}

// The file's lines, without their line feeds (and a carriage return before one).
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line feed adds no extra line, but an empty line in between keeps its place: "a\n\nb"
  // gives "a", "" and "b", so later answers stay matched to their requests.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> paths;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find('\t', start);
    std::string part = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) paths.push_back(std::move(part));
    if (end == std::string::npos) return paths;
    start = end + 1;
  }
}

}  // namespace

std::optional<std::filesystem::path> scripted_dialog_file() {
  const char* file = std::getenv("VORENDALE_TEST_DIALOG");
  if (file == nullptr || *file == '\0') return std::nullopt;
  return std::filesystem::path(file);
}

Result<std::optional<std::vector<std::string>>> take_scripted_answer(const std::filesystem::path& file,
                                                                     const json::OrderedJson& request) {
  const auto answers = files::read_file(file);
  if (!answers) return fail(files::read_failure(answers.error()));
  const auto log = log_path(file);
  size_t answered = 0;
  std::error_code ec;
  if (std::filesystem::exists(log, ec)) {
    const auto logged = files::read_file(log);
    if (!logged) return fail(files::read_failure(logged.error()));
    // Counted before this request is appended, so with two requests logged the index is 2, the
    // third line.
    answered = static_cast<size_t>(std::count(logged->begin(), logged->end(), '\n'));
  }
  if (auto appended = files::append_line(log, request.dump()); !appended)
    return fail(files::write_failure(appended.error()));

  const auto lines = lines_of(*answers);
  // The request is already logged here, so an empty line uses up its turn and gives no paths, just
  // as running out of lines does.
  if (answered >= lines.size()) return std::nullopt;
  auto paths = split_tabs(lines[answered]);
  if (paths.empty()) return std::nullopt;
  return paths;
}

}  // namespace vorendale::dialogs
