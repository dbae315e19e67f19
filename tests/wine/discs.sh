#!/usr/bin/env bash
# The demo discs under Wine: what the launcher's search sees of them, the demo installer and the
# demo game. What lies on them is checked without Wine (tests/release/disc_folders.sh).
source "$(dirname "$0")/../harness/lib.sh"

discs="$WINDOWS_BUILD_DIR/disc"
probe() { wine "$WINDOWS_BUILD_DIR/tests/wine/locator_probe.exe" "$@" | tr -d '\r'; }
reg_value() { # the record's line as the registry file stores it ("..." for a string with its zero)
  wineserver -w
  grep -A4 -F "[${RECORD_KEY//\\/\\\\}]" "$WINEPREFIX/user.reg" | grep -F "\"$RECORD_VALUE\"=" || true
}
# setup ARGS: E:\setup.exe with that command line; prints its exit code. cmd passes the line on
# as written: /D= must come last and unquoted, spaces and all, which no argument vector gives.
setup() {
  local status=0
  (cd "$work" && wine cmd /c "E:\\setup.exe $*" >/dev/null 2>&1) || status=$?
  echo "$status"
}
# uninstall FOLDER: the silent uninstaller of the game in FOLDER, to its real end. It copies
# itself to the temporary folder, starts the copy and ends at once; the copy does the work.
uninstall() {
  wine "$1\\uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller in $1 did not start"
  timeout 60 wineserver -w || fail "the uninstaller in $1 did not end within 60 s"
}

work="$WINE_TEST_ROOT/discs"
default_win=$INSTALL_DEFAULT_WIN default_dir=$INSTALL_DEFAULT_DIR
shortcut=$SHORTCUT_FILE registration=$REGISTRATION
# Another key of the publisher's, beside the record's.
other_key="HKCU\\$PUBLISHER_KEY\\Other"
rm -rf "$work" && mkdir -p "$work"
cleanup() {
  unmap_drive e
  remove_install_record
  reg_delete "$registration"
  reg_delete "$other_key"
  wineserver -w
  rm -rf "$(drive_c)/Games" "$default_dir" "$shortcut"
}
trap cleanup EXIT

# In a CD-ROM drive the launcher's own search knows each disc, and the read-me answers to the
# lower-case name that the menu opens.
map_drive e "$discs/disc2" cdrom
[ "$(probe find 1)" = 'not found' ] || fail "disc 2 taken for disc 1"
map_drive e "$discs/disc1" cdrom
[ "$(probe find 1)" = "found E:\\$DISC_FOLDER\\" ] || fail "disc 1 not found"
wine cmd /c 'if exist E:\res\readme.html (echo yes)' | tr -d '\r' | grep -qx yes ||
  fail "E:\\res\\readme.html does not open from the disc"
echo "ok: disc 1 and disc 2 are told apart in drive E:, and res\\readme.html resolves"

# The installer's wizard speaks the system's language: French on a French system, English on
# any other.
while IFS='|' read -r locale caption buttons; do
  # Ended below by wineserver -k: its exit status says nothing, and no ERR trap may report it.
  (trap - ERR && cd "$work" && { LC_ALL=$locale LANG=$locale wine 'E:\setup.exe' >/dev/null 2>&1 || true; } &)
  page=$(message_box "$caption" --appear 20) ||
    fail "$locale: no wizard captioned '$caption': $page"
  [ "$(sed -n 's/^buttons=//p' <<<"$page")" = "$buttons" ] || fail "$locale: the first page: $page"
  wineserver -k
done <<TABLE
fr_FR.UTF-8|Installation de $PRODUCT_NAME|&Suivant >,Annuler
en_US.UTF-8|$PRODUCT_NAME Setup|&Next >,Cancel
de_DE.UTF-8|$PRODUCT_NAME Setup|&Next >,Cancel
TABLE
echo "ok: the wizard opens in French on a French system, else in English"

