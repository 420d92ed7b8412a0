# Shared by install.sh and test.sh: the Debian packages the build needs and
# the configure step, so both commands set up a fresh machine the same way.

SORVANE_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config patch
    juce-modules-source libeigen3-dev nlohmann-json3-dev libgtest-dev
    libasound2-dev libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
    xvfb xauth x11-utils imagemagick
)

sorvane_missing_packages() {
    local missing=()
    for p in "${SORVANE_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]:-}"
}

sorvane_install_packages() {
    local missing
    missing=$(sorvane_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Run as root:"
        echo "  apt-get update && apt-get install -y $missing"
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
}

sorvane_configure() {
    local dir=$1 type=$2; shift 2
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # cache hits across checkouts in other folders
    export CCACHE_BASEDIR="$SORVANE_ROOT" CCACHE_NOHASHDIR=1
    cmake -S "$SORVANE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@"
}

sorvane_jobs() {
    nproc 2>/dev/null || echo 2
}
