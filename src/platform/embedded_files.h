#pragma once
// Files compiled into the program at build time: the web interface's build output and the
// application configuration. Each is stored brotli-compressed and decompressed when read.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vorendale::embedded {

struct EmbeddedFile {
  std::string_view path;  // absolute inside its table: "/index.html", "/assets/index-….js"
  std::span<const unsigned char> compressed;
  std::size_t size;  // decompressed
};

// The generated tables, sorted by path.
std::span<const EmbeddedFile> web_assets();
std::span<const EmbeddedFile> config_files();

// The file with exactly this path, or nullptr.
const EmbeddedFile* find(std::span<const EmbeddedFile> table, std::string_view path);

// The file's bytes.
Result<std::string> contents(const EmbeddedFile& file);

}  // namespace vorendale::embedded
