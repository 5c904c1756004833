// Each step of the migration words its file failures from the failure's parts: the file it names
// (or its own subject) and the system's reason.
#include <functional>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "test_support.h"
#include "user_data_compat/backup.h"
#include "user_data_compat/state.h"

namespace vorendale::user_data_compat {
namespace {

using testing::fixed_clock;
using testing::Sandbox;
using vorendale::testing::error_of;
using vorendale::testing::FileSizeLimit;
using vorendale::testing::write_text;

TEST(MigrationFileErrors, EachStepNamesItsFileAndTheSystemsReason) {
  struct Case {
    const char* name;
    // Provokes the failure and returns its error text; want then builds the expected text from the
    // same sandbox's paths.
    std::function<std::string(const Sandbox&)> run;
    std::function<std::string(const Sandbox&)> want;
  };
  const Case cases[] = {
      {"state written onto a folder",
       [](const Sandbox& box) {
         const auto state_file = box.data_root() / "migrations" / "state.json";
         // Writing a file below state.json turns that name into a folder, which the state cannot
         // be written over.
         write_text(state_file / "kept", "x");
         return error_of(persist_state(state_file, MigrationState{}));
       },
       [](const Sandbox& box) {
         return "Failed to write state " + (box.data_root() / "migrations" / "state.json").string() +
                ": Is a directory";
       }},
      {"backup manifest beyond the size limit",
       [](const Sandbox& box) {
         // With no sources passed in there is nothing to copy, so the manifest is what runs into
         // the 16 byte limit. Its message names the subject instead of a path.
         FileSizeLimit limit(16);
         return error_of(create_backup(box.paths().backups_dir, box.known(), {}, "1.6.14", "20261213-144000",
                                       fixed_clock()));
       },
       [](const Sandbox&) { return std::string("Failed to write backup manifest: File too large"); }},
      {"prompt document that is a folder",
       [](const Sandbox& box) {
         write_text(box.data() / "SOUL.md", "legacy soul");
         // The run reads the existing document to see whether it is blank, and reading a folder
         // fails.
         write_text(box.data_root() / "SOUL.md" / "kept", "x");
         vorendale::testing::CapturedOutput quiet;
         return error_of(run_with(box.inputs()));
       },
       [](const Sandbox& box) {
         return "Failed to read " + (box.data_root() / "SOUL.md").string() + ": Is a directory";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    // The order in which the two arguments are evaluated is not fixed, so want may only build text
    // and must not rely on what run left on disk.
    EXPECT_EQ(c.run(box), c.want(box));
  }
}

}  // namespace
}  // namespace vorendale::user_data_compat
