# The connectors panel in the real window: the settings dialog's MCP category lists the servers of the
# supervised local API server (which accepts the page's own origin), and the config path button asks that
# server to open the application's mcp.json.
source "$(dirname "$0")/own_netns.sh"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=

mkdir -p "$HOME/.vorendale"
printf '%s' '{"mcpServers":{"vorendale_zotero":{"command":"zotero-mcp"},"desktop-keep":{"command":"keep-cmd"}}}' \
  >"$HOME/.vorendale/mcp.json"
export VORENDALE_API_OPEN_LOG="$TEST_ROOT/opened.log"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_page '
  await signInNewAccount();
  const settingsButton = await until(() => {
    withText(".setup-page button", /^Skip/)?.click();
    return document.querySelector(".sidebar-footer button[aria-label=\"Settings\"], .sidebar-footer button[aria-label=\"设置\"]");
  }, "the settings button");
  settingsButton.click();
  (await until(() => withText(".settings-nav-item", /^MCP$/), "the MCP category")).click();
  await until(() => document.querySelector("article[aria-label=\"desktop-keep\"]"), "the application server card");
  const appCards = [...document.querySelectorAll("article")]
    .filter((a) => a.querySelector(".connector-source")?.textContent === "APP")
    .map((a) => a.getAttribute("aria-label"));
  (await until(() => document.querySelectorAll(".connectors-tabs [role=tab]")[1], "the settings tab")).click();
  const path = (await until(() => document.querySelector("[data-testid=mcp-config-path] .path-text"), "the path card")).textContent;
  document.querySelector("[data-testid=mcp-config-path] button").click();
  await until(() => performance.getEntriesByName("http://localhost:2620/files/open").length > 0, "the open request");
  await sleep(500);
  return { appCards, path, sandbox: Boolean(document.querySelector("article[aria-label=sandbox]")) };'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "the MCP category in the window")
expect_json "$json" "r['appCards'] == ['desktop-keep'] and r['path'] == '$HOME/.vorendale/mcp.json' and not r['sandbox']"
grep -qxF "$HOME/.vorendale/mcp.json" "$TEST_ROOT/opened.log" 2>/dev/null ||
  fail "the config file was not opened: $(cat "$TEST_ROOT/opened.log" 2>/dev/null)"
echo "ok: the MCP category lists from the local API server and opens its config file"
