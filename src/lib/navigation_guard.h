#pragma once
// The navigation guard ("external-navigation-guard"): the window stays on our own page and on local
// development servers; any other web address goes to the default browser instead.
#include <string>
#include <string_view>

#include "common/app_handle.h"

namespace vorendale {

enum class NavigationTarget { kStay, kExternal };

// http and https addresses stay only on localhost, 127.0.0.1 and ::1 (any port, any path); every
// other scheme (ours, about, data, blob, file, mailto…) is left alone.
NavigationTarget classify_navigation(std::string_view url);

// The navigation hook: true keeps the navigation; an external address is handed to the system
// opener and refused. When the opener fails, later, standard error gets
// "[NavigationGuard] Failed to open external URL {url}: {error}".
bool guard_navigation(AppHandle& app, const std::string& url);

}  // namespace vorendale
