#pragma once
// A streaming inflater for raw Deflate and its 64 KiB-window variant Deflate64 (zip method 9), which
// zlib does not decode. Input is pulled in chunks, output pushed in chunks.
#include <functional>
#include <string_view>

#include "common/result.h"

namespace vorendale::skills_registry {

enum class DeflateVariant { deflate, deflate64 };

// The next chunk of compressed input; an empty chunk means the input has ended.
using InputPull = std::function<Result<std::string_view>()>;
// Receives decompressed bytes in order; an error stops the decoding and is returned unchanged.
using OutputPush = std::function<Result<void>(std::string_view)>;

// Decodes one raw stream up to its final block. Bytes after the final block are left unread.
// Errors: "unexpected end of compressed data", "invalid ... " texts for malformed streams.
Result<void> inflate_stream(DeflateVariant variant, const InputPull& input, const OutputPush& output);

}  // namespace vorendale::skills_registry
