/*
 * Frees the API server's port, spawns the server, relays its output to the production log and
 * stops it at exit. Spawning yields two parts that go separate ways: the child handle is kept in
 * the ApiSidecar, and the event stream moves to a background task that runs run_output_listener.
 * The ApiSidecar's mutex guards the handle, which wait_for_api_port only queries and
 * stop_api_sidecar takes out. The port is swept before a spawn and again after the stored child is
 * killed.
 */
#include "lib/api_supervisor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <thread>

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/console.h"
#include "common/process.h"
#include "common/unicode.h"
#include "common/unique_fd.h"
#include "lib/background_task.h"

namespace vorendale {

namespace {

constexpr std::string_view kSidecarName = "vorendale-api";
constexpr std::string_view kShellSidecar = "ShellSidecar";

// One start-step line: printed, logged under ShellSidecar, then the manifest is rewritten.
void announce(LogLevel level, std::string_view event, std::string_view text,
              const std::optional<json::Json>& data = std::nullopt) {
  console::out(text);
  append_production_log(level, kShellSidecar, event, text, data);
  write_production_manifest();
}

// A line of the listener: logged only.
void record(LogLevel level, std::string_view module, std::string_view event, std::string_view text,
            const std::optional<json::Json>& data = std::nullopt, bool rewrite_manifest = false) {
  append_production_log(level, module, event, text, data);
  if (rewrite_manifest) write_production_manifest();
}

// The whole trimmed line must be one number that fits an int: " 123 " gives 123, while "12a", an
// empty line or an overflowing number gives none. A negative number does parse, so the caller has
// to check the range.
std::optional<int> parse_pid(std::string_view line) {
  line = unicode::trim(line);
  int pid = 0;
  auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), pid);
  if (ec != std::errc() || end != line.data() + line.size() || line.empty()) return std::nullopt;
  return pid;
}

