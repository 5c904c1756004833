/*
 * Checks the startup step that fills AGENTS.md and SOUL.md in the data folder from the bundled
 * defaults. A document is seeded when it is absent, blank or undecodable, and kept as it is when
 * it has visible text. AGENTS.md is handled before SOUL.md and the first failure ends the step, so
 * the tests can tell from SOUL.md how far a run got. Each test works in its own Sandbox, with
 * CapturedOutput around the run where the printed lines matter.
 */
#include "lib/prompt_documents.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "startup_fixtures.h"

namespace vorendale::testing {
namespace {

TEST(PromptDocuments, SeedsWhatIsMissingOrBlankAndKeepsContent) {
  struct Case {
    const char* name;
    std::optional<std::string> soul;  // SOUL.md before the step; nullopt: absent
    std::string want_soul;
    bool soul_seeded;
  };
  // Blank means no visible character, and the ideographic space U+3000 counts as blank too. One
  // "x" is enough to keep the file, and its surrounding spaces stay untouched.
  const Case cases[] = {
      {"missing", std::nullopt, "# Default soul\n", true},
      {"empty", "", "# Default soul\n", true},
      {"blank lines and spaces", "\n  \n\t\n\u3000\n", "# Default soul\n", true},
      {"one visible character", "  x\n", "  x\n", false},
      {"user text", "Be brief.", "Be brief.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    FakeApp app(box.resources);
    // AGENTS.md is left absent in each case, so its line is expected first whatever happens to
    // SOUL.md.
    if (c.soul) write_text(box.data_dir() / "SOUL.md", *c.soul);
    CapturedOutput output;
    ASSERT_TRUE(initialize_prompt_documents(app));
    // Capturing ends before the checks, so that gtest's own messages do not end up in the text
    // under test.
    output.stop();
    EXPECT_EQ(read_text(box.data_dir() / "AGENTS.md"), "# Default agents\n");
    EXPECT_EQ(read_text(box.data_dir() / "SOUL.md"), c.want_soul);
    const auto defaults = box.resources / "resources" / "client-defaults";
    std::vector<std::string> want = {fmt::format("[PromptDocuments] Initialized {} from {}",
                                                 (box.data_dir() / "AGENTS.md").string(),
                                                 (defaults / "AGENTS.md").string())};
    if (c.soul_seeded) {
      want.push_back(fmt::format("[PromptDocuments] Initialized {} from {}",
                                 (box.data_dir() / "SOUL.md").string(), (defaults / "SOUL.md").string()));
    }
    EXPECT_EQ(output.out_lines(), want);
  }
}

TEST(PromptDocuments, SecondRunPrintsNothing) {
  Sandbox box;
  FakeApp app(box.resources);
  // The first run seeds both documents and its output is not captured; the second must find them
  // filled and stay quiet.
  ASSERT_TRUE(initialize_prompt_documents(app));
  CapturedOutput output;
  ASSERT_TRUE(initialize_prompt_documents(app));
  output.stop();
  EXPECT_TRUE(output.out_lines().empty());
}

TEST(PromptDocuments, UndecodableDocumentIsKeptAsABackupBeforeSeeding) {
  Sandbox box;
  FakeApp app(box.resources);
  // The bytes FF and FE never occur in UTF-8, so the file cannot be read as text, yet its content
  // must not be lost.
  write_text(box.data_dir() / "AGENTS.md", "notes \xff\xfe in another encoding");
  ASSERT_TRUE(initialize_prompt_documents(app));
  EXPECT_EQ(read_text(box.data_dir() / "AGENTS.md"), "# Default agents\n");
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(box.data_dir())) {
    if (entry.path().filename().string().starts_with("AGENTS.md.bak-")) backups.push_back(entry.path());
  }
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(read_text(backups[0]), "notes \xff\xfe in another encoding");
  // The suffix depends on the clock, so just the length is compared: 8 digits, an underscore and 6
  // digits after "AGENTS.md.bak-".
  EXPECT_EQ(backups[0].filename().string().size(), std::string("AGENTS.md.bak-20261213_145500").size());
}

TEST(PromptDocuments, FailuresStopAtTheFirstDocument) {
  struct Case {
    const char* name;
    std::function<void(const Sandbox&)> arrange;
    std::function<std::string(const Sandbox&)> want_prefix;
    // Set for the last case alone. Its limit of 4 bytes is less than the 17 bytes of the default
    // AGENTS.md, so the write fails partway.
    std::optional<rlim_t> file_size_limit = std::nullopt;
  };
  const Case cases[] = {
      {"folder named AGENTS.md",
       [](const Sandbox& box) { fs::create_directories(box.data_dir() / "AGENTS.md"); },
       [](const Sandbox& box) {
         return fmt::format("Failed to write prompt document {}: Is a directory",
                            (box.data_dir() / "AGENTS.md").string());
       }},
      {"missing default",
       [](const Sandbox& box) { fs::remove(box.resources / "resources" / "client-defaults" / "AGENTS.md"); },
       [](const Sandbox& box) {
         return fmt::format("Failed to read bundled prompt document {}: No such file or directory",
                            (box.resources / "resources" / "client-defaults" / "AGENTS.md").string());
       }},
      {"default not UTF-8",
       [](const Sandbox& box) {
         write_text(box.resources / "resources" / "client-defaults" / "AGENTS.md", "# \xff\n");
       },
       [](const Sandbox& box) {
         return fmt::format("Failed to read bundled prompt document {}: stream did not contain valid UTF-8",
                            (box.resources / "resources" / "client-defaults" / "AGENTS.md").string());
       }},
      {"document beyond the size limit", [](const Sandbox&) {},
       [](const Sandbox& box) {
         return fmt::format("Failed to write prompt document {}: File too large",
                            (box.data_dir() / "AGENTS.md").string());
       },
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    FakeApp app(box.resources);
    c.arrange(box);
    std::optional<FileSizeLimit> limit;
    if (c.file_size_limit) limit.emplace(*c.file_size_limit);
    auto result = initialize_prompt_documents(app);
    // The limit is lifted right after the call, before any assertion, so it cannot affect what the
    // test itself writes afterwards.
    limit.reset();
    ASSERT_FALSE(result);
    // Compares the beginning alone, which leaves room for detail after the system's error text.
    EXPECT_TRUE(result.error().starts_with(c.want_prefix(box))) << result.error();
    EXPECT_FALSE(fs::exists(box.data_dir() / "SOUL.md"));  // not examined in this run
  }
}

}  // namespace
}  // namespace vorendale::testing
