/*
 * Finds a zip archive's central directory from the end of the file, turns its headers into
 * entries, and decodes one entry at a time into a caller's sink. read_central_directory has to run
 * first, because it fills in each entry's data_offset and checks the position and compressed size
 * that read_entry relies on. For decoding, EntryInput pulls compressed chunks of at most 64 KiB,
 * the decoder chosen by method expands them, and a guard counts and checksums the output before
 * the sink sees it. File and memory archives are both read through ZipFile::read_at, which does
 * the bounds checking.
 */
#include "skills_registry/zip_reader.h"

#include <bzlib.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "common/io.h"
#include "common/unicode.h"
#include "skills_registry/deflate64.h"

namespace vorendale::skills_registry::zip {
namespace {

// Signatures as le32 reads them: the bytes 50 4B 05 06 at the front of an end record give
// 0x06054b50.
constexpr uint32_t kEndOfCentralDir = 0x06054b50;
constexpr uint32_t kZip64EndOfCentralDir = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
// The end record without its comment. The comment's length is a 16-bit field, so a record with
// nothing behind its comment starts within the last 22 + 65535 = 65557 bytes.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kMaxCommentSize = 65535;
// Checked before the directory is loaded into memory as one block, so that block is at most 64
// MiB.
constexpr uint64_t kMaxCentralDirSize = 64ull << 20;
constexpr size_t kChunkSize = 65536;
// Given to both liblzma decoders; a stream that needs more than these 256 MiB ends in run_lzma
// with LZMA_MEMLIMIT_ERROR.
constexpr uint64_t kDecoderMemoryLimit = 256ull << 20;

// Values of the header's method field. A new one also needs a case in decoder_for, or check_entry
// refuses its entries.
enum Method : uint16_t {
  kStored = 0,
  kDeflate = 8,
  kDeflate64 = 9,
  kBzip2 = 12,
  kLzma = 14,
  kZstd = 93,
  kXz = 95,
};

// Assembled from single bytes, so neither the host's byte order nor the alignment of p matters.
// The caller must already know that the bytes exist.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) { return le16(p) | static_cast<uint32_t>(le16(p + 2)) << 16; }
uint64_t le64(const unsigned char* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }

// The central directory's position, size and entry count, from the classic or the ZIP64 record.
struct DirectoryLocation {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t entries = 0;
  uint64_t end = 0;  // where the end records begin: the directory must lie before it
};

// Loads the tail once, searches it backwards for the end record, and lets a ZIP64 record replace
// the classic values when they call for one. The limits at the end apply to whichever record was
// used, so the caller may allocate by the returned size and entry count.
Result<DirectoryLocation> locate_directory(const ZipFile& file) {
  if (file.size() < kEndRecordSize) return fail("not a zip archive (no end of central directory record)");
  const uint64_t tail_size = std::min<uint64_t>(file.size(), kEndRecordSize + kMaxCommentSize);
  std::vector<unsigned char> tail(tail_size);
  if (auto r = file.read_at(file.size() - tail_size, tail.data(), tail_size); !r) return fail(r.error());
  const unsigned char* record = nullptr;
  // Begins at the last position where 22 bytes still fit. The decrement sits in the condition
  // because i is unsigned: for a 22-byte file i starts at 1, the body runs once with 0, and the
  // next test ends the loop.
  for (size_t i = tail_size - kEndRecordSize + 1; i-- > 0;) {
    // The signature can also turn up inside other data, so a match counts only when its comment
    // fits into the bytes that follow. Extra bytes after the comment are tolerated.
    if (le32(&tail[i]) == kEndOfCentralDir && i + kEndRecordSize + le16(&tail[i + 20]) <= tail_size) {
      record = &tail[i];
      break;
    }
  }
  if (!record) return fail("not a zip archive (no end of central directory record)");
  const uint64_t record_pos = file.size() - tail_size + static_cast<uint64_t>(record - tail.data());
  if (le16(record + 4) != 0 || le16(record + 6) != 0 || le16(record + 8) != le16(record + 10))
    return fail("multi-volume zip archives are not supported");
  DirectoryLocation loc{le32(record + 16), le32(record + 12), le16(record + 10), record_pos};
  // An all-ones field means that the real value is in the ZIP64 record. It can also be a genuine
  // value, so a missing locator is no error here: the classic values stay and face the limits
  // below, where 65535 entries are too many.
  const bool zip64 = loc.entries == 0xFFFF || loc.size == 0xFFFFFFFF || loc.offset == 0xFFFFFFFF;
  if (zip64 && record_pos >= 20) {
    unsigned char locator[20];
    if (auto r = file.read_at(record_pos - 20, locator, sizeof locator); !r) return fail(r.error());
    if (le32(locator) == kZip64Locator) {
      const uint64_t z64_pos = le64(locator + 8);
      unsigned char z64[56];
      // The 56 bytes read here must end at or before the locator. Subtracting instead of adding
      // keeps a huge z64_pos from wrapping: with the locator at 1000, position 944 passes and 945
      // does not.
      if (z64_pos > record_pos - 20 || record_pos - 20 - z64_pos < sizeof z64)
        return fail("invalid ZIP64 end of central directory locator");
      if (auto r = file.read_at(z64_pos, z64, sizeof z64); !r) return fail(r.error());
      if (le32(z64) != kZip64EndOfCentralDir) return fail("invalid ZIP64 end of central directory record");
      if (le32(z64 + 16) != 0 || le32(z64 + 20) != 0 || le64(z64 + 24) != le64(z64 + 32))
        return fail("multi-volume zip archives are not supported");
      // The end moves forward in the file to the ZIP64 record, so the directory may not reach into
      // that record either.
      loc = {le64(z64 + 48), le64(z64 + 40), le64(z64 + 32), z64_pos};
    }
  }
  if (loc.entries > kMaxEntries)
    return fail(fmt::format("too many entries ({}, at most {})", loc.entries, kMaxEntries));
  // The offset is compared first so that the subtraction cannot wrap. With end 500 and offset 400,
  // a size of 100 passes and 101 fails.
  if (loc.offset > loc.end || loc.size > loc.end - loc.offset)
    return fail("central directory lies outside the archive");
  if (loc.size > kMaxCentralDirSize) return fail("central directory is too large");
  return loc;
}

// Replaces the 32-bit fields marked 0xFFFFFFFF by the values of the ZIP64 extra field.
Result<void> apply_zip64_extra(ZipEntry& entry, std::string_view extra, bool usize64, bool csize64,
                               bool offset64) {
  const auto* p = reinterpret_cast<const unsigned char*>(extra.data());
  // Walks blocks of a 2-byte id, a 2-byte length and the data. One to three bytes left at the end
  // are too few for a block header and are ignored.
  for (size_t i = 0; i + 4 <= extra.size();) {
    const uint16_t id = le16(p + i), length = le16(p + i + 2);
    if (i + 4 + length > extra.size()) return fail("invalid extra field in central directory");
    if (id == 0x0001) {
      size_t at = i + 4;
      const size_t end = at + length;
      // The block holds values only for the marked fields, packed in this fixed order, so the
      // order of the list matters. When just the offset is marked, it is the first 8 bytes of the
      // block; when both sizes are marked too, it is the third value.
      for (auto [wanted, field] :
           {std::pair{usize64, &entry.uncompressed_size}, std::pair{csize64, &entry.compressed_size},
            std::pair{offset64, &entry.local_header_offset}}) {
        if (!wanted) continue;
        if (at + 8 > end) return fail("invalid ZIP64 extra field");
        *field = le64(p + at);
        at += 8;
      }
      return {};
    }
    i += 4 + length;
  }
  // A marked field without a ZIP64 block would leave 0xFFFFFFFF standing as if it were a real size
  // or offset.
  if (usize64 || csize64 || offset64) return fail("missing ZIP64 extra field");
  return {};
}

// Reads one header at p and reports its full length in consumed, which the caller adds to reach
// the next header. The entry comes back without data_offset; locate_data sets that.
Result<ZipEntry> parse_central_header(const unsigned char* p, size_t available, size_t& consumed) {
  if (available < 46 || le32(p) != kCentralHeader) return fail("invalid central directory header");
  const size_t name_len = le16(p + 28), extra_len = le16(p + 30), comment_len = le16(p + 32);
  // At most 46 + 3 * 65535 = 196651, so the sum cannot overflow. It must be checked against
  // available before the name and extra field are touched.
  consumed = 46 + name_len + extra_len + comment_len;
  if (consumed > available) return fail("invalid central directory header");
  // 0xFFFF is the ZIP64 marker for a disk number kept in the extra field, so it does not by itself
  // mean a second volume.
  if (le16(p + 34) != 0 && le16(p + 34) != 0xFFFF) return fail("multi-volume zip archives are not supported");
  ZipEntry entry;
  entry.made_by = le16(p + 4);
  entry.flags = le16(p + 8);
  entry.method = le16(p + 10);
  entry.crc32 = le32(p + 16);
  entry.compressed_size = le32(p + 20);
  entry.uncompressed_size = le32(p + 24);
  entry.external_attributes = le32(p + 38);
  entry.local_header_offset = le32(p + 42);
  entry.name =
      decode_entry_name(std::string_view(reinterpret_cast<const char*>(p + 46), name_len), entry.flags);
  const std::string_view extra(reinterpret_cast<const char*>(p + 46 + name_len), extra_len);
  if (auto r =
          apply_zip64_extra(entry, extra, entry.uncompressed_size == 0xFFFFFFFF,
                            entry.compressed_size == 0xFFFFFFFF, entry.local_header_offset == 0xFFFFFFFF);
      !r)
    return fail(r.error());
  return entry;
}

// Finds where the entry's data begins and checks that it lies before the central directory.
Result<void> locate_data(const ZipFile& file, ZipEntry& entry, uint64_t directory_offset) {
  unsigned char header[30];
  if (entry.local_header_offset > directory_offset ||
      directory_offset - entry.local_header_offset < sizeof header)
    return fail(fmt::format("entry {} lies outside the archive", entry.name));
  if (auto r = file.read_at(entry.local_header_offset, header, sizeof header); !r) return fail(r.error());
  if (le32(header) != kLocalHeader) return fail(fmt::format("invalid local header for entry {}", entry.name));
  // The name and extra lengths come from the local header, since its extra field may differ in
  // length from the central one. With a header at 100, a 5-byte name and no extra field, the data
  // begin at 135.
  entry.data_offset = entry.local_header_offset + sizeof header + le16(header + 26) + le16(header + 28);
  // Once this passes, data_offset + compressed_size is at most directory_offset, so
  // refuse_overlaps can add the two without overflow.
  if (entry.data_offset > directory_offset || entry.compressed_size > directory_offset - entry.data_offset)
    return fail(fmt::format("entry {} lies outside the archive", entry.name));
  return {};
}

// Sorts pointers by header offset, which leaves the caller's directory order alone, and compares
// neighbours only: if each entry ends before the next begins, no two can overlap. It needs
// data_offset, so locate_data must have run on every entry.
Result<void> refuse_overlaps(const std::vector<ZipEntry>& entries) {
  std::vector<const ZipEntry*> by_offset;
  for (const auto& e : entries) by_offset.push_back(&e);
  std::sort(by_offset.begin(), by_offset.end(), [](const ZipEntry* a, const ZipEntry* b) {
    return a->local_header_offset < b->local_header_offset;
  });
  for (size_t i = 1; i < by_offset.size(); ++i) {
    const ZipEntry& a = *by_offset[i - 1];
    const ZipEntry& b = *by_offset[i];
    // An entry spans from its local header to the end of its data. If one ends at 45, the next may
    // start at 45 but not at 44. Two entries that share a local header fail too, as the data start
    // at least 30 bytes after it.
    if (a.data_offset + a.compressed_size > b.local_header_offset)
      return fail(fmt::format("entries {} and {} overlap", a.name, b.name));
  }
  return {};
}

using Sink = std::function<Result<void>(std::string_view)>;

// Pulls an entry's compressed bytes from the archive in chunks.
class EntryInput {
 public:
  EntryInput(const ZipFile& file, const ZipEntry& entry)
      : file_(file), offset_(entry.data_offset), left_(entry.compressed_size), buffer_(kChunkSize) {}

