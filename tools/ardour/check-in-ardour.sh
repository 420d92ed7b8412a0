#!/usr/bin/env bash
# Ardour 7 as a real host (Debian's ardour package, headless, Dummy backend):
# inserts the built LV2 and VST3 on one track, checks their values after
# insertion, sets parameters by name and checks again, saves, reopens and
# checks again, then exports the session with ardour7-export. Each value is
# read from Ardour's control and, for the LV2, from the state Ardour saved for
# the plug-in (what the plug-in itself holds). Not part of CI: Ardour is a
# large package and a run takes most of a minute (see the figures it prints).
#
#   tools/ardour/check-in-ardour.sh [BUILD_DIR]
#
# BUILD_DIR is a build without sanitizers (Ardour itself is not sanitized);
# default: build-ardour, configured and built here when missing.
#
# Ardour 7.3 shows an LV2 patch property's value only once Ardour itself has
# set it in the running session: the control starts empty (0), is saved
# without a value, and the values the plug-in reports (patch:Set) never reach
# it. Those values are printed as "ardour:" lines and do not fail the run; the
# plug-in's own values must be right. probe-lv2-property-controls.sh here
# shows it.
set -euo pipefail
SORVANE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$SORVANE_ROOT/scripts/common.sh"

build=${1:-$SORVANE_ROOT/build-ardour}
if [ ! -d "$build" ]; then
    sorvane_configure "$build" Debug -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" -j "$(sorvane_jobs)" --target Sorvane_LV2 Sorvane_VST3

lv2=$(find "$build" -type d -path '*/LV2/Sorvane.lv2' | head -n 1)
vst3=$(find "$build" -type d -path '*/VST3/Sorvane.vst3' | head -n 1)
[ -n "$lv2" ] && [ -n "$vst3" ] || { echo "no built LV2 or VST3 under $build"; exit 1; }

command -v ardour7-lua >/dev/null || { echo "Ardour is missing: apt-get install ardour"; exit 1; }

# Ardour's settings, the plug-ins' preset folder and the scan cache stay in here.
work=$(mktemp -d /tmp/sorvane-ardour-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" LV2_PATH="$work/lv2"
mkdir -p "$HOME/.vst3" "$LV2_PATH" "$XDG_CONFIG_HOME"
# Timestamps kept: Ardour takes a VST3 whose module is not older than its
# scan cache for changed since the scan, and leaves it out.
cp -rp "$lv2" "$LV2_PATH/"
cp -rp "$vst3" "$HOME/.vst3/"

start=$(date +%s)
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -v "$HOME/.vst3/Sorvane.vst3" > "$work/scan.log" 2>&1 \
    || { cat "$work/scan.log"; echo "the VST3 scan failed"; exit 1; }

failed=0
run_step() {
    local log="$work/$1.log" began
    began=$(date +%s)
    SORVANE_STEP=$1 SORVANE_SESSION_DIR="$work/session" SORVANE_TOOLS_DIR="$SORVANE_ROOT/tools/ardour" \
        ardour7-lua "$SORVANE_ROOT/tools/ardour/session.lua" > "$log" 2>&1 || true
    grep -E '^(ok|FAIL|ardour):' "$log" || true
    if ! grep -q '^DONE' "$log"; then
        grep -q '^FAIL:' "$log" || { echo "== the $1 step failed; its log:"; cat "$log"; }
        failed=1
    fi
    echo "-- $1 step: $(( $(date +%s) - began )) s"
}

run_step create
[ -f "$work/session/sorvane.ardour" ] || { echo "no session was written"; exit 1; }
run_step check

# The track holds no regions, so the session has no range: give it two seconds
# (7.3's Lua cannot set one) and export what the chain makes of silence.
sed -i 's|<Locations/>|<Locations><Location id="900001" name="session" start="a0" end="a564480000" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>|' \
    "$work/session/sorvane.ardour"
# ardour7-export now and then crashes or hangs on its own (also without
# plug-ins; a good run takes seconds): cut after 30 s, up to four tries.
began=$(date +%s)
tries=0
until [ "$tries" -ge 4 ]; do
    tries=$((tries + 1))
    timeout 30 ardour7-export -b float -o "$work/export.wav" "$work/session" sorvane > "$work/export.log" 2>&1 && break
    rm -f "$work/export.wav"
done
bytes=$(stat -c %s "$work/export.wav" 2>/dev/null || echo 0)
samples=768000 # two seconds of stereo 32-bit float at 48 kHz, after the header
if [ "$bytes" -ge "$samples" ] && od -An -v -t f4 -j $((bytes - samples)) "$work/export.wav" | grep -qiE 'nan|inf'; then
    echo "FAIL:   export: samples that are not finite"
    failed=1
elif [ "$bytes" -ge "$samples" ]; then
    echo "ok:     export: $bytes bytes (two seconds of stereo float, all finite), try $tries, $(( $(date +%s) - began )) s"
else
    tail -n 20 "$work/export.log"
    echo "FAIL:   export: $bytes bytes after $tries tries, not two seconds of stereo"
    failed=1
fi

echo "Ardour: inserted, set, saved, reopened and exported in $(( $(date +%s) - start )) s"
grep -q '^ardour:' "$work/create.log" "$work/check.log" \
    && echo "(\"ardour:\" lines: values Ardour 7.3 does not show for LV2 properties; see the top of this script)"
if [ "$failed" -ne 0 ]; then
    echo "Some checks failed (FAIL lines above)"
    exit 1
fi
