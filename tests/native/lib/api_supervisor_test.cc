/*
 * Runs the API sidecar supervisor and the startup hook against shell scripts in a sandbox, then
 * checks what they print, what they log and which processes survive. SupervisorBox supplies
 * scripted lsof and kill tools and the path where a test may put its server script; FakeApp hands
 * the same folder to the code under test. The server's output is handled in the background after
 * the start step returns, so tests wait for an expected log record, such as sidecar.output_ended,
 * before they read the log files.
 */
#include "lib/api_supervisor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/unique_fd.h"
#include "lib/startup_hook.h"
#include "startup_fixtures.h"

namespace vorendale::testing {
namespace {

// A sandbox with a fake `lsof` (it lists 4242, a line that is no pid, 1 and this test's own pid) and
// a fake `kill`, both writing down their arguments; the side program is written by each test.
struct SupervisorBox : Sandbox {
  ApiSupervisorConfig config;
  // Initialised after the Sandbox base, so root is already set when this path is built.
  fs::path tools = root / "tools";

  SupervisorBox() {
    // The last pid ends in CR LF while sweep_lines expects it bare, so the listing's parser has to
    // cope with the carriage return. The >> keeps the arguments of every call, which lets a test
    // see an unwanted second one.
    write_script(tools / "lsof",
                 fmt::format("echo \"$@\" >> \"{0}/lsof.args\"\nprintf '4242\\nnot-a-pid\\n1\\n{1}\\r\\n'\n",
                             tools.string(), ::getpid()));
    // Only records its arguments and signals nothing. A process that really dies in these tests
    // was therefore not killed through this tool.
    write_script(tools / "kill", fmt::format("echo \"$@\" >> \"{}/kill.args\"\n", tools.string()));
    config.lsof = (tools / "lsof").string();
    config.kill = (tools / "kill").string();
    config.sweep_wait = std::chrono::milliseconds(1);
  }
  // Lies in the folder that tests pass to FakeApp as the resource folder. A test that writes
  // nothing here gets the "missing side program" case.
  fs::path sidecar() const { return resources / "vorendale-api"; }

