/*
 * Spares a run of the validator when a skill folder is unchanged since its last report.
 * validate_once reads the kept JSON file and asks still_matches to list the folder again and
 * compare digest and checksums; otherwise it fingerprints the folder, runs the validator and
 * stores both results together. Making and checking a fingerprint share list_folder, so changing
 * the line format or the entry order makes reports kept earlier stale. Recent files are identified
 * by their position in the listing, which is meaningful only once the digests agree.
 */
#include "skills_registry/validator_reuse.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>

#include "common/files.h"

namespace vorendale::skills_registry::validator {
namespace {

// How long before the fingerprint a file counts as recently changed: a few clock ticks where the
// file system keeps sub-second times, else two seconds (whole-second or two-second stamps).
constexpr std::int64_t kRecentFineNs = 100'000'000;
constexpr std::int64_t kRecentCoarseNs = 2'000'000'000;

// The JSON content of a report file. Both fields are required, so a file lacking either counts as
// no kept report.
struct KeptReport {
  FolderFingerprint fingerprint;
  ValidatorOutput report;

  static constexpr std::string_view kWhat = "struct KeptReport";
  static constexpr auto kFields = std::tuple{record::required("fingerprint", &KeptReport::fingerprint),
                                             record::required("report", &KeptReport::report)};
};

std::int64_t nanoseconds(const struct timespec& t) {
  // Widened before multiplying so the product is computed in 64 bits: 5 s and 7 ns give
  // 5000000007.
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct ListedFile {
  fs::path path;
  // The inode change time (st_ctim), not the modification time, which programs can set.
  std::int64_t changed_ns = 0;
};

// The folder's entries in a fixed order (names sorted bytewise, depth first), one line each, and
// its regular files by their place in that order.
struct Listing {
  std::string text;
  // Folders, links and other kinds take an empty slot, so positions count all entries; the header
  // line from list_folder has no slot.
  std::vector<std::optional<ListedFile>> entries;
  // Becomes true once one entry shows a non-zero nanosecond part, and decides which "recent"
  // window applies.
  bool sub_second_times = false;
};

// Adds one level and descends into subfolders, giving for example "a", "a/x", "b". The first entry
// that cannot be examined fails the whole listing, since a partial one could match wrongly.
Result<void> list_into(const fs::path& root, const fs::path& relative, Listing& listing) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(root / relative, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().native());
  if (ec) return fail(ec.message());
  // Directory iteration has no promised order; without the sort an unchanged folder could give
  // another digest.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const fs::path entry = relative / name;
    const fs::path full = root / entry;
    struct stat st {};
    // lstat describes a link itself, so links are recorded by their target text and never entered,
    // which also rules out endless loops.
    if (::lstat(full.c_str(), &st) != 0) return fail(errno_text(errno));
    const std::int64_t changed = nanoseconds(st.st_ctim);
    listing.sub_second_times = listing.sub_second_times || st.st_ctim.tv_nsec != 0 || st.st_mtim.tv_nsec != 0;
    std::string target;
    if (S_ISLNK(st.st_mode)) {
      target = fs::read_symlink(full, ec).native();
      if (ec) return fail(ec.message());
    }
    // A NUL ends the path: no file name holds one.
    fmt::format_to(std::back_inserter(listing.text), "{}{}{:o} {} {} {} {} {} {}\n", entry.native(), '\0',
                   st.st_mode, st.st_size, nanoseconds(st.st_mtim), changed, st.st_ino, st.st_dev, target);
    listing.entries.push_back(S_ISREG(st.st_mode) ? std::optional<ListedFile>(ListedFile{full, changed})
                                                  : std::nullopt);
    if (S_ISDIR(st.st_mode))
      if (auto r = list_into(root, entry, listing); !r) return r;
  }
  return {};
}

Result<Listing> list_folder(const fs::path& skill_dir, const fs::path& python, const fs::path& script) {
  Listing listing;
  struct stat st {};
  // stat follows a link here, so the size, change time and inode are those of the real script.
  if (::stat(script.c_str(), &st) != 0) return fail(errno_text(errno));
  // The validator reads the folder's own name (it compares it with the skill's name).
  fmt::format_to(std::back_inserter(listing.text), "{}{}{}{}{}{}{} {} {}\n", skill_dir.filename().native(),
                 '\0', python.native(), '\0', script.native(), '\0', st.st_size, nanoseconds(st.st_ctim),
                 st.st_ino);
  if (auto r = list_into(skill_dir, {}, listing); !r) return fail(r.error());
  return listing;
}

// FNV-1a, 64 bits.
std::string digest_of(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // Read as unsigned, since a negative char would be sign-extended and flip the upper bits of the
  // hash.
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  // The length is appended to the hash, so texts of different length never share a digest. Empty
  // text gives "cbf29ce484222325-0".
  return fmt::format("{:016x}-{}", hash, text.size());
}

// Reads in pieces of up to 1 MiB, so memory use does not grow with the file. Short reads are fine,
// interrupted ones are repeated, and an empty file yields 0.
Result<std::uint32_t> crc32_of_file(const fs::path& path) {
  auto fd = files::open_regular(path);
  if (!fd) return fail(fd.error().reason);
  std::vector<unsigned char> buffer(1 << 20);
  uLong crc = crc32(0, nullptr, 0);
  for (;;) {
    const ssize_t n = ::read(fd->get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno_text(errno));
    if (n == 0) break;
    crc = crc32_z(crc, buffer.data(), static_cast<z_size_t>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

// Wall-clock time, because the result is compared with file time stamps.
std::int64_t realtime_now_ns() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

// A missing, unreadable or malformed file all give nullopt, which the caller treats as nothing
// kept.
std::optional<KeptReport> read_kept(const fs::path& report_file) {
  auto text = files::read_file(report_file);
  if (!text) return std::nullopt;
  auto value = json::parse(*text);
  if (!value) return std::nullopt;
  auto kept = record::read<KeptReport>(*value);
  if (!kept) return std::nullopt;
  return std::move(*kept);
}

}  // namespace

Result<FolderFingerprint> fingerprint_skill_folder(const fs::path& skill_dir, const fs::path& python,
                                                   const fs::path& script) {
  // Read before listing, so a file changed while the listing is made still counts as recent.
  const std::int64_t taken = realtime_now_ns();
  auto listing = list_folder(skill_dir, python, script);
  if (!listing) return fail(listing.error());
  // With the clock at 10 s, files changed at or after 9.9 s are recent where stamps are fine, and
  // at or after 8 s where they are coarse.
  const std::int64_t since = taken - (listing->sub_second_times ? kRecentFineNs : kRecentCoarseNs);
  FolderFingerprint fingerprint{digest_of(listing->text), {}};
  for (std::size_t i = 0; i < listing->entries.size(); ++i) {
    const auto& file = listing->entries[i];
    if (!file || file->changed_ns < since) continue;  // a clock set back makes every file recent
    auto crc = crc32_of_file(file->path);
    if (!crc) return fail(crc.error());
    fingerprint.recent.push_back({i, *crc});
  }
  return fingerprint;
}

bool still_matches(const FolderFingerprint& kept, const fs::path& skill_dir, const fs::path& python,
                   const fs::path& script) {
  auto listing = list_folder(skill_dir, python, script);
  // The cheap comparison comes first; file contents are read only when the listings agree.
  if (!listing || digest_of(listing->text) != kept.listing_digest) return false;
  return std::all_of(kept.recent.begin(), kept.recent.end(), [&](const RecentFile& recent) {
    // The index comes from a file on disk, so it is checked against the listing before use.
    if (recent.index >= listing->entries.size() || !listing->entries[recent.index]) return false;
    auto crc = crc32_of_file(listing->entries[recent.index]->path);
    return crc && *crc == recent.crc32;
  });
}

Result<ValidatorOutput> validate_once(const fs::path& python, const fs::path& script,
                                      const fs::path& skill_dir, const fs::path& report_file) {
  if (auto kept = read_kept(report_file); kept && still_matches(kept->fingerprint, skill_dir, python, script))
    return std::move(kept->report);
  // Taken before the run: a change while the validator reads makes the kept report stale.
  auto fingerprint = fingerprint_skill_folder(skill_dir, python, script);
  // Runs even when fingerprinting failed: that only prevents keeping the report, not making it.
  auto report = run_validator(python, script, skill_dir);
  if (!report) return report;
  std::error_code ec;
  if (!fingerprint) {
    // Without a fingerprint the new report cannot be kept, so the older one is dropped as well.
    fs::remove(report_file, ec);
  } else {
    // The report is copied, not moved, because it is still returned below.
    const KeptReport kept{std::move(*fingerprint), *report};
    (void)files::write_atomically(report_file, json::dump_compact(record::write(kept)));
  }
  return report;
}

}  // namespace vorendale::skills_registry::validator