  // An empty view means that the data are used up. The view points into buffer_, so the following
  // call overwrites it; decoders must consume a chunk before asking for another.
  Result<std::string_view> next() {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, buffer_.size()));
    if (n == 0) return std::string_view{};
    if (auto r = file_.read_at(offset_, buffer_.data(), n); !r) return fail(r.error());
    offset_ += n;
    left_ -= n;
    return std::string_view(buffer_.data(), n);
  }
  // Takes exactly `n` bytes (for small headers in front of the compressed stream).
  Result<std::string> take(size_t n) {
    // Checked before the string is allocated, and nothing is consumed on this failure.
    if (left_ < n) return fail("unexpected end of compressed data");
    std::string bytes(n, '\0');
    if (auto r = file_.read_at(offset_, bytes.data(), n); !r) return fail(r.error());
    offset_ += n;
    left_ -= n;
    return bytes;
  }
  bool exhausted() const { return left_ == 0; }

 private:
  const ZipFile& file_;
  uint64_t offset_;
  uint64_t left_;
  std::vector<char> buffer_;
};

Result<void> copy_stored(EntryInput& in, const Sink& out) {
  for (;;) {
    auto chunk = in.next();
    if (!chunk) return fail(chunk.error());
    if (chunk->empty()) return {};
    if (auto r = out(*chunk); !r) return r;
  }
}

