# The shell side of the Wine harness, shared by the Wine tests and scripts/run: one prefix per
# architecture, drives mapped from folders, a virtual display. Every chore is winearch's (beside
# this file), which the Python side calls too; here are thin wrappers by the tests' own names.
# Needs KELVARO_ARCH (wow64, win32 or x64) and a home for the prefix: a Wine test has
# WINE_TEST_ROOT (its run's prefix, display and reason to skip live there) and WINDOWS_BUILD_DIR
# (the build whose programs run); a script with a prefix of its own, as scripts/run, sets
# WINE_OWN_PREFIX to it instead.
# shellcheck shell=bash
set -eEuo pipefail
# A command that fails where nothing tests it ends the script; say which, since many of the
# calls here keep their output quiet.
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/}:$LINENO: \"$BASH_COMMAND\" exited $?" >&2' ERR

: "${KELVARO_ARCH:?}"
HARNESS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The facts the build under test was configured with, and the values the build made from them;
# the Python side reads the same file (KELVARO_FACTS).
facts_sh="${WINDOWS_BUILD_DIR:?}/generated/facts/menu_facts.sh"
[ -f "$facts_sh" ] || { echo "FAIL: no $facts_sh: configure and build the Windows tree first" >&2; exit 1; }
# shellcheck source=/dev/null
source "$facts_sh"
export KELVARO_FACTS
if [ -n "${WINE_OWN_PREFIX:-}" ]; then
  export WINEPREFIX=$WINE_OWN_PREFIX
else
  : "${WINE_TEST_ROOT:?}"
  # The set-up found this machine unable to run the architecture: the test is skipped, with why.
  if [ -f "$WINE_TEST_ROOT/skip" ]; then
    echo "skipped on this machine ($KELVARO_ARCH): $(cat "$WINE_TEST_ROOT/skip")"
    exit 77
  fi
  export WINEPREFIX="$WINE_TEST_ROOT/prefix"
  if [ -f "$WINE_TEST_ROOT/display" ]; then
    DISPLAY=$(cat "$WINE_TEST_ROOT/display")
    export DISPLAY
  fi
fi
# The architecture's whole Wine environment: wine, wineserver, wineboot and winepath are its own.
eval "$("$HARNESS/winearch" "$KELVARO_ARCH" env)"

