#!/usr/bin/env bash
# vorendale-cli invoke list_installed_skills on a fresh HOME seeds the pinned built-ins and lists
# them first; the other registry commands then answer through the same table.
# Usage: cli_list_skills_test.sh <app folder>
set -euo pipefail
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

cli() { (cd "$home" && env -u PYTHONHOME HOME="$home" VORENDALE_RESOURCE_DIR="$app" "$app/vorendale-cli" invoke "$@"); }

out=$(cli list_installed_skills)
python3 - "$out" "$home" <<'PY'
import json, os, sys
skills = json.loads(sys.argv[1])
home = sys.argv[2]
codes = [s["code"] for s in skills]
assert codes[:2] == ["skill-creator", "skill-validator"], codes
for s in skills[:2]:
    assert s["isPinned"] and s["sourceType"] == "builtin" and s["status"] == "active", s
    assert s["installPath"] == "~/.vorendale/skills/" + s["code"], s
    assert s["privateConfig"]["status"] == "not_required", s
seed = json.load(open(os.path.join(home, ".vorendale", "builtin-seed-state.json")))
assert seed["seededSkillCodes"] == ["skill-creator", "skill-validator"], seed
for code in codes[:2]:
    assert os.path.isfile(os.path.join(home, ".vorendale", "skills", code, "SKILL.md")), code
print("listed:", ", ".join(codes))
PY

check() {  # check <python expression over `r`> <command> [args]
  local expression=$1; shift
  local reply
  reply=$(cli "$@")
  python3 -c "import json,sys; r=json.loads(sys.argv[1]); assert $expression, r" "$reply"
}
check 'r["status"] == "inactive" and r["installPath"] == "~/.vorendale/inactive-skills/skill-creator"' \
  set_installed_skill_status '{"skillCode":"skill-creator","nextStatus":"inactive"}'
check '[s["code"] for s in r][:2] == ["skill-validator", "skill-creator"]' \
  refresh_installed_skills_registry '{"defaultSourceTypeForNew":"self_created"}'
check 'r["isConsistent"] and r["canRepair"] and r["scannedSkillCount"] == 2' inspect_installed_skills_consistency
check 'r["issuesBeforeRepair"] == [] and len(r["skills"]) == 2' repair_installed_skills_registry
if cli set_installed_skill_status '{"skillCode":"nope","nextStatus":"active"}' 2>"$home/err"; then
  echo "an unknown skill was switched" >&2; exit 1
fi
grep -qx 'Skill not found in registry: nope' "$home/err"
echo "registry commands answered"
