#!/usr/bin/env bash
# A disc built from a facts file with every name changed carries only the new names, passes the release checks, and works under Wine.
#
# Usage: renamed_disc.sh SOURCES SCRATCH (with the Wine test environment of wow64 or win32)
# Builds the 32-bit Windows tree of SOURCES in SCRATCH from a copy of the facts in which the
# publisher, the product, the game's files, the record, the folders, the identification text, the
# window class and caption are all renamed, signed with a certificate of the new publisher's. Then,
# without Wine: no shipped file holds a byte of an old name (strings, 8-bit and UTF-16), and the
# release checks pass on the tree. Under Wine: the renamed menu finds its disc, relocates, sees the
# game the renamed installer installs, starts it, and sees it uninstalled.
# shellcheck source=tests/release/script.sh
source "$(dirname "$0")/../release/script.sh"

[ $# -eq 2 ] || fail "usage: renamed_disc.sh SOURCES SCRATCH"
sources=$(cd "$1" && pwd) scratch=$2
: "${KELVARO_ARCH:?}" "${WINE_TEST_ROOT:?}"
[ "$KELVARO_ARCH" != x64 ] || fail "the renamed tree is 32-bit: run it on wow64 or win32"
tree="$scratch/windows"
rm -rf "$scratch" && mkdir -p "$scratch/certificate"
SECONDS=0

# Every name the facts hold, renamed; the old ones are what no shipped file may hold.
old_names='harrowlight|kelvaro|wendraskel|ombrevale|kwrfileid'
facts="$scratch/renamed.facts"
sed -e 's/Harrowlight/Brightmoor/g; s/harrowlight/brightmoor/g' \
  -e 's/Kelvaro/Tessaly/g; s/kelvaro/tessaly/g; s/KELVARO/TESSALY/g' \
  -e 's/Wendraskel/Corvane/g; s/Ombrevale/Lindhollow/g; s/KWRFILEID/TSYDISCID/g' \
  -e 's/InstallDir/InstallFolder/g' -e "s/^PRODUCT_VERSION=.*/PRODUCT_VERSION='2.1.0.7'/" \
  "$sources/launcher/menu.facts" >"$facts"
"$sources/signing/test/make-certificates" "$scratch/certificate" Brightmoor >/dev/null

KELVARO_SIGN_PKCS12="$scratch/certificate/signing.p12" \
  KELVARO_SIGN_PASSWORD_FILE="$scratch/certificate/password.txt" \
  cmake -S "$sources" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$sources/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DKELVARO_FACTS="$facts" >"$scratch/configure.log" 2>&1 ||
  fail "configure failed: see $scratch/configure.log"
# The discs, their images and the one helper the Wine half reads the menu's window with.
cmake --build "$tree" --target disc_images window_info -j2 >"$scratch/build.log" 2>&1 ||
  fail "build failed: see $scratch/build.log"
echo "ok: the renamed tree built in ${SECONDS} s"

# Every fact but the artwork's and the numbers differs from the project's: no name was left out
# of the renaming.
while IFS= read -r line; do
  name=${line%%=*}
  case $name in MENU_WIDTH | MENU_HEIGHT | BUTTON_* | RES_FILES | LABEL_* | TIMER_PERIOD | TEST_SCREEN_* | WINDOWS_FLOOR) continue ;; esac
  ! grep -qxF "$line" "$sources/launcher/menu.facts" || fail "$name is not renamed: $line"
done < <(grep -E '^[A-Z_]+=' "$facts")

# No shipped file holds an old name, as 8-bit text or as UTF-16 (the resources' strings).
shipped=("$tree/disc1.iso" "$tree/disc2.iso" "$tree/disc/signed/uninstall.exe")
while IFS= read -r -d '' file; do shipped+=("$file"); done < <(find "$tree/disc/disc1" "$tree/disc/disc2" -type f -print0)
for file in "${shipped[@]}"; do
  found=$({ strings -a "$file" && strings -a -el "$file"; } | grep -ioE "$old_names" | sort -u | tr '\n' ' ' || true)
  [ -z "$found" ] || fail "${file#"$tree"/} holds $found"
  found=$(grep -ioE "$old_names" <<<"${file#"$tree"/}" || true)
  [ -z "$found" ] || fail "a shipped file is named ${file#"$tree"/}"
done
echo "ok: none of the ${#shipped[@]} shipped files holds an old name, in 8-bit text or UTF-16"

