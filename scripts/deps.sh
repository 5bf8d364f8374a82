# Sourced by run.sh and test.sh: makes sure the Debian packages the build needs are
# installed. As root it installs what is missing; otherwise it prints the line to run.
# file: cpack reads the executable's shared libraries with it for the Debian package.
# libsqlite3-dev and libxxhash-dev: the identity file beside each user file (its
# checksum; the SQLite form of earlier versions is still read). khard, radicale and curl:
# the export's acceptance test (a contacts program and a CardDAV server take the cards).
# vdirsyncer and libsecret-tools: File > Synchronize runs the one, which fetches the
# password from the desktop keyring with the other's secret-tool; gnome-keyring: the
# sync test's own keyring daemon (on a session bus of its own).
# xvfb, openbox, xdotool, x11-utils (xprop): the desktop tests run the program on
# an X server of their own with a window manager (they skip without them).
# qt6-image-formats-plugins: WebP, TIFF and more among the user's own photographs.
# dbus-daemon: dbus-run-session gives the desktop-notification test a private session bus;
# x11-apps: xlogo, the other program's window in front of ours in the reminder test.
ZELTA_PACKAGES="file cmake g++ ninja-build pkg-config qt6-base-dev qt6-multimedia-dev libgtest-dev libgmock-dev \
libbenchmark-dev libical-dev libsqlite3-dev libxxhash-dev fonts-liberation2 desktop-file-utils appstream dpkg-dev poppler-utils \
khard radicale curl xvfb openbox xdotool x11-utils qt6-image-formats-plugins dbus-daemon x11-apps vdirsyncer libsecret-tools \
gnome-keyring"
# The sanitizer and fuzzing build (test.sh --sanitized): clang with its runtime
# libraries (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer).
# Xvfb and xdotool start the sanitized program once on a real X server.
ZELTA_CHECK_PACKAGES="clang libclang-rt-dev xvfb xdotool"

# Both take the packages to check; without arguments, those of the build.
zelta_missing_packages() {
    local p missing=""
    for p in ${*:-$ZELTA_PACKAGES}; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

zelta_ensure_packages() {
    local missing
    missing=$(zelta_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = "0" ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq $missing >/dev/null || {
            echo "apt-get install failed for:$missing" >&2
            return 1
        }
    else
        echo "Missing Debian packages. Run as root:" >&2
        echo "  apt-get install -y$missing" >&2
        return 1
    fi
}

zelta_configure() {
    local dir=$1
    local gen=""
    command -v ninja >/dev/null && gen="-G Ninja"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ZELTA_ROOT" -B "$dir" $gen -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
    fi
}

# The second build folder: everything with clang under the sanitizers, the
# fuzz targets included; no benchmarks.
zelta_configure_sanitized() {
    local dir=$1
    local gen=""
    command -v ninja >/dev/null && gen="-G Ninja"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        # -O1 and line tables only: quicker to build, and enough for the reports' stacks.
        CC=clang CXX=clang++ cmake -S "$ZELTA_ROOT" -B "$dir" $gen -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
            -DZELTA_FUZZ=ON -DZELTA_BUILD_BENCH=OFF >/dev/null || return 1
    fi
}
