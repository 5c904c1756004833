#pragma once
// The page side of the IPC bridge, injected into the top frame of our own pages only:
//   window.__VORENDALE_IPC__.invoke(cmd, args)  the internal call: a Promise of the command's JSON
//                                               result, rejected with the error text (a string);
//   window.__VORENDALE__                        the global interface object with the shell families;
// and the opener's click watcher (Control or Shift + click, links that open a new window).
#include <string>
#include <string_view>

namespace vorendale::platform {

// A fresh random token for this launch (hex).
std::string new_bridge_token();

// The script for this launch; every message it sends carries `token`.
std::string bridge_script(std::string_view token);

}  // namespace vorendale::platform