Result<void> inflate_zlib(EntryInput& in, const Sink& out) {
  z_stream z{};
  // Negative window bits select raw Deflate, because a zip entry carries no zlib header or
  // trailer.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return fail("failed to start the deflate decoder");
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
  std::vector<unsigned char> buffer(kChunkSize);
  for (;;) {
    if (z.avail_in == 0) {
      auto chunk = in.next();
      if (!chunk) return fail(chunk.error());
      if (chunk->empty()) return fail("unexpected end of compressed data");
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk->data()));
      z.avail_in = static_cast<uInt>(chunk->size());
    }
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only says that this call could make no progress; it is not a data error, so the
    // loop goes on.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
      return fail(fmt::format("invalid deflate data ({})", z.msg ? z.msg : "error"));
    const size_t produced = buffer.size() - z.avail_out;
    if (produced > 0)
      if (auto r = out(std::string_view(reinterpret_cast<char*>(buffer.data()), produced)); !r) return r;
    if (rc == Z_STREAM_END) return {};
  }
}

// Refills the input only when the decoder has used it up, and passes on each piece of output
// before the buffer is reused. The guard releases the decoder on every return, a failing sink
// included.
Result<void> inflate_bzip2(EntryInput& in, const Sink& out) {
  bz_stream bz{};
  if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) return fail("failed to start the bzip2 decoder");
  std::unique_ptr<bz_stream, int (*)(bz_stream*)> guard(&bz, BZ2_bzDecompressEnd);
  std::vector<char> buffer(kChunkSize);
  for (;;) {
    if (bz.avail_in == 0) {
      auto chunk = in.next();
      if (!chunk) return fail(chunk.error());
      if (chunk->empty()) return fail("unexpected end of compressed data");
      bz.next_in = const_cast<char*>(chunk->data());
      bz.avail_in = static_cast<unsigned>(chunk->size());
    }
    bz.next_out = buffer.data();
    bz.avail_out = static_cast<unsigned>(buffer.size());
    const int rc = BZ2_bzDecompress(&bz);
    if (rc != BZ_OK && rc != BZ_STREAM_END) return fail(fmt::format("invalid bzip2 data (error {})", rc));
    const size_t produced = buffer.size() - bz.avail_out;
    if (produced > 0)
      if (auto r = out(std::string_view(buffer.data(), produced)); !r) return r;
    if (rc == BZ_STREAM_END) return {};
  }
}