# A test starts with no Wine process of the test before it, and with that wineserver gone:
# a process that meets a server on its way out can fail to start at all.
if [ -z "${WINE_OWN_PREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
  wineserver -k 2>/dev/null || true
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

harness() { "$HARNESS/winearch" "$KELVARO_ARCH" "$@"; }
# py ARG...: the project's Python, its modules importable (see tests/harness/py).
py() { "$HARNESS/py" "$@"; }

# reg_add KEY ARG... / reg_delete KEY [ARG...]: in every view of the registry the programs read.
reg_add() { harness reg add "$@"; }
reg_delete() { harness reg delete "$@"; }
# reg_line KEY NAME: "TYPE data" of a value as Wine's reg shows it; nothing when it is missing.
reg_line() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 \{4\}\(REG_[A-Z_]*\) \{4\}/\1 /p"
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
# recorded_folder: the install record's folder, as the installer wrote it; nothing without one.
recorded_folder() {
  reg_line "HKCU\\$RECORD_KEY" "$RECORD_VALUE" | sed -n 's/^REG_SZ //p'
}

# hex: standard input's bytes as hex digits, the form the helpers report bytes in.
hex() { od -An -tx1 | tr -d ' \n'; }
# has_line FILE: the helpers write a line's end last, so a file holds a whole line once it
# holds a CR.
has_line() { grep -qs $'\r' "$1"; }

# message_box ARG...: what the box reader (tests/wine/message_box.cpp) reports of a message box
# or dialog, by its caption, as key=value lines.
message_box() { wine "$WINDOWS_BUILD_DIR/tests/wine/message_box.exe" "$@" | tr -d '\r'; }

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, or fails with WHAT.
wait_for() {
  local end=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$what"
    sleep 0.1
  done
}

# map_drive LETTER FOLDER TYPE (cdrom or hd) / unmap_drive LETTER; the wineserver restarts to
# see it.
map_drive() { harness map-drive "$@"; }
unmap_drive() { harness unmap-drive "$@"; }

# mount_image IMAGE DIR: the disc image mounted read-only at DIR through FUSE (fuseiso), as a
# drive reads a burned disc: its Joliet names, its bytes. It returns 1 only where this machine
# cannot mount through FUSE at all (no /dev/fuse), and MOUNT_WHY says so; no fuseiso, a mount
# that fails or an image without start.exe (disc 1) or an identification file (any disc) fail the
# test. unmount_image DIR undoes it; nothing
# mounted there is no fault.
# shellcheck disable=SC2034 # MOUNT_WHY is the caller's to tell
mount_image() {
  local said
  MOUNT_WHY="no /dev/fuse on this machine"
  [ -c /dev/fuse ] || return 1
  command -v fuseiso >/dev/null || fail "no fuseiso (scripts/install-deps installs it)"
  mkdir -p "$2"
  said=$(fuseiso "$1" "$2" 2>&1) || fail "fuseiso could not mount $1: $said"
  [ -f "$2/start.exe" ] || [ -f "$2/$DISC_FOLDER_PATH/$DISC_ID_FILE" ] ||
    fail "$1 mounted at $2 holds neither start.exe nor an identification file: $(ls -A "$2" | head -5)"
}
unmount_image() {
  mountpoint -q "$1" 2>/dev/null || return 0
  fusermount -u "$1" 2>/dev/null || fusermount -uz "$1"
}

# The prefix's C: drive, and the user's temporary folder, as Unix paths.
drive_c() { echo "$WINEPREFIX/drive_c"; }
temp_dir() { harness temp-dir; }

# The demo installer's places in this prefix, as the facts name them: its default folder (as
# Windows and as Unix name it), its Start-menu shortcut and its entry in the list of programs.
INSTALL_DEFAULT_WIN="C:\\users\\$(whoami)\\AppData\\Local\\$INSTALL_FOLDER"
INSTALL_DEFAULT_DIR="$(drive_c)/users/$(whoami)/AppData/Local/${INSTALL_FOLDER//\\//}"
SHORTCUT_FILE="$(drive_c)/users/$(whoami)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$SHORTCUT_NAME.lnk"
REGISTRATION="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$UNINSTALL_NAME"

# reset_first_run: the prefix as a first run finds it, whatever ran in it before: no install
# record, nothing of an earlier install by the demo installer (its folder, its shortcut, its
# entry in the list of programs), nothing an earlier menu or game left in the temporary folder.
reset_first_run() {
  local temp
  temp=$(temp_dir)
  remove_install_record
  reg_delete "$REGISTRATION"
  rm -rf "$INSTALL_DEFAULT_DIR" "$SHORTCUT_FILE" "$temp/start.exe" "$temp/Res" "$temp/demo-game.log"
}

install_record() { # install_record 'C:\Games\Game\'  (stored as REG_SZ)
  reg_add "HKCU\\$RECORD_KEY" /v "$RECORD_VALUE" /t REG_SZ /d "$1"
}

remove_install_record() {
  reg_delete "HKCU\\$RECORD_KEY"
}

# Makes a folder laid out as game disc N (its identification file only).
make_disc() { # make_disc FOLDER TEXT
  mkdir -p "$1/$DISC_FOLDER_PATH"
  printf '%s' "$2" >"$1/$DISC_FOLDER_PATH/$DISC_ID_FILE"
}

# start_display DIR: our own Xvfb at 1024 x 768, exported as DISPLAY; the number is kept in
# DIR/display and the server's process in DIR/xvfb.pid and XVFB_PID, for whoever ends it.
start_display() {
  DISPLAY=$(py -m harness display "$1") || fail "Xvfb did not start"
  XVFB_PID=$(cat "$1/xvfb.pid")
  export DISPLAY
}

# boot_prefix: makes $WINEPREFIX ready, a new one in 10 to 30 s.
boot_prefix() { harness boot; }

# read_only_folder DIR: DIR, made if need be, refuses new files, and READ_ONLY_HOW says how.
# Root writes through permissions, so it gets the immutable flag instead, which binds root too.
# Where neither holds (a file system without the flag), it returns 1 and READ_ONLY_HOW says
# why, so that the caller skips that case rather than test nothing. writable_folder DIR undoes
# either.
# shellcheck disable=SC2034 # READ_ONLY_HOW is the caller's to tell
read_only_folder() {
  # Called where a failure is a verdict, not an error: these two must not fail unnoticed.
  mkdir -p "$1" || fail "cannot make $1"
  chmod 555 "$1" || fail "cannot take the write permission off $1"
  READ_ONLY_HOW="no write permission"
  if touch "$1/.probe" 2>/dev/null; then
    rm -f "$1/.probe"
    READ_ONLY_HOW="root writes through permissions and chattr +i is refused here"
    chattr +i "$1" 2>/dev/null || return 1
    READ_ONLY_HOW="root writes even into an immutable folder here"
    if touch "$1/.probe" 2>/dev/null; then
      rm -f "$1/.probe"
      chattr -i "$1"
      return 1
    fi
    READ_ONLY_HOW="immutable flag, as root writes through permissions"
  fi
}

writable_folder() {
  [ -d "$1" ] || return 0
  chattr -i "$1" 2>/dev/null || true
  chmod u+w "$1"
}
