# The skills page's actions in the real window, on skills the program keeps on disk: a private
# configuration saved through its form lands in the skill's file, an uninstall removes the folder, the
# catalogue counts what is installed, "使用" fills the task view's input without starting a run, the
# create-skill task refreshes the registry once its run is done, and on a later launch the consistency
# check and the repair report a skill folder copied in behind the program's back.
source "$(dirname "$0")/own_netns.sh"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=
# The local API server the program starts takes scripted replies (the catalogue, the agent's run).
export VORENDALE_API_TEST=1 VORENDALE_API_STEP_MS=0
export EVAL_TIMEOUT=170
SKILLS="$HOME/.vorendale/skills"

skill() {  # skill CODE FRONT_MATTER_LINES
  mkdir -p "$SKILLS/$1"
  printf -- '---\n%b---\n\nFixture skill.\n' "$2" >"$SKILLS/$1/SKILL.md"
}
# A fresh data folder gets the built-in skills (skill-creator among them) and its registry; the
# fixture skills are registered after. "made" stands for the skill the create-skill task writes (a
# scripted run writes no files): its folder is there from the start, and only a refresh registers it.
"$VORENDALE_APP_DIR/vorendale-cli" startup >"$TEST_ROOT/startup.log" 2>&1 || fail "startup: $(cat "$TEST_ROOT/startup.log")"
skill keyed 'name: Keyed\ndescription: Needs a key\nversion: 1.0.0\nprivate-config-required: true\n'
cat >"$SKILLS/keyed/private-config.form.json" <<'JSON'
{"title": "Keyed settings", "files": [
  {"file": "service.json", "label": "Service", "required": true,
   "fields": [{"path": "api.key", "label": "API key", "example": "sk-1", "required": true}]},
  {"file": "extra.json", "label": "Extra", "fields": [{"path": "note", "label": "Note"}]}]}
JSON
skill gone 'name: Gone\ndescription: To be uninstalled\nversion: 1.0.0\n'
"$VORENDALE_APP_DIR/vorendale-cli" invoke refresh_installed_skills_registry >/dev/null 2>"$TEST_ROOT/refresh.log" ||
  fail "registering the fixture skills: $(cat "$TEST_ROOT/refresh.log")"
skill made 'name: Made\ndescription: Made by the create-skill task\nversion: 0.1.0\n'
TRANSACTIONS="$HOME/.vorendale/logs/skill-transactions.log"
refreshes_before=$(grep -c '"type":"refresh_registry"' "$TRANSACTIONS")
# refreshes_until TIME: the registry refreshes journalled before TIME (RFC 3339); an install or an
# uninstall refreshes it too.
refreshes_until() {
  python3 - "$TRANSACTIONS" "$1" <<'PY'
import json, re, sys
from datetime import datetime
stamp = lambda text: datetime.fromisoformat(re.sub(r"(\.\d{6})\d+", r"\1", text.replace("Z", "+00:00")))
until = stamp(sys.argv[2])
print(sum(1 for line in open(sys.argv[1]) if (e := json.loads(line))["type"] == "refresh_registry"
          and stamp(e["createdAt"]) < until))
PY
}

# Page helpers shared by both launches.
cat > "$TEST_ROOT/skills_page.js" <<'JS'
const card = (name) => [...document.querySelectorAll(".skills-card")].find((c) => c.getAttribute("aria-label") === name);
const cardButton = (name, label) => [...(card(name)?.querySelectorAll("button") ?? [])].find((b) => b.textContent === label);
const installedCodes = async () => (await window.__VORENDALE_IPC__.invoke("list_installed_skills", {})).map((s) => s.code);
JS

