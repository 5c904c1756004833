#include "platform/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <gio/gio.h>
#include <gio/gunixinputstream.h>

#include "common/io.h"
#include "common/unicode.h"
#include "common/unique_fd.h"

namespace vorendale::child_process {

namespace fs = std::filesystem;

namespace {

// Rust-like debug quoting for diagnostics: double quotes, backslash escapes, valid UTF-8.
std::string debug_quote(std::string_view text) {
  std::string out = "\"";
  for (char c : unicode::make_valid_utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// In the child, between fork and exec: a process group of its own, and an end when this program
// ends, however it ends (even by SIGKILL). The signal comes when the *thread* that forked ends, so
// spawn only from a thread that lives as long as the program.
void setup_child(gpointer parent) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != static_cast<pid_t>(GPOINTER_TO_INT(parent))) _exit(127);  // it ended already
}

}  // namespace

SubprocessRef& SubprocessRef::operator=(SubprocessRef&& other) noexcept {
  if (this != &other) {
    if (process_ != nullptr) g_object_unref(process_);
    process_ = std::exchange(other.process_, nullptr);
  }
  return *this;
}

SubprocessRef::~SubprocessRef() {
  if (process_ != nullptr) g_object_unref(process_);
}

SubprocessRef SubprocessRef::share() const {
  return SubprocessRef(process_ == nullptr ? nullptr : G_SUBPROCESS(g_object_ref(process_)));
}

Result<Command> sidecar_command(const fs::path& dir, std::string_view name) {
  fs::path program = dir / name;
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) {
    return fail(fmt::format("SidecarNotFound {{ path: {} }}", debug_quote(program.string())));
  }
  return Command{program, {}};
}

std::string describe(const Command& command) {
  std::string env;
  for (const auto& [key, value] : command.env) {
    if (!env.empty()) env += ", ";
    env += debug_quote(key) + ": " + debug_quote(value);
  }
  return fmt::format("Command {{ program: {}, args: [], env: {{{}}} }}",
                     debug_quote(command.program.string()), env);
}

std::string describe(const SpawnError& error) {
  return fmt::format("SpawnError {{ domain: {}, code: {}, message: {} }}", debug_quote(error.domain),
                     error.code, debug_quote(error.message));
}

std::string type_name(const SpawnError& error) { return fmt::format("GError({})", error.domain); }

std::string describe_termination(const ChildEvent& event) {
  auto show = [](const std::optional<int>& v) {
    return v ? fmt::format("Some({})", *v) : std::string("None");
  };
  return fmt::format("Terminated {{ code: {}, signal: {} }}", show(event.exit_code), show(event.term_signal));
}

// ---- output events

// The child's exit is watched beside its pipes: a waiting thread signals `exited` (an eventfd), so
// the termination is reported when the child ends, even while a process it started still holds the
// pipes open.
struct ChildEvents::State {
  SubprocessRef process;
  std::array<int, 2> fds{-1, -1};  // stdout, stderr; -1 once at end
  std::array<std::string, 2> pending;
  std::vector<ChildEvent> ready;  // events found but not yet handed out (front first)
  UniqueFd exited;
  GCancellable* cancellable = g_cancellable_new();
  std::thread waiter;
  std::mutex mutex;
  std::optional<std::string> wait_error;  // under `mutex`
  bool terminated = false;
  bool finished = false;

  ~State() {
    g_cancellable_cancel(cancellable);
    if (waiter.joinable()) waiter.join();
    g_object_unref(cancellable);
  }

  // Starts the waiting thread; without an eventfd the termination is waited for once the pipes end.
  void watch_exit() {
    exited.reset(eventfd(0, EFD_CLOEXEC));
    if (!exited.valid()) return;
    waiter = std::thread([this, child = process.share()] {
      wait_for(child.get(), cancellable);
      const std::uint64_t one = 1;
      (void)!::write(exited.get(), &one, sizeof one);
    });
  }

  void wait_for(GSubprocess* child, GCancellable* cancel) {
    GError* error = nullptr;
    if (!g_subprocess_wait(child, cancel, &error)) {
      std::lock_guard lock(mutex);
      wait_error = error->message;
      g_error_free(error);
    }
  }

  void queue_line(int stream, std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    ready.push_back({stream == 0 ? ChildEvent::Kind::kStdout : ChildEvent::Kind::kStderr,
                     unicode::make_valid_utf8(bytes)});
  }

  void split_lines(int stream) {
    std::string& buf = pending[stream];
    std::size_t start = 0;
    for (std::size_t nl; (nl = buf.find('\n', start)) != std::string::npos; start = nl + 1) {
      queue_line(stream, std::string_view(buf).substr(start, nl - start));
    }
    buf.erase(0, start);
  }

