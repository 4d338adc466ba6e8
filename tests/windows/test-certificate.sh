#!/usr/bin/env bash
# Makes a throwaway self-signed code-signing certificate for the tests, once
# per folder: cert.pem (what a verifier trusts), cert.pfx (certificate and
# key, for signing) and password (the .pfx's password, random).
# tools/test-windows.sh hands cert.pfx and the password to
# tools/build-windows.sh.
#
#   test-certificate.sh FOLDER
set -euo pipefail
folder=${1:?folder}
mkdir -p "$folder"
chmod 700 "$folder"
if [ ! -f "$folder/cert.pfx" ] || ! openssl x509 -in "$folder/cert.pem" -noout -checkend 86400 >/dev/null; then
    rm -f "$folder"/cert.* "$folder/key.pem" "$folder/password"
    (umask 077 && openssl rand -hex 16 >"$folder/password")
    openssl req -x509 -newkey rsa:3072 -sha256 -days 30 -nodes -keyout "$folder/key.pem" -out "$folder/cert.pem" \
        -subj "/CN=Tamberlyn test signing (throwaway)/O=Varnolt" \
        -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
    openssl pkcs12 -export -inkey "$folder/key.pem" -in "$folder/cert.pem" -out "$folder/cert.pfx" \
        -passout "file:$folder/password"
    rm -f "$folder/key.pem"
fi
