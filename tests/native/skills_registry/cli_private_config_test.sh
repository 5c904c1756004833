#!/usr/bin/env bash
# vorendale-cli invoke runs the five private-configuration commands end to end on a fresh HOME: status,
# init from a template, form, save, open (through the opener log), and the refusals.
# Usage: cli_private_config_test.sh <app folder>
set -euo pipefail
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
skill="$home/.vorendale/skills/demo"
storage="$skill/.skilldata"
mkdir -p "$storage" "$home/.vorendale/skills/evil"

cat >"$skill/SKILL.md" <<'MD'
---
name: demo
description: a skill with private configuration
---
MD
cat >"$skill/private-config.form.json" <<'FORM'
{"title":"Demo","files":[{"file":"config.json","label":"Config","required":true,
  "fields":[{"path":"api.key","label":"API Key","required":true},{"path":"debug","label":"Debug"}]}]}
FORM
echo '{"api":{"key":""},"debug":false}' >"$storage/config.example.json"

python3 - "$home" <<'PY'
import json, sys
home = sys.argv[1]
def entry(code, metadata):
    return {"id": code, "code": code, "name": code, "description": "", "version": "1.0.0", "status": "active",
            "sourceType": "external_imported", "isBaseSkill": False, "isPinned": False, "category": None,
            "tags": [], "installPath": "~/.vorendale/skills/" + code, "backupPath": None,
            "createdAt": "2026-01-02T03:04:05+00:00", "installedAt": "2026-01-02T03:04:05+00:00",
            "updatedAt": "2026-01-02T03:04:05+00:00", "lastValidatedAt": None,
            "validation": {"score": 20, "level": "medium", "summary": "s"},
            "dependencyInfo": {"requiresConfirmation": False, "items": []}, "metadataRaw": metadata}
registry = {"version": 1, "updatedAt": "2026-01-02T03:04:05+00:00", "skills": [
    entry("demo", {"name": "demo", "private-config-required": "true",
                   "private-config-template-files": "config.json=config.example.json"}),
    entry("evil", {"name": "evil", "private-config-required": "true",
                   "private-config-storage-dir": home + "/.ssh"})]}
json.dump(registry, open(home + "/.vorendale/skills-registry.json", "w"), indent=2)
PY

cli() { (cd "$home" && env -u PYTHONHOME HOME="$home" VORENDALE_RESOURCE_DIR="$app" \
  VORENDALE_OPENER_LOG="$home/opened.log" "$app/vorendale-cli" invoke "$@"); }
check() {  # check <python expression over `r`> <command> [args]
  local expression=$1; shift
  local reply
  reply=$(cli "$@")
  python3 -c "import json,sys; r=json.loads(sys.argv[1]); assert $expression, r" "$reply"
}
refused() {  # refused <expected error line> <command> [args]
  local want=$1; shift
  if cli "$@" 2>"$home/err"; then echo "$1 was not refused" >&2; exit 1; fi
  grep -qxF "$want" "$home/err" || { echo "unexpected error: $(cat "$home/err")" >&2; exit 1; }
}

check 'r["status"] == "missing" and r["summary"] == "缺少本地配置文件：config.json" and r["storageDir"] == "~/.vorendale/skills/demo/.skilldata"' \
  get_installed_skill_private_config_status '{"skillCode":"demo"}'
check 'r["initializedFiles"] == ["~/.vorendale/skills/demo/.skilldata/config.json"] and r["openedPath"] == r["initializedFiles"][0] and r["privateConfig"]["status"] == "invalid"' \
  init_installed_skill_private_config '{"skillCode":"demo"}'
check 'r["selectedFile"] == "config.json" and [f["value"] for f in r["files"][0]["fields"]] == ["", "false"]' \
  get_installed_skill_private_config_form '{"skillCode":"demo"}'
check 'r["privateConfig"]["status"] == "ready" and [f["value"] for f in r["files"][0]["fields"]] == ["42", "true"]' \
  save_installed_skill_private_config_form \
  '{"skillCode":"demo","values":[{"file":"config.json","path":"api.key","value":" 42 ","extra":1},["config.json","debug","TRUE"]]}'
printf '{\n  "api": {\n    "key": 42\n  },\n  "debug": true\n}\n' | cmp - "$storage/config.json"
check 'r == "'"$storage"'/config.json"' open_installed_skill_private_config '{"skillCode":"demo"}'
[ "$(cat "$home/opened.log")" = "$storage/config.json" ]

refused 'Skill not found: Demo' get_installed_skill_private_config_status '{"skillCode":"Demo"}'
if cli save_installed_skill_private_config_form \
  '{"skillCode":"demo","values":[{"file":"config.json","path":"debug","value":1}]}' 2>/dev/null; then
  echo "a number was taken as a value" >&2; exit 1
fi
printf '{\n  "api": {\n    "key": 42\n  },\n  "debug": true\n}\n' | cmp - "$storage/config.json"

outside="Private config path $home/.ssh is outside the skill folder $home/.vorendale/skills/evil"
refused "$outside" open_installed_skill_private_config '{"skillCode":"evil"}'
refused "$outside" init_installed_skill_private_config '{"skillCode":"evil"}'
check 'r["status"] == "invalid" and r["summary"] == "私有配置路径超出 Skill 目录：'"$home"'/.ssh"' \
  get_installed_skill_private_config_status '{"skillCode":"evil"}'
[ ! -e "$home/.ssh" ]
[ "$(wc -l <"$home/opened.log")" -eq 1 ]
echo "private configuration commands answered"
