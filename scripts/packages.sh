# Sourced by the other scripts: installs missing Debian packages, non-interactively.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "Need root (or sudo) to install: ${missing[*]}" >&2
            return 1
        }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
            --no-install-recommends "${missing[@]}" >&2
}

# dpkg-dev: dpkg-shlibdeps, which cpack needs for the package's dependencies.
BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev zlib1g-dev dpkg-dev)
# clang with libFuzzer and the sanitizer runtimes (scripts/fuzz.sh).
FUZZ_PACKAGES=(clang libclang-rt-dev)
# Opponents and the independent game replay of the soak test (scripts/soak.sh).
SOAK_PACKAGES=(fairymax pgn-extract)
# The installation tests: xboard on a virtual display, driven by key presses, with screenshots;
# polyglot between xboard and the UCI front end; lintian checks the package; git copies the
# sources for the test of the README's installation commands.
INSTALL_TEST_PACKAGES=(xboard xvfb xdotool x11-apps polyglot lintian git)
