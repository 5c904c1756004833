#!/usr/bin/env bash
# vorendale-cli invoke list_installed_skills on a fresh HOME seeds the pinned built-ins and lists
# them first. Usage: cli_list_skills_test.sh <app folder>
set -euo pipefail
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

out=$(cd "$home" && env -u PYTHONHOME HOME="$home" VORENDALE_RESOURCE_DIR="$app" "$app/vorendale-cli" invoke list_installed_skills)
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
