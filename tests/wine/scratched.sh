#!/usr/bin/env bash
# A scratched disc 1: whichever one of its files cannot be read, the first run gives a menu that answers the player.
source "$(dirname "$0")/../harness/lib.sh"
source "$(dirname "$0")/../harness/gui.sh"
source "$(dirname "$0")/../harness/drive.sh"

image="$WINDOWS_BUILD_DIR/disc1.iso"
laid_out="$WINDOWS_BUILD_DIR/disc/disc1"
recorder="$WINDOWS_BUILD_DIR/tests/e2e/open_recorder.exe"
work="$WINE_TEST_ROOT/scratched"
for f in "$image" "$recorder" "$laid_out/start.exe"; do
  [ -f "$f" ] || fail "missing $f: build the Windows tree first"
done
# The scratched disc is served through FUSE, which some machines do not have; anything else
# that keeps the drive from serving it is a fault.
if [ ! -c /dev/fuse ]; then
  echo "skipped: a scratched disc is served through FUSE: no /dev/fuse on this machine"
  exit 77
fi
temp=$(temp_dir)
# C:\scratched holds the stand-in browser and its record of what it opened.
browser="$(drive_c)/scratched"
progid=KelvaroScratched.ReadMe

finish() {
  wineserver -k 2>/dev/null || true
  unmap_drive e
  reg_delete "HKLM\\Software\\Classes\\$progid"
  reg_delete 'HKLM\Software\Classes\.html'
  drive_eject "$work"
  rm -rf "$browser" "$temp/start.exe" "$temp/opened.log"
  park_cursor
}
trap finish EXIT
rm -rf "$work" "$browser"
mkdir -p "$work" "$browser"
cp "$recorder" "$browser/"
reg_add 'HKLM\Software\Classes\.html' /ve /d "$progid"
reg_add "HKLM\\Software\\Classes\\$progid\\shell\\open\\command" /ve \
  /d '"C:\scratched\open_recorder.exe" "%1"'

# scratch FILE WHERE: the blocks a scratch takes from a file: its last block (end), the one
# in its middle (middle) or all of them (all).
scratch() {
  local first count
  read -r first count < <(file_blocks "$image" "$1")
  [ -n "$count" ] || fail "no $1 on $image"
  case $2 in
  end) echo "$((first + count - 1))+1" ;;
  middle) echo "$((first + count / 2))+1" ;;
  all) echo "$first+$count" ;;
  esac
}

installer_read() { tail -n "+$((asked + 1))" "$work/trace" | awk -v f="$first" -v c="$count" '$1 >= f && $1 < f + c { found = 1 } END { exit !found }'; }
installer_gone() { [ -z "$(prefix_processes setup.exe)" ]; }
damaged_or_gone() { installer_gone || message_box --visible | grep -qx '#32770|NSIS Error'; }
opened() { grep -qs $'\r' "$browser/opened.log"; }

# One row a scratch: the file and where it is scratched, where the menu runs from (the copy in
# the temporary folder, or the disc where no copy could be made or the disc cannot be told),
# and the button the player then clicks with what it must do.
while IFS='|' read -r file where runs click; do
  row="$file ($where)"
  echo "== a scratch in $row"
  wineserver -k 2>/dev/null || true
  rm -rf "$temp/start.exe" "$temp/Res" "$temp/opened.log" "$browser/opened.log"
  # A program left in the temporary folder by someone else: it notes it if it is ever started.
  cp "$recorder" "$temp/start.exe"
  drive_insert "$image" "$work" "$(scratch "$file" "$where")" || fail "$row: $DRIVE_WHY"
  insert_first_run "$work/disc"

  run_program "$work/disc" "$work/rc" 'E:\start.exe'
  # From the disc, the first process is the menu itself; else it ends once the copy runs.
  if [ "$runs" = copy ]; then
    [ "$(wait_exit "$work/rc" 30)" = 0 ] || fail "$row: the program on the disc: exit code $(cat "$work/rc")"
  fi
  MENU_INFO=$(window_info --appear 15) || fail "$row: no menu: $MENU_INFO"
  expect_menu_window "$MENU_INFO"
  module=$(info_value module "$MENU_INFO")
  case $runs in
  copy)
    want="C:\\users\\$(whoami)\\Temp\\start.exe"
    cmp -s "$laid_out/start.exe" "$temp/start.exe" || fail "$row: the temporary start.exe is not the disc's"
    ;;
  disc) want='E:\start.exe' ;;
  esac
  [ "${module,,}" = "${want,,}" ] || fail "$row: the menu runs from $module, want $want"
  [ ! -e "$temp/opened.log" ] || fail "$row: the start.exe found in the temporary folder was started"
  echo "ok: $row: a menu from $module; nothing else started from the temporary folder"

  case $click in
  readme)
    click_on readme
    wait_for 10 "$row: Read me opened nothing" opened
    grep -qiF 'E:\res\readme.html' "$browser/opened.log" ||
      fail "$row: Read me opened $(cat "$browser/opened.log")"
    echo "ok: $row: Read me opened E:\\res\\readme.html"
    ;;
  install)
    # The installer cannot be read whole. Where the scratch lies in its program, Wine's shell
    # starts nothing and says nothing (Windows' shows its error box, owned by the menu); where
    # it lies in the data after it, the installer starts, checks itself and says it is damaged
    # (NSIS's own box). The menu reports nothing of its own. The click is acted on all the
    # same: the drive is asked for the installer, and once any box is answered nothing of it
    # is left running.
    read -r first count < <(file_blocks "$image" setup.exe)
    asked=$(wc -l <"$work/trace")
    click_on install
    wait_for 15 "$row: Install did not look for the installer" installer_read
    wait_for 15 "$row: the installer neither ended nor said it is damaged" damaged_or_gone
    if ! installer_gone; then
      box=$(message_box 'NSIS Error' --answer ok) || fail "$row: the installer's box: $box"
      [[ "$(said "$box")" == *"damaged media"* ]] || fail "$row: the installer's box says: $(said "$box")"
      echo "ok: $row: the installer said it is damaged"
    fi
    wait_for 15 "$row: the installer still runs: $(prefix_processes setup.exe)" installer_gone
    echo "ok: $row: Install read the installer, and nothing of it is left running"
    ;;
  disc-missing)
    # Without its identification file the disc is not disc 1.
    click_on readme
    message_box 'Disk 1' --appear 10 >/dev/null || fail "$row: Read me asked for no disc"
    echo "ok: $row: Read me asks for disc 1"
    wineserver -k 2>/dev/null || true
    drive_eject "$work"
    continue
    ;;
  esac
  # The menu still answers: Exit ends it, and no start.exe is left running.
  watch_menu_exit "$work/exit"
  click_on exit
  wait_watched_exit "$work/exit"
  [ "$WATCHED_EXIT" = 0 ] || fail "$row: Exit: exit code '$WATCHED_EXIT'"
  [ -z "$(prefix_processes start.exe)" ] || fail "$row: start.exe still runs after Exit"
  echo "ok: $row: Exit ended the menu"
  wineserver -k 2>/dev/null || true
  drive_eject "$work"
done <<EOF
start.exe|end|disc|readme
Res/back.bmp|middle|copy|readme
$DISC_FOLDER_PATH/$DISC_ID_FILE|all|disc|disc-missing
setup.exe|middle|copy|install
Res/readme.html|all|copy|readme
EOF
