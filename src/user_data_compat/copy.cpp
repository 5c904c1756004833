#include "user_data_compat/copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/unique_fd.h"
#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

namespace {

// The identities of the folders the walk is inside, outermost first.
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};
using WalkChain = std::vector<FolderId>;

FolderId id_of(const struct stat& st) { return FolderId{st.st_dev, st.st_ino}; }

bool is_ancestor_or_self(const fs::path& ancestor, const fs::path& path) {
  auto [a, p] = std::mismatch(ancestor.begin(), ancestor.end(), path.begin(), path.end());
  return a == ancestor.end();
}

// True when walking into `folder` (`st` its metadata, links followed) would walk back into a tree
// already being walked: a folder of the chain (those being read and those being written), or, for a
// symbolic link, one of the folders above the link's own location (the root included).
bool leads_back(const fs::path& folder, const struct stat& st, const WalkChain& chain) {
  if (std::ranges::find(chain, id_of(st)) != chain.end()) return true;
  struct stat link {};
  if (::lstat(folder.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  std::error_code ec;
  const fs::path target = fs::canonical(folder, ec);
  if (ec) return false;
  const fs::path location = fs::canonical(folder.parent_path(), ec);
  if (ec) return false;
  return is_ancestor_or_self(target, location);
}

void report_skipped_link(const fs::path& link) {
  fmt::print(stderr,
             "[UserDataCompat] Not following symbolic link {}: it leads back into a folder it lies in\n",
             display_text(link));
}

// Removes a temporary file unless it was renamed into place.
class PartialFile {
 public:
  explicit PartialFile(fs::path path) : path_(std::move(path)) {}
  ~PartialFile() {
    if (!committed_) ::unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  const fs::path& path() const { return path_; }
  void commit() { committed_ = true; }

 private:
  fs::path path_;
  bool committed_ = false;
};

// Copies the bytes and permission bits of `in` to `out`; 0 or an errno value.
int copy_content(int in, int out, mode_t mode, bool sync) {
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    if (const int error = write_all(out, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        error != 0)
      return error;
  }
  if (::fchmod(out, mode & 07777) != 0) return errno;
  if (sync && ::fdatasync(out) != 0) return errno;
  return 0;
}

// Copies one regular file (links followed) to `target` through a temporary name beside it. `sync`
// flushes the content to disk before the rename.
Result<void> copy_file(const fs::path& source, const fs::path& target, bool sync) {
  const auto failed = [&](int error) {
    return fail(fmt::format("Failed to copy {} to {}: {}", display_text(source), display_text(target),
                            errno_text(error)));
  };
  // Only a regular file is ever opened: opening a FIFO can block, opening a device can act on it.
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return failed(ENOTSUP);
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!in.valid()) return failed(errno);
  if (::fstat(in.get(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return failed(ENOTSUP);  // swapped after the first look

  PartialFile partial(partial_copy_path(target));
  UniqueFd out(::open(partial.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                      S_IRUSR | S_IWUSR));
  if (!out.valid()) return failed(errno);
  if (const int error = copy_content(in.get(), out.get(), st.st_mode, sync); error != 0) return failed(error);
  if (const int error = out.close_checked(); error != 0) return failed(error);
  if (::rename(partial.path().c_str(), target.c_str()) != 0) return failed(errno);
  partial.commit();
  return {};
}

Result<void> create_parent(const fs::path& path) {
  if (!path.has_parent_path()) return {};
  return create_folder(path.parent_path());
}

// One entry of a folder listing: its path and, when it could be read, its metadata (links followed).
struct Entry {
  fs::path path;
  bool found = false;
  int error = 0;  // errno of the failed look when not found
  struct stat st {};
  bool is_folder() const { return found && S_ISDIR(st.st_mode); }
};

// Puts a folder on the walk chain for the guard's lifetime (when its metadata can be read).
class OnChain {
 public:
  OnChain(WalkChain& chain, const fs::path& folder) : chain_(chain) {
    struct stat st {};
    pushed_ = ::stat(folder.c_str(), &st) == 0;
    if (pushed_) chain_.push_back(id_of(st));
  }
  ~OnChain() {
    if (pushed_) chain_.pop_back();
  }
  OnChain(const OnChain&) = delete;
  OnChain& operator=(const OnChain&) = delete;

 private:
  WalkChain& chain_;
  bool pushed_ = false;
};

// Lists `folder` in listing order and hands each entry to `visit`; a folder entry that leads back
// into the walk is reported and left out.
template <class Visit>
Result<void> for_each_entry(const fs::path& folder, WalkChain& chain, Visit visit) {
  const OnChain on_chain(chain, folder);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail(fmt::format("Failed to read {}: {}", display_text(folder), ec.message()));
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    Entry entry{it->path()};
    entry.found = ::stat(entry.path.c_str(), &entry.st) == 0;
    entry.error = entry.found ? 0 : errno;
    if (entry.is_folder() && leads_back(entry.path, entry.st, chain)) {
      report_skipped_link(entry.path);
      continue;
    }
    if (auto visited = visit(entry); !visited) return visited;
  }
  if (ec) return fail(ec.message());
  return {};
}

Result<void> stats_walk(const fs::path& folder, Stats& stats, WalkChain& chain) {
  return for_each_entry(folder, chain, [&](const Entry& entry) -> Result<void> {
    if (entry.is_folder()) return stats_walk(entry.path, stats, chain);
    if (!entry.found) {
      return fail(fmt::format("Failed to stat {}: {}", display_text(entry.path), errno_text(entry.error)));
    }
    stats.file_count += 1;
    stats.total_size += static_cast<std::uint64_t>(entry.st.st_size);
    return {};
  });
}

Result<void> copy_walk(const fs::path& source, const fs::path& target, bool overwrite, WalkChain& chain) {
  if (auto created = create_folder(target); !created) return created;
  const OnChain output(chain, target);  // a copy never walks into its own output
  return for_each_entry(source, chain, [&](const Entry& entry) -> Result<void> {
    const fs::path child_target = target / entry.path.filename();
    if (entry.is_folder()) return copy_walk(entry.path, child_target, overwrite, chain);
    if (!overwrite && path_exists(child_target)) return {};
    if (auto created = create_parent(child_target); !created) return created;
    return copy_file(entry.path, child_target, !overwrite);
  });
}

// A folder link at the top of a copy or a measurement that leads back above itself.
bool top_level_leads_back(const fs::path& path, const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || !leads_back(path, st, {})) return false;
  report_skipped_link(path);
  return true;
}

}  // namespace

fs::path partial_copy_path(const fs::path& target) {
  // Deterministic, so the next run reuses (and so removes) what an interrupted one left; the name is
  // cut short enough that the extra characters never overflow the file-name limit.
  const std::string name = target.filename().native().substr(0, 200);
  return target.parent_path() / fmt::format(".{}.vorendale-partial", name);
}

Result<std::optional<Stats>> copy_path_if_exists(const fs::path& source, const fs::path& target,
                                                 bool overwrite) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return std::optional<Stats>();
  if (S_ISDIR(st.st_mode)) {
    if (top_level_leads_back(source, st)) return std::optional<Stats>();
    if (auto copied = copy_dir_recursive(source, target, overwrite); !copied) return fail(copied.error());
  } else if (overwrite || !path_exists(target)) {
    if (auto created = create_parent(target); !created) return fail(created.error());
    // A copy that a later run would skip (overwrite off) must be whole on disk before it is named.
    if (auto copied = copy_file(source, target, !overwrite); !copied) return fail(copied.error());
  }
  auto stats = collect_stats(target);
  if (!stats) return fail(stats.error());
  return std::optional<Stats>(*stats);
}

Result<void> copy_dir_recursive(const fs::path& source, const fs::path& target, bool overwrite) {
  WalkChain chain;
  return copy_walk(source, target, overwrite, chain);
}

Result<Stats> collect_stats(const fs::path& path) {
  struct stat st {};
  const bool found = ::stat(path.c_str(), &st) == 0;
  if (found && S_ISREG(st.st_mode)) return Stats{1, static_cast<std::uint64_t>(st.st_size)};
  if (found && top_level_leads_back(path, st)) return Stats{};
  Stats stats;
  WalkChain chain;
  if (auto walked = stats_walk(path, stats, chain); !walked) return fail(walked.error());
  return stats;
}

Result<void> collect_stats_recursive(const fs::path& folder, std::uint64_t& file_count,
                                     std::uint64_t& total_size) {
  Stats stats;
  WalkChain chain;
  if (auto walked = stats_walk(folder, stats, chain); !walked) return walked;
  file_count += stats.file_count;
  total_size += stats.total_size;
  return {};
}

}  // namespace vorendale::user_data_compat