// Feeds an initialised liblzma stream (after `prefix`, when given) until the stream ends.
Result<void> run_lzma(lzma_stream& s, EntryInput& in, const Sink& out, std::string_view prefix,
                      const char* what) {
  // Takes over clean-up of the caller's stream, so the callers must not call lzma_end themselves.
  std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&s, lzma_end);
  std::vector<uint8_t> buffer(kChunkSize);
  bool prefix_done = prefix.empty();
  for (;;) {
    lzma_action action = LZMA_RUN;
    if (s.avail_in == 0) {
      if (!prefix_done) {
        s.next_in = reinterpret_cast<const uint8_t*>(prefix.data());
        s.avail_in = prefix.size();
        prefix_done = true;
      } else {
        auto chunk = in.next();
        if (!chunk) return fail(chunk.error());
        // With the input used up, the decoder may still hold output. LZMA_FINISH is then sent on
        // each further round, until the stream ends or a call yields nothing.
        if (chunk->empty()) action = LZMA_FINISH;
        s.next_in = reinterpret_cast<const uint8_t*>(chunk->data());
        s.avail_in = chunk->size();
      }
    }
    s.next_out = buffer.data();
    s.avail_out = buffer.size();
    const lzma_ret rc = lzma_code(&s, action);
    const size_t produced = buffer.size() - s.avail_out;
    // Output is delivered before the return code is examined, because the call that reports the
    // end of the stream can also produce the last bytes.
    if (produced > 0)
      if (auto r = out(std::string_view(reinterpret_cast<char*>(buffer.data()), produced)); !r) return r;
    if (rc == LZMA_STREAM_END) return {};
    if (rc == LZMA_MEMLIMIT_ERROR || rc == LZMA_MEM_ERROR)
      return fail(fmt::format("{} data needs too much memory", what));
    if (rc == LZMA_BUF_ERROR) return fail("unexpected end of compressed data");
    if (rc != LZMA_OK) return fail(fmt::format("invalid {} data (error {})", what, static_cast<int>(rc)));
    // Guards against looping forever on a truncated stream: no input is left and this call gave no
    // output, so another would not help.
    if (action == LZMA_FINISH && produced == 0) return fail("unexpected end of compressed data");
  }
}

