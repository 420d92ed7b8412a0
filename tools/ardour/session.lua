-- Run by check-in-ardour.sh through ardour7-lua. SORVANE_STEP says what to do:
--   create: a session with one stereo track holding the LV2 and the VST3,
--           parameters set by name, saved;
--   check:  the saved session reopened, the same values read from Ardour's
--           controls.
-- Prints "FAIL: ..." for every mismatch and "DONE" at the end.

local step = os.getenv ("SORVANE_STEP")
local dir = os.getenv ("SORVANE_SESSION_DIR")
local name = "sorvane"

-- Ardour 7.3 names an LV2 patch property after its URI (the plug-in's URI, ":"
-- and the parameter ID) and shows it in its own units; VST3 parameters go by
-- their names and are normalised.
local lv2Prefix = "property-https://ardenvolt.example/plugins/sorvane:"
local lv2Set = { [lv2Prefix .. "outPKnob"] = 1.5, [lv2Prefix .. "driveKnob"] = 0.5,
                 [lv2Prefix .. "LFKnob"] = 6.0, [lv2Prefix .. "drymixKnob"] = 40.0 }
local vst3Set = { ["Output"] = 0.75, ["Drive"] = 0.5, ["Low Shelf Filter"] = 0.6875 }
local vst3Untouched = { ["Low Pass"] = 1.0, ["Drive Type"] = 0.5 }

local failures = 0

local function controls (proc)
	local result = {}
	local a = proc:to_automatable ()
	for _, p in ipairs (a:all_automatable_params ():table ()) do
		local ac = a:automation_control (p, false)
		if not ac:isnil () then
			result[ac:name ()] = ac
		end
	end
	return result
end

local function expect (label, proc, values, tolerance)
	local found = controls (proc)
	for n, v in pairs (values) do
		local ac = found[n]
		if ac == nil then
			print ("FAIL: " .. label .. " has no control named " .. n)
			failures = failures + 1
		elseif math.abs (ac:get_value () - v) > tolerance then
			print (string.format ("FAIL: %s %s = %g, expected %g", label, n, ac:get_value (), v))
			failures = failures + 1
		else
			print (string.format ("ok: %s %s = %g", label, n, ac:get_value ()))
		end
	end
end

local function set (proc, values)
	local found = controls (proc)
	for n, v in pairs (values) do
		if found[n] == nil then
			print ("FAIL: no control named " .. n)
			failures = failures + 1
		else
			found[n]:set_value (v, PBD.GroupControlDisposition.NoGroup)
		end
	end
end

-- Let the engine run a few cycles: LV2 values arrive from the plug-in's output.
local function settle ()
	ARDOUR.LuaAPI.usleep (1500000)
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if step == "create" then
	create_session (dir, name, 48000)
	local track = Session:new_audio_track (2, 2, nil, 1, "Strip", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()

	local lv2 = ARDOUR.LuaAPI.new_plugin (Session, "https://ardenvolt.example/plugins/sorvane", ARDOUR.PluginType.LV2, "")
	local vst3 = ARDOUR.LuaAPI.new_plugin (Session, "Sorvane", ARDOUR.PluginType.VST3, "")
	if lv2:isnil () or vst3:isnil () then
		print ("FAIL: Ardour does not find both plug-ins")
		os.exit (1)
	end
	track:add_processor_by_index (lv2, 0, nil, true)
	track:add_processor_by_index (vst3, 1, nil, true)
	settle ()

	-- Right after insertion Ardour's controls show the plug-in's own values.
	-- (Ardour 7.3's controls of LV2 properties hold only what Ardour itself
	-- set: what the plug-in reports shows in its generic editor, not here.)
	expect ("inserted VST3", vst3, vst3Untouched, 1e-3)

	set (lv2, lv2Set)
	set (vst3, vst3Set)
	settle ()
	Session:save_state ("", false, false, false, false, false)
	close_session ()
elseif step == "check" then
	load_session (dir, name)
	settle ()
	local track = Session:route_by_name ("Strip")
	local lv2 = track:nth_plugin (0)
	local vst3 = track:nth_plugin (1)

	expect ("reopened LV2", lv2, lv2Set, 1e-3)
	expect ("reopened VST3", vst3, vst3Set, 1e-3)
	expect ("reopened VST3", vst3, vst3Untouched, 1e-3)

	close_session ()
else
	print ("FAIL: SORVANE_STEP must be create or check")
	failures = failures + 1
end

if failures > 0 then
	os.exit (1)
end
print ("DONE")
