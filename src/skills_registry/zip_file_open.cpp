// Opening an archive on disk, apart from the reader itself so that the fuzz build, which reads
// archives from memory only, needs none of the file helpers.
#include <sys/stat.h>

#include <cerrno>

#include "common/files.h"
#include "common/io.h"
#include "skills_registry/zip_reader.h"

namespace vorendale::skills_registry::zip {

Result<ZipFile> ZipFile::open(const fs::path& path) {
  ZipFile file;
  auto fd = files::open_regular(path);  // an archive the user picked: never a FIFO to wait on
  if (!fd) return fail(fd.error().reason);
  file.fd_ = std::move(*fd);
  struct stat st {};
  if (::fstat(file.fd_.get(), &st) != 0) return fail(errno_text(errno));
  file.size_ = static_cast<uint64_t>(st.st_size);
  return file;
}

}  // namespace vorendale::skills_registry::zip
