#include "skills_registry/deflate64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vorendale::skills_registry {
namespace {

constexpr int kMaxBits = 15;
constexpr size_t kWindowSize = 65536;  // enough for both variants; Deflate refers back 32 KiB at most
// Output is handed on in pieces of up to this size; with the window before them they share one buffer,
// so that a match copies from the bytes just written. Larger than the longest match (65,538).
constexpr size_t kFlushSize = 131072;

// A failure inside the decoder; caught at the one public entry point.
struct DecodeError {
  std::string message;
};

// Codes up to this long are decoded with one table look-up; longer ones bit by bit.
constexpr int kFastBits = 10;

// One slot of the look-up table: the symbol whose code the slot's low `length` bits are; a length of
// 0 when no code of up to kFastBits bits begins so.
struct FastEntry {
  uint16_t symbol = 0;
  uint8_t length = 0;
};

// A canonical Huffman code: how many codes of each length, the symbols in code order, and the
// look-up table indexed by the next kFastBits input bits (Deflate sends codes from their first bit
// on, which lands in the lowest bit of the bit buffer).
struct Huffman {
  std::array<uint16_t, kMaxBits + 1> count{};
  std::vector<uint16_t> symbol;
  std::array<FastEntry, 1 << kFastBits> fast{};
};

// Fills the look-up table from the counts and symbols (codes are handed out in order of length,
// then symbol).
void build_fast_table(Huffman& h) {
  h.fast.fill({});
  int code = 0;
  std::size_t index = 0;
  for (int len = 1; len <= kFastBits; ++len) {
    for (int i = 0; i < h.count[len]; ++i, ++code) {
      int reversed = 0;
      for (int bit = 0; bit < len; ++bit) reversed |= ((code >> bit) & 1) << (len - 1 - bit);
      for (int slot = reversed; slot < (1 << kFastBits); slot += 1 << len)
        h.fast[slot] = {h.symbol[index + i], static_cast<uint8_t>(len)};
    }
    index += h.count[len];
    code <<= 1;
  }
}

// Builds the code from per-symbol lengths. Returns the number of unused codes: 0 for a complete
// code, > 0 for an incomplete one; throws for an over-subscribed one.
int build(Huffman& h, const uint16_t* lengths, int n) {
  h.count.fill(0);
  for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
  if (h.count[0] == n) return 0;  // no codes: complete, but decoding anything fails
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left = left * 2 - h.count[len];
    if (left < 0) throw DecodeError{"invalid Huffman code lengths (over-subscribed)"};
  }
  std::array<uint16_t, kMaxBits + 1> offs{};
  for (int len = 1; len < kMaxBits; ++len) offs[len + 1] = offs[len] + h.count[len];
  h.symbol.assign(n, 0);
  for (int s = 0; s < n; ++s)
    if (lengths[s] != 0) h.symbol[offs[lengths[s]]++] = static_cast<uint16_t>(s);
  build_fast_table(h);
  return left;
}

class Inflater {
 public:
  Inflater(DeflateVariant variant, const InputPull& input, const OutputPush& output)
      : d64_(variant == DeflateVariant::deflate64),
        input_(input),
        output_(output),
        out_(kWindowSize + kFlushSize) {}

  void run() {
    bool last = false;
    while (!last) {
      last = bits(1) == 1;
      switch (bits(2)) {
        case 0:
          stored();
          break;
        case 1:
          fixed();
          break;
        case 2:
          dynamic();
          break;
        default:
          throw DecodeError{"invalid block type"};
      }
    }
    flush();
  }

 private:
  int next_byte() {
    while (pos_ == chunk_.size()) {
      auto chunk = input_();
      if (!chunk) throw DecodeError{chunk.error()};
      if (chunk->empty()) throw DecodeError{"unexpected end of compressed data"};
      chunk_ = *chunk;
      pos_ = 0;
    }
    return static_cast<unsigned char>(chunk_[pos_++]);
  }

