#!/usr/bin/env bash
# The demo disc folders as the Windows build lays them out: each holds exactly its files, the
# Res folder the facts' RES_FILES, and the identification bytes with no line end.
# Usage: disc_folders.sh WINDOWS_BUILD_DIR
set -euo pipefail
discs=${1:?usage: disc_folders.sh WINDOWS_BUILD_DIR}/disc
# shellcheck source=launcher/menu.facts
source "$(dirname "$0")/../../launcher/menu.facts"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

declare -A disc_files
disc_files[1]="$(printf 'Res/%s\n' $RES_FILES)
autorun.inf
program files/harrowlight/kelvaro/KWRFILEID
program files/harrowlight/kelvaro/kelvaro.dat
program files/harrowlight/kelvaro/kelvaro.exe
recentfix.exe
setup.exe
start.exe"
disc_files[2]='program files/harrowlight/kelvaro/KWRFILEID
readme.txt'
for n in 1 2; do
  [ -d "$discs/disc$n" ] || fail "no disc $n at $discs/disc$n: build the Windows tree first"
  got=$(cd "$discs/disc$n" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$got" = "${disc_files[$n]}" ] || fail "disc $n holds:"$'\n'"$got"
  cmp -s <(printf '%s%d' "$DISC_ID_PREFIX" "$n") \
    "$discs/disc$n/program files/harrowlight/kelvaro/KWRFILEID" ||
    fail "disc $n: identification file is not exactly '$DISC_ID_PREFIX$n'"
done
echo "ok: both disc folders hold their files and identification texts"
