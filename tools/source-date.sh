# Sourced by the build scripts. Every time stamp that goes into what is
# shipped (the Windows executable's header, the resources compiled in, the
# package's and the archives' file times) comes from SOURCE_DATE_EPOCH: the
# time of the last commit, unless the caller set it; outside a git checkout,
# the date of the package's changelog entry.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    _root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    SOURCE_DATE_EPOCH=$(git -C "$_root" log -1 --format=%ct 2>/dev/null) \
        || SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$_root/packaging/debian/changelog" -STimestamp)
    unset _root
fi
export SOURCE_DATE_EPOCH