// Method 14: a 4-byte header (version, properties size), the 5 LZMA properties, then raw LZMA. With
// flag bit 1 the stream ends with an end marker; without it, at the declared size.
Result<void> inflate_lzma(EntryInput& in, const ZipEntry& entry, const Sink& out) {
  // The two reads must stay in this order, since take advances through the entry's data. What
  // remains in the input afterwards is the raw LZMA stream.
  auto header = in.take(4);
  if (!header) return fail(header.error());
  if (le16(reinterpret_cast<const unsigned char*>(header->data()) + 2) != 5)
    return fail("invalid LZMA properties header");
  auto props = in.take(5);
  if (!props) return fail(props.error());
  // The classic .lzma header: properties, dictionary size, uncompressed size (all ones: unknown).
  std::string alone = *props;
  const uint64_t size = (entry.flags & 0x2) ? UINT64_MAX : entry.uncompressed_size;
  // Appends the size as 8 little-endian bytes, which makes the header 5 + 8 = 13 bytes. A size of
  // 300 (0x12C) becomes 2C 01 followed by six zero bytes.
  for (int i = 0; i < 8; ++i) alone.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&s, kDecoderMemoryLimit) != LZMA_OK) return fail("failed to start the LZMA decoder");
  // The decoder reads the rebuilt header first and the entry's own bytes after it. run_lzma only
  // borrows the string, which lives until the call returns.
  return run_lzma(s, in, out, alone, "LZMA");
}

Result<void> inflate_xz(EntryInput& in, const Sink& out) {
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&s, kDecoderMemoryLimit, 0) != LZMA_OK)
    return fail("failed to start the xz decoder");
  return run_lzma(s, in, out, {}, "xz");
}

