/*
 * Finds a file in a path-sorted table by binary search and unpacks its brotli data into a string
 * of the recorded size.
 */
#include "platform/embedded_files.h"

#include <algorithm>

#include <brotli/decode.h>
#include <fmt/format.h>

namespace vorendale::embedded {

const EmbeddedFile* find(std::span<const EmbeddedFile> table, std::string_view path) {
  auto it = std::lower_bound(table.begin(), table.end(), path,
                             [](const EmbeddedFile& file, std::string_view p) { return file.path < p; });
  return it != table.end() && it->path == path ? &*it : nullptr;
}

Result<std::string> contents(const EmbeddedFile& file) {
  std::string out(file.size, '\0');
  if (file.size == 0) return out;
  size_t size = out.size();
  // The decoder replaces `size` with the number of bytes it wrote, so a stream that ends short of
  // the recorded size fails as well.
  if (BrotliDecoderDecompress(file.compressed.size(), file.compressed.data(), &size,
                              reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != file.size)
    return fail(fmt::format("Failed to decompress embedded file {}", file.path));
  return out;
}

}  // namespace vorendale::embedded