  // Reads one chunk of stream `i`, queueing its lines; at the end of the stream the rest is a line.
  void read_stream(int i) {
    char chunk[16384];
    ssize_t n = ::read(fds[i], chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      if (!pending[i].empty()) queue_line(i, pending[i]);
      pending[i].clear();
      fds[i] = -1;  // the stream object owns and closes the descriptor
      return;
    }
    pending[i].append(chunk, static_cast<std::size_t>(n));
    split_lines(i);
  }

  // Waits for output or the child's exit (`timeout_ms` -1: as long as it takes) and reads what came.
  // Returns false when nothing came.
  bool poll_once(int timeout_ms) {
    std::array<pollfd, 3> polled{};
    for (int i = 0; i < 2; ++i) polled[i] = {fds[i], POLLIN, 0};
    polled[2] = {terminated || !exited.valid() ? -1 : exited.get(), POLLIN, 0};
    const int n = poll(polled.data(), polled.size(), timeout_ms);
    if (n < 0 && errno != EINTR) {
      ready.push_back({ChildEvent::Kind::kError, fmt::format("poll failed: {}", errno_text(errno))});
      fds = {-1, -1};
      terminated = true;
      return false;
    }
    if (n <= 0) return false;
    for (int i = 0; i < 2; ++i)
      if (fds[i] >= 0 && polled[i].revents != 0) read_stream(i);
    if (polled[2].revents != 0) {
      terminated = true;
      // What the child wrote before it ended comes first (a bounded drain: a helper that keeps
      // writing does not hold the termination back).
      for (int round = 0; round < 64 && poll_once(0); ++round) {
      }
      queue_termination();
    }
    return true;
  }

  // Reads on until there is news; returns false when both streams have ended and the termination
  // has been reported.
  bool read_some() {
    const bool streams_open = fds[0] >= 0 || fds[1] >= 0;
    if (!streams_open && terminated) return false;
    if (!streams_open && !exited.valid()) {
      wait_for(process.get(), nullptr);
      terminated = true;
      queue_termination();
      return true;
    }
    poll_once(-1);
    return true;
  }

  void queue_termination() {
    {
      std::lock_guard lock(mutex);
      if (wait_error) {
        ready.push_back({ChildEvent::Kind::kError, *wait_error});
        return;
      }
    }
    ChildEvent event{ChildEvent::Kind::kTerminated, {}};
    if (g_subprocess_get_if_exited(process.get()))
      event.exit_code = g_subprocess_get_exit_status(process.get());
    if (g_subprocess_get_if_signaled(process.get()))
      event.term_signal = g_subprocess_get_term_sig(process.get());
    ready.push_back(std::move(event));
  }
};

ChildEvents::ChildEvents(SubprocessRef process) : state_(std::make_unique<State>()) {
  state_->fds = {
      g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(g_subprocess_get_stdout_pipe(process.get()))),
      g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(g_subprocess_get_stderr_pipe(process.get())))};
  state_->process = std::move(process);
  state_->watch_exit();
}
ChildEvents::ChildEvents(ChildEvents&&) noexcept = default;
ChildEvents& ChildEvents::operator=(ChildEvents&&) noexcept = default;
ChildEvents::~ChildEvents() = default;

std::optional<ChildEvent> ChildEvents::next() {
  State& s = *state_;
  while (s.ready.empty()) {
    if (s.finished) return std::nullopt;
    if (!s.read_some()) s.finished = true;
  }
  ChildEvent event = std::move(s.ready.front());
  s.ready.erase(s.ready.begin());
  return event;
}

// ---- the child handle

std::optional<int> Child::pid() const {
  // GLib clears the identifier when it reaps the child.
  const char* id = g_subprocess_get_identifier(process_.get());
  if (id == nullptr) return std::nullopt;
  return std::atoi(id);
}

void Child::kill() {
  if (auto leader = pid(); leader && *leader > 1) ::killpg(*leader, SIGKILL);
  g_subprocess_force_exit(process_.get());  // a no-op once reaped
}

std::expected<Spawned, SpawnError> spawn(const Command& command) {
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
  for (const auto& [key, value] : command.env)
    g_subprocess_launcher_setenv(launcher, key.c_str(), value.c_str(), TRUE);
  g_subprocess_launcher_set_child_setup(launcher, setup_child, GINT_TO_POINTER(::getpid()), nullptr);
  const std::string program = command.program.string();
  const char* argv[] = {program.c_str(), nullptr};
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv, &error);
  g_object_unref(launcher);
  if (process == nullptr) {
    SpawnError failure{g_quark_to_string(error->domain), error->code, error->message};
    g_error_free(error);
    return std::unexpected(std::move(failure));
  }
  SubprocessRef owned(process);
  Spawned spawned{ChildEvents(owned.share()), std::make_unique<Child>(std::move(owned))};
  return spawned;
}

}  // namespace vorendale::child_process
