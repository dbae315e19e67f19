#!/usr/bin/env bash
# A publisher's certificate that the build cannot sign with stops it, with the reason, and leaves nothing unsigned behind.
#
# Usage: signing_refused.sh SOURCES SCRATCH PROGRAM
# Configures the Windows build of SOURCES in SCRATCH once for each certificate in the table,
# then runs the signing step itself on PROGRAM (a program as linked) with the right password and
# with a wrong one, as a build would after the password file changed since its configure.
# shellcheck source=tests/release/script.sh
source "$(dirname "$0")/script.sh"

[ $# -eq 3 ] || fail "usage: signing_refused.sh SOURCES SCRATCH PROGRAM"
sources=$(cd "$1" && pwd) scratch=$2 program=$3
[ -f "$program" ] || fail "no $program: build the Windows tree first"
rm -rf "$scratch" && mkdir -p "$scratch"
test_material="$sources/signing/test"
echo "not the password" >"$scratch/wrong-password"

# The table's files: <test>/ is the committed test material, <scratch>/ this test's own folder.
path() { sed "s|<test>/|$test_material/|g; s|<scratch>/|$scratch/|g" <<<"$1"; }
n=0
# KELVARO_SIGN_PKCS12|KELVARO_SIGN_PASSWORD_FILE|what the configure says, in part
while IFS='|' read -r pkcs12 password_file says; do
  n=$((n + 1))
  status=0
  KELVARO_SIGN_PKCS12=$(path "$pkcs12") KELVARO_SIGN_PASSWORD_FILE=$(path "$password_file") \
    cmake -S "$sources" -B "$scratch/build-$n" \
    -DCMAKE_TOOLCHAIN_FILE="$sources/cmake/mingw-i686.cmake" >"$scratch/configure-$n.log" 2>&1 ||
    status=$?
  # CMake wraps its messages: compare them as one line.
  said=$(tr -s '[:space:]' ' ' <"$scratch/configure-$n.log")
  [ "$status" -ne 0 ] || fail "$pkcs12 with $password_file: the configure succeeded"
  grep -qF "$(path "$says")" <<<"$said" ||
    fail "$pkcs12 with $password_file: the configure did not say '$says':"$'\n'"$(cat "$scratch/configure-$n.log")"
  echo "ok: $pkcs12 with ${password_file:-no password file}: refused, \"$says\""
done <<'TABLE'
<test>/signing.p12|<scratch>/wrong-password|the password in <scratch>/wrong-password does not open <test>/signing.p12
<test>/root.pem|<test>/password.txt|<test>/root.pem is not a PKCS#12 file
<test>/root.der|<test>/password.txt|<test>/root.der is not a PKCS#12 file
<scratch>/no-such.p12|<test>/password.txt|KELVARO_SIGN_PKCS12=<scratch>/no-such.p12: there is no such file
<test>/signing.p12|<scratch>/no-such-password|KELVARO_SIGN_PASSWORD_FILE=<scratch>/no-such-password: there is no such file
signing.p12|<test>/password.txt|KELVARO_SIGN_PKCS12=signing.p12: name the file by its full path
<test>/signing.p12||KELVARO_SIGN_PKCS12 is set but KELVARO_SIGN_PASSWORD_FILE is not
TABLE

# The same variables naming a certificate that signs are taken, not refused.
KELVARO_SIGN_PKCS12="$test_material/signing.p12" KELVARO_SIGN_PASSWORD_FILE="$test_material/password.txt" \
  cmake -S "$sources" -B "$scratch/build-usable" -DCMAKE_TOOLCHAIN_FILE="$sources/cmake/mingw-i686.cmake" \
  >"$scratch/configure-usable.log" 2>&1 || fail "a usable certificate refused: $(cat "$scratch/configure-usable.log")"
grep -qF -- "-- Signing with $test_material/signing.p12" "$scratch/configure-usable.log" ||
  fail "the configure does not name the certificate it signs with"
echo "ok: a usable certificate named by the same variables is taken"

# At build time the signing step signs a real program with the right password, and with a wrong
# one refuses it and takes the program's earlier signed copies with it.
epoch="$scratch/epoch"
echo 946684800 >"$epoch"
cp "$program" "$scratch/program.exe"
# sign PASSWORD_FILE: the signing step as the build runs it; its output in sign.log.
sign() {
  cmake -DOSSLSIGNCODE="$(command -v osslsigncode)" -DPKCS12="$test_material/signing.p12" \
    -DPASSWORD_FILE="$1" -DEPOCH_FILE="$epoch" -DDESCRIPTION=test \
    -DPROGRAM="$scratch/program.exe" -DSIGNED="$scratch/signed.exe" -DCOPY="$scratch/copy.exe" \
    -P "$sources/cmake/sign.cmake" >"$scratch/sign.log" 2>&1
}
sign "$test_material/password.txt" || fail "the right password did not sign: $(cat "$scratch/sign.log")"
osslsigncode verify -in "$scratch/signed.exe" -CAfile "$test_material/root.pem" \
  >"$scratch/verify.log" 2>&1 || fail "the signed copy does not verify: $(cat "$scratch/verify.log")"
cmp -s "$scratch/signed.exe" "$scratch/copy.exe" || fail "the second signed copy differs"
echo "ok: the signing step signs $(basename "$program") with the right password"
status=0
sign "$scratch/wrong-password" || status=$?
[ "$status" -ne 0 ] || fail "signing with a wrong password succeeded"
said=$(tr -s '[:space:]' ' ' <"$scratch/sign.log")
grep -qF "cannot sign $scratch/program.exe" <<<"$said" || fail "$(cat "$scratch/sign.log")"
grep -qiF "wrong password" <<<"$said" ||
  fail "osslsigncode did not refuse the password: $(cat "$scratch/sign.log")"
for left in signed.exe copy.exe signed.exe.signing; do
  [ ! -e "$scratch/$left" ] || fail "a failed signature left $left behind"
done
echo "ok: the signing step refuses a wrong password and removes the earlier signed copies"
rm -rf "$scratch"
