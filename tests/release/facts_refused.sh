#!/usr/bin/env bash
# A facts file with a value the programs, the installer or the images cannot hold stops the configure, naming the fact and the reason.
#
# Usage: facts_refused.sh SOURCES SCRATCH
# Each row of the table changes one fact of SOURCES' launcher/menu.facts and reads the result as
# every configure does (cmake/facts_read.cmake); the first row goes through a whole configure.
# shellcheck source=tests/release/script.sh
source "$(dirname "$0")/script.sh"

[ $# -eq 2 ] || fail "usage: facts_refused.sh SOURCES SCRATCH"
sources=$(cd "$1" && pwd) scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch"
facts="$sources/launcher/menu.facts"
cmake -DFACTS_FILE="$facts" -P "$sources/cmake/facts_read.cmake" ||
  fail "the project's own facts are refused"

# <N C> in a value stands for N times the character C, <xHH> for the byte HH.
expand() {
  local value=$1 run
  while [[ $value =~ \<([0-9]+)\ (.)\> ]]; do
    run=$(printf "%${BASH_REMATCH[1]}s" '' | tr ' ' "${BASH_REMATCH[2]}")
    value=${value/"${BASH_REMATCH[0]}"/$run}
  done
  while [[ $value =~ \<x([0-9a-f]{2})\> ]]; do
    run=$(printf "\\x${BASH_REMATCH[1]}")
    value=${value/"${BASH_REMATCH[0]}"/$run}
  done
  printf '%s' "$value"
}

# What the player reads may be in any script: a text is taken and given to the programs as its
# UTF-16, a character beyond the 16 bits as its two surrogates.
taken="$scratch/taken.facts"
sed "s/^MISSING_DISC_TEXT=.*/MISSING_DISC_TEXT='ディスク 1 を入れて 𠀋'/" "$facts" >"$taken"
printf 'include("%s")\nmessage("${FACT_MISSING_DISC_TEXT_UTF16}")\n' "$sources/cmake/facts_read.cmake" \
  >"$scratch/units.cmake"
units=$(cmake -DFACTS_FILE="$taken" -P "$scratch/units.cmake" 2>&1) ||
  fail "a Japanese text is refused: $units"
want='0x30c7;0x30a3;0x30b9;0x30af;0x20;0x31;0x20;0x3092;0x5165;0x308c;0x3066;0x20;0xd840;0xdc0b'
[ "$units" = "$want" ] || fail "a Japanese text as UTF-16: $units, want $want"
echo "ok: a Japanese text is taken as its UTF-16"

# Game folders beside the changed facts, each with one name a player's Windows or a disc
# cannot hold (a row's GAME_FOLDER is relative to its facts file).
game_with() {
  mkdir -p "$scratch/$1/$(dirname "$2")" && : >"$scratch/$1/$2"
  [ "$1" = no-game ] || : >"$scratch/$1/kelvaro.exe"
}
game_with no-game readme.txt
game_with long "data 1/$(printf 'l%.0s' $(seq 60))/$(printf 'm%.0s' $(seq 19))"
game_with device "maps/aux.txt"
game_with dot "maps/old."
game_with wildcard "maps/a?b"
game_with joliet "$(printf '%065d' 0)"
game_with listed "files.txt"
game_with uninstaller "Uninstall.exe"

n=0
# NAME|value|the reason, as the configure gives it
while IFS='|' read -r name value reason; do
  n=$((n + 1))
  value=$(expand "$value") reason=$(expand "$reason")
  changed="$scratch/$n.facts"
  grep -q "^$name=" "$facts" || fail "no fact $name in $facts"
  # The value goes in as written: awk leaves its backslashes alone.
  VALUE=$value awk -v name="$name" 'index($0, name "=") == 1 { print name "='\''" ENVIRON["VALUE"] "'\''"; next } { print }' \
    "$facts" >"$changed"
  status=0
  if [ "$n" = 1 ]; then
    cmake -S "$sources" -B "$scratch/configure" -DKELVARO_FACTS="$changed" \
      >"$scratch/$n.log" 2>&1 || status=$?
  else
    cmake -DFACTS_FILE="$changed" -P "$sources/cmake/facts_read.cmake" >"$scratch/$n.log" 2>&1 ||
      status=$?
  fi
  said=$(tr -s ' \n' '  ' <"$scratch/$n.log")
  [ "$status" != 0 ] || fail "$name='$value' is taken"
  [[ $said == *"$changed: $name='$value' $reason"* ]] ||
    fail "$name='$value': the configure says: $said"
  echo "ok: $name='${value:0:40}' refused: $reason"
done <<'TABLE'
RECORD_KEY|Kelvaro|has no parent key
RECORD_KEY|Software\<256 k>|has a key name empty or longer than the registry's 255 characters
UNINSTALL_NAME|Harrowlight\Kelvaro Demo|is not one registry key name of at most 255 characters
DISC_FOLDER|program files\<60 h>\<60 h>\<60 h>\<60 k>|with the identification file is too long for the menu's path of 260 bytes
DISC_FOLDER|program files\<65 h>|has a name longer than the 64 characters of a disc's Joliet name
DISC_FOLDER|program files\harrow?light|holds a character that no Windows file name may hold (\ / : * ? < > |)
SHORTCUT_NAME|Kelvaro Demo.|has a name ending in a space or a dot, which Windows drops
MENU_CAPTION|Kelvaro – Ombrevale|holds a character outside printable ASCII, which not every Windows code page shows alike
PUBLISHER|Harrow"light|holds a double quote, which the programs' and the installer's strings end at
GAME_NAME||is missing: every fact needs a value
PRODUCT_VERSION|1.0.0|is not four numbers with dots between them, as 1.0.0.0
PRODUCT_VERSION|1.0.0.65536|has a number above 65535
DISC_ID_PREFIX|<255 K>|is longer than the 254 characters the menu's identification text holds
GAME_EXE|kelvaro.com|does not end in .exe, which the shell starts as a program
GAME_EXE|kelvaro-demo.exe|is longer than the 13 characters the installer leaves after its folder
MENU_CLASS|<256 c>|is longer than the 255 characters of a window class name
MANIFEST_NAME|Harrowlight Kelvaro|holds a character other than letters, digits, dot, - and _, which an assembly name may not
IMAGE_LABEL|Kelvaro|holds a character other than capitals, digits and _, which a volume label may not
IMAGE_LABEL|KELVARO_DEMO_DSC|with the disc's number is longer than a Joliet volume label's 16 characters
MENU_WIDTH|wide|is not a number
BUTTON_EXIT|344 385 95|is not four numbers: left top width height
MISSING_DISC_TEXT|ins<xe9>rer CD no. 1|is not UTF-8: a character ends before its last byte
RECENTFIX_ERROR|<x80>Erreur|is not UTF-8: byte 0x80 starts no character
RECENTFIX_ERROR|Erreur <xed><xa0><x80>|is not UTF-8: an overlong form, a surrogate or beyond U+10FFFF
RECENTFIX_QUESTION|Oui<x09>Non|holds a control character, which a message box does not show
RECENTFIX_QUESTION|Oui\tNon|holds a backslash other than the \n of a line feed
RECENTFIX_CAPTION|R\nparation|holds a backslash: a caption is one line, and takes no \n nor any other
MISSING_DISC_TEXT|<1001 x>|is longer than the 1000 UTF-16 code units a message box's text may have
MISSING_DISC_CAPTION|<101 x>|is longer than the 100 UTF-16 code units a message box's caption may have
GAME_FOLDER|absent|is no folder
GAME_FOLDER|no-game|has no kelvaro.exe in it, the program the menu starts as the game
GAME_FOLDER|long|holds data 1/<60 l>/<19 m>, which is longer than the 86 characters a Joliet path of 120 leaves below the disc folder
GAME_FOLDER|device|holds maps/aux.txt, which has a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9)
GAME_FOLDER|dot|holds maps/old., which has a name ending in a dot or a space, which Windows drops
GAME_FOLDER|wildcard|holds maps/a?b, which has a character no Windows name may hold (< > : " / \ | ? *)
GAME_FOLDER|joliet|holds <65 0>, which has a name longer than the 64 UTF-16 units of a Joliet name
GAME_FOLDER|listed|holds files.txt, which has the name of a file the discs or the installer put beside the game
GAME_FOLDER|uninstaller|holds Uninstall.exe, which has the name of a file the discs or the installer put beside the game
DISC_CAPACITY_MB|6.5|is not a number
DISC_CAPACITY_MB|0|is too small to hold disc 1's front end
TABLE
rm -rf "$scratch"
echo "ok: $n facts the programs cannot hold are refused with their name and reason"