# expect_installed UNIX_FOLDER WINDOWS_FOLDER: the game's files there as they are on the disc,
# the record naming the folder (a string with its zero, the folder's final backslash), and the
# menu's own probe seeing the game.
expect_installed() {
  local f
  for f in "$GAME_EXE" "$GAME_DATA"; do
    cmp -s "$discs/disc1/$DISC_FOLDER_PATH/$f" "$1/$f" ||
      fail "$f not installed in $2 as it is on the disc"
  done
  [ "$(reg_value)" = "\"$RECORD_VALUE\"=\"${2//\\/\\\\}\\\\\"" ] || fail "record: $(reg_value)"
  [ "$(probe probe)" = installed ] || fail "the menu's probe does not see the game in $2"
}

# The installer, silent, into its default folder, the user's own programs folder: the game,
# the record the menu reads (a string with its zero and the folder's final backslash), the
# uninstaller, the Start-menu shortcut. Then its uninstaller, silent, takes all of it away,
# the publisher's key too when nothing else is left in it.
remove_install_record
status=$(setup /S)
[ "$status" = 0 ] || fail "setup /S exited $status"
expect_installed "$default_dir" "$default_win"
[ -f "$default_dir/uninstall.exe" ] || fail "no uninstaller in $default_win"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
uninstall "$default_win"
[ ! -e "$default_dir" ] || fail "left in $default_win: $(ls -A "$default_dir")"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
for key in "$registration" "HKCU\\$PUBLISHER_KEY"; do
  ! key_exists "$key" || fail "$key is left"
done
[ "$(probe probe)" = 'not installed' ] || fail "the probe still sees a game"
echo "ok: setup /S installs in $default_win and records it; uninstall /S removes all it added"

# /D= names the folder, here one with a space, for the installation and its record; the
# uninstaller is registered with the values that the system's list of programs shows.
status=$(setup '/S /D=C:\Games\Demo Test')
[ "$status" = 0 ] || fail "setup into 'C:\\Games\\Demo Test' exited $status"
installed="$(drive_c)/Games/Demo Test"
expect_installed "$installed" 'C:\Games\Demo Test'
while IFS='|' read -r name want; do
  got=$(reg_line "$registration" "$name")
  [ "$got" = "$want" ] || fail "registration: $name is '$got', want '$want'"