// True when a TCP connection to `address` is accepted.
template <class Address>
bool accepts_connections(const Address& address) {
  // The socket closes on return, whether or not the connection was accepted, so repeated probes do
  // not pile up descriptors. Address stays the concrete type so that sizeof gives connect the
  // right length for IPv4 and for IPv6.
  UniqueFd socket_fd(
      ::socket(reinterpret_cast<const sockaddr&>(address).sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  return socket_fd.valid() &&
         ::connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Only reports; it returns normally, and the start step then carries on without a stored child.
void report_spawn_failure(const child_process::SpawnError& error) {
  const std::pair<const char*, std::string> lines[] = {
      {"sidecar.spawn_failed", "[API] ❌ CRITICAL: Failed to spawn sidecar process"},
      {"sidecar.spawn_failed_error", fmt::format("[API] Error: {}", child_process::describe(error))},
      {"sidecar.spawn_failed_type", fmt::format("[API] Error type: {}", child_process::type_name(error))},
      {"sidecar.spawn_failed_hint", "[API] This is likely the 'spawn UNKNOWN' error you're seeing"},
      {"sidecar.spawn_failed_common_causes", "[API] Common causes:"},
      {"sidecar.spawn_failed_cause_1", "[API]   1. Binary file not found or not executable"},
      {"sidecar.spawn_failed_cause_2", "[API]   2. Missing dependencies (DLLs on Windows)"},
      {"sidecar.spawn_failed_cause_3", "[API]   3. Permission issues"},
      {"sidecar.spawn_failed_cause_4", "[API]   4. Antivirus blocking execution"},
  };
  for (const auto& [event, text] : lines) announce(LogLevel::kCrash, event, text);
  announce(LogLevel::kWarn, "sidecar.spawn_failed_continue",
           "[API] ⚠️  Application will continue without API support");
}

}  // namespace

void ApiSidecar::store(std::unique_ptr<child_process::Child> child) {
  std::lock_guard lock(mutex_);
  child_ = std::move(child);
}

// Moving the child out leaves child_ null, so a second call returns false and running() turns
// false. before_kill is called only when there is a child, and with the lock held: it must not
// call back into this ApiSidecar, because std::mutex cannot be locked twice by one thread.
bool ApiSidecar::take_and_kill(const std::function<void()>& before_kill) {
  std::lock_guard lock(mutex_);
  auto child = std::move(child_);
  if (!child) return false;
  before_kill();
  child->kill();
  return true;
}

void kill_existing_api_process(std::uint16_t port, const ApiSupervisorConfig& config) {
  // Only listeners: a client of the port (a browser tab, a test) is not ours to kill.
  auto listed = process::run({config.lsof, "-ti", fmt::format("tcp:{}", port), "-sTCP:LISTEN"});
  // If lsof could not be run, nothing is killed, but the wait at the end still takes place.
  if (listed) {
    const std::string text = unicode::make_valid_utf8(listed->stdout_text);
    // rest and line are views into text, which therefore has to live through the whole loop. For
    // "12\n34" the first pass takes "12" and leaves "34"; the second finds no newline, takes "34"
    // and leaves nothing.
    std::string_view rest = text;
    while (!rest.empty()) {
      const auto nl = rest.find('\n');
      std::string_view line = rest.substr(0, nl);
      rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      auto pid = parse_pid(line);
      if (!pid) continue;
      console::out(fmt::format("[API] Killing existing process on port {}: PID {}", port, *pid));
      if (*pid <= 1 || *pid == ::getpid()) continue;  // never init, a process group, or ourselves
      (void)process::run({config.kill, "-9", std::to_string(*pid)});
    }
  }
  // Gives killed processes time to go away and release the port. The wait applies even when none
  // was found, so every start and stop takes at least sweep_wait.
  std::this_thread::sleep_for(config.sweep_wait);
}

LogLevel classify_sidecar_stdout(std::string_view line) {
  const std::string lowered = ascii_lower(line);
  // The bare word needs a space on both sides: "[DEBUG] x" and "a debug b" count as debug, while
  // "debug: x" stays at info.
  if (lowered.find("[debug]") != std::string::npos || lowered.find(" debug ") != std::string::npos) {
    return LogLevel::kDebug;
  }
  return LogLevel::kInfo;
}

LogLevel classify_sidecar_stderr(std::string_view line) {
  const std::string lowered = ascii_lower(line);
  // Matches anywhere in the line and in any case, so "0 errors" is logged as an error too.
  // Anything else on stderr is still a warning.
  for (std::string_view word : {"crash", "fatal", "uncaught", "unhandled", "error", "failed", "exception"}) {
    if (lowered.find(word) != std::string::npos) return LogLevel::kError;
  }
  return LogLevel::kWarn;
}

StartOutcome start_api_sidecar(const AppHandle& app, ApiSidecar& sidecar, const ApiSupervisorConfig& config) {
  announce(LogLevel::kInfo, "sidecar.start", "[API] ===== STARTING API SIDECAR =====");
  announce(LogLevel::kInfo, "sidecar.log_dir", "[API] Using production log directory",
           json::Json{{"logDir", unicode::make_valid_utf8(vorendale_log_dir().native())}});
  announce(LogLevel::kInfo, "sidecar.port", fmt::format("[API] Port: {}", config.port));
  announce(LogLevel::kInfo, "sidecar.environment", "[API] Environment: production");
  // Must come before the spawn: a listener left on the port would keep the new server from binding
  // it, and a sweep after the spawn could kill the new server itself.
  kill_existing_api_process(config.port, config);
  announce(LogLevel::kInfo, "sidecar.spawn_attempt",
           fmt::format("[API] Attempting to spawn sidecar '{}'...", kSidecarName));

  // A missing resource folder and a command that cannot be built end in the same failed Result, so
  // one branch below reports both.
  auto resource_dir = app.resource_dir();
  auto command = resource_dir ? child_process::sidecar_command(*resource_dir, kSidecarName)
                              : Result<child_process::Command>(fail(resource_dir.error()));
  if (!command) {
    announce(LogLevel::kCrash, "sidecar.command_failed",
             fmt::format("[API] ❌ Failed to create sidecar command: {}", command.error()));
    announce(LogLevel::kCrash, "sidecar.command_failed_hint",
             "[API] This usually means the sidecar binary was not found");
    announce(LogLevel::kCrash, "sidecar.command_failed_location",
             "[API] Expected location: resources/ or same directory as executable");
    return StartOutcome::kEndHook;
  }
  announce(LogLevel::kInfo, "sidecar.command_ready", "[API] ✅ Sidecar command created successfully");
  announce(LogLevel::kDebug, "sidecar.command_debug",
           fmt::format("[API] Command: {}", child_process::describe(*command)));
  // Replaces whatever env held, and has to be set before spawn. PORT carries the same config.port
  // that was swept and that wait_for_api_port probes.
  command->env = {{"PORT", std::to_string(config.port)}, {"NODE_ENV", "production"}};
  announce(LogLevel::kInfo, "sidecar.env_ready", "[API] Sidecar command prepared with environment variables");
  announce(LogLevel::kInfo, "sidecar.env_port", fmt::format("[API]   PORT={}", config.port));
  announce(LogLevel::kInfo, "sidecar.env_node_env", "[API]   NODE_ENV=production");
  announce(LogLevel::kInfo, "sidecar.spawning", "[API] Spawning process...");

  auto spawned = child_process::spawn(*command);
  if (!spawned) {
    // A failed spawn does not end the hook: control falls through to kContinue, unlike the command
    // failure above.
    report_spawn_failure(spawned.error());
  } else {
    announce(LogLevel::kInfo, "sidecar.spawned", "[API] ✅ Sidecar process spawned successfully");
    announce(LogLevel::kInfo, "sidecar.waiting_output", "[API] Process started, waiting for output...");
    sidecar.store(std::move(spawned->child));
    // The shared_ptr keeps the lambda copyable even if ChildEvents can only be moved. The listener
    // owns the events, so it does not touch the ApiSidecar or its lock.
    start_background_task([events = std::make_shared<child_process::ChildEvents>(std::move(
                               spawned->events))]() mutable { run_output_listener(std::move(*events)); });
  }
  announce(LogLevel::kInfo, "sidecar.setup_complete", "[API] ===== API SIDECAR SETUP COMPLETE =====");
  return StartOutcome::kContinue;
}

void run_output_listener(child_process::ChildEvents events) {
  using Kind = child_process::ChildEvent::Kind;
  // The manifest is rewritten at the start, at termination and at the end line, but not for each
  // line of output.
  record(LogLevel::kInfo, kShellSidecar, "sidecar.output_listener", "[API] Listening for sidecar output...",
         std::nullopt, true);
  // The termination is reported when the server ends; output of processes it started may follow
  // until the pipes close, and only then the end line.
  while (auto event = events.next()) {
    switch (event->kind) {
      case Kind::kStdout:
      case Kind::kStderr: {
        // line points into this event's text and is valid only for this pass. Blank lines are
        // dropped.
        const std::string_view line = unicode::trim(event->text);
        if (line.empty()) break;
        const bool out = event->kind == Kind::kStdout;
        record(out ? classify_sidecar_stdout(line) : classify_sidecar_stderr(line),
               out ? "ApiSidecarStdout" : "ApiSidecarStderr", out ? "sidecar.stdout" : "sidecar.stderr", line,
               json::Json{{"channel", out ? "stdout" : "stderr"}});
        break;
      }
      case Kind::kError:
        record(LogLevel::kCrash, kShellSidecar, "sidecar.spawn_error",
               fmt::format("[API SPAWN ERROR] {}", event->text));
        break;
      case Kind::kTerminated:
        record(LogLevel::kWarn, kShellSidecar, "sidecar.terminated",
               fmt::format("[API] ⚠️  Process terminated with status: {}",
                           child_process::describe_termination(*event)),
               std::nullopt, true);
        break;
    }
  }
  record(LogLevel::kWarn, kShellSidecar, "sidecar.output_ended",
         "[API] ⚠️  Event loop ended - no more output", std::nullopt, true);
}

// Takes the lock even to read, since another thread may be storing or taking the child; that is
// why the mutex is mutable.
bool ApiSidecar::running() const {
  std::lock_guard lock(mutex_);
  return child_ != nullptr && child_->pid().has_value();
}

bool wait_for_api_port(const ApiSidecar& sidecar, const ApiSupervisorConfig& config) {
  constexpr std::chrono::milliseconds kPoll{10};
  sockaddr_in ipv4{};
  ipv4.sin_family = AF_INET;
  ipv4.sin_port = htons(config.port);
  ipv4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 ipv6{};
  ipv6.sin6_family = AF_INET6;
  ipv6.sin6_port = htons(config.port);
  ipv6.sin6_addr = in6addr_loopback;
  const auto deadline = std::chrono::steady_clock::now() + config.listen_wait;
  // The child is checked before each probe, so a server that dies early ends the wait at once, as
  // does having no stored child. The deadline is tested after the probe, so even a listen_wait of
  // zero gets one try.
  while (sidecar.running()) {
    // IPv6 is tried only when IPv4 was not accepted, which covers a server bound to just one of
    // the two loopback addresses.
    if (accepts_connections(ipv4) || accepts_connections(ipv6)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

void stop_api_sidecar(ApiSidecar& sidecar, const ApiSupervisorConfig& config) {
  console::out("[App] Cleaning up API sidecar...");
  append_production_log(LogLevel::kInfo, "ShellApp", "sidecar.cleanup", "[App] Cleaning up API sidecar...");
  // The result is ignored because the sweep below runs either way: it also catches a listener that
  // is not the stored child, such as a process the server started.
  sidecar.take_and_kill([] {
    console::out("[App] Killing API sidecar process...");
    append_production_log(LogLevel::kWarn, "ShellApp", "sidecar.kill",
                          "[App] Killing API sidecar process...");
  });
  kill_existing_api_process(config.port, config);
}

}  // namespace vorendale
