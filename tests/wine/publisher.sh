#!/usr/bin/env bash
# What a publisher ships, as the system inside the prefix judges it: each program's signature through WinVerifyTrust, and its version resource.
source "$(dirname "$0")/../harness/lib.sh"

checker="$WINDOWS_BUILD_DIR/tests/wine/trust_check.exe"
disc1="$WINDOWS_BUILD_DIR/disc/disc1"
# The build leaves the TEST root beside it when it signed with the TEST certificate; a
# publisher's certificate chains to a root the system already trusts.
root="$WINDOWS_BUILD_DIR/signing/test-root.der"
work="$(drive_c)/publisher"
registration=$REGISTRATION shortcut=$SHORTCUT_FILE
# Wine has a start.exe of its own, and loads it in place of ours for a file named start.exe that
# is opened to read its resources, whatever its folder; Windows has none. The checker is told to
# take the file on disk. Its input is not the tables' that the loops below read.
check() {
  WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}start.exe=n" wine "$checker" "$@" \
    </dev/null | tr -d '\r'
}

rm -rf "$work" && mkdir -p "$work"
cleanup() {
  # The TEST root is trusted in this prefix for this test alone.
  if [ -f "$work/test-root.der" ]; then
    check untrust 'C:\publisher\test-root.der' >/dev/null ||
      echo "the TEST root could not be taken out of the prefix's Root store" >&2
  fi
  reg_delete "$registration"
  reg_delete "HKCU\\$PUBLISHER_KEY"
  wineserver -w
  rm -rf "$work" "$shortcut"
}
trap cleanup EXIT

# The programs as the disc holds them; one changed in a byte of its code (the first section is
# the code, its place in the file in the header), and the same program as linked, unsigned.
for program in start.exe recentfix.exe setup.exe; do
  cp "$disc1/$program" "$work/"
done
# The installer copies the game from the disc folder beside it: C:\publisher is disc 1 copied.
mkdir -p "$work/$DISC_FOLDER_PATH"
cp -r "$disc1/$DISC_FOLDER_PATH/." "$work/$DISC_FOLDER_PATH/"
# The game under a name of the test's, whatever the facts call it.
cp "$disc1/$DISC_FOLDER_PATH/$GAME_EXE" "$work/game.exe"
cp "$disc1/start.exe" "$work/changed.exe"
pe=$(od -An -tu4 -j60 -N4 "$work/changed.exe" | tr -d ' ')
optional=$(od -An -tu2 -j$((pe + 20)) -N2 "$work/changed.exe" | tr -d ' ')
at=$(($(od -An -tu4 -j$((pe + 24 + optional + 20)) -N4 "$work/changed.exe" | tr -d ' ') + 256))
byte=$(od -An -tu1 -j$at -N1 "$work/changed.exe" | tr -d ' ')
# shellcheck disable=SC2059 # the format is the byte, as an octal escape
printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of="$work/changed.exe" bs=1 seek=$at conv=notrunc status=none
cp "$WINDOWS_BUILD_DIR/launcher/start.exe" "$work/unsigned.exe"

# The uninstaller as the installer writes it on the player's machine: the very one the build
# signed and kept a copy of.
status=0
(cd "$work" && wine cmd /c 'C:\publisher\setup.exe /S /D=C:\publisher\game' >/dev/null 2>&1) ||
  status=$?
wineserver -w
[ "$status" = 0 ] || fail "setup.exe /S exited $status"
cmp -s "$WINDOWS_BUILD_DIR/disc/signed/uninstall.exe" "$work/game/uninstall.exe" ||
  fail "the installed uninstaller is not the one the build signed"
echo "ok: setup.exe installs the uninstaller the build signed"

# Before its root is trusted, Windows refuses the TEST signature (CERT_E_UNTRUSTEDROOT). Wine 8
# takes it all the same: say so, and name the native check that proves the chain.
if [ -f "$root" ]; then
  got=$(check verify 'C:\publisher\start.exe')
  case ${got##* } in
  CERT_E_UNTRUSTEDROOT) echo "ok: a prefix that does not trust the TEST root refuses it" ;;
  ok) echo "NOTE: wine does not check the root: start.exe passes before the TEST root is trusted" \
    "($KELVARO_ARCH); the native test signatures proves the chain to the TEST root and its refusal" \
    "against the system's roots" ;;
  *) fail "before the TEST root is trusted: $got" ;;
  esac
  cp "$root" "$work/test-root.der"
  check trust 'C:\publisher\test-root.der' || fail "cannot trust the TEST root"
fi

# file|WinVerifyTrust's answer
while IFS='|' read -r file want; do
  got=$(check verify "C:\\publisher\\$file")
  got=${got##* }
  [ "$got" = "$want" ] || fail "$file: WinVerifyTrust says $got, want $want"
  echo "ok: $file: $got"
done <<'TABLE'
start.exe|ok
recentfix.exe|ok
game.exe|ok
setup.exe|ok
game\uninstall.exe|ok
changed.exe|TRUST_E_BAD_DIGEST
unsigned.exe|TRUST_E_NOSIGNATURE
TABLE

# The version resources, read back as the shell reads them: one name, publisher and version
# everywhere, from the shared facts, and each program's own description.
# file|FileDescription
while IFS='|' read -r file description; do
  got=$(check version "C:\\publisher\\$file") || fail "$file: $got"
  want="FileVersionNumbers=$PRODUCT_VERSION
ProductVersionNumbers=$PRODUCT_VERSION
CompanyName=$PUBLISHER
ProductName=$PRODUCT_NAME
FileDescription=$description
FileVersion=$PRODUCT_VERSION
ProductVersion=$PRODUCT_VERSION"
  # Each line starts with the file's name, which holds no space here.
  got=$(sed 's/^[^ ]* //' <<<"$got")
  [ "$got" = "$want" ] || fail "$file's version resource:"$'\n'"$got"
  echo "ok: $file: \"$description\", $PRODUCT_NAME $PRODUCT_VERSION by $PUBLISHER"
done <<TABLE
start.exe|$START_DESCRIPTION
recentfix.exe|$RECENTFIX_DESCRIPTION
game.exe|$GAME_DESCRIPTION
setup.exe|$PRODUCT_NAME Setup
game\uninstall.exe|$PRODUCT_NAME Setup
TABLE
