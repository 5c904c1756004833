// The shipped program: started as the supervisor starts it, it says where it listens, serves, and
// exits cleanly on SIGTERM.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "api_fixture.h"

extern char** environ;

namespace vorendale::api::testing {
namespace {

TEST(Program, ServesOnTheGivenPortAndStopsOnSigterm) {
  TempDir home;
  // Port 0 lets the system pick a free port, which the test learns from the program's output. The
  // changes go into this process's environment, and environ below hands them to the child.
  ScopedEnv env({{"HOME", home.path().string()}, {"PORT", "0"}, {"VORENDALE_API_TEST", std::nullopt}});
  int out[2];
  // Close-on-exec keeps both original pipe ends out of the program; the dup2 action gives it a
  // copy of the write end as standard output, which stays open.
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const std::string program = VORENDALE_API_PROGRAM;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  std::FILE* lines = ::fdopen(out[0], "r");
  char buffer[256] = {};
  // The parent has closed its write end, so a program that dies without a line gives end of file
  // here instead of an endless wait.
  ASSERT_NE(std::fgets(buffer, sizeof buffer, lines), nullptr);
  const std::string first = buffer;
  const auto colon = first.rfind(':');
  ASSERT_NE(colon, std::string::npos) << first;
  const int port = std::stoi(first.substr(colon + 1));
  EXPECT_NE(port, 2620);

  httplib::Client client("127.0.0.1", port);
  client.set_default_headers({{"Host", fmt::format("localhost:{}", port)}});
  auto health = client.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(Json::parse(health->body)["service"], "vorendale-api-standin");
  EXPECT_EQ(client.Get("/__test/requests")->status, 404);  // test controls off by default

  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A process killed by the signal itself fails WIFEXITED, so this proves that the program handles
  // SIGTERM and exits with 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::fclose(lines);
}

}  // namespace
}  // namespace vorendale::api::testing
