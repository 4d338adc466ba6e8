#!/usr/bin/env bash
# Signs one Windows executable in place with osslsigncode (Authenticode,
# SHA-256), replacing any earlier signature. tools/build-windows.sh signs
# Tamberlyn.exe and the installer with it, and makensis the uninstaller
# inside the installer (!uninstfinalize), before it is compressed in.
#
#   sign-windows.sh FILE
#
# Does nothing without TAMBERLYN_SIGN_CERT. With it:
#   TAMBERLYN_SIGN_CERT      the certificate with its private key (PKCS#12, .pfx)
#   TAMBERLYN_SIGN_PASSWORD  its password, handed to osslsigncode on its
#                            standard input, never on a command line
#   TAMBERLYN_SIGN_TIMESTAMP an RFC 3161 time-stamp server's URL: required, as a
#                            signature without a time stamp turns invalid when
#                            the certificate expires. "none" signs without one,
#                            for the tests' throwaway certificate only.
#   TAMBERLYN_SIGN_URL       optional: the URL the signature names for more
#                            information (Windows shows it with the publisher)
set -euo pipefail
file=${1:?file to sign}
[ -n "${TAMBERLYN_SIGN_CERT:-}" ] || exit 0
fail() { echo "sign-windows: $*" >&2; exit 1; }
[ -f "$TAMBERLYN_SIGN_CERT" ] || fail "TAMBERLYN_SIGN_CERT names no file: $TAMBERLYN_SIGN_CERT"
command -v osslsigncode >/dev/null || fail "osslsigncode is missing (Debian package osslsigncode)"
options=(-h sha256 -n Tamberlyn)
case "${TAMBERLYN_SIGN_TIMESTAMP:-}" in
'') fail "TAMBERLYN_SIGN_TIMESTAMP is not set: a signature without a time stamp turns invalid when" \
         "the certificate expires. Name an RFC 3161 time-stamp server (or none, for a throwaway test certificate)." ;;
none) ;;
*) options+=(-ts "$TAMBERLYN_SIGN_TIMESTAMP") ;;
esac
[ -z "${TAMBERLYN_SIGN_URL:-}" ] || options+=(-i "$TAMBERLYN_SIGN_URL")

unsigned=$file.unsigned
signed=$file.signed
trap 'rm -f "$unsigned" "$signed"' EXIT
osslsigncode remove-signature -in "$file" -out "$unsigned" >/dev/null 2>&1 || cp "$file" "$unsigned"
printf '%s' "${TAMBERLYN_SIGN_PASSWORD:-}" \
    | osslsigncode sign -pkcs12 "$TAMBERLYN_SIGN_CERT" -readpass - "${options[@]}" -in "$unsigned" -out "$signed" \
        >/dev/null || fail "could not sign $file with $TAMBERLYN_SIGN_CERT"
mv "$signed" "$file"
echo "sign-windows: signed $file"