Result<void> inflate_zstd(EntryInput& in, const Sink& out) {
  std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (!ctx) return fail("failed to start the zstd decoder");
  // Limits the window a frame may ask for to 2^27 bytes (128 MiB); the decoder reports an error
  // for frames that need more.
  ZSTD_DCtx_setParameter(ctx.get(), ZSTD_d_windowLogMax, 27);
  std::vector<char> buffer(kChunkSize);
  // Starting at 1 makes an entry with no compressed bytes fail as truncated, since not even one
  // frame was seen.
  size_t pending = 1;  // 0 once a frame is complete and flushed
  for (;;) {
    auto chunk = in.next();
    if (!chunk) return fail(chunk.error());
    if (chunk->empty()) {
      if (pending != 0) return fail("unexpected end of compressed data");
      return {};
    }
    ZSTD_inBuffer input{chunk->data(), chunk->size(), 0};
    // A full output buffer may leave decoded bytes inside the decoder: call again until it is not full.
    bool full = true;
    while (input.pos < input.size || full) {
      ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
      pending = ZSTD_decompressStream(ctx.get(), &output, &input);
      if (ZSTD_isError(pending))
        return fail(fmt::format("invalid zstd data ({})", ZSTD_getErrorName(pending)));
      if (output.pos > 0)
        if (auto r = out(std::string_view(buffer.data(), output.pos)); !r) return r;
      full = output.pos == output.size;
    }
  }
}

Result<void> inflate_deflate64(EntryInput& in, const Sink& out) {
  // The lambda holds a reference to in, so it is only usable during this call.
  const InputPull pull = [&in] { return in.next(); };
  return inflate_stream(DeflateVariant::deflate64, pull, out);
}

using Decoder = Result<void> (*)(EntryInput&, const ZipEntry&, const Sink&);

// The decoder of a compression method, or none for a method we do not read.
Decoder decoder_for(uint16_t method) {
  switch (method) {
    case kStored:
      return [](EntryInput& in, const ZipEntry&, const Sink& out) { return copy_stored(in, out); };
    case kDeflate:
      return [](EntryInput& in, const ZipEntry&, const Sink& out) { return inflate_zlib(in, out); };
    case kDeflate64:
      return [](EntryInput& in, const ZipEntry&, const Sink& out) { return inflate_deflate64(in, out); };
    case kBzip2:
      return [](EntryInput& in, const ZipEntry&, const Sink& out) { return inflate_bzip2(in, out); };
    case kLzma:
      return inflate_lzma;
    case kZstd:
      return [](EntryInput& in, const ZipEntry&, const Sink& out) { return inflate_zstd(in, out); };
    case kXz:
      return [](EntryInput& in, const ZipEntry&, const Sink& out) { return inflate_xz(in, out); };
    default:
      return nullptr;
  }
}

}  // namespace

// The Unix mode sits in the upper 16 bits of the external attributes. For example, 0x81ED0000
// gives mode 0100755, a regular file, and the result is 0755.
std::optional<unsigned> ZipEntry::unix_permissions() const {
  constexpr unsigned kUnix = 3, kMacOs = 19;
  const unsigned host = made_by >> 8;
  if (host != kUnix && host != kMacOs) return std::nullopt;
  const unsigned mode = external_attributes >> 16;
  const unsigned type = mode & S_IFMT;
  // Type 0 is accepted because some writers store the permission bits alone. A symbolic link
  // (0120777) gives none, and so does a mode without any rwx bit, which leaves the caller to
  // choose a default.
  if ((type != 0 && type != S_IFREG) || (mode & 0777) == 0) return std::nullopt;
  return mode & 0777;
}

std::string decode_entry_name(std::string_view stored, uint16_t flags) {
  constexpr uint16_t kUtf8Flag = 0x0800;
  if ((flags & kUtf8Flag) != 0 || unicode::is_valid_utf8(stored)) return unicode::make_valid_utf8(stored);
  // GB18030 has to come before CP437: CP437 has a character for every byte value, so tried first
  // it would leave GB18030 no turn.
  if (auto text = unicode::decode_charset(stored, "GB18030")) return *text;
  if (auto text = unicode::decode_charset(stored, "ibm-437")) return *text;
  return unicode::make_valid_utf8(stored);
}

