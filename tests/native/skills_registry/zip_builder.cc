/*
 * Writes a zip archive into a string field by field. build_zip walks the items once and grows two
 * buffers side by side, body with the local headers and data and central with the directory
 * records, then joins them and adds the end record. Overrides in an item change what the headers
 * claim, not the data stored, so an archive can contradict itself on purpose.
 */
#include "zip_builder.h"

#include <zlib.h>

namespace vorendale::testing {
namespace {

// Little-endian, as zip requires: put32 of 0x04034b50 writes the bytes 50 4B 03 04. The wider
// versions send the low half first.
void put16(std::string& out, uint64_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, uint64_t v) {
  put16(out, v & 0xFFFF);
  put16(out, (v >> 16) & 0xFFFF);
}
void put64(std::string& out, uint64_t v) {
  put32(out, v & 0xFFFFFFFF);
  put32(out, v >> 32);
}

std::string raw_deflate(const std::string& data) {
  z_stream z{};
  // Negative window bits give raw Deflate data without the zlib header and checksum, which is the
  // form a zip entry holds.
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

std::string build_zip(const std::vector<ZipItem>& items, bool zip64_end) {
  std::string body, central;
  std::vector<uint64_t> offsets;
  for (const auto& item : items) {
    const std::string packed = item.deflate ? raw_deflate(item.data) : item.data;
    const uint16_t method = item.method_override != 0xFFFF ? item.method_override : item.deflate ? 8 : 0;
    const uint32_t crc =
        item.crc.value_or(crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), item.data.size()));
    const uint64_t usize = item.declared_size.value_or(item.data.size());
    const uint16_t flags = item.flags | (item.data_descriptor ? 0x8 : 0);
    // same_data_as must name an earlier item, since offsets holds entries for those already
    // written. This item still writes its own local header and data; the directory just points
    // away from them.
    const uint64_t offset = item.same_data_as ? offsets[*item.same_data_as] : body.size();
    offsets.push_back(body.size());
    std::string extra;
    if (item.zip64) {
      put16(extra, 1);
      // 24 is the length of the three 8-byte values that follow.
      put16(extra, 24);
      put64(extra, usize);
      put64(extra, packed.size());
      put64(extra, offset);
    }
    // Local header: sizes and CRC are zero when a data descriptor follows the data.
    put32(body, 0x04034b50);
    put16(body, 45);
    put16(body, flags);
    put16(body, method);
    put32(body, 0);
    put32(body, item.data_descriptor ? 0 : crc);
    put32(body, item.data_descriptor ? 0 : item.zip64 ? 0xFFFFFFFF : packed.size());
    put32(body, item.data_descriptor ? 0 : item.zip64 ? 0xFFFFFFFF : usize);
    put16(body, item.name.size());
    put16(body, 0);
    body += item.name + packed;
    if (item.data_descriptor) {
      put32(body, 0x08074b50);
      put32(body, crc);
      put32(body, packed.size());
      put32(body, usize);
    }
    put32(central, 0x02014b50);
    put16(central, item.made_by);
    put16(central, 45);
    put16(central, flags);
    put16(central, method);
    put32(central, 0);
    put32(central, crc);
    put32(central, item.zip64 ? 0xFFFFFFFF : packed.size());
    put32(central, item.zip64 ? 0xFFFFFFFF : usize);
    put16(central, item.name.size());
    put16(central, extra.size());
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, item.external_attributes);
    put32(central, item.zip64 ? 0xFFFFFFFF : offset);
    central += item.name + extra;
  }
  std::string out = body + central;
  if (zip64_end) {
    const uint64_t record = out.size();
    put32(out, 0x06064b50);
    // 44 counts the bytes after this field: 2 + 2 + 4 + 4 + 4 * 8.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, items.size());
    put64(out, items.size());
    put64(out, central.size());
    put64(out, body.size());
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // With a Zip64 end, all-ones values here send the reader to the Zip64 record for the real
  // numbers.
  put16(out, zip64_end ? 0xFFFF : items.size());
  put16(out, zip64_end ? 0xFFFF : items.size());
  put32(out, zip64_end ? 0xFFFFFFFF : central.size());
  put32(out, zip64_end ? 0xFFFFFFFF : body.size());
  put16(out, 0);
  return out;
}

}  // namespace vorendale::testing
