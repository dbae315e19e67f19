# Shared by the Wine tests of the menu: start it, find its window, drive the real cursor, read the screen.
# Sourced after lib.sh, which has read the menu's facts: MENU_CLASS, MENU_CAPTION, the buttons.
# Every wait is bounded; nothing sleeps longer than a poll interval.

# CLIENT_X, CLIENT_Y: client (0, 0) on the tests' screen, as the Python side computes it.
CLIENT_ORIGIN=$(py -m kelvaro.facts CLIENT_ORIGIN)
CLIENT_X=${CLIENT_ORIGIN% *} CLIENT_Y=${CLIENT_ORIGIN#* }

# window_info ARGS...: the helper's key=value report on the menu window (see window_info.cpp).
window_info() {
  wine "$WINDOWS_BUILD_DIR/tests/wine/window_info.exe" "$MENU_CLASS" "$@" | tr -d '\r'
}

# info_value KEY REPORT: one value out of a window_info report.
info_value() { sed -n "s/^$1=//p" <<<"$2"; }
# said REPORT: the text of a box the box reader reported, as the player reads it (its UTF-8).
said() { info_value utf8 "$1" | xxd -r -p; }

# The cursor well away from the window, so the menu sees no movement until a test makes one.
park_cursor() { xdotool mousemove 5 5; }

# move_to X Y / click_at X Y: the real cursor at client coordinates of the menu.
move_to() { xdotool mousemove $((CLIENT_X + $1)) $((CLIENT_Y + $2)); }
click_at() { move_to "$1" "$2" && xdotool click 1; }

# press_keys KEYS: keys typed into the menu. With no window manager on the display the
# keyboard follows the pointer, so the menu's X window is given the focus first.
press_keys() {
  local xid
  xid=$(xdotool search --name "^$MENU_CAPTION\$" | head -1)
  [ -n "$xid" ] || fail "no X window for the menu"
  xdotool windowfocus --sync "$xid" && xdotool key "$1"
}

# run_program FOLDER RCFILE PROGRAM [ARGUMENT...]: starts PROGRAM under Wine from FOLDER in the
# background; its exit code lands in RCFILE when it ends.
run_program() {
  local folder=$1 rc=$2 program=$3
  rm -f "$rc"
  (
    cd "$folder" || exit
    # Its exit code is the caller's to judge.
    set +eE
    trap - ERR
    wine "$program" "${@:4}" >/dev/null 2>&1
    echo $? >"$rc.part" && mv "$rc.part" "$rc"
  ) &
}

# wait_exit RCFILE SECONDS: prints the exit code of a program started by run_program.
wait_exit() {
  local rc=$1 tries=$(($2 * 10))
  while [ ! -f "$rc" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ -f "$rc" ] || fail "the program did not end within $2 s"
  cat "$rc"
}

# watch_menu_exit FILE: holds the menu's process from outside, so that its exit code can be read
# even when the shell started it; returns once the watch has found the window (within 20 s: a
# Wine program's start can take most of 10 on a loaded machine).
watch_menu_exit() {
  local tries=200
  wine "$WINDOWS_BUILD_DIR/tests/wine/window_info.exe" "$MENU_CLASS" --exit 15 >"$1" 2>/dev/null &
  WATCHER=$!
  until grep -q '^cwd=' "$1" 2>/dev/null; do
    [ "$tries" -gt 0 ] && kill -0 "$WATCHER" 2>/dev/null || fail "cannot watch the menu: $(cat "$1")"
    sleep 0.1
    tries=$((tries - 1))
  done
}

# wait_watched_exit FILE: waits for the process that watch_menu_exit holds (up to its 15 s) and
# sets WATCHED_EXIT to its exit code. Not in a $(...): the watch is a child of this shell only.
wait_watched_exit() {
  wait "$WATCHER" || true
  WATCHED_EXIT=$(tr -d '\r' <"$1" | sed -n 's/^exit=//p')
}

# expect_screen WHAT [OVERLAY...]: waits until the client area equals the artwork in $ART with
# those overlays drawn ('-' for none); on a mismatch the pictures go to $work/WHAT-*.png.
expect_screen() {
  local what=$1 o shows=()
  shift
  for o in "$@"; do [ "$o" = - ] || shows+=(--show "$o"); done
  py "$HARNESS/screen.py" match --art "$ART" --origin "$CLIENT_X,$CLIENT_Y" \
    --timeout "${SCREEN_TIMEOUT:-10}" --save "$work/$what" "${shows[@]}" ||
    fail "$what: the menu does not show the expected picture (see above)"
}

# expect_menu_window REPORT: the window is the menu as it must be created.
expect_menu_window() {
  local info=$1 style
  [ "$(info_value count "$info")" = 1 ] || fail "want one menu window: $info"
  [ "$(info_value class "$info")" = "$MENU_CLASS" ] || fail "class: $info"
  [ "$(info_value caption "$info")" = "$MENU_CAPTION" ] || fail "caption: $info"
  [ "$(info_value window "$info")" = "$((CLIENT_X - 1)),$((CLIENT_Y - 1)),$MENU_WIDTH,$MENU_HEIGHT" ] ||
    fail "window rectangle: $info"
  [ "$(info_value client "$info")" = "$CLIENT_X,$CLIENT_Y,$((MENU_WIDTH - 2)),$((MENU_HEIGHT - 2))" ] ||
    fail "client area: $info"
  # A pop-up window with a thin border and a system menu, visible; the system adds
  # WS_CLIPSIBLINGS on its own.
  style=$(info_value style "$info")
  [ $((style & ~0x04000000)) -eq $((0x90880000)) ] || fail "style $style: $info"
  [ $(($(info_value exstyle "$info") & 0x00040000)) -ne 0 ] || fail "no WS_EX_APPWINDOW: $info"
}

# prefix_processes NAME: live processes of this prefix whose command line holds NAME.
prefix_processes() {
  local p
  for p in /proc/[0-9]*; do
    grep -qzx "WINEPREFIX=$WINEPREFIX" "$p/environ" 2>/dev/null || continue
    tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -qiF "$1" && echo "${p#/proc/}"
  done
  return 0
}

# expect_relocated_files DISC [MISSING]: the temporary folder holds the program and the Res
# folder of the disc folder DISC as a relocation copies them: the same bytes, the seven files of
# RES_FILES and nothing else (but MISSING, which the disc lacked).
expect_relocated_files() {
  local disc=$1 temp name want="" held=""
  temp=$(temp_dir)
  cmp -s "$disc/start.exe" "$temp/start.exe" || fail "the temporary start.exe is not the disc's"
  for name in $RES_FILES; do
    [ "$name" != "${2:-}" ] || continue
    want+="$name "
    cmp -s "$disc/Res/$name" "$temp/Res/$name" || fail "the temporary Res\\$name is not the disc's"
  done
  for name in "$temp"/Res/*; do held+="${name##*/} "; done
  [ "$held" = "$want" ] || fail "the temporary Res folder holds: $held"
}

