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

# <N C> in a value stands for N times the character C.
expand() {
  local value=$1 run
  while [[ $value =~ \<([0-9]+)\ (.)\> ]]; do
    run=$(printf "%${BASH_REMATCH[1]}s" '' | tr ' ' "${BASH_REMATCH[2]}")
    value=${value/"${BASH_REMATCH[0]}"/$run}
  done
  printf '%s' "$value"
}

n=0
# NAME|value|the reason, as the configure gives it
while IFS='|' read -r name value reason; do
  n=$((n + 1))
  value=$(expand "$value")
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
TABLE
rm -rf "$scratch"
echo "ok: $n facts the programs cannot hold are refused with their name and reason"
