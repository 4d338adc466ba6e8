# The office a test or benchmark started with a profile of its own, found by
# that profile on its command line, never by program name, so that no other
# office on the machine is touched. Sourced; uses $profile (a folder).
#   office_pids    the ids of its processes, one a line
#   end_office     closes it as a person would (Ctrl+Q in one of its windows,
#                  a document's or its Start Center), so that it starts the
#                  next time without a recovery of documents; then ends
#                  whatever is left, asked first, then forced
#   office_pipes   the sockets of the pipes it was told to accept on (/tmp)

office_pids() {
    local entry
    for entry in /proc/[0-9]*; do
        { tr '\0' '\n' <"$entry/cmdline"; } 2>/dev/null | grep -qxF -- "-env:UserInstallation=file://$profile" \
            && echo "${entry#/proc/}"
    done
    return 0
}

end_office() {
    local window office
    window=$(xdotool search --name ' - LibreOffice Impress$|^LibreOffice$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && xdotool windowactivate --sync "$window" key ctrl+q >/dev/null 2>&1
    for _ in $(seq 200); do [ -z "$(office_pids)" ] && return 0; sleep 0.05; done
    for office in $(office_pids); do kill "$office" 2>/dev/null || true; done
    for _ in $(seq 100); do [ -z "$(office_pids)" ] && return 0; sleep 0.05; done
    for office in $(office_pids); do kill -9 "$office" 2>/dev/null || true; done
    return 0
}

# The program's pipe for this profile, and any name of its own it moved to.
office_pipes() {
    local base
    base="/tmp/OSL_PIPE_$(id -u)_tamberlyn-$(id -u)-$(printf '%s' "file://$profile" | sha1sum | cut -c1-12)"
    ls -d "$base" "$base"-* 2>/dev/null || true
}
