#pragma once
// The application context: everything compiled in that the running program is built from — the
// configuration, the permission set and the default window icon. Built once before the event loop
// starts; read-only afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/app_config.h"
#include "platform/permissions.h"

namespace vorendale::platform {

struct WindowIcon {
  std::string png;  // the file's bytes
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // decoded, width × height × 4 bytes
};

struct AppContext {
  AppConfig config;
  const permissions::PermissionSet* permissions = nullptr;
  WindowIcon icon;
};

// Reads the compiled-in configuration, permission set and icon. Safe on any thread.
Result<AppContext> build_app_context();

}  // namespace vorendale::platform
