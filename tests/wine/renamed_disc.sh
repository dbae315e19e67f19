#!/usr/bin/env bash
# A disc built from a facts file with every name changed carries only the new names, passes the release checks, and works under Wine, where its installer writes no old name and leaves nothing behind.
#
# Usage: renamed_disc.sh SOURCES SCRATCH (with the Wine test environment of wow64, win32 or x64)
# Builds the Windows tree of SOURCES for the architecture (32-bit for wow64 and win32, 64-bit for
# x64) in SCRATCH from a copy of the facts in which every name is renamed (tests/release/find-names
# rename: each letter and digit of every value that is not numbers alone), signed with a
# certificate of the new publisher's, then lays its discs out again with a small generated game
# whose names are the new product's. Then, without Wine: no shipped file holds an old name (every
# name the committed facts hold, 8-bit, UTF-16 and the images' Joliet names), and the release
# checks pass on the tree. Where the machine cannot run the architecture, the test ends there,
# skipped with the reason. Under Wine: the renamed menu finds its disc and relocates; the renamed
# installer installs the generated game silently, byte for byte, and nothing it wrote (the registry's new keys and values, the
# record, the files and folders, the shortcut) holds an old name; the menu starts the game; the
# uninstaller leaves none of the new names behind, and the menu greys Start again.
# shellcheck source=tests/release/script.sh
source "$(dirname "$0")/../release/script.sh"

[ $# -eq 2 ] || fail "usage: renamed_disc.sh SOURCES SCRATCH"
sources=$(cd "$1" && pwd) scratch=$2
: "${KELVARO_ARCH:?}" "${WINE_TEST_ROOT:?}"
case $KELVARO_ARCH in
wow64 | win32) toolchain=mingw-i686 machine=i386 ;;
x64) toolchain=mingw-x86_64 machine=amd64 ;;
*) fail "unknown architecture $KELVARO_ARCH" ;;
esac
tree="$scratch/windows"
rm -rf "$scratch" && mkdir -p "$scratch/certificate"
SECONDS=0
find_names() { "$sources/tests/harness/py" "$sources/tests/release/find-names" "$@"; }

# The committed facts hold the old names; the renamed facts are made from them, no name typed.
old_facts="$sources/launcher/menu.facts"
facts="$scratch/renamed.facts"
find_names rename "$old_facts" >"$facts"
# A publisher writes the player's texts in the player's language: the missing-disc box in
# Japanese, which no code page but Japan's spells, is shown as written on every one.
missing_text='ディスク1を入れてください' missing_caption='ディスク 1'
sed -i -e "s/^MISSING_DISC_TEXT=.*/MISSING_DISC_TEXT='$missing_text'/" \
  -e "s/^MISSING_DISC_CAPTION=.*/MISSING_DISC_CAPTION='$missing_caption'/" "$facts"

