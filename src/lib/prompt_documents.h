#pragma once
// The agent's two instruction documents in the data folder (AGENTS.md, SOUL.md): seeded from the
// shipped defaults when missing, blank or unreadable; a document with real content is never touched.
#include "common/app_handle.h"
#include "common/result.h"

namespace vorendale {

Result<void> initialize_prompt_documents(const AppHandle& app);

}  // namespace vorendale