  uint32_t bits(int need) {
    while (bitcnt_ < need) {
      bitbuf_ |= static_cast<uint64_t>(next_byte()) << bitcnt_;
      bitcnt_ += 8;
    }
    const auto value = static_cast<uint32_t>(bitbuf_ & ((uint64_t{1} << need) - 1));
    bitbuf_ >>= need;
    bitcnt_ -= need;
    return value;
  }

  // Moves whole bytes of the chunk at hand into the bit buffer, never asking for the next chunk: a
  // look-ahead must not read input the stream may not have.
  void fill_from_chunk() {
    while (bitcnt_ <= 56 && pos_ < chunk_.size()) {
      bitbuf_ |= static_cast<uint64_t>(static_cast<unsigned char>(chunk_[pos_++])) << bitcnt_;
      bitcnt_ += 8;
    }
  }

  int decode(const Huffman& h) {
    fill_from_chunk();
    // The bits above bitcnt_ are 0, so a short code found among the bits at hand is the code.
    const FastEntry entry = h.fast[bitbuf_ & ((1u << kFastBits) - 1)];
    if (entry.length != 0 && entry.length <= bitcnt_) {
      bitbuf_ >>= entry.length;
      bitcnt_ -= entry.length;
      return entry.symbol;
    }
    return decode_bitwise(h);
  }

