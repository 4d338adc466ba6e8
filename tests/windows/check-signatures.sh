#!/usr/bin/env bash
# Checks that Tamberlyn.exe and the installer carry valid Authenticode
# signatures from the tests' throwaway certificate (test-certificate.sh):
# osslsigncode verifies each against that certificate alone, the signed
# digest matching the file; a copy with one byte changed must fail.
#
#   check-signatures.sh CERT.pem FILE...
# Exit code 77 (skipped) when the build was not signed with it.
set -euo pipefail
cert=${1:?certificate}
shift
if [ ! -f "$cert" ]; then
    echo "SKIP: no test certificate at $cert: this build is not signed"
    exit 77
fi
for file in "$@"; do
    echo "== $(basename "$file")"
    if ! result=$(osslsigncode verify -CAfile "$cert" -in "$file" 2>&1); then
        echo "$result"
        echo "FAIL: $file does not carry a valid signature from $cert"
        exit 1
    fi
    grep -E 'Signer.s certificate|Subject:|Message digest algorithm|Signature verification' <<<"$result" | head -n 6
    grep -q 'Signature verification: ok' <<<"$result" || { echo "$result"; echo "FAIL: $file"; exit 1; }
    grep -q 'Tamberlyn test signing' <<<"$result" || { echo "$result"; echo "FAIL: $file: another signer"; exit 1; }
done
tampered=$(mktemp)
trap 'rm -f "$tampered"' EXIT
cp "$1" "$tampered"
middle=$(( $(stat -c %s "$tampered") / 2 ))
flipped=$(( $(od -An -tu1 -j "$middle" -N1 "$tampered") ^ 1 ))
# shellcheck disable=SC2059 # the format is the byte, written as an octal escape
printf "\\$(printf %03o "$flipped")" | dd of="$tampered" bs=1 seek="$middle" conv=notrunc status=none
cmp -s "$1" "$tampered" && { echo "FAIL: the copy was not changed"; exit 1; }
if osslsigncode verify -CAfile "$cert" -in "$tampered" >/dev/null 2>&1; then
    echo "FAIL: a copy of $1 with one byte changed still verifies"
    exit 1
fi
echo "PASS: signed and verified: $*; a changed copy does not verify"
