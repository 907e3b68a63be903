# Sourced by scripts/run, scripts/test and scripts/bench: installs the Debian
# packages Plexory needs when any is missing, as root or through sudo.

PLEXORY_BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev zlib1g-dev libdeflate-dev qt6-image-formats-plugins fonts-dejavu-core"
PLEXORY_TEST_PACKAGES="libgtest-dev libgmock-dev imagemagick unzip zip python3 python3-pil"
PLEXORY_FUZZ_PACKAGES="clang-14 libclang-rt-14-dev"
PLEXORY_BENCH_PACKAGES="libbenchmark-dev imagemagick zip time hyperfine pngquant"

plexory_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq || true
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

plexory_root() {
    cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd
}
