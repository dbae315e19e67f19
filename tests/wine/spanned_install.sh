#!/usr/bin/env bash
# A game on three discs, installed by the build's installer under Wine: from drives of their own, through one drive and a disc change, and every way it can stop, leaving the whole game or nothing; then uninstalled down to the player's own files.
source "$(dirname "$0")/../harness/lib.sh"
source "$(dirname "$0")/../harness/gui.sh"
source "$(dirname "$0")/../harness/drive.sh"

setup_exe="$WINDOWS_BUILD_DIR/disc/disc1/setup.exe"
game_exe="$WINDOWS_BUILD_DIR/disc/disc1/$DISC_FOLDER_PATH/$GAME_EXE"
for f in "$setup_exe" "$game_exe"; do
  [ -f "$f" ] || fail "missing $f: build the Windows tree first"
done
work="$WINE_TEST_ROOT/spanned"
discs="$work/discs"
folder_win='C:\spanned\Game Folder'
folder="$(drive_c)/spanned/Game Folder"
probe() { wine "$WINDOWS_BUILD_DIR/tests/wine/locator_probe.exe" "$@" | tr -d '\r'; }

nothing_installed() {
  wineserver -w
  rm -rf "$(drive_c)/spanned" "$SHORTCUT_FILE"
  remove_install_record
  reg_delete "$REGISTRATION"
}
finish() {
  wineserver -k 2>/dev/null || true
  drive_eject "$work/scratched"
  unmap_drive e
  unmap_drive f
  unmap_drive g
  nothing_installed
  rm -rf "$(drive_c)/copied-discs"
  park_cursor
}
trap finish EXIT
rm -rf "$work" && mkdir -p "$work"

# The game (seeded): folders with spaces and an accent, empty files and an empty folder, and a
# file larger than a disc, cut over three; its program the demo's, so that it runs. Laid over discs of 1 MiB by the build's own planner, disc 1 beside the installer.
game="$work/game"
py - "$game" <<'EOF'
import os, random, sys
game = sys.argv[1]
rng = random.Random(2029)
for s in range(3):
    folder = os.path.join(game, "levels %d" % s, "maps é")
    os.makedirs(folder)
    for f in range(12):
        with open(os.path.join(folder, "map %02d.dat" % f), "wb") as out:
            out.write(rng.randbytes(0 if f == 0 else rng.randrange(1, 12000)))
os.makedirs(os.path.join(game, "saves"))
with open(os.path.join(game, "music.ogg"), "wb") as out:
    out.write(rng.randbytes(1200000))
with open(os.path.join(game, "zz last.txt"), "wb") as out:
    out.write(b"the last file, on the last disc\r\n")
EOF
cp "$game_exe" "$game/"
mkdir -p "$discs/disc1" "$discs/disc2"
make_disc "$discs/disc1" "${DISC_ID_PREFIX}1"
make_disc "$discs/disc2" "${DISC_ID_PREFIX}2"
cp "$setup_exe" "$discs/disc1/"
py -m kelvaro.discs lay --game "$game" --discs "$discs" --capacity-mb 1 \
  --disc-folder "$DISC_FOLDER_PATH" --id-file "$DISC_ID_FILE" --id-prefix "$DISC_ID_PREFIX" \
  --list-file "$DISC_LIST_FILE" >"$work/lay.log" 2>&1 || fail "the planner: $(tail -3 "$work/lay.log")"
count=$(cat "$discs/discs.count")
list="$discs/disc1/$DISC_FOLDER_PATH/$DISC_LIST_FILE"
[ "$count" = 3 ] || fail "the game took $count discs, not 3"
grep -q "^F	music.ogg	.*	3"$'\r'"\$" "$list" || fail "music.ogg is not cut over three discs"
echo "ok: the game laid over $count discs of 1 MiB, music.ogg cut over three"

