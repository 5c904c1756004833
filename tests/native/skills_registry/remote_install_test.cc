/*
 * Installs skill packages from a loopback HTTP server and checks the returned entry, the
 * transaction log and what stays on disk. A RemoteRig joins the import environment to a running
 * PackageServer; a test takes a URL from the server, hands it to install_remote_skill with the
 * rig's paths, then reads the folders and the log back. State builds up within one rig, so the
 * upgrade test depends on the order of its calls, while each test starts with a rig of its own.
 * The size limit is tested on download_package directly.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "import_rig.h"
#include "skills_registry/remote_install.h"
#include "zip_builder.h"

namespace vorendale::skills_registry::importer {
namespace {

using namespace skills_registry::testing;
using vorendale::testing::build_zip;

// A loopback HTTP server on a free port, serving skill packages and failures.
class PackageServer {
 public:
  PackageServer() {
    const auto zip = [](const std::string& version, bool blocked) {
      std::vector<vorendale::testing::ZipItem> items{
          {.name = "remote-skill/SKILL.md",
           .data = skill_md("remote-skill", "from the server", "version: " + version + "\n")}};
      // This empty file is the one difference between /blocked.zip and /v1.zip, and the failure
      // table expects it to fail the completeness check.
      if (blocked) items.push_back({.name = "remote-skill/BLOCKED", .data = ""});
      return build_zip(items);
    };
    serve("/v1.zip", 200, zip("1.0.0", false), "application/zip");
    serve("/v2.zip", 200, zip("2.0.0", false), "application/zip");
    serve("/blocked.zip", 200, zip("1.0.0", true), "application/zip");
    serve("/missing", 404, "no such package", "text/plain");
    serve("/private", 403, "denied", "text/plain");
    serve("/teapot", 418, "short and stout", "text/plain");
    serve("/text", 200, "this body is not a zip archive", "text/plain");
    server_.Get("/moved",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/v1.zip"); });
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // Binding here rather than in the thread sets port_ before the constructor returns, so url()
    // can be used at once. The routes are registered first, before requests can arrive.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PackageServer() {
    // stop() makes listen_after_bind return, which lets join() finish. Destroying a thread that is
    // still joinable would end the whole test program.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

 private:
  void serve(const std::string& path, int status, std::string body, const char* type) {
    // The handler runs later on a server thread, after serve() has returned, so it captures
    // copies. For `type` just the pointer is copied, which holds because the callers pass string
    // literals.
    server_.Get(path, [=](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, type);
    });
  }
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct RemoteRig : ImportRig {
  // A proxy set in the surrounding environment could take the loopback requests away from the test
  // server.
  ScopedEnv no_proxy{{"http_proxy", std::nullopt},
                     {"https_proxy", std::nullopt},
                     {"all_proxy", std::nullopt},
                     {"ALL_PROXY", std::nullopt}};
  PackageServer server;
};

// Needs at least one line in the log: back() on an empty vector is undefined. The callers check
// that an install succeeded first.
std::string last_transaction_type(const SkillRuntimePaths& paths) {
  return json::Json::parse(read_lines(paths.transaction_log_path).back()).at("type").get<std::string>();
}

TEST(RemoteInstall, InstallsThenUpgradesAndLeavesNoDownloadBehind) {
  RemoteRig rig;
  auto first = install_remote_skill(rig.resource_dir, rig.paths(), rig.server.url("/v1.zip"), std::nullopt);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->imported_skill.code, "remote-skill");
  EXPECT_EQ(first->imported_skill.source_type, "repo");
  EXPECT_EQ(first->imported_skill.version, "1.0.0");
  EXPECT_EQ(last_transaction_type(rig.paths()), "install_remote");
  EXPECT_EQ(entry_count(rig.paths().installs_dir), 0u);

  // Redirects are followed; the expected version is recorded whatever the package says.
  auto second = install_remote_skill(rig.resource_dir, rig.paths(), rig.server.url("/moved"), "9.9.9");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->imported_skill.version, "9.9.9");
  EXPECT_EQ(last_transaction_type(rig.paths()), "upgrade_remote");

  // With no expected version the package's own one counts again, so the recorded 9.9.9 gives way
  // to 2.0.0.
  auto third = install_remote_skill(rig.resource_dir, rig.paths(), rig.server.url("/v2.zip"), std::nullopt);
  ASSERT_TRUE(third) << third.error();
  EXPECT_EQ(third->imported_skill.version, "2.0.0");
  EXPECT_TRUE(read_text(rig.paths().skills_dir / "remote-skill/SKILL.md").find("version: 2.0.0") !=
              std::string::npos);
  EXPECT_EQ(entry_count(rig.paths().installs_dir), 0u);
  // Two upgrades have replaced the skill by now, and neither may leave its backup of the old
  // folder.
  EXPECT_EQ(entry_count(rig.paths().backups_dir), 0u);
}

TEST(RemoteInstall, FailuresReportTheirTextAndRemoveTheDownload) {
  RemoteRig rig;
  // Expected after 403 but not after 404 or 418.
  const std::string signed_url_hint =
      ". The package URL may be a private object storage link that requires a temporary signed URL";
  struct Case {
    std::string url;
    std::string error;  // a prefix when `prefix_only`
    bool prefix_only = false;
  };
  // The file protocol is tried both directly and as a redirect target, since a check of the first
  // URL alone would let /to-file through. Prefix cases end in text that comes from a library or
  // names a path.
  const Case cases[] = {
      {"   ", "Package URL is required"},
      {rig.server.url("/missing"), "Failed to download remote skill package: HTTP 404 Not Found"},
      {rig.server.url("/private"),
       "Failed to download remote skill package: HTTP 403 Forbidden" + signed_url_hint},
      {rig.server.url("/teapot"), "Failed to download remote skill package: HTTP 418 I'm a teapot"},
      {rig.server.url("/text"), "Failed to read zip archive ", true},
      {"file:///etc/passwd", "Failed to download remote skill package: Protocol \"file\" not supported",
       true},
      {rig.server.url("/to-file"), "Failed to download remote skill package: Protocol \"file\" not supported",
       true},
      {rig.server.url("/loop"), "Failed to download remote skill package: Maximum (10) redirects followed"},
      {"not a url at all", "Failed to download remote skill package: ", true},
      {rig.server.url("/blocked.zip"),
       "Skill remote-skill is blocked from installation: Skill completeness validation failed"},
  };
  // One rig serves every case, so a leftover from one failure would also show up in the cases
  // after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string error =
        error_of(install_remote_skill(rig.resource_dir, rig.paths(), c.url, std::nullopt));
    if (c.prefix_only)
      EXPECT_TRUE(error.starts_with(c.error)) << error;
    else
      EXPECT_EQ(error, c.error);
    EXPECT_EQ(entry_count(rig.paths().installs_dir), 0u);
    EXPECT_EQ(entry_count(rig.paths().skills_dir), 0u);
  }
}

TEST(RemoteInstall, RefusesToReplaceAPinnedSkill) {
  RemoteRig rig;
  auto pinned = make_entry("remote-skill", "active", rig.home.home(), rig.paths().skills_dir);
  pinned.is_pinned = true;
  write_skill(rig.paths().skills_dir, "remote-skill", skill_md("remote-skill", "pinned one"));
  write_registry(rig.paths(), {pinned});
  // The base folders must exist before the snapshot; otherwise folders created by the install
  // attempt would count as a change.
  ASSERT_TRUE(rig.paths().ensure_base_dirs());
  const std::string before = tree_snapshot(rig.paths().root_dir);
  EXPECT_EQ(
      error_of(install_remote_skill(rig.resource_dir, rig.paths(), rig.server.url("/v1.zip"), std::nullopt)),
      "Skill remote-skill is blocked from installation: Skill remote-skill 已存在且已锁定，不支持直接替换");
  EXPECT_EQ(tree_snapshot(rig.paths().root_dir), before);
}

TEST(RemoteInstall, StopsDownloadsBeyondTheSizeLimit) {
  RemoteRig rig;
  TempDir dir;
  DownloadLimits limits;
  // Even without its content the archive is larger than this: the entry name has 21 bytes, so the
  // ZIP headers take 30 + 21, 46 + 21 and 22 bytes, 140 in all.
  limits.max_bytes = 100;
  EXPECT_EQ(error_of(download_package(rig.server.url("/v1.zip"), dir / "skill.zip", limits)),
            "Failed to read remote skill package: the package is larger than 100 bytes");
  // The same URL and target succeed under the default limits, so the refusal above came from the
  // limit and not from the package.
  EXPECT_TRUE(download_package(rig.server.url("/v1.zip"), dir / "skill.zip"));
}

}  // namespace
}  // namespace vorendale::skills_registry::importer
