#pragma once
// Builds small zip archives byte by byte, including the malformed and unusual shapes the reader
// must handle or refuse.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorendale::testing {

struct ZipItem {
  std::string name;
  std::string data;
  bool deflate = false;
  uint16_t flags = 0;
  uint16_t method_override = 0xFFFF;  // any other value: written as the method
  std::optional<uint32_t> crc;        // written instead of the real CRC-32
  std::optional<uint64_t> declared_size;
  uint32_t external_attributes = 0;
  uint16_t made_by = 0x0300 | 45;  // the high byte names the system: 3 Unix, 0 MS-DOS, 19 macOS
  bool data_descriptor = false;
  bool zip64 = false;
  std::optional<size_t> same_data_as;  // the central record points at an earlier item's local header
};

// The whole archive: local headers and data in order, then the central directory in the same order.
std::string build_zip(const std::vector<ZipItem>& items, bool zip64_end = false);

}  // namespace vorendale::testing
