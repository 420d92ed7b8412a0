#!/usr/bin/env bash
# Ardour 7 as a real host (Debian's ardour package, headless, Dummy backend):
# inserts the built LV2 and VST3 on one track, checks their values after
# insertion, sets parameters by name and checks again, saves, reopens and
# checks again, then exports the session with ardour7-export. Each value is
# read from Ardour's control and, for the LV2, from the state Ardour saved for
# the plug-in (what the plug-in itself holds). Then, RUNS times:
#  - exports each format's own saved session (one track of test material
#    through the plug-in with "driveKnob" 0.5, "ultraButton" on and
#    "drymixKnob" 50) twice and compares the two renders sample for sample:
#    a render must depend only on the session and its input. Ardour 7.3 now
#    and then places a whole render a few samples early (under heavy load;
#    also with a plain delay plug-in): a pair that is one render moved by a
#    whole number of samples is named as Ardour's and exported again, up to
#    3 times, and counts once a repeat pair is identical;
#  - sets "powerButton" off and "ultraButton" on in both formats, saves,
#    reopens and checks that every value survived.
# Not part of CI: Ardour is a large package and a run takes minutes (see the
# figures it prints).
#
#   tools/ardour/check-in-ardour.sh [-n RUNS] [BUILD_DIR]
#
# RUNS: how many times the repeated checks run (default 3, or
# SORVANE_ARDOUR_RUNS). With SORVANE_ARDOUR_KEEP=DIR, the two renders of
# every pair that differs (shifted or not) are copied into DIR. The renders
# are compared by compare_renders.py here (python3); its --self-test runs it
# on synthetic pairs. BUILD_DIR is a build without sanitizers (Ardour
# itself is not sanitized), brought up to date here; default: build-ardour,
# configured here when missing. A folder that is no build but holds a
# Sorvane.lv2 and a Sorvane.vst3 is taken as it is (to compare builds).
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

runs=${SORVANE_ARDOUR_RUNS:-3}
while getopts "n:" option; do
    case $option in
        n) runs=$OPTARG ;;
        *) echo "usage: $0 [-n RUNS] [BUILD_DIR]"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[[ $runs =~ ^[0-9]+$ ]] || { echo "RUNS must be a whole number, not '$runs'"; exit 2; }

build=${1:-$SORVANE_ROOT/build-ardour}
if [ ! -d "$build" ]; then
    sorvane_configure "$build" Debug -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCHMARKS=OFF
fi
if [ -f "$build/CMakeCache.txt" ]; then
    cmake --build "$build" -j "$(sorvane_jobs)" --target Sorvane_LV2 Sorvane_VST3
fi

lv2=$(find "$build" -type d -name Sorvane.lv2 | head -n 1)
vst3=$(find "$build" -type d -name Sorvane.vst3 | head -n 1)
[ -n "$lv2" ] && [ -n "$vst3" ] || { echo "no built LV2 or VST3 under $build"; exit 1; }

command -v ardour7-lua >/dev/null || { echo "Ardour is missing: apt-get install ardour"; exit 1; }
command -v python3 >/dev/null || { echo "python3 is missing (it compares the renders)"; exit 1; }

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
# run_step STEP SESSION_DIR LOG: one session.lua step; the environment
# (SORVANE_VALUES, SORVANE_FORMATS, SORVANE_INPUT_SECONDS) says what it sets.
# Prints its check lines; fails (1) when a check failed or the step did not end.
run_step() {
    local step=$1 session=$2 log=$3 began
    began=$(date +%s)
    SORVANE_STEP=$step SORVANE_SESSION_DIR="$session" SORVANE_TOOLS_DIR="$SORVANE_ROOT/tools/ardour" \
        ardour7-lua "$SORVANE_ROOT/tools/ardour/session.lua" > "$log" 2>&1 || true
    grep -E '^(ok|FAIL|ardour):' "$log" || true
    echo "-- $step step: $(( $(date +%s) - began )) s"
    grep -q '^DONE' "$log" && return 0
    grep -q '^FAIL:' "$log" || { echo "== the $step step failed; its log:"; cat "$log"; }
    return 1
}