done <<TABLE
DisplayName|REG_SZ $PRODUCT_NAME
Publisher|REG_SZ $PUBLISHER
DisplayVersion|REG_SZ $PRODUCT_VERSION
DisplayIcon|REG_SZ C:\Games\Demo Test\\$GAME_EXE,0
UninstallString|REG_SZ "C:\Games\Demo Test\uninstall.exe"
QuietUninstallString|REG_SZ "C:\Games\Demo Test\uninstall.exe" /S
TABLE
# The size the list shows is the folder's, in kilobytes.
size=$(reg_line "$registration" EstimatedSize)
kb=$(($(cat "$installed"/* | wc -c) / 1024))
if [[ "$size" != 'REG_DWORD 0x'* ]] || [ $((${size#REG_DWORD })) -lt $((kb - 2)) ] ||
  [ $((${size#REG_DWORD })) -gt $((kb + 1)) ]; then
  fail "EstimatedSize is '$size', want about $kb"
fi
# The shortcut starts the game in its folder, where it finds its data.
strings -a -el "$shortcut" | grep -qxF 'C:\Games\Demo Test' ||
  fail "the shortcut does not start in C:\\Games\\Demo Test: $(strings -a -el "$shortcut")"
echo "ok: setup /S /D= installs in C:\\Games\\Demo Test, records it and registers its uninstaller"

# Installing again, without /D=, goes where the record says, over the game already there.
status=$(setup /S)
[ "$status" = 0 ] || fail "setup /S over the installed game exited $status"
[ "$(reg_value)" = "\"$RECORD_VALUE\"=\"C:\\\\Games\\\\Demo Test\\\\\"" ] || fail "record: $(reg_value)"
[ ! -e "$default_dir" ] || fail "installing again went to $default_win"
echo "ok: installing again goes to the recorded folder"

# The game notes its start and its working folder: in DEMO_GAME_LOG, else in the temporary
# folder's demo-game.log.
rm -f "$(drive_c)/game.log" "$(temp_dir)/demo-game.log"
(cd "$installed" && DEMO_GAME_EXIT=1 DEMO_GAME_LOG='C:\game.log' wine "$GAME_EXE")
[ "$(tr -d '\r' <"$(drive_c)/game.log")" = 'started C:\Games\Demo Test' ] ||
  fail "game log: $(cat "$(drive_c)/game.log" 2>/dev/null)"
(cd "$installed" && DEMO_GAME_EXIT=1 wine "$GAME_EXE")
(cd "$installed" && DEMO_GAME_EXIT=1 wine "$GAME_EXE")
[ "$(tr -d '\r' <"$(temp_dir)/demo-game.log")" = 'started C:\Games\Demo Test
started C:\Games\Demo Test' ] || fail "temporary game log: $(cat "$(temp_dir)/demo-game.log")"
echo "ok: the game notes each start with its working folder"

# The uninstaller takes only what the installer added: a file beside the folder, the player's
# own file in it (which keeps the folder), another key of the publisher's, and a record that
# names another installation of the game stay.
echo keep >"$(drive_c)/Games/keep.txt"
mkdir -p "$installed/saves" && echo slot >"$installed/saves/slot1.sav"
reg_add "$other_key" /v Setting /t REG_SZ /d kept
install_record 'C:\Games\Elsewhere\'
uninstall 'C:\Games\Demo Test'
[ "$(cd "$installed" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" = './saves ./saves/slot1.sav ' ] ||
  fail "C:\\Games\\Demo Test holds: $(cd "$installed" && find . -mindepth 1 | tr '\n' ' ')"
[ -f "$(drive_c)/Games/keep.txt" ] || fail "the file beside the folder was removed"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
! key_exists "$registration" || fail "the registration is left"
[ "$(reg_line "$other_key" Setting)" = 'REG_SZ kept' ] ||
  fail "the publisher's other key was touched"
[ "$(reg_value)" = "\"$RECORD_VALUE\"=\"C:\\\\Games\\\\Elsewhere\\\\\"" ] || fail "record: $(reg_value)"
echo "ok: uninstall /S leaves the player's files, other keys and another installation's record"

# Every path the installer writes or registers to be started stays under MAX_PATH, which a
# 32-bit program on 64-bit Windows needs to be started at all: the longest is the uninstaller's,
# so 245 characters install, and the uninstaller registered there starts and takes it all away.
# Failures record nothing and exit 2: a folder of 246 characters, and a folder that cannot take
# the game's files.
remove_install_record
reg_delete "$other_key"
mkdir -p "$(drive_c)/Games/Taken/$GAME_EXE"
fits="C:\\Games\\$(printf 'f%.0s' $(seq 236))"
status=$(setup "/S /D=$fits")
[ "$status" = 0 ] || fail "setup into a folder of 245 characters exited $status"
[ "$(probe probe)" = installed ] || fail "the probe does not see a game in 245 characters"
registered=$(reg_line "$registration" UninstallString)
[ "$registered" = "REG_SZ \"$fits\\uninstall.exe\"" ] || fail "registered uninstaller: $registered"
registered=${registered#REG_SZ \"}
uninstall "${registered%\\uninstall.exe\"}"
[ ! -e "$(drive_c)/Games/$(printf 'f%.0s' $(seq 236))" ] || fail "the 245-character folder is left"
! key_exists "$registration" || fail "the 245-character installation's registration is left"
[ -z "$(reg_value)" ] || fail "the 245-character installation's record is left: $(reg_value)"
while read -r folder why; do
  status=$(setup "/S /D=$folder")
  [ "$status" = 2 ] || fail "setup into $why exited $status"
  [ -z "$(reg_value)" ] || fail "setup into $why recorded $(reg_value)"
  ! key_exists "$registration" || fail "setup into $why registered an uninstaller"
done <<TABLE
C:\\Games\\$(printf 'l%.0s' $(seq 237)) a folder of 246 characters
C:\\Games\\Taken a folder where a folder takes $GAME_EXE's name
TABLE
echo "ok: a folder of 245 characters installs and uninstalls; 246 or unwritable exits 2 unrecorded"
