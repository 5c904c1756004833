#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/install-deps.sh [build|run|test]...   (default: every group)
set -euo pipefail

build_pkgs=(cmake g++ pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  libsqlite3-dev libcurl4-openssl-dev libicu-dev nlohmann-json3-dev zlib1g-dev libbz2-dev liblzma-dev
  libzstd-dev libbrotli-dev libcpp-httplib-dev libyaml-cpp-dev libgtest-dev libgmock-dev libfmt-dev python3 python3-pip-whl
  clang-format libcrypt-dev)
run_pkgs=(lsof xdg-utils fonts-noto-cjk fonts-noto-color-emoji gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
test_pkgs=(xvfb xauth webkit2gtk-driver chromium x11-utils faketime zstd xz-utils imagemagick
  clang libclang-rt-14-dev 7zip)
# kill -9 during state writes (tools/crash/run) kills a write before chosen system calls with strace.
test_pkgs+=(strace)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build run test)
wanted=()
for g in "${groups[@]}"; do
  case "$g" in
    build) wanted+=("${build_pkgs[@]}") ;;
    run) wanted+=("${run_pkgs[@]}") ;;
    test) wanted+=("${test_pkgs[@]}") ;;
    *) echo "unknown package group: $g" >&2; exit 2 ;;
  esac
done

# One query for the whole list (a query per package takes seconds); unknown names are left out of its answer.
# dpkg-query exits 1 when it has never heard of a name, which must not end the script (pipefail).
installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true; } |
  sed -n 's/ [a-z]* ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${wanted[@]}"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing Debian packages: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
