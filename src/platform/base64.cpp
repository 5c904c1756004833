/*
 * Converts between bytes and padded Base64 in groups of 24 bits, three bytes against four digits
 * of six bits. The decoder's table is computed at compile time from the encoder's alphabet, so the
 * two cannot drift apart.
 */
#include "platform/base64.h"

#include <array>
#include <cstdint>

namespace vorendale::base64 {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> reverse_table() {
  std::array<std::int8_t, 256> table{};
  // -1 marks characters outside the alphabet, "=" among them; decode tests for it.
  table.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr auto kReverse = reverse_table();

}  // namespace

std::string encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes fill n + 1 digits and the rest is padding: "M" (0x4D) makes the group 0x4D0000,
      // digits 19 and 16, hence "TQ==".
      out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3f] : '=');
    }
  }
  return out;
}

Result<std::string> decode(std::string_view text) {
  if (text.size() % 4 != 0) return fail("Invalid base64 data: its length is not a multiple of 4");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::size_t padding = 0;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only at the end of the last group: "TQ==" passes, while "T===" and "TQ=A"
      // fall through to the table and fail.
      if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
        ++padding;
        // Shifting for padding too keeps the group 24 bits wide, so the byte positions below hold.
        group <<= 6;
        continue;
      }
      const auto value = kReverse[static_cast<unsigned char>(c)];
      if (value < 0 || padding > 0) return fail("Invalid base64 data");
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    for (std::size_t k = 0; k < 3 - padding; ++k)
      out.push_back(static_cast<char>((group >> (16 - 8 * k)) & 0xff));
  }
  return out;
}

}  // namespace vorendale::base64
