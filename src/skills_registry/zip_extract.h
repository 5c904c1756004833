#pragma once
// Extracts a skill package zip into a folder: every entry in central-directory order except the
// operating system's own files (os_metadata.h), names checked before anything is written, folder
// entries as folders and every other entry (links included) as a regular file holding the entry's
// content, with the entry's Unix permission bits when it has them (else 0666), less the umask.
// Nothing is ever written outside the folder.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace vorendale::skills_registry::zip {

namespace fs = std::filesystem;

inline constexpr uint64_t kMaxExtractedBytes = 1ull << 30;  // across all entries of one archive

// True when the name may be written below the extraction folder: no NUL, not absolute, and its ".."
// components never climb above the folder at any point ("a/../b.txt" passes, "a/../../x" not).
bool is_safe_entry_name(std::string_view name);

// Errors are the import's own texts: "Failed to create extracted import dir: {}", "Failed to open
// zip {}: {}", "Failed to read zip archive {}: {}", "Failed to read zip entry {}: {}", "Zip entry
// contains an invalid path: {}", "Failed to create extracted dir: {}", "Failed to create extracted
// parent dir: {}", "Failed to create extracted file: {}", "Failed to extract zip entry {}: {}".
// `max_bytes` bounds the bytes written across all entries.
Result<void> extract_zip(const fs::path& archive, const fs::path& destination,
                         uint64_t max_bytes = kMaxExtractedBytes);

}  // namespace vorendale::skills_registry::zip
