/*
 * Drives the low-level descriptor, errno, path and ASCII helpers against real pipes, links and
 * signals. The largest test has three parties: a writer thread pushes a megabyte through a tiny
 * pipe, a second thread keeps interrupting it with signals, and the main thread reads slowly and
 * compares the bytes. Signal handlers belong to the whole process, so the tests that change one
 * save the old one and put it back.
 */
#include "common/io.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/ascii.h"
#include "common/unique_fd.h"
#include "test_support.h"

namespace vorendale {
namespace {

namespace fs = std::filesystem;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;

struct PipeEnds {
  UniqueFd read;
  UniqueFd write;
};

// pipe2 stores the read end first. O_CLOEXEC keeps a program started meanwhile from inheriting an
// end, which could hold the pipe open.
PipeEnds make_pipe() {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// F_GETFD fails on a closed number. The answer holds as long as nothing else has opened a
// descriptor that was given the same number.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Global because the handler is a lambda turned into a plain function pointer and so can't capture
// anything; atomic because it runs on the writer thread.
std::atomic<int> g_interruptions{0};

TEST(Io, WriteAllDeliversEveryByteThroughShortWritesAndSignals) {
  PipeEnds pipe = make_pipe();
  ::fcntl(pipe.write.get(), F_SETPIPE_SZ, 4096);  // the writer blocks often
  // No SA_RESTART: a signal during a blocked write cuts it short, or fails it with EINTR.
  struct sigaction action {};
  action.sa_handler = [](int) { g_interruptions.fetch_add(1); };
  sigemptyset(&action.sa_mask);
  struct sigaction saved {};
  // The handler has to be in place before the first signal, since the default action of SIGUSR1
  // ends the process.
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &saved), 0);

  std::string bytes(1 << 20, '\0');
  // The pattern repeats after 251 bytes, which does not divide 4096. A lost or doubled pipe page
  // therefore shifts the values that follow instead of going unnoticed.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  std::atomic<bool> done{false};
  int result = -1;
  std::thread writer([&] {
    result = write_all(pipe.write.get(), bytes);
    // Closing the write end gives the reader its end of file; without it the read loop would wait
    // forever.
    pipe.write.reset();
    done = true;
  });
  std::thread signaller([&, target = writer.native_handle()] {
    while (!done) {
      ::pthread_kill(target, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::string received;
  char chunk[4096];
  // Zero means that the writer has closed its end. A negative result is accepted for EINTR alone.
  for (ssize_t n; (n = ::read(pipe.read.get(), chunk, sizeof chunk)) != 0;) {
    if (n < 0) {
      ASSERT_EQ(errno, EINTR);
      continue;
    }
    received.append(chunk, static_cast<std::size_t>(n));
    // The pause keeps the reader behind, so the pipe fills up and the writer blocks again.
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // The signaller is joined first: a finished thread may still be signalled until it is joined,
  // but not afterwards.
  signaller.join();
  writer.join();
  ::sigaction(SIGUSR1, &saved, nullptr);

  EXPECT_EQ(result, 0);
  // Without a single interruption the test would pass and prove nothing.
  EXPECT_GT(g_interruptions.load(), 0);
  EXPECT_EQ(received.size(), bytes.size());
  // Compared as a bool so that a mismatch doesn't print two megabyte-long strings.
  EXPECT_TRUE(received == bytes);
}

TEST(Io, WriteAllReportsTheErrno) {
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process; ignored,
  // it leaves EPIPE as the result.
  auto saved = std::signal(SIGPIPE, SIG_IGN);
  PipeEnds closed = make_pipe();
  closed.read.reset();
  UniqueFd read_only(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  struct Case {
    const char* name;
    int fd;
    int want;
  };
  const Case cases[] = {
      {"reader gone", closed.write.get(), EPIPE},
      {"read-only descriptor", read_only.get(), EBADF},
      {"no descriptor", -1, EBADF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_all(c.fd, "data"), c.want);
  }
  std::signal(SIGPIPE, saved);
}

TEST(Io, ErrnoTextIsTheSystemsSentence) {
  struct Case {
    int error;
    const char* want;
  };
  const Case cases[] = {
      {ENOENT, "No such file or directory"},
      {EISDIR, "Is a directory"},
      {EACCES, "Permission denied"},
      {EFBIG, "File too large"},
      {EEXIST, "File exists"},
      {9999, "Unknown error 9999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(errno_text(c.error), c.want);
  }
}

TEST(Io, PathExistsFollowsLinks) {
  TempDir dir;
  write_text(dir / "file", "x");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "file", dir / "link-to-file");
  fs::create_symlink(dir / "gone", dir / "dangling");
  // The two links point at each other. The first can be made before its target exists, because
  // creating a link doesn't look at the target.
  fs::create_symlink(dir / "loop-b", dir / "loop-a");
  fs::create_symlink(dir / "loop-a", dir / "loop-b");
  struct Case {
    const char* name;
    fs::path path;
    bool want;
  };
  // A path that can't be resolved counts as missing, whether through a loop, a dangling link or a
  // file used as a folder.
  const Case cases[] = {
      {"file", dir / "file", true},
      {"folder", dir / "folder", true},
      {"link to a file", dir / "link-to-file", true},
      {"missing", dir / "missing", false},
      {"dangling link", dir / "dangling", false},
      {"link loop", dir / "loop-a", false},
      {"below a file", dir / "file/inside", false},
      {"empty path", fs::path(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(path_exists(c.path), c.want);
  }
}

TEST(Io, AsciiCaseMapsOnlyLatinLetters) {
  struct Case {
    const char* text;
    const char* lower;
    const char* upper;
  };
  // Bytes outside ASCII pass through unchanged, so "Ä" keeps its case while the letters around it
  // change.
  const Case cases[] = {
      {"", "", ""},
      {"HTTPS", "https", "HTTPS"},
      {"MiXeD-09_z", "mixed-09_z", "MIXED-09_Z"},
      {"@[`{", "@[`{", "@[`{"},  // the neighbours of A-Z and a-z
      {"ÄBC.ZIP", "Äbc.zip", "ÄBC.ZIP"},
      {"İstanbul ß", "İstanbul ß", "İSTANBUL ß"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ascii_lower(c.text), c.lower);
    EXPECT_EQ(ascii_upper(c.text), c.upper);
  }
  EXPECT_EQ(ascii_lower(std::string_view("A\0B", 3)), std::string("a\0b", 3));
}

TEST(Io, UniqueFdClosesWhatItOwns) {
  PipeEnds pipe = make_pipe();
  const int read_fd = pipe.read.get();
  const int write_fd = pipe.write.get();

  UniqueFd moved = std::move(pipe.read);
  EXPECT_FALSE(pipe.read.valid());
  EXPECT_TRUE(is_open(read_fd));

  // Assigning over an owner must close the old descriptor, or it would leak.
  moved = std::move(pipe.write);  // closes the read end it held
  EXPECT_FALSE(is_open(read_fd));
  EXPECT_TRUE(is_open(write_fd));

  const int released = moved.release();
  // After release there is nothing left to own, so this reset must leave the descriptor open.
  moved.reset();
  EXPECT_TRUE(is_open(released));
  {
    UniqueFd owner(released);
    // Zero means that the close succeeded; the owner is empty afterwards and its destructor has
    // nothing left to close.
    EXPECT_EQ(owner.close_checked(), 0);
    EXPECT_FALSE(owner.valid());
  }
  EXPECT_FALSE(is_open(released));
}

}  // namespace
}  // namespace vorendale