cat > "$TEST_ROOT/first.sh" <<'SCENARIO'
eval_page "$(cat "$TEST_ROOT/skills_page.js")"'
  const script = (body) => fetch("http://localhost:2620/__test/script", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
  const entry = (code, name) => ({ id: code, skill_code: code, name, version: "1.0.0",
    package_url: "https://example.test/" + code + ".zip" });
  const agentPosts = async () => (await (await fetch("http://localhost:2620/__test/requests")).json())
    .requests.filter((q) => q.method === "POST" && q.path.startsWith("/agent")).length;
  const r = {};
  await signedIn();
  go("/skills");

  // The create-skill task: the registry is refreshed only once its run has ended (first: the other
  // actions below rescan the skills folder too).
  r.listedBeforeRun = (await installedCodes()).includes("made");
  (await until(() => cardButton("skill-creator", "使用"), "the skill-creator card")).click();
  const box = await until(() => {
    const field = document.querySelector(".task-page textarea");
    return field?.value.startsWith("使用 skill-creator") && field;
  }, "the create-skill draft");
  await script({ endpoint: "/agent/execute", delayMs: 800, events: [{ type: "session" },
    { type: "text_final", messageId: "m-1", content: "Writing the skill." },
    { type: "text_final", messageId: "m-2", content: "Checking the skill." },
    { type: "result", subtype: "success", content: "ok", cost: 0, duration: 1 }, { type: "done" }] });
  typeInto(box, box.value + "做一个技能");
  pressEnter(box);
  await until(() => {
    withText(".plan-card button", /^Start Execution$|^开始执行$/)?.click();
    return document.querySelector(".task-page")?.innerText.includes("Writing the skill.");
  }, "the create-skill run");
  r.listedDuringRun = (await installedCodes()).includes("made");
  await until(async () => (await installedCodes()).includes("made"), "the new skill in the registry");
  r.runEnded = document.querySelector(".task-page").innerText.includes("Checking the skill.");
  await sleep(1500);  // a second refresh would have been made by now
  r.leftCreateTask = new Date().toISOString();
  go("/skills");

  // The private configuration: the form opens on the first file; only that file is saved.
  (await until(() => cardButton("Keyed", "配置"), "the Keyed card")).click();
  const keyField = await until(() => {
    const fields = document.querySelector("[role=dialog] .skills-config-fields");
    return fields?.querySelector("h4")?.textContent === "Service" && fields.querySelector("input");
  }, "the configuration form");
  typeInto(keyField, "sk-desktop");
  withText("[role=dialog] .skills-config-file", /Extra/).click();
  typeInto(await until(() => document.querySelector("[role=dialog] .skills-config-fields[aria-label=Extra] input"), "the second file"), "not saved");
  withText("[role=dialog] .skills-config-file", /Service/).click();
  (await until(() => withText("[role=dialog] button:not(:disabled)", /^保存配置$/), "the save button")).click();
  r.configSaved = (await until(() => withText("[role=status]", /^配置已保存/), "the saved text")).textContent;
  withText("[role=dialog] button", /^取消$/).click();
  r.configBadge = await until(() => card("Keyed")?.innerText.includes("已就绪") && card("Keyed").innerText.includes("编辑配置"), "the ready card");

  // Uninstall, confirmed in its dialog.
  cardButton("Gone", "卸载").click();
  (await until(() => withText("[role=dialog] button", /^确认卸载$/), "the uninstall confirmation")).click();
  r.uninstalled = (await until(() => withText("[role=status]", /^已卸载技能/), "the uninstalled text")).textContent;
  r.goneCard = Boolean(card("Gone"));

  // The catalogue marks what is installed: "keyed" by its code, "hub-keyed" by its name; "gone" no more.
  await script({ endpoint: "/tarnwick/skills/available", json: { code: 0, message: "ok", data: { skills: [
    entry("keyed", "Keyed One"), entry("hub-keyed", "Keyed"), entry("gone", "Gone"), entry("fresh", "Fresh") ] } } });
  withText("[role=tab]", /^Skill Repository$/).click();
  r.hubCount = (await until(() => {
    const count = document.querySelector("[data-testid=hub-count]")?.textContent;
    return count?.startsWith("4 / 4") && count;
  }, "the catalogue count")).trim();
  withText("[role=tab]", /^Installed$/).click();

  // "使用": the task view with the draft prompt, and nothing sent to the agent.
  const postsBeforeUse = await agentPosts();
  (await until(() => cardButton("Keyed", "使用"), "the Keyed card again")).click();
  const draft = await until(() => document.querySelector(".task-page textarea")?.value, "the task view with the draft");
  r.usePath = location.pathname + location.search;
  r.draft = draft;
  await sleep(1000);  // a request the view would make on arrival has been sent by now
  r.agentPostsAfterUse = (await agentPosts()) - postsBeforeUse;

  return r;'
SCENARIO
json=$(scenario_json "$TEST_ROOT/first.sh" "the skills page's actions")

expect_json "$json" 'r["configSaved"] == "配置已保存并通过校验。" and r["configBadge"] is True'
python3 - "$SKILLS/keyed/.skilldata" <<'PY' || fail "the saved configuration files"
import json, os, sys
folder = sys.argv[1]
assert json.load(open(os.path.join(folder, "service.json"))) == {"api": {"key": "sk-desktop"}}, "service.json"
assert not os.path.exists(os.path.join(folder, "extra.json")), "extra.json was written too"
PY
echo "ok: the configuration saved through the form is in the skill's file, and only that file"

expect_json "$json" 'r["uninstalled"] == "已卸载技能：Gone" and r["goneCard"] is False'
[ ! -e "$SKILLS/gone" ] && [ ! -e "$HOME/.vorendale/inactive-skills/gone" ] || fail "the uninstalled skill's folder is still there"
echo "ok: uninstall removes the skill's folder"

expect_json "$json" 'r["hubCount"] == "4 / 4，已安装 2"'
echo "ok: the catalogue counts the installed skills"

expect_json "$json" '__import__("re").fullmatch(r"/task\?taskId=[A-Za-z0-9_-]{10}-task-01", r["usePath"]) and r["draft"].startswith("请使用技能「Keyed」协助我完成任务。\n") and "- Code：keyed" in r["draft"] and r["agentPostsAfterUse"] == 0'
echo "ok: 使用 opens the task view with the draft prompt and sends nothing to the agent"

expect_json "$json" 'r["listedBeforeRun"] is False and r["listedDuringRun"] is False and r["runEnded"] is True'
refreshes=$(($(refreshes_until "$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["leftCreateTask"])' "$json")") - refreshes_before))
[ "$refreshes" = 1 ] || fail "the create-skill task refreshed the registry $refreshes times: $(grep '"type":"refresh_registry"' "$TRANSACTIONS" | cut -c1-60)"
echo "ok: the create-skill task refreshes the registry once, after its run"

# Between launches a skill folder appears that the registry does not know.
skill late 'name: Late\ndescription: Copied in by hand\nversion: 1.0.0\n'
cat > "$TEST_ROOT/second.sh" <<'SCENARIO'
eval_page "$(cat "$TEST_ROOT/skills_page.js")"'
  const report = () => document.querySelector("section[aria-label=\"Registry 一致性结果\"]");
  const r = {};
  await signedIn();
  go("/skills");
  (await until(() => withText(".skills-toolbar button:not(:disabled)", /^检查一致性$/) && card("Keyed") &&
    withText(".skills-toolbar button", /^检查一致性$/), "the installed view")).click();
  r.inspected = (await until(() => report()?.innerText.includes("late") && report(), "the report")).innerText;
  withText(".skills-toolbar button", /^修复 registry$/).click();
  r.repaired = (await until(() => withText("[role=status]", /^已修复/), "the repair")).textContent;
  r.afterRepair = report().innerText;
  withText(".skills-toolbar button", /^修复 registry$/).click();
  r.again = (await until(() => withText("[role=status]", /无需修复/), "the second repair")).textContent;
  return r;'
SCENARIO
json=$(scenario_json "$TEST_ROOT/second.sh" "the consistency check")
expect_json "$json" '"发现 1 个问题" in r["inspected"] and "扫描 5 个目录，registry 中记录 4 个技能。" in r["inspected"] and "警告" in r["inspected"]'
expect_json "$json" 'r["repaired"] == "已修复 registry，处理了 1 个问题。" and "状态正常" in r["afterRepair"]'
expect_json "$json" 'r["again"] == "registry 已确认一致，无需修复。"'
echo "ok: 检查一致性 reports the unregistered folder, 修复 registry mends it, and a second repair finds nothing"