# Every fact but the numbers, the artwork's files and the Windows floor differs from the
# project's: no name was left out of the renaming.
while IFS= read -r line; do
  name=${line%%=*} value=${line#*=}
  case $name in RES_FILES | WINDOWS_FLOOR) continue ;; esac
  [[ $value == *[!0-9\ \']* ]] || continue
  ! grep -qxF "$line" "$old_facts" || fail "$name is not renamed: $line"
done < <(grep -E '^[A-Z_]+=' "$facts")
new_publisher=$(sed -n "s/^PUBLISHER='\(.*\)'\$/\1/p" "$facts")
"$sources/signing/test/make-certificates" "$scratch/certificate" "$new_publisher" >/dev/null

KELVARO_SIGN_PKCS12="$scratch/certificate/signing.p12" \
  KELVARO_SIGN_PASSWORD_FILE="$scratch/certificate/password.txt" \
  cmake -S "$sources" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$sources/cmake/$toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DKELVARO_FACTS="$facts" >"$scratch/configure.log" 2>&1 ||
  fail "configure failed: see $scratch/configure.log"
# The discs, their images and the helpers the Wine half reads the menu's window and box with.
cmake --build "$tree" --target disc_images window_info message_box -j2 >"$scratch/build.log" 2>&1 ||
  fail "build failed: see $scratch/build.log"
# shellcheck source=/dev/null
source "$tree/generated/facts/menu_facts.sh"
# The publisher's own game in place of the demo's: a small generated tree whose names are the
# new product's, with the renamed demo's program and data at its top, so that the menu starts
# it. The discs are laid out again with it; no program is built again.
stem=$(tr -cd 'A-Za-z' <<<"${PRODUCT_NAME%% *}")
game="$scratch/game"
python3 - "$game" "$stem" <<'EOF'
import os, sys
game, stem = sys.argv[1], sys.argv[2]
for level in range(3):
    folder = os.path.join(game, "%s levels" % stem, "%s %s" % (stem.lower(), "abc"[level]))
    os.makedirs(folder)
    for n in range(5):
        with open(os.path.join(folder, "%s %s.map" % (stem, "vwxyz"[n])), "wb") as out:
            out.write(("%s %s\r\n" % (stem, "abc"[level])).encode() * (n * 40))
os.makedirs(os.path.join(game, "%s saves" % stem))
EOF
cp "$tree/disc/signed/$GAME_EXE" "$tree/disc/game/$GAME_DATA" "$game/"
sed -i "s|^GAME_FOLDER=.*|GAME_FOLDER='game'|" "$facts"
grep -qxF "GAME_FOLDER='game'" "$facts" || fail "no GAME_FOLDER in the renamed facts"
# The facts changed, so the build configures again: with the new publisher's certificate too.
KELVARO_SIGN_PKCS12="$scratch/certificate/signing.p12" \
  KELVARO_SIGN_PASSWORD_FILE="$scratch/certificate/password.txt" \
  cmake --build "$tree" --target disc_images window_info message_box -j2 >>"$scratch/build.log" 2>&1 ||
  fail "build with the generated game failed: see $scratch/build.log"
# shellcheck source=/dev/null
source "$tree/generated/facts/menu_facts.sh"
grep -qF "F	$stem levels\\${stem,,} c\\$stem z.map	" \
  "$tree/disc/disc1/$DISC_FOLDER_PATH/$DISC_LIST_FILE" ||
  fail "disc 1's list does not hold the generated game"
echo "ok: the renamed $machine tree built in ${SECONDS} s, with a generated game of" \
  "$(find "$game" -type f | wc -l) files"

# No shipped file holds an old name: the disc folders, the images (their Joliet names are
# UTF-16 big-endian) and the uninstaller that setup.exe carries packed.
images=("$tree"/disc*.iso)
[ "$machine" = amd64 ] || [ ${#images[@]} = 2 ] || fail "no two disc images in $tree"
find_names search --ours "$facts" "$old_facts" "$tree/disc/disc1" "$tree/disc/disc2" \
  "${images[@]}" "$tree/disc/signed/uninstall.exe" || fail "a shipped file holds an old name"

# The release checks, on the renamed tree: the 64-bit build makes disc 1's image alone and no
# checksums, as nothing ships it.
"$sources/tests/release/disc_folders.sh" "$tree"
for n in 1 2; do
  [ -f "$tree/disc$n.iso" ] || continue
  python3 "$sources/tests/release/check-iso" --facts "$tree/generated/facts/menu_facts.sh" \
    --id "$DISC_ID_PREFIX$n" "$tree/disc$n.iso" "$DISC_FOLDER_PATH/$DISC_ID_FILE" >/dev/null ||
    fail "disc$n.iso: check-iso refuses it"
done
for program in start recentfix game setup; do
  case $program in
  game) file="$DISC_FOLDER_PATH/$GAME_EXE" ;;
  *) file=$program.exe ;;
  esac
  "$sources/tests/release/check-pe" --machine $machine --floor "$WINDOWS_FLOOR" \
    --program $program "$tree/disc/disc1/$file" >/dev/null || fail "$file: check-pe refuses it"
done
"$sources/tests/release/signatures.sh" "$tree" "$scratch/signatures" \
  "$scratch/certificate/root.pem" | tail -1
if [ "$machine" = i386 ]; then
  (cd "$tree" && "$sources/tests/release/checksums.sh" >/dev/null) ||
    fail "SHA256SUMS does not hold"
fi
echo "ok: the release checks pass on the renamed tree (${SECONDS} s in)"

# Under Wine, the renamed disc 1 in drive E:, on a first run; on a machine that cannot run the
# architecture, the checks above stand alone (lib.sh ends the test, skipped, with the reason).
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

# What the prefix holds, to find what the programs add: the user's registry, the machine's
# CurrentVersion in every view (the system's list of programs is below it), and every file and
# folder with its size and time.
export_registry() { # export_registry FILE_PREFIX
  local key view args try out
  for key in HKCU 'HKLM\Software\Microsoft\Windows\CurrentVersion'; do
    for view in ${REG_VIEWS:-native}; do
      args=()
      [ "$view" = native ] || [ "$key" = HKCU ] || args=("/reg:$view")
      # The first Wine process after a server restart can fail to start on a busy machine.
      for try in 1 2 3; do
        out=$(wine reg export "$key" "$1-${key%%\\*}-$view.reg" /y "${args[@]}" 2>&1) && break
        [ "$try" -lt 3 ] || fail "reg export $key ${args[*]}: $out"
        sleep 1
      done
      [ "$key" != HKCU ] || break
    done
  done
}
list_files() { (cd "$(drive_c)" && find . -printf '%P\t%s\t%T@\n' | LC_ALL=C sort) >"$1"; }
# added_since PREFIX: the registry's new keys and values since export_registry PREFIX (in
# PREFIX-added.txt), and the files and folders new or changed since list_files PREFIX-files.txt
# (PREFIX-added/ holds a copy of each file, by its path below C:).
added_since() {
  local before file now="$work/now"
  export_registry "$now"
  : >"$1-added.txt"
  for file in "$now"-*.reg; do
    before="$1-${file#"$now"-}"
    find_names registry "$before" "$file" >>"$1-added.txt" || fail "cannot read $file"
  done
  list_files "$now-files.txt"
  rm -rf "$1-added" && mkdir -p "$1-added"
  LC_ALL=C comm -13 "$1-files.txt" "$now-files.txt" | cut -f1 | while IFS= read -r file; do
    [ -n "$file" ] || continue
    if [ -d "$(drive_c)/$file" ]; then
      mkdir -p "$1-added/$file"
    else
      mkdir -p "$1-added/$(dirname "$file")" && cp -P "$(drive_c)/$file" "$1-added/$file"
    fi
  done
}
export_registry "$work/before"
list_files "$work/before-files.txt"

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
diff -r --exclude=uninstall.exe --exclude="$DISC_LIST_FILE" "$game" "$INSTALL_DEFAULT_DIR" \
  >"$work/diff" || fail "the generated game is not installed as it is: $(head -5 "$work/diff")"
[ -f "$SHORTCUT_FILE" ] || fail "no renamed shortcut $SHORTCUT_FILE"
while IFS='|' read -r value want; do
  got=$(reg_line "$REGISTRATION" "$value")
  [ "$got" = "REG_SZ $want" ] || fail "$REGISTRATION $value: '$got', want '$want'"
done <<TABLE
DisplayName|$PRODUCT_NAME
Publisher|$PUBLISHER
DisplayVersion|$PRODUCT_VERSION
InstallLocation|$INSTALL_DEFAULT_WIN\\
TABLE
SCREEN_TIMEOUT=$((TICK_WAIT + 5)) expect_screen installed -
echo "ok: the renamed installer installed and registered the game in $INSTALL_DEFAULT_WIN;" \
  "the menu sees it"

# Everything the installer wrote, and nothing of it an old name.
added_since "$work/before"
for key in "${REGISTRATION#HKCU}" "\\$RECORD_KEY"; do
  grep -qF "$key]" "$work/before-added.txt" ||
    fail "the registry's new keys and values miss $key: see $work/before-added.txt"
done
find_names search --ours "$facts" "$old_facts" "$work/before-added.txt" "$work/before-added" ||
  fail "the renamed installer wrote an old name"
echo "ok: no old name in the $(wc -l <"$work/before-added.txt") new registry lines" \
  "nor in the new files"

click_on start
wait_for 10 "the menu did not start the game" \
  grep -qxF "started ${INSTALL_DEFAULT_WIN}"$'\r' "$temp/demo-game.log"
echo "ok: Start started $GAME_EXE in its folder"

wine "$INSTALL_DEFAULT_WIN\\uninstall.exe" /S >/dev/null 2>&1 ||
  fail "the uninstaller did not start"
wait_for 30 "the uninstaller left $INSTALL_DEFAULT_WIN" test ! -e "$INSTALL_DEFAULT_DIR/$GAME_EXE"
SCREEN_TIMEOUT=$((TICK_WAIT + 5)) expect_screen uninstalled start_b
! key_exists "$REGISTRATION" && [ -z "$(recorded_folder)" ] || fail "the uninstall left its keys"
echo "ok: after the uninstall the menu greys Start again"

# Disc 1 out of the drive: Install shows the publisher's Japanese box, read back as UTF-16.
mkdir -p "$work/empty"
ln -sfn "$work/empty" "$WINEPREFIX/dosdevices/e:"
click_on install
box=$(message_box "utf8:$(printf '%s' "$missing_caption" | hex)" --appear 10) ||
  fail "no box captioned '$missing_caption': $box"
[ "$(info_value utf8 "$box")" = "$(printf '%s' "$missing_text" | hex)" ] ||
  fail "the missing-disc box does not read '$missing_text': $box"
ok=$(info_value ok "$box")
sleep 1 # Windows sees the box a moment before X shows it, where the click must land.
xdotool mousemove "${ok%,*}" "${ok#*,}" click 1
message_box "utf8:$(printf '%s' "$missing_caption" | hex)" --gone 5 >/dev/null ||
  fail "OK did not close the missing-disc box"
echo "ok: with disc 1 out, Install showed '$missing_text' in a box '$missing_caption'"
watch_menu_exit "$work/watch-exit"
click_on exit
wait_watched_exit "$work/watch-exit"
[ "$WATCHED_EXIT" = 0 ] || fail "Exit: the menu's exit code is '$WATCHED_EXIT'"
timeout 60 wineserver -w || fail "the uninstaller did not end within 60 s"

# Nothing of the installation is left: no new key, value, file or folder holds a new name.
# The temporary folder keeps what the menu and the game put there, the relocated copy and the
# game's log, which are no installer's.
added_since "$work/before"
rm -rf "$work/before-added/${temp#"$(drive_c)"/}"
find_names search "$facts" "$work/before-added.txt" "$work/before-added" ||
  fail "the uninstaller left the above"
echo "ok: the renamed disc, built and checked, in ${SECONDS} s"
