# The skills page in the real window, against the skills the program keeps on disk and a scripted
# catalogue: each card's standing in the catalogue, the enable switch moving the skill's folder, an
# import of a zip chosen through the scripted file chooser, and the catalogue failing on a later visit.
source "$(dirname "$0")/own_netns.sh"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=
# The local API server the program starts takes scripted replies (its catalogue among them).
export VORENDALE_API_TEST=1
# Sign-in, four steps of the page and a reload of the view: longer than one page check.
export EVAL_TIMEOUT=170

skill() {  # skill CODE FRONT_MATTER_LINES
  mkdir -p "$HOME/.vorendale/skills/$1"
  printf -- '---\n%b---\n\nFixture skill.\n' "$2" >"$HOME/.vorendale/skills/$1/SKILL.md"
}
skill same 'name: Same\ndescription: Same version as the catalogue\nversion: 1.0.0\n'
skill broke 'name: Broke\nversion: 1.0.0\n'
skill newer 'name: Newer\ndescription: Needs a newer client\nversion: 1.0.0\n'
skill absent 'name: Absent\ndescription: Not in the catalogue\nversion: 1.0.0\n'
python3 - "$TEST_ROOT/paper.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("paper/SKILL.md", "---\nname: Paper\ndescription: Reads papers\nversion: 0.1.0\n---\n\nReads papers.\n")
PY
printf '%s\n' "$TEST_ROOT/paper.zip" >"$TEST_ROOT/answers"
export VORENDALE_TEST_DIALOG="$TEST_ROOT/answers"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_page '
  const script = (reply) => fetch("http://localhost:2620/__test/script", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ endpoint: "/tarnwick/skills/available", ...reply }),
  });
  const entry = (code, extra) => ({ id: code, skill_code: code, name: code, version: "1.0.0",
    package_url: "https://example.test/" + code + ".zip", ...extra });
  const card = (name) => [...document.querySelectorAll(".skills-card")].find((c) => c.getAttribute("aria-label") === name);
  const badges = (name) => [...(card(name)?.querySelectorAll(".skills-badge") ?? [])].map((b) => b.textContent);
  const buttons = (name) => [...(card(name)?.querySelectorAll("button") ?? [])].map((b) => b.textContent);
  const tab = async (label) => (await until(() => withText("[role=tab]", label), "the tab " + label)).click();

  await signedIn();
  await script({ json: { code: 0, message: "ok", data: { skills: [
    entry("same"), entry("broke"), entry("newer", { min_client_version: "9.0.0" }) ] } } });
  go("/skills");
  await until(() => card("Absent") && badges("Absent").includes("仓库无此技能"), "the cards with their standing");
  const standing = {};
  for (const name of ["Same", "Broke", "Newer", "Absent"]) standing[name] = { badges: badges(name), buttons: buttons(name) };

  document.querySelector("[aria-label=\"Same 启用开关\"]").click();
  await until(() => badges("Same").includes("已禁用"), "the switched-off card");

  withText(".skills-toolbar button", /^导入$/).click();
  (await until(() => withText("[role=dialog] button", /^选择 ZIP$/), "the import dialog")).click();
  const install = await until(() => withText("[role=dialog] button:not(:disabled)", /^安装$/), "the preview");
  const previewName = document.querySelector(".skills-preview h3").textContent;
  install.click();
  await until(() => badges("Paper").includes("刚导入"), "the imported card");
  const firstCard = document.querySelector(".skills-card").getAttribute("aria-label");

  await script({ status: 500, json: { error: "down" } });
  await tab(/^Settings$/);
  await until(() => document.querySelector("[role=switch]"), "the settings view");
  await tab(/^Installed$/);
  await until(() => badges("Same").includes("检查失败"), "the failed check");
  return { standing, previewName, firstCard, afterFailure: { badges: badges("Same"), buttons: buttons("Same") } };'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "the skills page")
expect_json "$json" '"最新版" in r["standing"]["Same"]["badges"] and not any(b in ("升级", "重装") for b in r["standing"]["Same"]["buttons"])'
expect_json "$json" '"可重装" in r["standing"]["Broke"]["badges"] and "重装" in r["standing"]["Broke"]["buttons"]'
expect_json "$json" '"版本不兼容" in r["standing"]["Newer"]["badges"] and "重装" not in r["standing"]["Newer"]["buttons"]'
expect_json "$json" '"仓库无此技能" in r["standing"]["Absent"]["badges"]'
expect_json "$json" 'r["previewName"] == "Paper" and r["firstCard"] == "Paper"'
expect_json "$json" '"检查失败" in r["afterFailure"]["badges"] and "重试检查" in r["afterFailure"]["buttons"]'
echo "ok: the cards' standing in the catalogue, the import and the failed check"

[ -d "$HOME/.vorendale/inactive-skills/same" ] && [ ! -e "$HOME/.vorendale/skills/same" ] ||
  fail "the switch did not move the skill's folder: $(ls "$HOME/.vorendale" "$HOME/.vorendale/skills")"
[ -f "$HOME/.vorendale/skills/paper/SKILL.md" ] || fail "the imported skill is not in the skills folder"
grep -q '"command":"open"' "$VORENDALE_TEST_DIALOG.log" && grep -q '选择技能 ZIP' "$VORENDALE_TEST_DIALOG.log" ||
  fail "the file chooser's request: $(cat "$VORENDALE_TEST_DIALOG.log" 2>/dev/null)"
echo "ok: the switch moved the folder and the zip came through the scripted chooser"
