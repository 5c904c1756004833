#!/usr/bin/env bash
# Holds the native layers to one direction:
#
#   common  <-  platform, python_env, skills_registry, user_data_compat  <-  lib  <-  main.cpp
#
# page_extension is loaded by WebKit into the web process and uses none of them.
#
# A folder of src/ may include its own headers and those of the folders below it, never a folder
# beside it or above it; its CMake library links only the libraries of those same folders.
# Prints every breach as "file:line: what" and exits 1 when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

# What each folder may use besides itself.
declare -A below=(
  [common]=""
  [page_extension]=""
  [platform]="common"
  [python_env]="common"
  [skills_registry]="common"
  [user_data_compat]="common"
  [lib]="common platform python_env skills_registry user_data_compat"
)
# The folder each CMake library of src/ is built from.
declare -A library_folder=(
  [vorendale_common]=common
  [vorendale_platform]=platform
  [vorendale_python_env]=python_env
  [vorendale_skills_registry]=skills_registry
  [vorendale_user_data_compat]=user_data_compat
  [vorendale_shell_core]=lib
  [vorendale_shell]=lib
)

breaches=0
breach() {
  echo "$1"
  breaches=$((breaches + 1))
}

may_use() {  # folder used
  [ "$1" = "$2" ] && return 0
  local allowed
  for allowed in ${below[$1]}; do [ "$allowed" = "$2" ] && return 0; done
  return 1
}

for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${below[$folder]+set}" ]; then
    breach "$dir: a folder the layer map does not place (add it to tools/check-layers.sh)"
    continue
  fi

  # Includes: "folder/…" names a folder of src/ when that folder exists.
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
    [[ "$target" == */* ]] || continue
    used=${target%%/*}
    [ -d "src/$used" ] || continue
    may_use "$folder" "$used" || breach "$file:$line: $folder may not include $target"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.h' --include='*.cpp')

  # Libraries: every library of src/ that the folder's CMakeLists.txt names.
  cmake_file="${dir}CMakeLists.txt"
  [ -f "$cmake_file" ] || continue
  while IFS=: read -r line library; do
    used=${library_folder[$library]:-}
    [ -n "$used" ] || continue
    may_use "$folder" "$used" || breach "$cmake_file:$line: $folder may not link $library"
  done < <(grep -noE '\bvorendale_[a-z_]+\b' "$cmake_file")
done

if [ "$breaches" -gt 0 ]; then
  echo "Layer check: $breaches breach(es) of the layer map."
  exit 1
fi
echo "Layer check: every include and library link runs downward."