// The bytes are not copied and must outlive the ZipFile. fd_ stays unset, which is how read_at
// knows to read from memory.
ZipFile ZipFile::from_memory(std::string_view bytes) {
  ZipFile file;
  file.memory_ = bytes;
  file.size_ = bytes.size();
  return file;
}

Result<void> ZipFile::read_at(uint64_t offset, void* buffer, size_t length) const {
  // Written as a subtraction so that a huge offset or length from a header cannot wrap around and
  // pass.
  if (offset > size_ || length > size_ - offset) return fail("truncated archive");
  if (!fd_.valid()) {
    if (length > 0) std::memcpy(buffer, memory_.data() + offset, length);  // an empty buffer may be null
    return {};
  }
  auto* out = static_cast<char*>(buffer);
  while (length > 0) {
    // pread leaves the descriptor's file position alone, so reads at different offsets do not
    // disturb each other. It may return fewer bytes than asked, hence the loop.
    const ssize_t n = ::pread(fd_.get(), out, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno_text(errno));
    // The range lay within the size recorded at opening, so an early end means that the file has
    // become shorter since.
    if (n == 0) return fail("truncated archive");
    out += n;
    offset += static_cast<uint64_t>(n);
    length -= static_cast<size_t>(n);
  }
  return {};
}

Result<std::vector<ZipEntry>> read_central_directory(const ZipFile& file) {
  auto loc = locate_directory(file);
  if (!loc) return fail(loc.error());
  // locate_directory has already limited this size to 64 MiB and the entry count to kMaxEntries,
  // so both allocations are bounded whatever the archive declares.
  std::vector<unsigned char> dir(loc->size);
  if (auto r = file.read_at(loc->offset, dir.data(), dir.size()); !r) return fail(r.error());
  std::vector<ZipEntry> entries;
  entries.reserve(loc->entries);
  size_t at = 0;
  for (uint64_t i = 0; i < loc->entries; ++i) {
    size_t consumed = 0;
    auto entry = parse_central_header(dir.data() + at, dir.size() - at, consumed);
    if (!entry) return fail(entry.error());
    // One bad entry fails the whole archive, so a caller never receives a partial list.
    if (auto r = locate_data(file, *entry, loc->offset); !r) return fail(r.error());
    entries.push_back(std::move(*entry));
    at += consumed;
  }
  if (auto r = refuse_overlaps(entries); !r) return fail(r.error());
  return entries;
}

// Looks only at the header fields, so a caller can refuse an archive before any data are decoded.
Result<void> check_entry(const ZipEntry& entry) {
  if (entry.flags & 0x1) return fail("encrypted entries are not supported");
  if (!decoder_for(entry.method)) return fail(fmt::format("unsupported compression method {}", entry.method));
  return {};
}

// The sink receives data before the final size and CRC checks, so on an error the caller must
// discard what it was given.
Result<void> read_entry(const ZipFile& file, const ZipEntry& entry, const Sink& sink) {
  if (auto r = check_entry(entry); !r) return r;
  if (entry.method == kStored && entry.compressed_size != entry.uncompressed_size)
    return fail("stored entry sizes differ");
  uint64_t written = 0;
  uLong crc = crc32(0, nullptr, 0);
  const Sink guarded = [&](std::string_view bytes) -> Result<void> {
    // written never exceeds the declared size, so the subtraction cannot wrap. With 100 bytes
    // declared and 90 written, a chunk of 11 fails before any of it reaches the sink.
    if (bytes.size() > entry.uncompressed_size - written)
      return fail("entry is larger than its declared size");
    written += bytes.size();
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return sink(bytes);
  };
  EntryInput in(file, entry);
  // check_entry has passed, so the decoder is not null. An error from the guard or the sink comes
  // back through the decoder.
  if (auto decoded = decoder_for(entry.method)(in, entry, guarded); !decoded) return decoded;
  if (written != entry.uncompressed_size) return fail("entry is smaller than its declared size");
  if (crc != entry.crc32) return fail("CRC-32 mismatch");
  return {};
}

}  // namespace vorendale::skills_registry::zip