# expect_relocated_menu SECONDS: waits for the one menu window, made as it must be and run by
# the copy in the temporary folder; MENU_INFO holds its report, MENU_MODULE the copy's path.
expect_relocated_menu() {
  local want
  MENU_INFO=$(window_info --appear "$1") || fail "no menu window after the relocation: $MENU_INFO"
  expect_menu_window "$MENU_INFO"
  echo "ok: one menu, $MENU_WIDTH x $MENU_HEIGHT at $((CLIENT_X - 1)),$((CLIENT_Y - 1))"
  MENU_MODULE=$(info_value module "$MENU_INFO")
  want="C:\\users\\$(whoami)\\Temp\\start.exe"
  [ "${MENU_MODULE,,}" = "${want,,}" ] || fail "the menu runs from $MENU_MODULE, want $want"
}

# button_point NAME: the client point in the middle of button NAME (start, install, readme,
# exit), from the buttons' rectangles in the facts; point_at and click_on go there.
button_point() {
  local name="BUTTON_${1^^}" r
  read -r -a r <<<"${!name}"
  echo "$((r[0] + r[2] / 2)) $((r[1] + r[3] / 2))"
}
point_at() { move_to $(button_point "$1"); }
click_on() { click_at $(button_point "$1"); }

# button_edges BASE NAME:OVERLAY...: rows "x y shows..." for hover tables at each button's
# edges: its top-left corner and the pixel left of it, its bottom-right corner and the pixel
# below it. Inside, the screen shows BASE and the button's lit OVERLAY; outside, BASE alone
# ("-" for no overlay at all). The pixels beyond lie in no other button, as the facts place them.
button_edges() {
  local base=$1 pair name overlay inside x y w h
  shift
  for pair; do
    name="BUTTON_${pair%:*}" overlay=${pair#*:}
    name=${name^^}
    read -r x y w h <<<"${!name}"
    inside="$base $overlay" && [ "$base" != - ] || inside=$overlay
    printf '%s\n' "$x $y $inside" "$((x - 1)) $y $base" "$((x + w - 1)) $((y + h - 1)) $inside" \
      "$((x + w - 1)) $((y + h)) $base"
  done
}

# The longest a test waits for the menu's next check of the installation: two periods, in
# whole seconds.
TICK_WAIT=$(((2 * TIMER_PERIOD + 999) / 1000))

# The installer's wizard. Its caption changes a little from page to page; it always begins so.
WIZARD_CAPTION="$PRODUCT_NAME Setup"

# wizard_buttons: the labels of the buttons on the wizard's page now, or nothing.
wizard_buttons() {
  local caption
  caption=$(message_box --visible | sed -n "s/^#32770|\($WIZARD_CAPTION.*\)\$/\1/p" | head -1)
  [ -z "$caption" ] || info_value buttons "$(message_box "$caption" --appear 1 || true)"
}
# wizard_on LABEL: the wizard shows the page with a button of that label.
wizard_on() { [[ ",$(wizard_buttons)," == *",$1,"* ]]; }
# Gone for Windows and off the X display: a capture of the screen while a window is being
# taken off it can fail.
wizard_gone() {
  ! message_box --visible | grep -q "^#32770|$WIZARD_CAPTION" &&
    ! xdotool search --onlyvisible --name "^$WIZARD_CAPTION" >/dev/null
}
# wizard_key KEY: a real key pressed in the wizard, whose X window gets the focus first.
wizard_key() {
  local xid
  xid=$(xdotool search --onlyvisible --name "^$WIZARD_CAPTION" | head -1)
  [ -n "$xid" ] || fail "no X window for the installer's wizard"
  xdotool windowfocus --sync "$xid" && xdotool key "$1"
}

# run_wizard WHAT START_GAME [ON_WELCOME [ON_FOLDER]]: answers the installer's wizard with real
# keys, each page once it shows, as a player who keeps what it offers: Enter on the welcome page
# and on the folder page (Install), after running ON_WELCOME and ON_FOLDER there when given, and
# on the finish page "Start the game" left ticked (START_GAME yes) or unticked with Space (no),
# then Enter. Returns once the wizard is gone.
run_wizard() {
  wait_for 30 "$1: no installer wizard within 30 s" wizard_on '&Next >'
  [ -z "${3:-}" ] || "$3"
  wizard_key Return
  wait_for 10 "$1: the wizard shows no folder page" wizard_on '&Install'
  [ -z "${4:-}" ] || "$4"
  wizard_key Return
  wait_for 30 "$1: the wizard shows no finish page within 30 s" wizard_on '&Finish'
  wizard_on '&Start the game' || fail "$1: the finish page offers no 'Start the game'"
  [ "$2" = yes ] || wizard_key space
  wizard_key Return
  wait_for 10 "$1: Finish did not close the wizard" wizard_gone
}

# menu_pictures FOLDER: the committed pictures of the Res folder (RES_FILES) copied there.
menu_pictures() {
  local name
  for name in $RES_FILES; do
    [[ "$name" != *.bmp ]] || cp "$HARNESS/../../launcher/art/$name" "$1/"
  done
}

# make_menu_disc FOLDER: disc 1 as the menu needs it: the identification file, start.exe of the
# build under test, and Res with the committed artwork and a small read-me.
make_menu_disc() {
  local name
  make_disc "$1" "${DISC_ID_PREFIX}1"
  mkdir -p "$1/Res"
  cp "$WINDOWS_BUILD_DIR/launcher/start.exe" "$1/"
  menu_pictures "$1/Res"
  printf '<html><body><p>%s</p></body></html>\r\n' "$GAME_NAME" >"$1/Res/readme.html"
}

# insert_first_run FOLDER: a first run's start: nothing of Wine left running, nothing installed
# or left by an earlier run (reset_first_run), the cursor away from the menu, and FOLDER in
# drive E:, a CD-ROM drive.
insert_first_run() {
  wineserver -k 2>/dev/null || true
  reset_first_run
  park_cursor
  map_drive e "$1" cdrom
}
