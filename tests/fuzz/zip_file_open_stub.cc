// The fuzz build reads archives from memory only; opening one on disk takes the file helpers, which
// clang 14 cannot compile (see shim/common/result.h), so here it simply fails.
#include "skills_registry/zip_reader.h"

namespace vorendale::skills_registry::zip {

Result<ZipFile> ZipFile::open(const fs::path&) { return fail("not available in the fuzz build"); }

}  // namespace vorendale::skills_registry::zip