# export_session SESSION_DIR OUT SECONDS LIMIT: ardour7-export of the saved
# session into OUT. ardour7-export now and then crashes or hangs on its own
# (also without plug-ins): each try is cut after LIMIT seconds, up to eight
# tries. A try that was cut or crashed does not count even when it wrote
# enough: such a file can hold wrong frames (and under load about a third of
# the tries crash). Prints the number of tries; fails when no try gave
# SECONDS of stereo.
export_session() {
    local session=$1 out=$2 seconds=$3 limit=$4 tries=0 bytes rc
    while [ "$tries" -lt 8 ]; do
        tries=$((tries + 1))
        rm -f "$out"
        rc=0
        timeout "$limit" ardour7-export -b float -o "$out" "$session" sorvane > "$out.log" 2>&1 || rc=$?
        echo "try $tries: exit $rc" >> "$out.tries"
        [ "$rc" -eq 124 ] || [ "$rc" -ge 128 ] && continue
        bytes=$(stat -c %s "$out" 2>/dev/null || echo 0)
        if [ "$bytes" -ge $((seconds * 48000 * 8)) ]; then
            echo "$tries"
            return 0
        fi
    done
    echo "$tries"
    return 1
}

# compare_renders A B FRAMES: the last FRAMES stereo float frames of two
# exports (after the header), sample for sample. Prints "identical"; or
# "shifted N" when B is A moved by a whole N samples (N > 0: early) and
# otherwise equal (fails with 3); or the first frame that differs and the
# largest difference in dBFS (and fails).
compare_renders() {
    python3 "$SORVANE_ROOT/tools/ardour/compare_renders.py" "$1" "$2" "$3"
}

# keep_renders FMT NAME: copies FMT's last pair into SORVANE_ARDOUR_KEEP.
keep_renders() {
    [ -n "${SORVANE_ARDOUR_KEEP:-}" ] || return 0
    mkdir -p "$SORVANE_ARDOUR_KEEP"
    for take in a b; do
        cp "$work/render-$1-$take.wav" "$SORVANE_ARDOUR_KEEP/$2-$1-$take.wav" 2>/dev/null || true
    done
}

run_step create "$work/session" "$work/create.log" || failed=1
[ -f "$work/session/sorvane.ardour" ] || { echo "no session was written"; exit 1; }
run_step check "$work/session" "$work/check.log" || failed=1

# The track holds no regions, so the session has no range: give it two seconds
# (7.3's Lua cannot set one) and export what the chain makes of silence.
sed -i 's|<Locations/>|<Locations><Location id="900001" name="session" start="a0" end="a564480000" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>|' \
    "$work/session/sorvane.ardour"
began=$(date +%s)
tries=$(export_session "$work/session" "$work/export.wav" 2 60) || true
bytes=$(stat -c %s "$work/export.wav" 2>/dev/null || echo 0)
samples=768000 # two seconds of stereo 32-bit float at 48 kHz, after the header
if [ "$bytes" -ge "$samples" ] && od -An -v -t f4 -j $((bytes - samples)) "$work/export.wav" | grep -qiE 'nan|inf'; then
    echo "FAIL:   export: samples that are not finite"
    failed=1
elif [ "$bytes" -ge "$samples" ]; then
    echo "ok:     export: $bytes bytes (two seconds of stereo float, all finite), try $tries, $(( $(date +%s) - began )) s"
else
    tail -n 20 "$work/export.wav.log"
    echo "FAIL:   export: $bytes bytes after $tries tries, not two seconds of stereo"
    failed=1
fi

echo "Ardour: inserted, set, saved, reopened and exported in $(( $(date +%s) - start )) s"

