# Shared by the project's scripts: packages, builds, the Wine prefix and the display.
# Source it; it sets ROOT and defines the functions below.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WINE_DIR=/usr/lib/wine
BUILD_ROOT="${KVRTC_BUILD_ROOT:-$ROOT/build}"
KVRTC_PREFIX="${KVRTC_WINEPREFIX:-$BUILD_ROOT/wine}"

BUILD_PACKAGES="cmake ninja-build g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 doctest-dev clang-format"
RUN_PACKAGES="wine wine64 wine32:i386 qemu-user xvfb xauth fonts-liberation fonts-wine"
LOOK_PACKAGES="xdotool imagemagick ghostscript poppler-utils"
FUZZ_PACKAGES="clang libclang-rt-14-dev"

log() { printf '%s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs whichever of the given Debian packages are missing.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing: ${missing[*]}"
    case " ${missing[*]} " in *:i386*) as_root dpkg --add-architecture i386 ;; esac
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

ensure_all_packages() {
    # shellcheck disable=SC2086
    ensure_packages $BUILD_PACKAGES $RUN_PACKAGES $LOOK_PACKAGES
}

# The build folder of a preset: build/x86 and build/x64 for the optimised builds,
# build/checked/WIDTH for the checked ones (under KVRTC_BUILD_ROOT when set).
build_dir() {
    case $1 in
        *-checked) echo "$BUILD_ROOT/checked/${1%-checked}" ;;
        *) echo "$BUILD_ROOT/$1" ;;
    esac
}

bin_dir() { echo "$(build_dir "$1")/bin"; }

# build_preset NAME: configures when needed and builds one preset. The settings
# are those of CMakePresets.json, given directly so that the folder can move.
build_preset() {
    local preset=$1 dir width toolchain type=Release checked=OFF
    dir=$(build_dir "$preset")
    width=${preset%-checked}
    [ "$width" = x86 ] && toolchain=mingw-i686 || toolchain=mingw-x86_64
    [ "$preset" != "$width" ] && { type=RelWithDebInfo; checked=ON; }
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja --toolchain "$ROOT/cmake/$toolchain.cmake" \
            -DCMAKE_BUILD_TYPE=$type -DKVRTC_CHECKED=$checked >/dev/null || return 1
    fi
    local status
    cmake --build "$dir" -- -k 0 > "$dir/build.log" 2>&1
    status=$?
    grep -v '^\[' "$dir/build.log" >&2 || true
    return $status
}

# --- Wine -------------------------------------------------------------------------

wine_env() {
    export WINEPREFIX="$KVRTC_PREFIX"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    export WINESERVER="$WINE_DIR/wineserver64"
}

# Whether this kernel runs 32-bit programs itself; otherwise QEMU runs the loader.
native_x86() {
    if [ -z "${KVRTC_NATIVE_X86:-}" ]; then
        if "$WINE_DIR/wine" --version >/dev/null 2>&1; then KVRTC_NATIVE_X86=1; else KVRTC_NATIVE_X86=0; fi
    fi
    [ "$KVRTC_NATIVE_X86" = 1 ]
}

# wine_exec WIDTH PROGRAM [ARGS]: runs a Windows program of that width.
wine_exec() {
    local width=$1; shift
    if [ "$width" = x64 ]; then
        "$WINE_DIR/wine64" "$@"
    elif native_x86; then
        "$WINE_DIR/wine" "$@"
    else
        WINELOADERNOEXEC=1 qemu-i386 -R 0x81000000 "$WINE_DIR/wine" "$@"
    fi
}

# Converts a Linux path to the prefix's Z: drive.
winpath() { printf 'Z:%s' "$(realpath "$1" | tr / '\\')"; }

# The prefix's make-up; a prefix made to an older one is made again.
PREFIX_VERSION=2

# Makes the prefix once: both widths, the print processor, font replacements, windows
# left to Wine rather than a window manager (Xvfb has none: a managed window takes two
# seconds to go), and two PostScript printers (600 dpi, the default, and 300 dpi) whose
# ports are files.
ensure_prefix() {
    wine_env
    [ -f "$KVRTC_PREFIX/.kvrtc-ready-$PREFIX_VERSION" ] && return 0
    local testbed64 testbed32
    testbed64="$(bin_dir x64)/kvtestbed.exe"
    testbed32="$(bin_dir x86)/kvtestbed.exe"
    [ -f "$testbed64" ] || build_preset x64 || return 1
    [ -f "$testbed32" ] || build_preset x86 || return 1
    log "making the Wine prefix in $KVRTC_PREFIX"
    rm -rf "$KVRTC_PREFIX"
    mkdir -p "$KVRTC_PREFIX"
    "$WINE_DIR/wine64" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
    "$WINESERVER" -p60
    "$WINE_DIR/wine64" cmd /c exit >/dev/null 2>&1

    local c="$KVRTC_PREFIX/drive_c/windows"
    mkdir -p "$c/syswow64" "$c/system32/spool/prtprocs/w32x86"
    local f
    for f in /usr/lib/i386-linux-gnu/wine/i386-windows/*; do
        ln -sf "$f" "$c/syswow64/$(basename "$f")"
    done
    ln -sf /usr/lib/i386-linux-gnu/wine/i386-windows/winprint.dll "$c/system32/spool/prtprocs/w32x86/winprint.dll"

    local reg="$KVRTC_PREFIX/kvrtc.reg"
    cat > "$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Print\Environments\Windows NT x86\Print Processors\winprint]
"Driver"="winprint.dll"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"
"Courier"="Liberation Mono"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
    "$WINE_DIR/wine64" regedit /S "$(winpath "$reg")" >/dev/null 2>&1

    local ppd600 ppd300
    ppd600="$(winpath "$ROOT/scripts/testbed/kv600.ppd")"
    ppd300="$(winpath "$ROOT/scripts/testbed/kv300.ppd")"
    "$WINE_DIR/wine64" "$testbed64" printer "KV PostScript 600" "$ppd600" 'C:\kv600.ps' default || return 1
    "$WINE_DIR/wine64" "$testbed64" printer "KV PostScript 300" "$ppd300" 'C:\kv300.ps' || return 1
    wine_exec x86 "$testbed32" printer "KV PostScript 600" "$ppd600" 'C:\kv600.ps' default || return 1
    wine_exec x86 "$testbed32" printer "KV PostScript 300" "$ppd300" 'C:\kv300.ps' || return 1
    "$WINESERVER" -w
    touch "$KVRTC_PREFIX/.kvrtc-ready-$PREFIX_VERSION"
}

# --- Display ----------------------------------------------------------------------

KVRTC_XVFB_PID=

# Starts a private Xvfb unless DISPLAY already names a working one.
ensure_display() {
    if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then return 0; fi
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        KVRTC_XVFB_PID=$!
        sleep 0.5
        if kill -0 "$KVRTC_XVFB_PID" 2>/dev/null; then
            export DISPLAY=":$n"
            return 0
        fi
    done
    log "no display could be started"
    return 1
}

# Ends what this script started: the display and the prefix's server.
cleanup_testbed() {
    if [ -n "${WINEPREFIX:-}" ] && [ -x "$WINE_DIR/wineserver64" ]; then
        "$WINE_DIR/wineserver64" -k >/dev/null 2>&1 || true
    fi
    if [ -n "$KVRTC_XVFB_PID" ]; then
        kill "$KVRTC_XVFB_PID" 2>/dev/null || true
        wait "$KVRTC_XVFB_PID" 2>/dev/null || true
    fi
}
