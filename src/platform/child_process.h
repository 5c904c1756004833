#pragma once
// Side programs shipped beside the executable: creating their command, spawning them in their own
// process group, reading what they write as lines, and killing the whole group.
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

typedef struct _GSubprocess GSubprocess;

namespace vorendale::child_process {

// A prepared command: the side program's path and the variables added to our own environment.
struct Command {
  std::filesystem::path program;
  std::vector<std::pair<std::string, std::string>> env;
};

// The command for side program `name` in `dir`. Fails when no such file is there.
Result<Command> sidecar_command(const std::filesystem::path& dir, std::string_view name);

// Diagnostic rendering: Command { program: "/app/vorendale-api", args: [], env: {"PORT": "2620"} }.
std::string describe(const Command& command);

// Why a spawn failed, as the process facility reported it.
struct SpawnError {
  std::string domain;  // the GLib error domain, e.g. "g-exec-error-quark"
  int code = 0;
  std::string message;
};
std::string describe(const SpawnError& error);   // SpawnError { domain: …, code: …, message: … }
std::string type_name(const SpawnError& error);  // "GError(g-exec-error-quark)"

// One piece of news from a running child, in arrival order.
struct ChildEvent {
  enum class Kind { kStdout, kStderr, kError, kTerminated };
  Kind kind = Kind::kStdout;
  std::string text;                // a line (without its line feed, invalid UTF-8 replaced) or the error
  std::optional<int> exit_code;    // kTerminated: when the child exited normally
  std::optional<int> term_signal;  // kTerminated: when a signal ended it
};
// Diagnostic rendering of a termination: Terminated { code: Some(0), signal: None }.
std::string describe_termination(const ChildEvent& event);

class SubprocessRef {
 public:
  explicit SubprocessRef(GSubprocess* process = nullptr) : process_(process) {}
  SubprocessRef(const SubprocessRef&) = delete;
  SubprocessRef& operator=(const SubprocessRef&) = delete;
  SubprocessRef(SubprocessRef&& other) noexcept : process_(std::exchange(other.process_, nullptr)) {}
  SubprocessRef& operator=(SubprocessRef&& other) noexcept;
  ~SubprocessRef();
  GSubprocess* get() const { return process_; }
  SubprocessRef share() const;

 private:
  GSubprocess* process_;
};

// The child's output as events. Blocking: call next() from a worker thread. The termination event
// comes when the child ends, after what it wrote before; output of processes it started and that
// still hold its pipes may follow. Once both output streams have ended too, next() gives nullopt.
class ChildEvents {
 public:
  explicit ChildEvents(SubprocessRef process);
  ChildEvents(ChildEvents&&) noexcept;
  ChildEvents& operator=(ChildEvents&&) noexcept;
  ~ChildEvents();
  std::optional<ChildEvent> next();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The handle of a running child. Killing sends SIGKILL to its whole process group, unless the child
// has already been reaped (then no process is signalled, since its id may belong to someone else).
class Child {
 public:
  explicit Child(SubprocessRef process) : process_(std::move(process)) {}
  void kill();
  std::optional<int> pid() const;  // none once reaped

 private:
  SubprocessRef process_;
};

struct Spawned {
  ChildEvents events;
  std::unique_ptr<Child> child;
};

// Starts the command with empty stdin, stdout and stderr piped, in a new process group. The child
// gets SIGTERM when the calling thread ends (with the program, if that is the main thread), so it
// never outlives a program that was killed.
std::expected<Spawned, SpawnError> spawn(const Command& command);

}  // namespace vorendale::child_process
