#include "platform/child_process.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>
#include <gio/gio.h>
#include <gio/gunixinputstream.h>

#include "common/io.h"
#include "common/unicode.h"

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

void setup_child(gpointer) { setpgid(0, 0); }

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

struct ChildEvents::State {
  SubprocessRef process;
  std::array<int, 2> fds{-1, -1};  // stdout, stderr; -1 once at end
  std::array<std::string, 2> pending;
  std::vector<ChildEvent> ready;  // events found but not yet handed out (front first)
  bool finished = false;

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

  // Reads whatever is available on the open streams; returns false when both have ended.
  bool read_some() {
    std::array<pollfd, 2> polled{};
    for (int i = 0; i < 2; ++i) polled[i] = {fds[i], POLLIN, 0};
    if (fds[0] < 0 && fds[1] < 0) return false;
    if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) {
      ready.push_back({ChildEvent::Kind::kError, fmt::format("poll failed: {}", errno_text(errno))});
      fds = {-1, -1};
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0 || polled[i].revents == 0) continue;
      char chunk[16384];
      ssize_t n = ::read(fds[i], chunk, sizeof chunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        if (!pending[i].empty()) queue_line(i, pending[i]);
        pending[i].clear();
        fds[i] = -1;  // the stream object owns and closes the descriptor
        continue;
      }
      pending[i].append(chunk, static_cast<std::size_t>(n));
      split_lines(i);
    }
    return true;
  }

  void queue_termination() {
    GError* error = nullptr;
    if (!g_subprocess_wait(process.get(), nullptr, &error)) {
      ready.push_back({ChildEvent::Kind::kError, error->message});
      g_error_free(error);
      return;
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
}
ChildEvents::ChildEvents(ChildEvents&&) noexcept = default;
ChildEvents& ChildEvents::operator=(ChildEvents&&) noexcept = default;
ChildEvents::~ChildEvents() = default;

std::optional<ChildEvent> ChildEvents::next() {
  State& s = *state_;
  while (s.ready.empty()) {
    if (s.finished) return std::nullopt;
    if (!s.read_some()) {
      s.queue_termination();
      s.finished = true;
    }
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
  g_subprocess_launcher_set_child_setup(launcher, setup_child, nullptr, nullptr);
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
