#!/usr/bin/env bash
# Why Ardour 7.3's controls show 0 for the LV2's parameters (patch
# properties): watches Ardour's LV2 host code under gdb while a headless
# session inserts the plug-in, and prints
#   1. how Ardour ran the plug-in: once alone to measure its latency (the
#      instance's first run, in which the wrapper sends every value; Ardour
#      does not read that output), then in the session's cycles, reading the
#      plug-in's output events after each (none: nothing changed since);
#   2. after Ardour asks the plug-in for its values (patch:Get, through its
#      own LV2Plugin::announce_property_values, with its UI ring on as for
#      an open editor), every patch:Set value Ardour receives from it;
#   3. the control's value afterwards (still 0: it holds only what Ardour
#      itself set) and the control as saved in the session (no value).
# The break addresses are those of Debian's ardour 1:7.3.0+ds0-1 (checked).
#
#   tools/ardour/probe-lv2-property-controls.sh LV2_BUNDLE
set -euo pipefail
bundle=$(cd "${1:?usage: $0 path/to/Sorvane.lv2}" && pwd)
lib=/usr/lib/ardour7/libardour.so.3.0.0
expected=e432c5203722d1d1243881dadd5092e412b53723a9c05ee9d8d394790d3f0fb7
command -v gdb >/dev/null || { echo "gdb is missing: apt-get install gdb"; exit 1; }
[ "$(sha256sum "$lib" 2>/dev/null | cut -d' ' -f1)" = "$expected" ] \
    || { echo "$lib is not Debian's ardour 1:7.3.0+ds0-1: the addresses below do not apply"; exit 1; }

work=$(mktemp -d /tmp/sorvane-probe-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" LV2_PATH="$work/lv2" PROBE_DIR="$work/session"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$LV2_PATH"
cp -r "$bundle" "$LV2_PATH/"

cat > "$work/probe.lua" <<'EOF'
AudioEngine:set_backend ("None (Dummy)", "", "")
create_session (os.getenv ("PROBE_DIR"), "probe", 48000)
local track = Session:new_audio_track (2, 2, nil, 1, "Strip", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local lv2 = ARDOUR.LuaAPI.new_plugin (Session, "https://ardenvolt.example/plugins/sorvane", ARDOUR.PluginType.LV2, "")
track:add_processor_by_index (lv2, 0, nil, true)
ARDOUR.LuaAPI.usleep (3000000)
local a = lv2:to_automatable ()
for _, p in ipairs (a:all_automatable_params ():table ()) do
	local ac = a:automation_control (p, false)
	if not ac:isnil () and ac:name ():find (":outPKnob$") then
		print (string.format ("PROBE control %s = %g afterwards (its default: %g)", ac:name (), ac:get_value (), ac:normal ()))
	end
end
Session:save_state ("", false, false, false, false, false)
close_session ()
EOF

# ARDOUR::LV2Plugin::connect_and_run and the places in it where it starts
# reading the plug-in's output events, takes one event, and takes a patch:Set
# whose value is a float (property URID at rbp-0x140, value atom in rdx).
run='_ZN6ARDOUR9LV2Plugin15connect_and_runERNS_9BufferSetElldRKNS_11ChanMappingES5_jl'
cat > "$work/probe.gdb" <<EOF
set pagination off
set print thread-events off
handle SIGPIPE nostop noprint
tbreak main
run
set \$runs = 0
set \$reads = 0
set \$events = 0
break _ZN6ARDOUR9LV2Plugin19latency_compute_runEv
commands
silent
printf "PROBE Ardour runs the plug-in alone to measure its latency (output not read)\n"
continue
end
break *('$run')
commands
silent
set \$runs = \$runs + 1
if \$runs == 20
printf "PROBE %d cycles: %d reads of the plug-in's output, %d events; now Ardour sends a patch:Get\n", \$runs - 1, \$reads, \$events
call (void) _ZN6ARDOUR9LV2Plugin18enable_ui_emissionEv(\$rdi)
call (void) _ZN6ARDOUR9LV2Plugin24announce_property_valuesEv(\$rdi)
end
continue
end
break *('$run'+0x1497)
commands
silent
set \$reads = \$reads + 1
continue
end
break *('$run'+0x15e6)
commands
silent
set \$events = \$events + 1
continue
end
break *('$run'+0x298d)
commands
silent
printf "PROBE received patch:Set urid %u = %g\n", *(unsigned*)(\$rbp-0x140), *(float*)(\$rdx+8)
continue
end
continue
EOF

LD_LIBRARY_PATH=/usr/lib/ardour7 ARDOUR_DATA_PATH=/usr/share/ardour7 ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH=/usr/lib/ardour7 \
    timeout 300 gdb -batch -x "$work/probe.gdb" --args /usr/lib/ardour7/luasession "$work/probe.lua" > "$work/probe.log" 2>&1 || true

grep -q '^PROBE control' "$work/probe.log" || { tail -n 30 "$work/probe.log"; echo "the probe did not run"; exit 1; }
session="$work/session/probe.ardour"
# URIDs named after the property controls saved in the session.
while IFS= read -r line; do
    if [[ $line =~ ^PROBE\ received\ patch:Set\ urid\ ([0-9]+)\ =\ (.*)$ ]]; then
        name=$(grep -o "sorvane:[A-Za-z]*\" id=\"[0-9]*\" flags=\"[^\"]*\" property=\"${BASH_REMATCH[1]}\"" "$session" | cut -d'"' -f1)
        echo "Ardour received patch:Set ${name:-urid ${BASH_REMATCH[1]}} = ${BASH_REMATCH[2]}"
    else
        echo "${line#PROBE }"
    fi
done < <(grep '^PROBE' "$work/probe.log")
echo "Saved in the session:"
grep -o '<Controllable name="property-[^>]*outPKnob"[^>]*>' "$session"