# The release checks, on the renamed tree.
# shellcheck source=/dev/null
source "$tree/generated/facts/menu_facts.sh"
"$sources/tests/release/disc_folders.sh" "$tree"
for n in 1 2; do
  python3 "$sources/tests/release/check-iso" --id-file "$DISC_FOLDER_PATH/$DISC_ID_FILE" \
    --id "$DISC_ID_PREFIX$n" "$tree/disc$n.iso" "$DISC_FOLDER_PATH/$DISC_ID_FILE" >/dev/null ||
    fail "disc$n.iso: check-iso refuses it"
done
for program in start.exe recentfix.exe "$DISC_FOLDER_PATH/$GAME_EXE"; do
  "$sources/tests/release/check-pe" --machine i386 --floor "$WINDOWS_FLOOR" --max-bytes 24576 \
    --signature-bytes 4096 "$tree/disc/disc1/$program" >/dev/null ||
    fail "$program: check-pe refuses it"
done
"$sources/tests/release/signatures.sh" "$tree" "$scratch/signatures" "$scratch/certificate/root.pem" |
  tail -1
(cd "$tree" && "$sources/tests/release/checksums.sh" >/dev/null) || fail "SHA256SUMS does not hold"
echo "ok: the release checks pass on the renamed tree (${SECONDS} s in)"

# Under Wine, the renamed disc 1 in drive E:, on a first run; on a machine that cannot run the
# architecture, the row says so and the checks above stand alone.
if [ -f "$WINE_TEST_ROOT/skip" ]; then
  echo "row skipped: the renamed disc under Wine ($KELVARO_ARCH): $(cat "$WINE_TEST_ROOT/skip")"
  exit 0
fi
export WINDOWS_BUILD_DIR=$tree
# shellcheck source=tests/harness/lib.sh
source "$sources/tests/harness/lib.sh"
# shellcheck source=tests/harness/gui.sh
source "$sources/tests/harness/gui.sh"
work="$scratch/wine"
disc="$tree/disc/disc1"
ART="$disc/Res"
mkdir -p "$work"
finish() {
  wineserver -k 2>/dev/null || true
  reset_first_run
  reg_delete "HKCU\\$PUBLISHER_KEY"
  unmap_drive e
  park_cursor
}
trap finish EXIT
insert_first_run "$disc"
temp=$(temp_dir)

# The game's start notes go to its log; it ends at once, as the menu starts it.
DEMO_GAME_EXIT=1 run_program "$disc" "$work/rc" 'E:\start.exe'
[ "$(wait_exit "$work/rc" 20)" = 0 ] || fail "the program on the disc: exit code $(cat "$work/rc")"
expect_relocated_files "$disc"
expect_relocated_menu 10
expect_screen not-installed start_b
echo "ok: the renamed menu found its disc and relocated; Start is greyed"

status=0
(cd "$work" && wine cmd /c 'E:\setup.exe /S' >/dev/null 2>&1) || status=$?
[ "$status" = 0 ] || fail "the renamed setup.exe /S exited $status"
[ -f "$INSTALL_DEFAULT_DIR/$GAME_EXE" ] && [ "$(recorded_folder)" = "$INSTALL_DEFAULT_WIN\\" ] ||
  fail "the renamed game is not installed and recorded in $INSTALL_DEFAULT_WIN"
[ -f "$SHORTCUT_FILE" ] && key_exists "$REGISTRATION" || fail "no renamed shortcut or registration"
SCREEN_TIMEOUT=$((TICK_WAIT + 5)) expect_screen installed -
echo "ok: the renamed installer installed the game in $INSTALL_DEFAULT_WIN; the menu sees it"

click_on start
wait_for 10 "the menu did not start the game" \
  grep -qxF "started ${INSTALL_DEFAULT_WIN}"$'\r' "$temp/demo-game.log"
echo "ok: Start started $GAME_EXE in its folder"

wine "$INSTALL_DEFAULT_WIN\\uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller did not start"
wait_for 30 "the uninstaller left $INSTALL_DEFAULT_WIN" test ! -e "$INSTALL_DEFAULT_DIR/$GAME_EXE"
SCREEN_TIMEOUT=$((TICK_WAIT + 5)) expect_screen uninstalled start_b
! key_exists "$REGISTRATION" && [ -z "$(recorded_folder)" ] || fail "the uninstall left its keys"
echo "ok: after the uninstall the menu greys Start again"
watch_menu_exit "$work/watch-exit"
click_on exit
wait_watched_exit "$work/watch-exit"
[ "$WATCHED_EXIT" = 0 ] || fail "Exit: the menu's exit code is '$WATCHED_EXIT'"
echo "ok: the renamed disc, built and checked, in ${SECONDS} s"
