#pragma once
// Our zip container reader: the end-of-central-directory record (ZIP64 included), the central
// directory in its own order, and each entry's data decoded as it is read (stored, Deflate,
// Deflate64, bzip2, LZMA, zstd, xz), with sizes and CRC-32 checked. Names come back as UTF-8 text
// (see decode_entry_name); whether a name is safe to write is the caller's decision.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/unique_fd.h"

namespace vorendale::skills_registry::zip {

namespace fs = std::filesystem;

inline constexpr size_t kMaxEntries = 10000;

struct ZipEntry {
  std::string name;      // the stored name as text (decode_entry_name)
  uint16_t made_by = 0;  // "version made by": the high byte names the system that wrote the entry
  uint32_t external_attributes = 0;
  uint16_t method = 0;
  uint16_t flags = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;
  uint64_t data_offset = 0;  // first byte of the compressed data, after the local header

  bool is_directory() const { return !name.empty() && name.back() == '/'; }
  // The permission bits (rwx of owner, group and others; never set-id or sticky) of a regular file
  // written on a Unix system (macOS included); none for other entries and other systems.
  std::optional<unsigned> unix_permissions() const;
};

// A stored name as UTF-8 text. A name flagged as UTF-8 (general purpose bit 11) is taken as such
// (ill-formed sequences replaced); an unflagged one is UTF-8 when it is valid UTF-8, else GB18030
// (Windows' own zip tool on a Chinese system) when valid, else CP437 (the format's original set).
std::string decode_entry_name(std::string_view stored, uint16_t flags);

// An open archive: a file (owned descriptor) or bytes in memory (borrowed).
class ZipFile {
 public:
  // Errors: the system's text ("No such file or directory").
  static Result<ZipFile> open(const fs::path& path);
  static ZipFile from_memory(std::string_view bytes);

  ZipFile(ZipFile&& other) noexcept = default;
  ZipFile& operator=(ZipFile&& other) noexcept = default;

  uint64_t size() const { return size_; }
  // Reads exactly `length` bytes at `offset`. Errors: "truncated archive" or the system's text.
  Result<void> read_at(uint64_t offset, void* buffer, size_t length) const;

 private:
  ZipFile() = default;
  UniqueFd fd_;
  std::string_view memory_;
  uint64_t size_ = 0;
};

// The entries in central-directory order. Refuses multi-volume archives, more than kMaxEntries
// entries, entries whose data lies outside the archive and entries whose data overlap.
Result<std::vector<ZipEntry>> read_central_directory(const ZipFile& file);

// Whether the entry can be decoded at all: not encrypted, a known method.
Result<void> check_entry(const ZipEntry& entry);

// Decodes the entry's data into `sink` in chunks. Never delivers more than the declared size;
// fails when the data run longer or shorter than declared, or the CRC-32 differs.
Result<void> read_entry(const ZipFile& file, const ZipEntry& entry,
                        const std::function<Result<void>(std::string_view)>& sink);

}  // namespace vorendale::skills_registry::zip