# Each format in a session of its own, so that a difference belongs to one.
render_seconds=6
for fmt in LV2 VST3; do
    SORVANE_VALUES=render SORVANE_FORMATS=$fmt SORVANE_INPUT_SECONDS=$render_seconds \
        run_step create "$work/render-$fmt" "$work/render-$fmt.log" || failed=1
done

declare -A identical=() kept=() shifted=()
for run in $(seq 1 "$runs"); do
    echo "== run $run of $runs"
    for fmt in LV2 VST3; do
        label=$(printf '%-4s' "$fmt") again=0
        while true; do
            outcome="no export" status=1
            if export_session "$work/render-$fmt" "$work/render-$fmt-a.wav" "$render_seconds" 120 > /dev/null \
                && export_session "$work/render-$fmt" "$work/render-$fmt-b.wav" "$render_seconds" 120 > /dev/null; then
                status=0
                outcome=$(compare_renders "$work/render-$fmt-a.wav" "$work/render-$fmt-b.wav" $((render_seconds * 48000))) \
                    || status=$?
            fi
            [ "$status" -eq 3 ] || break
            n=${outcome#shifted }
            shifted[$fmt]=$(( ${shifted[$fmt]:-0} + 1 ))
            keep_renders "$fmt" "run$run-shift$again"
            line="ardour: $label  two exports of its saved session: Ardour placed the whole second render ${n#-} samples"
            line+=" $([ "$n" -gt 0 ] && echo early || echo late) against the first (every sample equal after the shift;"
            line+=" Ardour's timing, not the plug-in's)"
            if [ "$again" -ge 3 ]; then
                echo "$line"
                outcome="Ardour shifted a whole render in each of $((again + 1)) pairs; no repeat export was identical"
                break
            fi
            again=$((again + 1))
            echo "$line; exporting the pair again ($again of 3)"
        done
        if [ "$outcome" = identical ]; then
            identical[$fmt]=$(( ${identical[$fmt]:-0} + 1 ))
            echo "ok:     $label  two exports of its saved session: identical$([ "$again" -gt 0 ] && echo " (exported again after Ardour's shift)")"
        else
            echo "FAIL:   $label  two exports of its saved session: $outcome"
            failed=1
            [ "$status" -eq 3 ] || keep_renders "$fmt" "run$run"
        fi
    done

    session="$work/keep-$run"
    SORVANE_VALUES=keep run_step create "$session" "$session-create.log" || failed=1
    SORVANE_VALUES=keep run_step check "$session" "$session-check.log" || failed=1
    for fmt in LV2 VST3; do
        grep -q "^ok:.*$fmt .*reopened" "$session-check.log" && ! grep -q "^FAIL:.*$fmt " "$session-create.log" "$session-check.log" \
            && kept[$fmt]=$(( ${kept[$fmt]:-0} + 1 ))
    done
done

for fmt in LV2 VST3; do
    note=""
    [ "${shifted[$fmt]:-0}" -gt 0 ] && note=" (${shifted[$fmt]} more had a whole render shifted by Ardour; not counted)"
    echo "$fmt: ${identical[$fmt]:-0} of $runs pairs of exports identical$note;" \
         "${kept[$fmt]:-0} of $runs set-save-reopen runs kept every value"
done
cat "$work"/*.tries 2>/dev/null | awk '{ n++ } $4 == 124 || $4 >= 128 { bad++ }
    END { printf "ardour7-export: %d tries, %d of them cut or crashed (done again)\n", n, bad }' || true
echo "Ardour: all checks in $(( $(date +%s) - start )) s"
grep -q '^ardour:' "$work/create.log" "$work/check.log" \
    && echo "(\"ardour:\" lines: Ardour 7.3's faults, not the plug-in's: values it does not show for LV2" \
            "properties, see the top of this script, and renders it placed whole samples off)"
if [ "$failed" -ne 0 ]; then
    echo "Some checks failed (FAIL lines above)"
    exit 1
fi
