#!/usr/bin/env bash
# The programs and the installer under each system code page a player's Windows may have, in the architecture's one prefix, the code page switched between rows by the locale Wine starts in.
source "$(dirname "$0")/../harness/lib.sh"
source "$(dirname "$0")/../harness/gui.sh"

work="$WINE_TEST_ROOT/codepages"
rm -rf "$work" && mkdir -p "$work"
explorer='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
caption='Réparation du Registre'

# Wine takes the system code page from the locale's name and the Unix file names' encoding from
# its charset: each row's name with glibc's C.UTF-8 behind it gives both, so the folders below
# keep their UTF-8 names on the Unix side whatever the row's code page.
c_utf8=/usr/lib/locale/C.utf8
[ -d "$c_utf8" ] || fail "no $c_utf8: glibc's C.UTF-8 locale (Debian's libc-bin) is missing"
export LOCPATH="$work/locales"
mkdir -p "$LOCPATH"

# The disc in drive E: as the player's CD-ROM drive, the game's log where every row reads it.
disc="$work/disc1"
ART="$disc/Res"
make_menu_disc "$disc"
cp "$WINDOWS_BUILD_DIR/disc/disc1/setup.exe" "$disc/"
# The installer copies the game, and its list, from the disc folder beside it.
cp -r "$WINDOWS_BUILD_DIR/disc/disc1/$DISC_FOLDER_PATH/." "$disc/$DISC_FOLDER_PATH/"
export DEMO_GAME_LOG='C:\codepages-game.log' DEMO_GAME_EXIT=1
game_log="$(drive_c)/codepages-game.log"

for key in 'Shell Folders' 'User Shell Folders'; do
  wine reg export "$explorer\\$key" "$(winepath -w "$work/$key.reg")" /y >/dev/null
done
wine reg export 'HKCU\Environment' "$(winepath -w "$work/environment.reg")" /y >/dev/null
made=()
finish() {
  local file
  wineserver -k 2>/dev/null || true
  unset LC_ALL
  wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
  for file in 'Shell Folders' 'User Shell Folders' environment; do
    wine reg import "$(winepath -w "$work/$file.reg")" >/dev/null 2>&1 || true
  done
  reset_first_run
  unmap_drive e
  rm -rf "${made[@]}" "$game_log"
  park_cursor
}
trap finish EXIT

