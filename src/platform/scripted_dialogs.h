#pragma once
// Scripted answers for the file choosers (a test and development aid, off unless set):
//
//   VORENDALE_TEST_DIALOG=<file>  the dialogs' `open` and `save` commands and the web view's own file
//       chooser show no window: each request takes the next line of <file> as its answer (one path, or
//       several separated by tabs; an empty line, or no line left, is a cancel) and appends its options
//       as one JSON line to "<file>.log".
//
// The log is also the cursor: the n-th request (counting from 0) answers with line n of the file, where
// n is the number of lines the log already holds. So nothing is kept in memory, and a test that looks
// at the log sees exactly the requests that were answered.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::dialogs {

// The answer file named by VORENDALE_TEST_DIALOG, when set and not empty.
std::optional<std::filesystem::path> scripted_dialog_file();

// Takes the next answer of `file` for `request` (logged as given): the chosen paths, or none for a
// cancel. Fails when the file or the log cannot be read or written.
Result<std::optional<std::vector<std::string>>> take_scripted_answer(const std::filesystem::path& file,
                                                                     const json::OrderedJson& request);

}  // namespace vorendale::dialogs
