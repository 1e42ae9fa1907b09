#!/usr/bin/env bash
# The two commands of the README on a machine that has nothing but what a minimal Debian brings:
# makes a Debian bookworm root with debootstrap (from the mirror this machine's apt uses), clones
# the committed project into it, runs ./test.sh there as root, then ./run.sh under Xvfb until the
# logger has created its database. Everything it made is removed at the end, also when a step
# fails or the script is interrupted.
#
# Usage: scripts/fresh_machine_test.sh [git-ref]     (default HEAD; run as root or through sudo)
#   FRESH_ROOT_PARENT=DIR  where the root is made (default: build/ of this checkout)
#   FRESH_KEEP_LOG=FILE    also copy the chroot's test output there
# It takes long (a whole install, two builds, every test): it is not part of ./test.sh.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
ref=${1:-HEAD}

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=FRESH_ROOT_PARENT,FRESH_KEEP_LOG "$0" "$@"
fi
source "$project/scripts/install.sh"
kordvex_install debootstrap git

# The first mirror of the machine's apt sources (deb822 or one-line form).
mirror() {
    local uri
    uri=$(grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '{print $2}' | grep -v -- '-security' | head -n1 || true)
    if [ -z "$uri" ]; then
        uri=$(grep -hsE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }' || true)
    fi
    echo "${uri:-http://deb.debian.org/debian}"
}

parent=${FRESH_ROOT_PARENT:-$project/build}
mkdir -p "$parent"
root=$(realpath "$(mktemp -d "$parent/fresh-root.XXXXXX")")
commit=$(git -C "$project" rev-parse --verify "$ref^{commit}")

# Ends every process whose root is the chroot, unmounts what we mounted (deepest first) and
# removes the root, but only once nothing is mounted below it any more.
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    local pid link
    for pass in TERM KILL; do
        for link in /proc/[0-9]*/root; do
            pid=${link#/proc/}
            pid=${pid%/root}
            [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && kill -s "$pass" "$pid" 2>/dev/null
        done
        sleep 1
    done
    local mount
    for mount in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r); do
        umount "$mount" 2>/dev/null || umount -l "$mount"
    done
    if findmnt -rn -o TARGET | grep -qF "$root/"; then
        echo "fresh machine: mounts left under $root, not removing it" >&2
    else
        rm -rf --one-file-system "$root"
    fi
    [ "$status" -eq 0 ] && echo "fresh machine: PASSED ($commit)" || echo "fresh machine: FAILED" >&2
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

echo "== debootstrap bookworm from $(mirror) into $root"
debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$(mirror)" \
    >"$root.debootstrap.log" 2>&1 || {
    tail -n 30 "$root.debootstrap.log" >&2
    rm -f "$root.debootstrap.log"
    exit 1
}
rm -f "$root.debootstrap.log"

mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs shm "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The package sources of an installed Debian, as this machine has them (debootstrap writes only
# the release itself; an installed system also has its security and point-release updates, and
# some packages of the release alone do not work together: bookworm's first MariaDB client library
# hands Qt's driver dates it cannot read).
if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
    : >"$root/etc/apt/sources.list"
elif [ -s /etc/apt/sources.list ]; then
    cp /etc/apt/sources.list "$root/etc/apt/sources.list"
fi
# The root reaches the network as this machine does: its name servers, and the certificate
# authorities it added itself (a proxy that inspects TLS, say), which Node.js is told of too.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null
fi

echo "== cloning $commit"
git clone -q --no-local "$project" "$root/root/kordvex"
git -C "$root/root/kordvex" checkout -q "$commit"

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

echo "== ./test.sh in the fresh root (long)"
log=$root/root/test.log
if ! in_root /bin/bash -c 'cd /root/kordvex && ./test.sh' >"$log" 2>&1; then
    [ -n "${FRESH_KEEP_LOG:-}" ] && cp "$log" "$FRESH_KEEP_LOG"
    tail -n 60 "$log" >&2
    echo "fresh machine: ./test.sh failed" >&2
    exit 1
fi
[ -n "${FRESH_KEEP_LOG:-}" ] && cp "$log" "$FRESH_KEEP_LOG"
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$log" || true

echo "== ./run.sh in the fresh root, until its database exists"
# test.sh has installed Xvfb; run.sh itself installs only what the logger needs.
in_root /bin/bash -c 'Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>/root/display \
    >/dev/null 2>&1 &'
for ((i = 0; i < 100; i++)); do
    [ -s "$root/root/display" ] && break
    sleep 0.1
done
[ -s "$root/root/display" ] || { echo "fresh machine: Xvfb did not start" >&2; exit 1; }
in_root /bin/bash -c 'cd /root/kordvex && DISPLAY=:$(head -n 1 /root/display) timeout 600 \
    ./run.sh --home /root/station >/root/run.log 2>&1 & echo $! >/root/run.pid'
for ((i = 0; i < 6000; i++)); do
    [ -s "$root/root/station/data/kordvexbase.db" ] && break
    if ! in_root /bin/bash -c 'kill -0 "$(cat /root/run.pid)" 2>/dev/null'; then
        break
    fi
    sleep 0.1
done
if [ ! -s "$root/root/station/data/kordvexbase.db" ]; then
    tail -n 40 "$root/root/run.log" >&2
    echo "fresh machine: ./run.sh did not create its database" >&2
    exit 1
fi
echo "./run.sh created $(du -h "$root/root/station/data/kordvexbase.db" | cut -f1) database"