# A text as the code page CP spells it, in hex; with a third argument "replace", a character CP
# lacks becomes the question mark a Windows A function gives it.
spelled() {
  printf '%s' "$2" | python3 -c 'import sys
sys.stdout.buffer.write(sys.stdin.buffer.read().decode("utf-8").encode(sys.argv[1], sys.argv[2]))' \
    "$1" "${3:-strict}" | hex
}
# reg_text KEY NAME: a string value of HKCU\KEY as the registry holds it, in UTF-8; nothing when
# it is missing. Wine's user.reg writes a character beyond ASCII as \x and up to four hex digits,
# four when a hex digit follows.
reg_text() {
  wineserver -w
  python3 - "$WINEPREFIX/user.reg" "$1" "$2" <<'PY'
import re, sys
path, key, name = sys.argv[1:]
head = "[" + key.replace("\\", "\\\\") + "] "
inside = False
for line in open(path, encoding="utf-8"):
    if line.startswith("["):
        inside = line.startswith(head)
        continue
    m = inside and re.match(r'^"%s"=(?:str\(2\):)?"(.*)"$' % re.escape(name), line.rstrip("\n"))
    if m:
        text = re.sub(r"\\x([0-9a-fA-F]{1,4})", lambda h: chr(int(h.group(1), 16)), m.group(1))
        print(re.sub(r"\\(.)", r"\1", text))
PY
}
record() { reg_text "$RECORD_KEY" "$RECORD_VALUE"; }
# setup [FOLDER]: the installer from the disc, silent, into FOLDER (else its default folder);
# prints its exit code.
setup() {
  local status=0
  (cd "$work" && wine cmd /c "E:\\setup.exe /S${1:+ /D=$1}" >/dev/null 2>&1) || status=$?
  wineserver -w
  echo "$status"
}
# set_folders KEY NAME PATH: a shell folder in both keys the shell keeps.
set_folder() {
  local key
  for key in 'Shell Folders' 'User Shell Folders'; do
    reg_add "$explorer\\$key" /v "$1" /t REG_SZ /d "$2" >/dev/null
  done
}
# unix PATH: a Windows path of drive C: as this machine names it.
unix() { local p=${1#C:\\}; echo "$(drive_c)/${p//\\//}"; }

# The texts a player reads, in UTF-16: the menu's box when disc 1 is not in the drive and the
# repair tool's question, whatever the code page.
missing_disc=$(printf 'ins\xc3\xa9rer CD no. 1' | iconv -f UTF-8 -t UTF-16LE | hex)
question=$(printf "Certains syst\xc3\xa8mes peuvent pr\xc3\xa9senter des arguments invalides dans le \
Registre Windows concernant le chemin d'acc\xc3\xa8s au r\xc3\xa9pertoire 'Mes documents'. Ceci peut \
entra\xc3\xaener une erreur et l'arr\xc3\xaat de l'installation.\nEst-ce que ce programme doit ajuster \
les entr\xc3\xa9es incorrectes du Registre ?" | iconv -f UTF-8 -t UTF-16LE | hex)

# enter_row CODEPAGE LOCALE [VERSION]: from now on every Wine process starts in LOCALE, told it runs
# on Windows VERSION (Wine's name; its default without one), and the prefix's system code page
# is CODEPAGE.
enter_row() {
  wineserver -k 2>/dev/null || true
  ln -sfn "$c_utf8" "$LOCPATH/$2"
  export LC_ALL=$2
  if [ -n "${3:-}" ]; then
    reg_add 'HKCU\Software\Wine' /v Version /d "$3"
  else
    wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
  fi
  local acp
  acp=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP | tr -d '\r' |
    sed -n 's/^ *ACP *REG_SZ *//p')
  [ "$acp" = "$1" ] || fail "$2: the system code page is '$acp', want $1"
}

# menu_starts_game ROW CP TEMP RECORDED: disc 1 in drive E:, its start.exe relocates into the
# temporary folder TEMP, and that copy's menu shows Start live and starts the game from the
# RECORDED folder; with disc 1 then gone Install shows the missing-disc box.
menu_starts_game() {
  local row=$1 cp=$2 temp=$3 recorded=$4 info module
  rm -f "$game_log"
  park_cursor
  run_program "$disc" "$work/rc" 'E:\start.exe'
  [ "$(wait_exit "$work/rc" 20)" = 0 ] || fail "$row: start.exe on the disc exited $(cat "$work/rc")"
  info=$(window_info --appear 10) || fail "$row: no menu after the relocation: $info"
  module=$(info_value module "$info" | tr -d '\n' | hex)
  [ "$module" = "$(spelled "$cp" "$temp\\start.exe")" ] ||
    fail "$row: the menu runs from $(info_value module "$info" | iconv -c -f "$cp" -t UTF-8), want $temp\\start.exe"
  cmp -s "$disc/start.exe" "$(unix "$temp")/start.exe" || fail "$row: no copy of start.exe in $temp"
  SCREEN_TIMEOUT=$TICK_WAIT expect_screen "$row-installed" -
  click_on start
  wait_for 10 "$row: Start started no game" has_line "$game_log"
  # The game has no manifest of its own: it notes its folder in the system code page.
  [ "$(tr -d '\r\n' <"$game_log" | hex)" = "$(spelled "$cp" "started $recorded" replace)" ] ||
    fail "$row: the game noted: $(iconv -c -f "$cp" -t UTF-8 "$game_log")"
  mv "$disc/$DISC_FOLDER_PATH" "$work/aside"
  click_on install
  box=$(message_box 'Disk 1' --appear 10) || fail "$row: no missing-disc box: $box"
  mv "$work/aside" "$disc/$DISC_FOLDER_PATH"
  [ "$(info_value utf16 "$box")" = "$missing_disc" ] || fail "$row: the missing-disc box says $box"
  wineserver -k
}

# repairs ROW FOLDER: the repair tool, answered yes, points the Recent folder into the documents
# folder FOLDER, after a question that reads as written.
repairs() {
  local pid out rc=0 want
  mkdir -p "$(unix "$2")"
  set_folder Personal "$2"
  set_folder Recent 'C:\codepages-missing'
  mkdir -p "$(drive_c)/codepages-tool" && cp "$WINDOWS_BUILD_DIR/recentfix/recentfix.exe" "$(drive_c)/codepages-tool/"
  wine 'C:\codepages-tool\recentfix.exe' &
  pid=$!
  out=$(message_box "$caption" --answer yes) || true
  wait "$pid" || rc=$?
  [ "$rc" = 0 ] || fail "$1: the repair tool exited $rc: $out"
  [ "$(info_value utf16 "$out")" = "$question" ] || fail "$1: the question reads: $out"
  grep -qx ended <<<"$out" || fail "$1: after the question: $out"
  [ -d "$(unix "$2")/recent" ] || fail "$1: no recent folder in $2"
  wineserver -w
  for key in 'Shell Folders' 'User Shell Folders'; do
    want="$2\\recent"
    got=$(reg_text "${explorer#HKCU\\}\\$key" Recent)
    [ "$got" = "$want" ] || fail "$1: $key Recent is '$got', want $want"
  done
}

map_drive e "$disc" cdrom

# Every code page's row runs where players are, 32-bit programs on 64-bit Windows (wow64), and on
# x64 where this machine cannot run wow64; elsewhere a row each of a Latin, a Cyrillic and a
# double-byte script, which the other rows differ from in words alone, keeps the run short.
few=' 1252 1251 932 '
all_rows=1
if [ "$KELVARO_ARCH" = win32 ] ||
  { [ "$KELVARO_ARCH" = x64 ] && "$(dirname "$0")/../harness/winearch" wow64 probe >/dev/null 2>&1; }; then
  all_rows=0
  echo "NOTE: $KELVARO_ARCH runs the rows of${few% }; wine_codepages_wow64 runs every code page's"
fi

# One row a code page: the locale Wine gets it from, a word in its script, and where a folder of
# that word is spelled in no code page but this one. 932 and 950 take words whose second bytes
# are backslashes (表, ソ; 許, 功). 65001 is Wine's for a locale with no code page of its own.
while IFS='|' read -r cp locale word; do
  [ -n "$cp" ] || continue
  [ "$all_rows" = 1 ] || [[ $few == *" $cp "* ]] || continue
  start=$SECONDS
  iconv_cp=CP$cp && [ "$cp" != 65001 ] || iconv_cp=UTF-8
  enter_row "$cp" "$locale"
  root="C:\\$word"
  made+=("$(unix "C:\\${word%%\\*}")")
  reset_first_run
  mkdir -p "$(unix "$root\\temp")"
  reg_add 'HKCU\Environment' /v TEMP /t REG_SZ /d "$root\\temp" >/dev/null
  reg_add 'HKCU\Environment' /v TMP /t REG_SZ /d "$root\\temp" >/dev/null
  status=$(setup "$root\\game")
  [ "$status" = 0 ] || fail "$cp: setup into $root\\game exited $status"
  [ "$(record)" = "$root\\game\\" ] || fail "$cp: the record names '$(record)'"
  menu_starts_game "$cp" "$iconv_cp" "$root\\temp" "$root\\game"
  repairs "$cp" "$root\\docs"
  echo "ok: $cp ($locale): $root\\game installed and recorded, the menu relocated into $root\\temp, Start live started the game, the missing-disc box and the repair tool's question read as written, $root\\docs repaired ($((SECONDS - start)) s)"
done <<'TABLE'
1252|en_US.UTF-8|Jeux vidéo
1250|cs_CZ.UTF-8|Hry Žluťoučký
1251|ru_RU.UTF-8|Игры
1253|el_GR.UTF-8|Παιχνίδια
932|ja_JP.UTF-8|ゲーム\表示ソフト
936|zh_CN.UTF-8|游戏
949|ko_KR.UTF-8|게임
950|zh_TW.UTF-8|遊戲\許功蓋
65001|ka_GE.UTF-8|თამაშები
TABLE

# On 1252, a folder in Cyrillic: before Windows 10 1903 the menu cannot read its name, so the
# installer records its short name, which the menu reads and starts the game from; the default
# folder in a profile named in Cyrillic takes the profile's short name; the uninstaller knows
# the record by its short name. From 1903 on (10) the folder is recorded as it is, and the
# menu, whose manifest asks for UTF-8, reads it.
for version in win7 win10; do
  start=$SECONDS
  enter_row 1252 en_US.UTF-8 "$version"
  reset_first_run
  wine reg import "$(winepath -w "$work/environment.reg")" >/dev/null 2>&1
  root='C:\Игры'
  made+=("$(unix "$root")")
  status=$(setup "$root\\game")
  [ "$status" = 0 ] || fail "$version: setup into $root\\game exited $status"
  recorded=$(record)
  if [ "$version" = win7 ]; then
    [[ $recorded =~ ^C:\\[A-Z0-9_~]{1,8}\\game\\$ ]] || fail "$version: the record names '$recorded', no short name"
    [ "$(realpath "$(winepath -u "${recorded%\\}")")" = "$(realpath "$(unix "$root\\game")")" ] ||
      fail "$version: the short name $recorded is not $root\\game"
  else
    [ "$recorded" = "$root\\game\\" ] || fail "$version: the record names '$recorded'"
  fi
  echo "ok: $version: setup /S /D=$root\\game exited 0 and recorded $recorded"
  map_drive e "$disc" cdrom
  menu_starts_game "$version" CP1252 "C:\\users\\$(whoami)\\Temp" "${recorded%\\}"
  wine "$root\\game\\uninstall.exe" /S >/dev/null 2>&1 || fail "$version: the uninstaller did not start"
  timeout 60 wineserver -w || fail "$version: the uninstaller did not end within 60 s"
  [ -z "$(record)" ] || fail "$version: the uninstaller left the record $(record)"
  [ ! -e "$(unix "$root\\game")" ] || fail "$version: the uninstaller left $root\\game"
  if [ "$version" = win7 ]; then
    profile="C:\\users\\Пётр\\AppData\\Local"
    made+=("$(unix 'C:\users\Пётр')")
    mkdir -p "$(unix "$profile")"
    set_folder 'Local AppData' "$profile"
    status=$(setup)
    [ "$status" = 0 ] || fail "$version: setup into the default folder exited $status"
    default=$(record)
    [[ $default =~ ^C:\\users\\[A-Z0-9_~]{1,8}\\AppData\\Local\\${INSTALL_FOLDER//\\/\\\\}\\$ ]] ||
      fail "$version: the default folder in $profile is recorded as '$default'"
    [ -f "$(unix "$profile\\$INSTALL_FOLDER")/$GAME_EXE" ] || fail "$version: no game in $profile\\$INSTALL_FOLDER"
    echo "ok: $version: the default folder under $profile is recorded as $default"
    wine reg import "$(winepath -w "$work/User Shell Folders.reg")" >/dev/null 2>&1
    wine reg import "$(winepath -w "$work/Shell Folders.reg")" >/dev/null 2>&1
  fi
  echo "ok: $version on 1252: the menu started the game from $recorded, the uninstaller took it all away ($((SECONDS - start)) s)"
done
