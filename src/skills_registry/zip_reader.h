#pragma once
// Our zip container reader: the end-of-central-directory record (ZIP64 included), the central
// directory in its own order, and each entry's data decoded as it is read (stored, Deflate,
// Deflate64, bzip2, LZMA, zstd, xz), with sizes and CRC-32 checked. Names come back as stored;
// whether a name is safe to write is the caller's decision.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/unique_fd.h"

namespace vorendale::skills_registry::zip {

namespace fs = std::filesystem;

inline constexpr size_t kMaxEntries = 10000;

struct ZipEntry {
  std::string name;  // raw bytes of the stored name
  uint16_t method = 0;
  uint16_t flags = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;
  uint64_t data_offset = 0;  // first byte of the compressed data, after the local header

  bool is_directory() const { return !name.empty() && name.back() == '/'; }
};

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
