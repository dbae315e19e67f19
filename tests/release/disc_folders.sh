#!/usr/bin/env bash
# Discs 1 and 2 as the Windows build lays them out: each holds exactly its files (disc 1 its front
# end and the list the installer copies from, each the game's files the list puts on it; the
# demo's game is its two files on disc 1), the Res folder the facts' RES_FILES, and the
# identification bytes with no line end.
# Usage: disc_folders.sh WINDOWS_BUILD_DIR
# shellcheck source=tests/release/script.sh
source "$(dirname "$0")/script.sh"
build=${1:?usage: disc_folders.sh WINDOWS_BUILD_DIR}
discs=$build/disc

# The facts that tree was built with.
[ -f "$build/generated/facts/menu_facts.sh" ] || fail "no facts in $build: build the Windows tree first"
# shellcheck source=/dev/null
source "$build/generated/facts/menu_facts.sh"
id_file="$DISC_FOLDER_PATH/$DISC_ID_FILE"

list="$discs/disc1/$DISC_FOLDER_PATH/$DISC_LIST_FILE"
[ -f "$list" ] || fail "no list of the game's files at $list"
# listed N: the game's files (or parts) the list puts on disc N, as paths on the disc.
listed() { awk -F'\t' -v n="$1" '$1 == "P" && $2 == n { gsub(/\\/, "/", $3); print $3 }' "$list"; }
# The demo's game is its two files, on disc 1.
if [ -z "$GAME_FOLDER" ]; then
  [ "$(listed 1 | LC_ALL=C sort)" = "$(printf '%s\n' "$DISC_FOLDER_PATH/$GAME_DATA" \
    "$DISC_FOLDER_PATH/$GAME_EXE" | LC_ALL=C sort)" ] && [ -z "$(listed 2)" ] ||
    fail "the list does not put the demo's two files on disc 1: $(listed 1)"
fi

declare -A disc_files
# shellcheck disable=SC2086 # one name a word
disc_files[1]=$({
  printf '%s\n' $(printf 'Res/%s\n' $RES_FILES) autorun.inf "$id_file" \
    "$DISC_FOLDER_PATH/$DISC_LIST_FILE" recentfix.exe setup.exe start.exe
  listed 1
} | LC_ALL=C sort)
disc_files[2]=$({
  printf '%s\n' "$id_file" readme.txt
  listed 2
} | LC_ALL=C sort)
for n in 1 2; do
  [ -d "$discs/disc$n" ] || fail "no disc $n at $discs/disc$n: build the Windows tree first"
  got=$(cd "$discs/disc$n" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$got" = "${disc_files[$n]}" ] || fail "disc $n holds:"$'\n'"$got"
  cmp -s <(printf '%s%d' "$DISC_ID_PREFIX" "$n") \
    "$discs/disc$n/$id_file" ||
    fail "disc $n: identification file is not exactly '$DISC_ID_PREFIX$n'"
done
echo "ok: both disc folders hold their files and identification texts"