  // The lines one sweep prints for the fake lsof listing. Pid 1 and the test's own pid are
  // announced like 4242 although no kill follows for them, and the line that is no pid leaves no
  // trace.
  std::vector<std::string> sweep_lines() const {
    return {"[API] Killing existing process on port 2620: PID 4242",
            "[API] Killing existing process on port 2620: PID 1",
            fmt::format("[API] Killing existing process on port 2620: PID {}", ::getpid())};
  }
  // Events of one log file, in file order.
  std::vector<std::string> events(const std::string& file) const {
    std::vector<std::string> names;
    for (const auto& line : log_lines(home, file)) names.push_back(line["event"]);
    return names;
  }
  // True once the supervisor has logged that the server's output is over. After that, no more
  // forwarded lines are expected, so the log files can be compared by exact count.
  bool output_ended() const {
    const auto names = events("warn.log");
    return std::find(names.begin(), names.end(), "sidecar.output_ended") != names.end();
  }
};

// The first lines of every start step on the default port. The startup hook test also uses the
// first entry to find where the supervisor's part of the output begins.
const std::vector<std::string> kOpening = {
    "[API] ===== STARTING API SIDECAR =====", "[API] Using production log directory", "[API] Port: 2620",
    "[API] Environment: production"};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ApiSupervisor, ClassifiesServerOutput) {
  struct Case {
    const char* line;
    LogLevel out;
    LogLevel err;
  };
  // On stdout only a debug mark matters, and it must stand alone: "[DEBUG]" and " Debug " count,
  // "debugger" and a leading "debug" do not, and even "TypeError" stays info. On stderr the floor
  // is warn, and a failure word lifts the line to error in any ASCII case, also inside a longer
  // word such as "NullPointerException".
  const Case cases[] = {
      {"GET /health 200", LogLevel::kInfo, LogLevel::kWarn},
      {"[DEBUG] chatty", LogLevel::kDebug, LogLevel::kWarn},
      {"request Debug line", LogLevel::kDebug, LogLevel::kWarn},
      {"debug at the start", LogLevel::kInfo, LogLevel::kWarn},
      {"debugger attached", LogLevel::kInfo, LogLevel::kWarn},
      {"TypeError: x is undefined", LogLevel::kInfo, LogLevel::kError},
      {"the worker CRASHED", LogLevel::kInfo, LogLevel::kError},
      {"Fatal: out of memory", LogLevel::kInfo, LogLevel::kError},
      {"UnhandledPromiseRejection", LogLevel::kInfo, LogLevel::kError},
      {"uncaught", LogLevel::kInfo, LogLevel::kError},
      {"request FAILED", LogLevel::kInfo, LogLevel::kError},
      {"NullPointerException", LogLevel::kInfo, LogLevel::kError},
      {"deprecation notice", LogLevel::kInfo, LogLevel::kWarn},
      {"ÉRROR is not ASCII-lowered", LogLevel::kInfo, LogLevel::kWarn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(classify_sidecar_stdout(c.line), c.out);
    EXPECT_EQ(classify_sidecar_stderr(c.line), c.err);
  }
}

TEST(ApiSupervisor, SweepKillsListedListenersButNeverInitOrItself) {
  SupervisorBox box;
  CapturedOutput output;
  kill_existing_api_process(2620, box.config);
  output.stop();
  EXPECT_EQ(output.out_lines(), box.sweep_lines());
  // The LISTEN filter limits the listing to processes that serve the port; without it, clients
  // merely connected to it would be listed too.
  EXPECT_EQ(read_text(box.tools / "lsof.args"), "-ti tcp:2620 -sTCP:LISTEN\n");
  // Comparing the whole file proves a single kill call, for 4242 alone, although three pids were
  // announced.
  EXPECT_EQ(read_text(box.tools / "kill.args"), "-9 4242\n");
}

TEST(ApiSupervisor, StartsTheServerAndForwardsItsOutput) {
  SupervisorBox box;
  // Each line covers one path: plain and debug stdout, a blank line that must be dropped, a
  // warning and an error on stderr, and a last line with an invalid byte and no newline that must
  // still be forwarded. The exit code 3 has to reappear in the termination record.
  write_script(box.sidecar(), R"(echo "listening on $PORT in $NODE_ENV"
echo "[DEBUG] GET /health"
echo "   "
echo "slow start" >&2
echo "Uncaught TypeError: boom" >&2
printf 'bad \377 byte'
exit 3
)");
  FakeApp app(box.resources);
  ApiSidecar sidecar;
  CapturedOutput output;
  EXPECT_EQ(start_api_sidecar(app, sidecar, box.config), StartOutcome::kContinue);
  // The start step returns while the script may still be running, so its output and exit have to
  // be awaited.
  ASSERT_TRUE(eventually([&] { return box.output_ended(); }));
  output.stop();

  const auto out = output.out_lines();
  // Four opening lines, three sweep lines and ten about the spawn. The server's own output is not
  // among them; it goes to the log files. The assertion also guards the use of out[9] below.
  ASSERT_EQ(out.size(), 17u);
  // out[9] is compared with itself here because only the beginning of the printed command is
  // fixed; the next check covers that part.
  EXPECT_EQ(out, concat({kOpening,
                         box.sweep_lines(),
                         {"[API] Attempting to spawn sidecar 'vorendale-api'...",
                          "[API] ✅ Sidecar command created successfully", out[9],
                          "[API] Sidecar command prepared with environment variables", "[API]   PORT=2620",
                          "[API]   NODE_ENV=production", "[API] Spawning process...",
                          "[API] ✅ Sidecar process spawned successfully",
                          "[API] Process started, waiting for output...",
                          "[API] ===== API SIDECAR SETUP COMPLETE ====="}}));
  EXPECT_TRUE(
      out[9].starts_with(fmt::format("[API] Command: Command {{ program: \"{}\"", box.sidecar().string())))
      << out[9];

  // The supervisor's own lines, each level in its file.
  const auto app_log = log_lines(box.home, "app.log");
  ASSERT_FALSE(app_log.empty());
  EXPECT_EQ(app_log[0]["event"], "sidecar.start");
  EXPECT_EQ(app_log[0]["module"], "ShellSidecar");
  EXPECT_EQ(app_log[0]["message"], "[API] ===== STARTING API SIDECAR =====");
  EXPECT_EQ(app_log[0]["data"], nullptr);
  EXPECT_EQ(app_log[1]["event"], "sidecar.log_dir");
  EXPECT_EQ(app_log[1]["data"], (json::Json{{"logDir", (box.data_dir() / "logs").string()}}));
  std::vector<std::string> supervisor_info;
  std::vector<json::Json> forwarded;
  for (const auto& line : app_log) {
    // The listener's record is left out, so its place among the start step's records is not
    // pinned.
    if (line["module"] == "ShellSidecar" && line["event"] != "sidecar.output_listener") {
      supervisor_info.push_back(line["event"]);
    }
    if (line["module"] == "ApiSidecarStdout") forwarded.push_back(line);
  }
  EXPECT_EQ(supervisor_info, (std::vector<std::string>{
                                 "sidecar.start", "sidecar.log_dir", "sidecar.port", "sidecar.environment",
                                 "sidecar.spawn_attempt", "sidecar.command_ready", "sidecar.env_ready",
                                 "sidecar.env_port", "sidecar.env_node_env", "sidecar.spawning",
                                 "sidecar.spawned", "sidecar.waiting_output", "sidecar.setup_complete"}));
  // The two info lines of the script. The blank line is absent, and the debug line is found in
  // debug.log instead.
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_EQ(forwarded[0]["message"], "listening on 2620 in production");
  EXPECT_EQ(forwarded[0]["event"], "sidecar.stdout");
  EXPECT_EQ(forwarded[0]["data"], (json::Json{{"channel", "stdout"}}));
  EXPECT_EQ(forwarded[1]["message"], "bad \uFFFD byte");

  const auto debug_log = log_lines(box.home, "debug.log");
  ASSERT_EQ(debug_log.size(), 2u);
  EXPECT_EQ(debug_log[0]["event"], "sidecar.command_debug");
  EXPECT_EQ(debug_log[1]["message"], "[DEBUG] GET /health");
  EXPECT_EQ(debug_log[1]["level"], "debug");

  const auto error_log = log_lines(box.home, "error.log");
  ASSERT_EQ(error_log.size(), 1u);
  EXPECT_EQ(error_log[0]["message"], "Uncaught TypeError: boom");
  EXPECT_EQ(error_log[0]["module"], "ApiSidecarStderr");
  EXPECT_EQ(error_log[0]["data"], (json::Json{{"channel", "stderr"}}));

  const auto warn_log = log_lines(box.home, "warn.log");
  // One line forwarded from stderr, then the two records about the end, with the exit reported
  // before the end of the output.
  ASSERT_EQ(warn_log.size(), 3u);
  EXPECT_EQ(warn_log[0]["message"], "slow start");
  EXPECT_EQ(warn_log[1]["event"], "sidecar.terminated");
  EXPECT_EQ(warn_log[1]["message"],
            "[API] ⚠️  Process terminated with status: Terminated { code: Some(3), signal: None }");
  EXPECT_EQ(warn_log[2]["message"], "[API] ⚠️  Event loop ended - no more output");
  EXPECT_TRUE(fs::exists(box.data_dir() / "logs" / "manifest.json"));

  // The server is gone, the handle is still held: the exit step kills nothing that lives and sweeps.
  CapturedOutput exit_output;
  stop_api_sidecar(sidecar, box.config);
  exit_output.stop();
  EXPECT_EQ(exit_output.out_lines(),
            concat({{"[App] Cleaning up API sidecar...", "[App] Killing API sidecar process..."},
                    box.sweep_lines()}));
}

TEST(ApiSupervisor, ExitKillsTheServersWholeProcessGroupOnce) {
  SupervisorBox box;
  // The helper is a child of the server, so killing the server alone would leave it running. The
  // exec keeps the shell's pid, which means server.pid still names the process that the supervisor
  // started.
  write_script(box.sidecar(), R"(here=$(dirname "$0")
sleep 60 &
echo $! > "$here/helper.pid"
echo $$ > "$here/server.pid"
exec sleep 60
)");
  FakeApp app(box.resources);
  ApiSidecar sidecar;
  {
    CapturedOutput quiet;
    ASSERT_EQ(start_api_sidecar(app, sidecar, box.config), StartOutcome::kContinue);
  }
  ASSERT_TRUE(eventually([&] { return fs::exists(box.resources / "server.pid"); }));
  // Reads the process state from /proc, where a line looks like "4242 (sleep) S ...". An empty
  // text means the process is gone, and state Z means it is dead but not yet reaped, which counts
  // as not alive.
  const auto alive = [](const fs::path& pid_file) {
    const std::string pid = read_text(pid_file).substr(0, read_text(pid_file).find('\n'));
    const std::string stat = read_text(fs::path("/proc") / pid / "stat");
    return !stat.empty() && stat.find(") Z ") == std::string::npos;
  };
  ASSERT_TRUE(eventually([&] { return fs::exists(box.resources / "helper.pid"); }));

  CapturedOutput output;
  stop_api_sidecar(sidecar, box.config);
  // The first call took the handle out of the sidecar, so this one prints no "Killing" line and
  // only sweeps the port again.
  stop_api_sidecar(sidecar, box.config);
  output.stop();
  EXPECT_EQ(output.out_lines(),
            concat({{"[App] Cleaning up API sidecar...", "[App] Killing API sidecar process..."},
                    box.sweep_lines(),
                    {"[App] Cleaning up API sidecar..."},
                    box.sweep_lines()}));
  // Death by signal is not instantaneous, hence the wait. The kill tool is a script that only
  // records, so both processes must have been ended through the sidecar handle.
  EXPECT_TRUE(eventually(
      [&] { return !alive(box.resources / "server.pid") && !alive(box.resources / "helper.pid"); }));
  ASSERT_TRUE(eventually([&] { return box.output_ended(); }));
  const auto warn_log = log_lines(box.home, "warn.log");
  EXPECT_EQ(warn_log[0]["event"], "sidecar.kill");
  EXPECT_EQ(warn_log[0]["module"], "ShellApp");
  EXPECT_EQ(warn_log[1]["message"],
            "[API] ⚠️  Process terminated with status: Terminated { code: None, signal: Some(9) }");
  const auto app_log = log_lines(box.home, "app.log");
  // One cleanup record for each stop call, whether or not there was still a handle to kill.
  EXPECT_EQ(std::count_if(app_log.begin(), app_log.end(),
                          [](const json::Json& l) { return l["event"] == "sidecar.cleanup"; }),
            2);
}

// A server that exits while a helper it started still holds its output pipes: the end is reported
// when the server exits, the end of its output only once the helper lets the pipes go.
TEST(ApiSupervisor, ReportsTheServersEndWhileAHelperHoldsItsOutput) {
  SupervisorBox box;
  // The background sleep inherits the script's stdout and stderr, so the pipes stay open for up to
  // a minute after the script has exited with 3.
  write_script(box.sidecar(), R"(here=$(dirname "$0")
sleep 60 &
echo $! > "$here/helper.pid"
exit 3
)");
  FakeApp app(box.resources);
  ApiSidecar sidecar;
  {
    CapturedOutput quiet;
    ASSERT_EQ(start_api_sidecar(app, sidecar, box.config), StartOutcome::kContinue);
  }
  const auto terminated = [&] {
    const auto names = box.events("warn.log");
    return std::find(names.begin(), names.end(), "sidecar.terminated") != names.end();
  };
  ASSERT_TRUE(eventually(terminated)) << "no termination while the helper runs";
  // Meaningful only while the helper still sleeps; its 60 seconds leave ample room for the wait
  // above.
  EXPECT_FALSE(box.output_ended());
  EXPECT_EQ(log_lines(box.home, "warn.log")[0]["message"],
            "[API] ⚠️  Process terminated with status: Terminated { code: Some(3), signal: None }");

  const std::string helper = read_text(box.resources / "helper.pid");
  ::kill(std::stoi(helper), SIGKILL);
  ASSERT_TRUE(eventually([&] { return box.output_ended(); }));
  EXPECT_EQ(box.events("warn.log"), (std::vector<std::string>{"sidecar.terminated", "sidecar.output_ended"}));
}

// The hook around the start step: a missing side program ends it without tray and close handler; a
// side program that cannot run is reported and the hook goes on.
TEST(StartupHook, WithoutTheServerOrWhenItCannotStart) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "present but not executable" : "missing");
    SupervisorBox box;
    if (present) write_text(box.sidecar(), "not a program");
    FakeApp app(box.resources);
    ApiSidecar sidecar;
    CapturedOutput output;
    // The hook reports success in both cases: a missing or unusable server does not count as a
    // failed setup.
    ASSERT_TRUE(run_startup_hook(app, sidecar, box.config));
    // The Python task runs beside the hook; it fails quickly here (no runtime).
    ASSERT_TRUE(eventually([&] {
      const auto err = output.err_lines();
      return std::find(err.begin(), err.end(), "[Python] Application will continue without Python support") !=
             err.end();
    }));
    output.stop();
    EXPECT_EQ(log_lines(box.home, "app.log").front()["event"], "setup.started");
    const auto out = output.out_lines();
    auto api = std::find(out.begin(), out.end(), kOpening[0]);
    ASSERT_NE(api, out.end());
    std::vector<std::string> api_lines;
    // Keeps only the supervisor's lines, since other steps of the hook and the Python task can
    // print in between.
    for (; api != out.end(); ++api) {
      if (api->starts_with("[API]")) api_lines.push_back(*api);
    }
    const std::vector<std::string> head =
        concat({kOpening, box.sweep_lines(), {"[API] Attempting to spawn sidecar 'vorendale-api'..."}});
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(api_lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(api_lines.begin(), api_lines.begin() + head.size()), head);
    const std::vector<std::string> tail(api_lines.begin() + head.size(), api_lines.end());
    std::vector<std::string> crash_events;
    for (const auto& line : log_lines(box.home, "crash.log")) crash_events.push_back(line["event"]);
    if (!present) {
      ASSERT_EQ(tail.size(), 3u);
      EXPECT_TRUE(tail[0].starts_with("[API] ❌ Failed to create sidecar command: ")) << tail[0];
      EXPECT_EQ(tail[1], "[API] This usually means the sidecar binary was not found");
      EXPECT_EQ(tail[2], "[API] Expected location: resources/ or same directory as executable");
      // Each of the three printed lines has its own crash record, in the same order.
      EXPECT_EQ(crash_events,
                (std::vector<std::string>{"sidecar.command_failed", "sidecar.command_failed_hint",
                                          "sidecar.command_failed_location"}));
      EXPECT_EQ(app.trays, 0);
      EXPECT_EQ(app.close_handlers, 0);
      continue;
    }
    // Six lines as in a successful start, up to "Spawning process...", then three with the error
    // at indexes 6 to 8, then the eight fixed lines compared below.
    ASSERT_EQ(tail.size(), 17u);
    EXPECT_EQ(tail[6], "[API] ❌ CRITICAL: Failed to spawn sidecar process");
    EXPECT_TRUE(tail[7].starts_with("[API] Error: SpawnError { domain: ")) << tail[7];
    EXPECT_TRUE(tail[8].starts_with("[API] Error type: GError(")) << tail[8];
    EXPECT_EQ(std::vector<std::string>(tail.begin() + 9, tail.end()),
              (std::vector<std::string>{
                  "[API] This is likely the 'spawn UNKNOWN' error you're seeing",
                  "[API] Common causes:", "[API]   1. Binary file not found or not executable",
                  "[API]   2. Missing dependencies (DLLs on Windows)", "[API]   3. Permission issues",
                  "[API]   4. Antivirus blocking execution",
                  "[API] ⚠️  Application will continue without API support",
                  "[API] ===== API SIDECAR SETUP COMPLETE ====="}));
    // As many records as there are lines from the CRITICAL one to the fourth listed cause: three
    // with the error and six of advice.
    EXPECT_EQ(crash_events.size(), 9u);
    EXPECT_EQ(log_lines(box.home, "warn.log").back()["event"], "sidecar.spawn_failed_continue");
    // Unlike the missing program, a failed spawn lets the hook go on to the tray and the close
    // handler, once each.
    EXPECT_EQ(app.trays, 1);
    EXPECT_EQ(app.close_handlers, 1);
  }
}

