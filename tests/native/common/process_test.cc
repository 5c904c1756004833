/*
 * Runs real shell commands and checks what comes back: exit status, captured output, timeouts,
 * start failures and the child's environment. A run has two outcomes that must not be confused. A
 * program that can't be started gives an error text, while one that started gives an output
 * record, even if it failed, was killed or ran out of time.
 */
#include "common/process.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

namespace vorendale::process {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using vorendale::testing::ScopedEnv;
using vorendale::testing::TempDir;

// EXPECT is used because ASSERT can't return from a function with a result. After a failed start
// the caller goes on with an empty record.
RunOutput must_run(const std::vector<std::string>& argv, const RunOptions& options = {}) {
  auto result = run(argv, options);
  EXPECT_TRUE(result) << result.error();
  return result ? *result : RunOutput{};
}

TEST(Process, ExitCodesAndSignals) {
  struct Case { const char* script; int exit_code; int term_signal; bool success; };
  // $$ is the shell's own process id, so the last script kills its shell. The signal number is
  // then reported and the exit code is -1.
  const Case cases[] = {
      {"exit 0", 0, 0, true},
      {"exit 3", 3, 0, false},
      {"exit 255", 255, 0, false},
      {"kill -TERM $$", -1, 15, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto out = must_run({"sh", "-c", c.script});
    EXPECT_EQ(out.exit_code, c.exit_code);
    EXPECT_EQ(out.term_signal, c.term_signal);
    EXPECT_EQ(out.success(), c.success);
    EXPECT_FALSE(out.timed_out);
  }
}

TEST(Process, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // Both amounts are far larger than a pipe holds. A caller that read stdout to its end first
  // would leave the shell blocked on stderr, and neither side could go on.
  const auto out = must_run({"sh", "-c", "head -c 3000000 /dev/zero; head -c 2000000 /dev/zero >&2; echo done >&2"});
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.stdout_text.size(), 3'000'000u);
  // The 5 extra bytes are "done" and its line end.
  EXPECT_EQ(out.stderr_text.size(), 2'000'005u);
  EXPECT_FALSE(out.output_truncated);
}

TEST(Process, OutputBeyondTheCapIsDrainedAndDropped) {
  RunOptions options;
  options.max_output_bytes = 1000;
  // If reading stopped at the cap with the pipe still open, head would block and the echo would
  // not be reached.
  const auto out = must_run({"sh", "-c", "head -c 500000 /dev/zero; echo small >&2"}, options);
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.stdout_text.size(), 1000u);
  // The cap counts for each stream separately, so a full stdout costs stderr nothing.
  EXPECT_EQ(out.stderr_text, "small\n");
  EXPECT_TRUE(out.output_truncated);
}

TEST(Process, TimeoutKillsTheWholeGroup) {
  TempDir dir;
  RunOptions options;
  options.timeout = 300ms;
  const auto start = std::chrono::steady_clock::now();
  // The grandchild keeps the pipes open; the group kill ends it too.
  const auto out = must_run({"sh", "-c", "echo started; sleep 30 & sleep 30"}, options);
  // Generous for a slow machine, yet far below the 30 seconds that a surviving sleep would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(out.timed_out);
  EXPECT_FALSE(out.success());
  EXPECT_EQ(out.term_signal, 9);
  // What was written before the kill is kept.
  EXPECT_EQ(out.stdout_text, "started\n");

  // A program that closes its output but keeps running is also stopped.
  const auto quiet = must_run({"sh", "-c", "exec >/dev/null 2>&1; sleep 30"}, options);
  // With both streams closed the end of output comes at once, so it can't be taken for the end of
  // the program.
  EXPECT_TRUE(quiet.timed_out);

  // A quick program is not affected.
  const auto quick = must_run({"true"}, options);
  EXPECT_TRUE(quick.success());
}

TEST(Process, StartFailures) {
  TempDir dir;
  vorendale::testing::write_text(dir / "not-executable", "#!/bin/sh\n");
  ::chmod((dir / "not-executable").c_str(), 0644);
  struct Case { std::vector<std::string> argv; const char* want; };
  // The first name has no slash and is searched for in PATH; the others are used as paths. Without
  // an execute bit even root is refused, so the third case holds for root too.
  const Case cases[] = {
      {{"vorendale-no-such-program-xyz"}, "No such file or directory"},
      {{(dir / "missing").string()}, "No such file or directory"},
      {{(dir / "not-executable").string()}, "Permission denied"},
      {{dir.path().string()}, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv[0]);
    auto result = run(c.argv);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.want);
  }
  RunOptions bad_dir;
  bad_dir.working_dir = dir / "nope";
  // The program exists here, so the message comes from the missing working folder.
  auto result = run({"true"}, bad_dir);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "No such file or directory");
}

TEST(Process, EnvironmentWorkingDirAndStdin) {
  TempDir dir;
  ScopedEnv env({{"VORENDALE_KEEP", "kept"}, {"VORENDALE_DROP", "dropped"}});
  RunOptions options;
  options.working_dir = dir.path();
  options.set_env = {{"VORENDALE_NEW", "new value"}, {"VORENDALE_KEEP", "replaced"}};
  options.unset_env = {"VORENDALE_DROP"};
  // ${VORENDALE_DROP-unset} prints "unset" just when the variable is absent, not when it is empty.
  // cat must meet an end of input at once, or the run would hang. The second "sh" becomes $0 and
  // "two words" arrives as $1, still one argument.
  const auto out = must_run(
      {"sh", "-c", "echo \"$VORENDALE_NEW|$VORENDALE_KEEP|${VORENDALE_DROP-unset}\"; pwd; cat; echo \"[$1]\"", "sh",
       "two words"},
      options);
  // canonical is needed because pwd gives the resolved path if the temporary folder lies behind a
  // link.
  EXPECT_EQ(out.stdout_text,
            "new value|replaced|unset\n" + fs::canonical(dir.path()).string() + "\n[two words]\n");
  EXPECT_EQ(out.exit_code, 0);
}

}  // namespace
}  // namespace vorendale::process
