#pragma once
// The agent's two instruction documents in the data folder (AGENTS.md, SOUL.md): seeded from the
// shipped defaults when missing, blank or unreadable; a document with real content is never touched.
#include "common/result.h"
#include "lib/app_handle.h"

namespace vorendale {

Result<void> initialize_prompt_documents(const AppHandle& app);

}  // namespace vorendale