// A port on loopback that nothing listens on (the kernel's pick, released again).
std::uint16_t free_port() {
  UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port in address is still zero, which asks bind for any unused one; getsockname then writes
  // the chosen number into the same struct. A result of 0 stands for failure, and the caller
  // asserts against it.
  if (::bind(probe.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return 0;
  return ntohs(address.sin_port);
}

// Makes one attempt without retrying, so it tells whether the port is being served at this very
// moment.
bool port_accepts(std::uint16_t port) {
  UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The hook as the window program runs it beside the page: the window steps are handed over once the
// server's start step is over, and the page's calls are let through only when the server takes
// connections; without a server (none, or one that ends without listening) they are let through at
// once instead of after the whole wait.
TEST(StartupHook, BesideThePageTheServerIsReadyOnlyOnceItListens) {
  struct Case {
    const char* name;
    const char* server;  // nullptr: no side program
    StartOutcome outcome;
    bool listening;
  };
  // The half-second pause separates "process started" from "port open", so code that reports
  // readiness right after the spawn fails the first case. The exec lets the Python server take
  // over the shell's pid.
  const Case cases[] = {
      {"listens after a pause", "sleep 0.5\nexec python3 -m http.server \"$PORT\" --bind 127.0.0.1\n",
       StartOutcome::kContinue, true},
      {"ends without listening", "exit 1\n", StartOutcome::kContinue, false},
      {"missing", nullptr, StartOutcome::kEndHook, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SupervisorBox box;
    // A real server listens in the first case, so each case gets its own port instead of the
    // default one.
    box.config.port = free_port();
    ASSERT_NE(box.config.port, 0);
    box.config.listen_wait = std::chrono::minutes(5);  // what ends the wait is the server, not the clock
    if (c.server != nullptr) write_script(box.sidecar(), c.server);
    FakeApp app(box.resources);
    ApiSidecar sidecar;
    // Both callbacks append here, which puts the progress stages and the window steps into one
    // order that can be compared as a whole.
    std::vector<std::string> seen;
    StartupProgress progress([&](StartupProgress::Stage stage) {
      seen.push_back(stage == StartupProgress::Stage::kServerStarted ? "started" : "ready");
    });
    CapturedOutput output;
    run_startup_hook_beside_page(
        app, sidecar, progress,
        [&](StartOutcome outcome) {
          EXPECT_EQ(outcome, c.outcome);
          seen.push_back("window steps");
        },
        box.config);
    // The same order holds in all three cases: even with no server, "ready" comes, and it comes
    // after the window steps.
    EXPECT_EQ(seen, (std::vector<std::string>{"started", "window steps", "ready"}));
    // Checked straight after the hook returns, so a "ready" given before the port was open would
    // show up here.
    EXPECT_EQ(port_accepts(box.config.port), c.listening);
    // Ends the server of the first case, which has to live until the port check is done.
    sidecar.take_and_kill([] {});
    // The Python task runs beside the hook; it fails quickly here (no runtime).
    ASSERT_TRUE(eventually([&] {
      const auto err = output.err_lines();
      return std::find(err.begin(), err.end(), "[Python] Application will continue without Python support") !=
             err.end();
    }));
  }
}

}  // namespace
}  // namespace vorendale::testing
