#!/usr/bin/env bash
# The menu and the installer under each Windows that Wine can report, in the architecture's one prefix, the reported version switched between runs.
source "$(dirname "$0")/../harness/lib.sh"

here=$(cd "$(dirname "$0")" && pwd)
work="$WINE_TEST_ROOT/versions"
game_win='C:\Versions Game'
game="$(drive_c)/Versions Game"
rm -rf "$work" "$game" && mkdir -p "$work"

# reported: the version a program in the prefix is told, as cmd's ver prints it.
reported() { wine cmd /c ver 2>/dev/null | tr -d '\r' | sed -n 's/^Microsoft Windows \([0-9.]*\)$/\1/p'; }
# report NAME: the prefix tells every program it starts from now on that it is Windows NAME
# (Wine's own name for it); "default" takes the setting away. Wine reads it as a program starts.
report() {
  if [ "$1" = default ]; then
    wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
  else
    wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 ||
      fail "cannot set the reported version to $1"
  fi
}
finish() {
  report default
  wineserver -k 2>/dev/null || true
  reg_delete 'HKCU\Software\Harrowlight'
  reg_delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Harrowlight Kelvaro Demo'
  rm -rf "$game"
}
trap finish EXIT

# The installer, silent, into a folder of its own, and its uninstaller, silent: the game and its
# record there, then all of it gone.
install_and_uninstall() {
  local status=0
  (cd "$work" && wine cmd /c "$(winepath -w "$WINDOWS_BUILD_DIR/disc/disc1/setup.exe") /S /D=$game_win" \
    >/dev/null 2>&1) || status=$?
  wineserver -w
  [ "$status" = 0 ] || fail "setup /S exited $status"
  for file in kelvaro.exe uninstall.exe; do
    [ -f "$game/$file" ] || fail "setup /S left no $file in $game_win"
  done
  [ "$(recorded_folder)" = "$game_win\\" ] || fail "the record names '$(recorded_folder)'"
  wine "$game_win\\uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller did not start"
  timeout 60 wineserver -w || fail "the uninstaller did not end within 60 s"
  [ ! -e "$game" ] || fail "left in $game_win: $(ls -A "$game")"
  ! key_exists 'HKCU\Software\Harrowlight' || fail "the record is left"
}

# What runs where: the 32-bit prefix reports every Windows a 32-bit program may meet, a 64-bit
# prefix those that have a 64-bit edition. The first column is what cmd's ver says.
# version|Wine's name|prefix kinds|name for people
default=$(reported)
[ -n "$default" ] || fail "cmd's ver says no version"
rows='4.10|win98|win32|98
5.0|win2k|win32|2000
5.1|winxp|win32|XP
5.2|winxp64|win64|XP x64
6.1|win7|win32 win64|7
10.0|win10|win32 win64|10'
ran=()
# The programs read no input: they get none, and the table stays the loop's own.
while IFS='|' read -r version name kinds label; do
  [[ " $kinds " == *" $WINEARCH "* ]] || continue
  if [[ $version == "${default%.*}"* ]]; then
    # The other Wine tests run under the default: the menu's, the relocation's and the discs'
    # are this row's.
    echo "ok: Windows $label ($version) is this prefix's default: wine_menu, wine_relocation and wine_discs ran under it"
    ran+=("$label")
    continue
  fi
  echo "=== Windows $label"
  start=$SECONDS
  report "$name"
  got=$(reported </dev/null)
  [[ $got == "$version"* ]] || fail "told to report $name, the prefix reports '$got'"
  MENU_FIRST_CASE_ONLY=1 "$here/menu.sh" </dev/null || fail "the menu under Windows $label"
  "$here/relocation.sh" </dev/null || fail "the relocation under Windows $label"
  install_and_uninstall </dev/null
  echo "ok: under Windows $label ($got): the menu's window, pixels, hover and Exit, its relocation, setup /S and uninstall /S ($((SECONDS - start)) s)"
  ran+=("$label")
done <<<"$rows"
report default
[ "$(reported)" = "$default" ] || fail "the prefix does not report its default again"
echo "ok: $KELVARO_ARCH ran under Windows ${ran[*]}"
