# Shared by the scripts: messages, failing with a clear word, and the builds.
step() { printf '\n==> %s\n' "$*"; }
die() { printf '\nerror: %s\n' "$*" >&2; exit 1; }

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

install_deps() {
    step "Installing the packages that are missing"
    scripts/install-deps || die "installing packages failed"
}

build_preset() {
    step "Configuring and building the $1 preset"
    cmake --preset "$@" >/dev/null || die "configuring the $1 preset failed (run: cmake --preset $*)"
    cmake --build --preset "$1" -j "$jobs" || die "building the $1 preset failed"
}
