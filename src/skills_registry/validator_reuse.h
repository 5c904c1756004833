#pragma once
// Running the validator once per content of a staged skill: its report is kept beside the staged
// folder with a fingerprint of that folder, and the next evaluation of the same import (the
// installation after the preview) takes the kept report while the fingerprint still matches.
//
// The fingerprint covers what the validator reads: the skill folder's own name, every entry below
// it (relative path, type, permission bits, size, modification and change times, inode, a link's
// target) and the validator script's identity. A write changes the change time, which no program
// can set, so a file edited, replaced or touched no longer matches. Time stamps are as coarse as the
// kernel's clock tick (a second on some file systems): a file changed shortly before the fingerprint
// was taken could change again within the same tick unseen, so such files are also compared by
// their bytes (CRC-32).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"
#include "common/result.h"
#include "skills_registry/validator.h"

namespace vorendale::skills_registry::validator {

namespace fs = std::filesystem;

// A file changed shortly before its folder's fingerprint was taken, compared by content.
struct RecentFile {
  std::uint64_t index = 0;  // its place in the sorted listing
  std::uint32_t crc32 = 0;

  static constexpr std::string_view kWhat = "struct RecentFile";
  static constexpr auto kFields = std::tuple{record::required("index", &RecentFile::index),
                                             record::required("crc32", &RecentFile::crc32)};
  bool operator==(const RecentFile&) const = default;
};

struct FolderFingerprint {
  std::string listing_digest;  // of the folder's name, the script's identity and every entry's line
  std::vector<RecentFile> recent;

  static constexpr std::string_view kWhat = "struct FolderFingerprint";
  static constexpr auto kFields =
      std::tuple{record::required("listingDigest", &FolderFingerprint::listing_digest),
                 record::required("recent", &FolderFingerprint::recent)};
  bool operator==(const FolderFingerprint&) const = default;
};

// The fingerprint of `skill_dir` as `python script` would judge it now. Fails when an entry cannot
// be listed or read (such a folder is simply validated every time).
Result<FolderFingerprint> fingerprint_skill_folder(const fs::path& skill_dir, const fs::path& python,
                                                   const fs::path& script);

// True when `skill_dir` still has the fingerprint `kept`: the same listing, and the recent files'
// bytes unchanged.
bool still_matches(const FolderFingerprint& kept, const fs::path& skill_dir, const fs::path& python,
                   const fs::path& script);

// The validator's report on `skill_dir`: the one kept in `report_file` when it was made for the
// folder as it is now, else a fresh run of the validator (run_validator), kept in `report_file`
// for the next evaluation. A report that cannot be read or kept only costs a run.
Result<ValidatorOutput> validate_once(const fs::path& python, const fs::path& script,
                                      const fs::path& skill_dir, const fs::path& report_file);

}  // namespace vorendale::skills_registry::validator
