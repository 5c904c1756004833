/*
 * Makes the bridge token and the script that carries it into the page. In the page, the api
 * families all go through invoke, which posts the command, arguments, token and bulk flag as one
 * JSON string. A string reply is parsed as JSON, a number stands for a large reply whose value
 * bulkValue fetches, and anything else yields null. The arrived and waiting maps let a value and
 * its number come in either order, while pieces collects arrays until the last part. Without the
 * ipc message handler the script ends before it defines anything.
 */
#include "platform/bridge_script.h"

#include <sys/random.h>

#include <array>

#include <fmt/format.h>

namespace vorendale::platform {

namespace {

// {token} is the launch's token. Every helper is frozen and defined non-writable, so that page
// code cannot replace the bridge's functions or read the token from them.
constexpr std::string_view kScript = R"JS((() => {
  'use strict';
  // The page's extension (when loaded) offers a receiver for large replies; the bridge takes the
  // offer before any script of the page runs.
  const offer = window.__VORENDALE_BULK__;
  delete window.__VORENDALE_BULK__;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
  if (!handler) return;
  const token = '{token}';
  const post = handler.postMessage.bind(handler);
  // A large reply comes as its number; its value, already parsed (undefined when it could not be
  // read), comes through the extension, before or after: a large array in pieces, joined here.
  const arrived = new Map();
  const waiting = new Map();
  const pieces = new Map();
  const bulk = typeof offer === 'function' && offer((number, piece, state) => {
    const all = pieces.get(number) || [];
    pieces.delete(number);
    if (state === 'dropped') return;
    all.push(piece);
    if (state === 'more') {
      pieces.set(number, all);
      return;
    }
    const whole = all.length === 1 ? piece
      : all.every(Array.isArray) ? [].concat(...all) : undefined;
    const resolve = waiting.get(number);
    if (resolve) {
      waiting.delete(number);
      resolve(whole);
    } else {
      arrived.set(number, whole);
    }
  }) === true;
  function bulkValue(number) {
    if (!arrived.has(number)) return new Promise((resolve) => waiting.set(number, resolve));
    const value = arrived.get(number);
    arrived.delete(number);
    return value;
  }
  async function invoke(cmd, args) {
    let reply;
    try {
      reply = await post(JSON.stringify({ cmd, args: args === undefined ? {} : args, token, bulk }));
    } catch (error) {
      throw error && typeof error.message === 'string' ? error.message : String(error);
    }
    if (typeof reply === 'number') {
      const value = await bulkValue(reply);
      if (value === undefined) throw 'IPC reply could not be read';
      return value;
    }
    return typeof reply === 'string' ? JSON.parse(reply) : null;
  }
  const ipc = Object.freeze({ invoke });
  const family = (name, commands) => Object.freeze(Object.fromEntries(
    commands.map((command) => [command, (args) => invoke(name + ':' + command, args)])));
  const api = Object.freeze({
    invoke,
    app: family('app', ['name', 'version', 'identifier', 'bundle_type']),
    dialog: family('dialog', ['open', 'save', 'ask', 'confirm', 'message']),
    fs: family('fs', ['exists', 'mkdir', 'read_file', 'write_file', 'read_text_file', 'write_text_file',
                      'remove', 'stat', 'lstat', 'read_dir', 'rename', 'copy_file']),
    http: family('http', ['fetch', 'fetch_send', 'fetch_read_body', 'fetch_cancel', 'fetch_cancel_body']),
    opener: family('opener', ['open_url', 'reveal_item_in_dir']),
    path: family('path', ['resolve_directory', 'join', 'basename', 'dirname', 'extname', 'normalize',
                          'resolve', 'is_absolute']),
    shell: family('shell', ['execute', 'spawn', 'kill']),
    sql: family('sql', ['load', 'execute', 'select', 'close']),
  });
  Object.defineProperty(window, '__VORENDALE_IPC__', { value: ipc, enumerable: false });
  Object.defineProperty(window, '__VORENDALE__', { value: api, enumerable: false });

  // The opener's click watcher: a link that opens in a new window (plain left click, without the
  // Super or Alt key), or any link clicked with Control or Shift held, opens in the default
  // handler when its address is http, https, mailto or tel.
  const opened = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const path = event.composedPath ? event.composedPath() : [];
    const link = path.find((node) => node instanceof HTMLAnchorElement || node instanceof SVGAElement);
    if (!link) return;
    const href = link instanceof SVGAElement ? link.href.baseVal : link.href;
    const target = link instanceof SVGAElement ? link.target.baseVal : link.target;
    const newWindow = target === '_blank' && !event.metaKey && !event.altKey;
    if (!newWindow && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(href, window.location.href); } catch { return; }
    if (!opened.has(url.protocol)) return;
    event.preventDefault();
    invoke('opener:open_url', { url: url.href }).catch((error) => console.error('[opener]', error));
  }, true);
})();
)JS";

}  // namespace

// Returns 32 random bytes from the kernel as 64 lower-case hex digits. The form matters to
// bridge_script, which puts the token between single quotes in JavaScript: the characters 0-9 and
// a-f need no escaping there.
std::string new_bridge_token() {
  std::array<unsigned char, 32> bytes{};
  size_t filled = 0;
  // A result of zero or less, as when a signal interrupts the call, adds nothing and the request
  // is repeated. After a short read of 20 bytes the next call writes at offset 20 and asks for 12.
  // No token is returned until all 32 bytes are filled, so the array's initial zeros cannot end up
  // in one.
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n > 0) filled += static_cast<size_t>(n);
  }
  std::string out;
  // Padding to two digits keeps the length fixed: 0x0a gives "0a", not "a".
  for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

// Each call works on its own copy of the template. The token goes in unescaped, so it must not
// contain a quote, backslash or line break. The result is meant to run once per document: the two
// window properties it defines can be neither rewritten nor reconfigured, so a second run in the
// same document would throw.
std::string bridge_script(std::string_view token) {
  std::string script(kScript);
  // 7 is the length of "{token}", and only the first occurrence is replaced, so the placeholder
  // has to stand exactly once in the script. If it were renamed there alone, find would return
  // npos and replace would throw. The script's own braces rule out using it as a fmt format
  // string.
  script.replace(script.find("{token}"), 7, token);
  return script;
}

}  // namespace vorendale::platform