  // Codes longer than kFastBits, and codes that run into the next chunk.
  int decode_bitwise(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>(bits(1));
      const int count = h.count[len];
      if (code - count < first) return h.symbol[index + (code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    throw DecodeError{"invalid Huffman code"};
  }

  // Makes room for `n` more bytes (n <= kFlushSize): hands on what is pending and keeps only the
  // window's worth of history at the front of the buffer.
  void reserve(size_t n) {
    if (out_pos_ + n <= out_.size()) return;
    flush();
    std::memmove(out_.data(), out_.data() + out_pos_ - kWindowSize, kWindowSize);
    out_pos_ = kWindowSize;
    flushed_ = kWindowSize;
  }

  void put(uint8_t byte) {
    reserve(1);
    out_[out_pos_++] = byte;
    ++total_;
  }

  void flush() {
    if (flushed_ == out_pos_) return;
    const std::string_view pending(reinterpret_cast<const char*>(out_.data()) + flushed_,
                                   out_pos_ - flushed_);
    if (auto r = output_(pending); !r) throw DecodeError{r.error()};
    flushed_ = out_pos_;
  }

  void stored() {
    // Drop the rest of the current byte; whole bytes read ahead stay in the bit buffer.
    bitbuf_ >>= bitcnt_ % 8;
    bitcnt_ -= bitcnt_ % 8;
    const uint32_t len = bits(16);
    if ((bits(16) ^ 0xFFFF) != len) throw DecodeError{"invalid stored block length"};
    uint32_t i = 0;
    for (; i < len && bitcnt_ >= 8; ++i) put(static_cast<uint8_t>(bits(8)));
    while (i < len) {
      if (pos_ == chunk_.size()) {  // pulls the next chunk, or fails at the input's end
        put(static_cast<uint8_t>(next_byte()));
        ++i;
        continue;
      }
      const size_t n = std::min<size_t>({len - i, chunk_.size() - pos_, kFlushSize});
      reserve(n);
      std::memcpy(out_.data() + out_pos_, chunk_.data() + pos_, n);
      out_pos_ += n;
      pos_ += n;
      total_ += n;
      i += static_cast<uint32_t>(n);
    }
  }

  void codes(const Huffman& lencode, const Huffman& distcode) {
    static constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr uint32_t kDistBase[32] = {
        1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
        257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
    static constexpr uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                               7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
    for (;;) {
      int symbol = decode(lencode);
      if (symbol < 256) {
        put(static_cast<uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return;
      symbol -= 257;
      if (symbol >= 29) throw DecodeError{"invalid literal/length code"};
      uint32_t len;
      if (d64_ && symbol == 28)
        len = 3 + bits(16);
      else
        len = kLenBase[symbol] + bits(kLenExtra[symbol]);
      const int dsym = decode(distcode);
      if (dsym >= (d64_ ? 32 : 30)) throw DecodeError{"invalid distance code"};
      const uint32_t dist = kDistBase[dsym] + bits(kDistExtra[dsym]);
      if (dist > total_ || dist > (d64_ ? kWindowSize : kWindowSize / 2))
        throw DecodeError{"invalid distance too far back"};
      // After reserve() the buffer holds at least min(total_, kWindowSize) bytes of history.
      reserve(len);
      uint8_t* to = out_.data() + out_pos_;
      const uint8_t* from = to - dist;
      for (uint32_t i = 0; i < len; ++i) to[i] = from[i];  // forward: a match may overlap itself
      out_pos_ += len;
      total_ += len;
    }
  }

  void fixed() {
    if (!fixed_built_) {
      uint16_t lengths[288];
      for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
      build(fixed_len_, lengths, 288);
      for (int s = 0; s < 32; ++s) lengths[s] = 5;
      build(fixed_dist_, lengths, 32);
      fixed_built_ = true;
    }
    codes(fixed_len_, fixed_dist_);
  }

  void dynamic() {
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int nlen = static_cast<int>(bits(5)) + 257;
    const int ndist = static_cast<int>(bits(5)) + 1;
    const int ncode = static_cast<int>(bits(4)) + 4;
    if (nlen > (d64_ ? 288 : 286) || ndist > (d64_ ? 32 : 30)) throw DecodeError{"invalid code counts"};
    uint16_t lengths[320] = {};
    for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<uint16_t>(bits(3));
    Huffman lencode, distcode;
    if (build(lencode, lengths, 19) != 0) throw DecodeError{"invalid code length code (incomplete)"};
    for (int index = 0; index < nlen + ndist;) {
      int symbol = decode(lencode);
      if (symbol < 16) {
        lengths[index++] = static_cast<uint16_t>(symbol);
        continue;
      }
      uint16_t value = 0;
      int repeat;
      if (symbol == 16) {
        if (index == 0) throw DecodeError{"invalid repeat with no previous length"};
        value = lengths[index - 1];
        repeat = 3 + static_cast<int>(bits(2));
      } else if (symbol == 17) {
        repeat = 3 + static_cast<int>(bits(3));
      } else {
        repeat = 11 + static_cast<int>(bits(7));
      }
      if (index + repeat > nlen + ndist) throw DecodeError{"invalid code lengths (too many)"};
      while (repeat--) lengths[index++] = value;
    }
    if (lengths[256] == 0) throw DecodeError{"invalid code: missing end-of-block"};
    // An incomplete code is allowed only when it is a single code of length 1.
    int left = build(lencode, lengths, nlen);
    if (left != 0 && nlen != lencode.count[0] + lencode.count[1])
      throw DecodeError{"invalid literal/length code lengths (incomplete)"};
    left = build(distcode, lengths + nlen, ndist);
    if (left != 0 && ndist != distcode.count[0] + distcode.count[1])
      throw DecodeError{"invalid distance code lengths (incomplete)"};
    codes(lencode, distcode);
  }

  bool d64_;
  const InputPull& input_;
  const OutputPush& output_;
  std::string_view chunk_;
  size_t pos_ = 0;
  uint64_t bitbuf_ = 0;
  int bitcnt_ = 0;
  std::vector<uint8_t> out_;  // the window's history, then the bytes not yet handed on
  size_t out_pos_ = 0;
  size_t flushed_ = 0;
  uint64_t total_ = 0;
  Huffman fixed_len_, fixed_dist_;
  bool fixed_built_ = false;
};

}  // namespace

Result<void> inflate_stream(DeflateVariant variant, const InputPull& input, const OutputPush& output) {
  try {
    Inflater(variant, input, output).run();
  } catch (const DecodeError& e) {
    return fail(e.message);
  }
  return {};
}

}  // namespace vorendale::skills_registry
