#!/usr/bin/env bash
# The shipped programs' Authenticode signatures, checked natively with osslsigncode: each has a SHA-1 and a nested SHA-256 one that verify, fail once changed, and are gone unsigned.
#
# Usage: signatures.sh WINDOWS_BUILD SCRATCH [ROOT.pem]
# Verifies against the TEST root when the build signed with the TEST certificate (the build
# leaves a copy of that root in signing/), against ROOT when given (a test's own certificate),
# else against the system's trusted roots, as a publisher's certificate would be.
# shellcheck source=tests/release/script.sh
source "$(dirname "$0")/script.sh"

[ $# -eq 2 ] || [ $# -eq 3 ] || fail "usage: signatures.sh WINDOWS_BUILD SCRATCH [ROOT.pem]"
build=$1 scratch=$2 root=${3:-$1/signing/test-root.pem}
[ -f "$build/disc/disc1/start.exe" ] || fail "no disc 1 in $build: build the Windows tree first"
ca=(-CAfile /etc/ssl/certs/ca-certificates.crt)
[ -f "$root" ] && ca=(-CAfile "$root")
# The signing time is the release's date, the one the images carry, as osslsigncode prints it.
epoch=$(cat "$build/disc/source_date_epoch")
signing_time=$(LC_ALL=C date -u -d "@$epoch" '+%b %e %H:%M:%S %Y GMT')
rm -rf "$scratch" && mkdir -p "$scratch"
# The game's place on the disc, as the facts that tree was built with name it.
# shellcheck source=/dev/null
source "$build/generated/facts/menu_facts.sh"

# The TEST root is in no trust store: against the system's roots its signatures fail, which
# shows too that the verification below does follow the chain to the root it is given.
if [ -f "$root" ] &&
  osslsigncode verify -CAfile /etc/ssl/certs/ca-certificates.crt -in "$build/disc/disc1/start.exe" \
    >/dev/null 2>&1; then
  fail "a TEST signature verifies against the system's trusted roots"
fi

verify() { osslsigncode verify "${ca[@]}" -in "$1" 2>&1; }

# change_code_byte FILE: one bit of the first byte of code's 257th changed, in place. The first
# section of each of these programs is its code; its place in the file is in its header.
change_code_byte() {
  local pe opt raw at byte
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  opt=$(od -An -tu2 -j$((pe + 20)) -N2 "$1" | tr -d ' ')
  raw=$(od -An -tu4 -j$((pe + 24 + opt + 20)) -N4 "$1" | tr -d ' ')
  at=$((raw + 256))
  byte=$(od -An -tu1 -j$at -N1 "$1" | tr -d ' ')
  # shellcheck disable=SC2059 # the format is the byte, as an octal escape
  printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of="$1" bs=1 seek=$at conv=notrunc status=none
}

# same_program STRIPPED BUILT: STRIPPED, a signed program without its signature, is BUILT byte for
# byte, but for what signing adds: the header's checksum, which it sets (makensis leaves it 0),
# and the zeros that align the signature's table to 8 bytes.
same_program() {
  local size extra pe
  size=$(stat -c %s "$2")
  extra=$(($(stat -c %s "$1") - size))
  [ "$extra" -ge 0 ] && [ "$extra" -lt 8 ] && [ -z "$(tail -c "$extra" "$1" | tr -d '\0')" ] ||
    return 1
  pe=$(od -An -tu4 -j60 -N4 "$2" | tr -d ' ')
  cmp -n $((pe + 88)) "$1" "$2" && cmp -i $((pe + 92)) -n $((size - pe - 92)) "$1" "$2"
}

# The uninstaller is the copy that makensis's !uninstfinalize keeps of the uninstaller it signed
# and packed into setup.exe: the installer holds it compressed, and the Wine test installs it
# and finds it byte-identical there. The unsigned column names the program as built, which is
# what the shipped one must be without its signature; makensis never writes the uninstaller
# unsigned, so it has none.
# shipped program|the same program as built, unsigned
while IFS='|' read -r shipped built; do
  name=${shipped##*/}
  out=$(verify "$build/$shipped") || fail "$shipped does not verify:"$'\n'"$out"
  # Two signatures, SHA-1 first for Windows XP and Vista, then the SHA-256 one nested in it,
  # each verified and each dated the release's date.
  [ "$(grep -c "Signature verification: ok" <<<"$out")" = 2 ] ||
    fail "$shipped: not two verified signatures:"$'\n'"$out"
  [ "$(sed -n 's/^Message digest algorithm  : //p' <<<"$out" | tr '\n' ' ')" = "SHA1 SHA256 " ] ||
    fail "$shipped: not a SHA-1 signature with a SHA-256 one nested:"$'\n'"$out"
  [ "$(grep -c "Signing time: $signing_time" <<<"$out")" = 2 ] ||
    fail "$shipped: not both signed at the release's date ($signing_time):"$'\n'"$out"

  cp "$build/$shipped" "$scratch/changed-$name"
  change_code_byte "$scratch/changed-$name"
  if out=$(verify "$scratch/changed-$name"); then fail "$shipped with a changed byte verifies"; fi
  [ "$(grep -c "MISMATCH" <<<"$out")" = 2 ] ||
    fail "$shipped with a changed byte: not both digests refused:"$'\n'"$out"

  osslsigncode remove-signature -in "$build/$shipped" -out "$scratch/unsigned-$name" >/dev/null
  if out=$(verify "$scratch/unsigned-$name"); then fail "$shipped without its signature verifies"; fi
  grep -q "No signature found" <<<"$out" || fail "$shipped unsigned: $out"
  same=""
  if [ "$built" != - ]; then
    same_program "$scratch/unsigned-$name" "$build/$built" ||
      fail "$shipped without its signature is not $built"
    same=", and is $built as built"
  fi
  echo "ok: $shipped verifies, SHA-1 and SHA-256; changed, neither does; without its signature it does not$same"
done <<TABLE
disc/disc1/start.exe|launcher/start.exe
disc/disc1/recentfix.exe|recentfix/recentfix.exe
disc/disc1/$DISC_FOLDER_PATH/$GAME_EXE|disc/$GAME_EXE
disc/disc1/setup.exe|disc/setup.exe
disc/signed/uninstall.exe|-
TABLE
rm -rf "$scratch"