# setup ARGS: disc 1's installer with that command line, in the background; its exit code
# lands in $work/rc. cmd passes the line on as written (/D= last, unquoted).
setup() { run_program "$work" "$work/rc" cmd /c "E:\\setup.exe $*"; }
setup_status() { wait_exit "$work/rc" 120; }
# The whole game installed, byte for byte, with the list beside it for the uninstaller, and the
# menu's own probe seeing it: Start is live.
expect_game() {
  diff -r --exclude=uninstall.exe --exclude="$DISC_LIST_FILE" "$game" "$folder" >"$work/diff" ||
    fail "$1: the installed game differs: $(head -5 "$work/diff")"
  [ -f "$folder/uninstall.exe" ] && cmp -s "$list" "$folder/$DISC_LIST_FILE" ||
    fail "$1: no uninstaller or list beside the game"
  [ "$(probe probe)" = installed ] || fail "$1: the menu's probe does not see the game"
}
# Nothing of the game left, nothing recorded: no folder (C:\spanned was made for it), record,
# registration or shortcut.
expect_nothing() {
  wineserver -w
  [ ! -e "$(drive_c)/spanned" ] || fail "$1: left $(find "$(drive_c)/spanned" | head -5)"
  [ -z "$(recorded_folder)" ] || fail "$1: the record names $(recorded_folder)"
  ! key_exists "$REGISTRATION" || fail "$1: the uninstaller is registered"
  [ ! -e "$SHORTCUT_FILE" ] || fail "$1: a shortcut is left"
}
# The wizard up to its copy: Next on the welcome page, Install on the folder page.
wizard_install() {
  wait_for 30 "$1: no installer wizard within 30 s" wizard_on '&Next >'
  wizard_key Return
  wait_for 10 "$1: the wizard shows no folder page" wizard_on '&Install'
  wizard_key Return
}
# close_stopped: the wizard, its installation stopped, closed with its Cancel (Escape), which it
# enables once the installation has ended.
close_stopped() {
  local xid
  wizard_gone && return
  xid=$(xdotool search --onlyvisible --name "^$WIZARD_CAPTION" | head -1)
  [ -z "$xid" ] || xdotool windowfocus --sync "$xid" key Escape 2>/dev/null || true
  sleep 0.5
  false
}
# The request for disc N, as the player reads it.
request() { message_box "Disk $1" --appear 30 || fail "$2: no request for disk $1: $(message_box --visible)"; }
# insert N: disc N in the one drive of rows 4 to 6, $work/drive: its top-level names as links,
# since a drive's folder is resolved once, when it is mapped.
insert() {
  local entry
  find "$work/drive" -mindepth 1 -maxdepth 1 -exec rm -f {} +
  for entry in "$discs/disc$1"/*; do ln -s "$entry" "$work/drive/"; done
}

# 1. Every disc in a drive of its own, silent: the whole game, and Start live.
nothing_installed
map_drive e "$discs/disc1" cdrom
map_drive f "$discs/disc2" cdrom
map_drive g "$discs/disc3" cdrom
setup "/S /D=$folder_win"
[ "$(setup_status)" = 0 ] || fail "three drives: setup /S exited $(cat "$work/rc")"
wineserver -w
expect_game "three drives"
echo "ok: three discs in three drives, /S: the game installed byte for byte, and Start is live"

# 2. Uninstall: exactly the listed files, then the folders left empty; what the player made
# stays, with its folders.
printf 'slot 1\r\n' >"$folder/saves/slot1.sav"
printf 'my notes\r\n' >"$folder/levels 1/notes.txt"
wine "$folder_win\\uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller did not start"
timeout 60 wineserver -w || fail "the uninstaller did not end within 60 s"
left=$(cd "$(drive_c)/spanned" && find . | LC_ALL=C sort | tr '\n' '|')
[ "$left" = ".|./Game Folder|./Game Folder/levels 1|./Game Folder/levels 1/notes.txt|./Game Folder/saves|./Game Folder/saves/slot1.sav|" ] ||
  fail "the uninstall left: $left"
[ -z "$(recorded_folder)" ] && ! key_exists "$REGISTRATION" || fail "the uninstall left its keys"
echo "ok: the uninstaller removes the game's files and empty folders; the player's two files stay"

# 3. The last disc in no drive, silent: a failure, with nothing left.
nothing_installed
unmap_drive g
setup "/S /D=$folder_win"
status=$(setup_status)
[ "$status" != 0 ] || fail "disc 3 missing: setup /S exited 0"
expect_nothing "disc 3 missing"
echo "ok: with disc 3 in no drive, setup /S exits $status and leaves nothing"

# 3b. A file on disc 3 of its listed length but other bytes, silent: its CRC-32 gives it away,
# and nothing is left.
nothing_installed
cp -r "$discs/disc3" "$work/altered3"
altered="$work/altered3/$DISC_FOLDER_PATH/zz last.txt"
printf 'T' | dd of="$altered" bs=1 seek=0 conv=notrunc status=none
cmp -s "$altered" "$discs/disc3/$DISC_FOLDER_PATH/zz last.txt" && fail "zz last.txt was not altered"
map_drive g "$work/altered3" cdrom
setup "/S /D=$folder_win"
status=$(setup_status)
[ "$status" = 2 ] || fail "an altered file: setup /S exited $status, not 2"
expect_nothing "an altered file"
unmap_drive g
echo "ok: a file of the right length but other bytes on disc 3: setup /S exits 2 and leaves nothing"

# 3c. Every disc copied into one folder on the hard disk, setup.exe started from there, silent:
# the whole game from the copies (the parts of music.ogg each under a name of its own), no
# disc asked for, though disc 1 is in E:.
nothing_installed
unmap_drive f
copies="$(drive_c)/copied-discs"
rm -rf "$copies" && mkdir -p "$copies"
for n in 1 2 3; do cp -r "$discs/disc$n/." "$copies/"; done
run_program "$work" "$work/rc" cmd /c "C:\\copied-discs\\setup.exe /S /D=$folder_win"
[ "$(setup_status)" = 0 ] || fail "copied discs: setup /S exited $(cat "$work/rc")"
wineserver -w
expect_game "copied discs"
rm -rf "$copies"
echo "ok: the discs copied into one folder: setup /S from there installs the whole game"

# The wizard's rows run where players are, 32-bit programs on 64-bit Windows (wow64), and on x64,
# the 64-bit build's own; win32 runs the very programs wow64 runs, and the silent rows alone
# there keep the run short.
if [ "$KELVARO_ARCH" = win32 ]; then
  echo "NOTE: win32 runs the silent rows; wine_spanned_install_wow64 runs the wizard's rows too"
  exit 0
fi

# 4. One drive: the installer asks for disc 2, then disc 3; each is put in and Retry clicked.
nothing_installed
mkdir -p "$work/drive"
insert 1
map_drive e "$work/drive" cdrom
setup "/D=$folder_win"
wizard_install "one drive"
for n in 2 3; do
  box=$(request $n "one drive")
  [[ "$(said "$box")" == "Please insert disk $n of $PRODUCT_NAME"* ]] ||
    fail "one drive: the request for disk $n says: $(said "$box")"
  [[ "$(info_value buttons "$box")" == '&Retry,&Browse'*',Cancel' ]] ||
    fail "one drive: the request's buttons: $(info_value buttons "$box")"
  if [ "$n" = 2 ]; then
    # The wizard's bar (0 to 30000) has come as far as disc 1's share of the game's bytes.
    page=$(message_box "$WIZARD_CAPTION " --appear 5) || fail "one drive: no wizard: $page"
    share=$(awk -F'\t' '{ sub(/\r$/, "") } $1 == "DISCS" { total = $3 }
      $1 == "P" && $2 == 1 { got += $5 } END { print int(got * 30000 / total) }' "$list")
    [ "$(info_value progress "$page")" = "$share" ] ||
      fail "one drive: the bar at $(info_value progress "$page") as disk 2 is asked for, not $share"
  fi
  insert $n
  message_box "Disk $n" --press retry >/dev/null || fail "one drive: Retry could not be clicked"
done
wait_for 60 "one drive: the wizard shows no finish page within 60 s" wizard_on '&Finish'
wizard_key space
wizard_key Return
[ "$(setup_status)" = 0 ] || fail "one drive: setup exited $(cat "$work/rc")"
expect_game "one drive"
echo "ok: one drive: disks 2 and 3 asked for in turn, the bar by bytes, Retry after each change," \
  "the whole game"

# 5. Cancel at the request for a disc: the files of disc 1 are taken back.
nothing_installed
insert 1
setup "/D=$folder_win"
wizard_install "cancel"
request 2 "cancel" >/dev/null
[ -f "$folder/$GAME_EXE" ] || fail "cancel: disc 1's files were not copied before the request"
message_box "Disk 2" --press cancel >/dev/null || fail "cancel: Cancel could not be clicked"
wait_for 30 "cancel: the wizard did not close" close_stopped
status=$(setup_status)
[ "$status" = 1 ] || fail "cancel: setup exited $status, not 1"
expect_nothing "cancel"
echo "ok: Cancel at the request for disk 2: setup exits 1, nothing left, nothing recorded"

# 6. A scratch on disc 2, in the first file (part) it holds: the error names the file and the disc, and
# Cancel leaves nothing.
if [ ! -c /dev/fuse ]; then
  echo "row skipped: a scratched disc is served through FUSE: no /dev/fuse on this machine"
else
  nothing_installed
  xorriso -as mkisofs -J -r -V SPANNED2 -o "$work/disc2.iso" "$discs/disc2" >"$work/iso.log" 2>&1 ||
    fail "disc 2's image: $(tail -3 "$work/iso.log")"
  # The first part on disc 2 of some size: where it lies on the disc, and the file it is of.
  IFS=$'\t' read -r scratched name < <(awk -F'\t' '$1 == "F" { file = $2 }
    $1 == "P" && $2 == 2 && $5 > 4096 { print $3 "\t" file; exit }' "$list")
  [ -n "$scratched" ] || fail "no file of disc 2 to scratch"
  read -r first blocks < <(file_blocks "$work/disc2.iso" "${scratched//\\//}")
  drive_insert "$work/disc2.iso" "$work/scratched" "$((first + blocks / 2))+1" ||
    fail "the scratched drive: $DRIVE_WHY"
  insert 1
  map_drive f "$work/scratched/disc" cdrom
  setup "/D=$folder_win"
  wizard_install "scratched"
  box=$(request 2 "scratched")
  [[ "$(said "$box")" == *"could not read"*"$name"*"from disk 2"* ]] ||
    fail "scratched: the error says: $(said "$box")"
  [ "$(info_value buttons "$box")" = '&Retry,Cancel' ] ||
    fail "scratched: the error's buttons: $(info_value buttons "$box")"
  message_box "Disk 2" --press cancel >/dev/null || fail "scratched: Cancel could not be clicked"
  wait_for 30 "scratched: the wizard did not close" close_stopped
  [ "$(setup_status)" = 1 ] || fail "scratched: setup exited $(cat "$work/rc"), not 1"
  expect_nothing "scratched"
  unmap_drive f
  echo "ok: a scratch in $name on disk 2: the error names it and the disk, and Cancel leaves nothing"
fi
