-- Run by check-in-ardour.sh through ardour7-lua. SORVANE_STEP says what to do:
--   create: a session with one stereo track holding the plug-ins; values
--           checked after insertion (snapshot "inserted"), then parameters
--           set by name and checked again, saved;
--   check:  the saved session reopened and checked (snapshot "reopened").
-- SORVANE_VALUES chooses what is set: "basic" (several knobs, the default),
-- "keep" (the power off and the high-quality mode on) or "render" (the
-- settings the repeated exports use). SORVANE_FORMATS: "LV2,VST3" (the
-- default), "LV2" or "VST3". With SORVANE_INPUT_SECONDS, create also gives
-- the track a region of test material that long and the session a range over
-- it, for ardour7-export.
-- Each value is read from Ardour's control and, for the LV2, also from the
-- state Ardour saved for the plug-in (what the plug-in itself holds).
-- Prints an "ok:", "FAIL:" or "ardour:" line per format, stage and reader
-- and "DONE" at the end.

local step = os.getenv ("SORVANE_STEP")
local dir = os.getenv ("SORVANE_SESSION_DIR")
local valueSet = os.getenv ("SORVANE_VALUES") or "basic"
local wantedFormats = os.getenv ("SORVANE_FORMATS") or "LV2,VST3"
local inputSeconds = tonumber (os.getenv ("SORVANE_INPUT_SECONDS") or "")
local name = "sorvane"
package.path = os.getenv ("SORVANE_TOOLS_DIR") .. "/?.lua;" .. package.path
local pluginState = require ("plugin_state")
local inputRegion = require ("input_region")

local lv2Uri = "https://ardenvolt.example/plugins/sorvane"

-- VST3 parameters are normalised: a plain value of a linear range.
local function normalised (value, low, high) return (value - low) / (high - low) end

-- Ardour 7.3 names an LV2 patch property after its URI (the plug-in's URI, ":"
-- and the parameter ID) and shows it in its own units; VST3 parameters go by
-- their names and are normalised. Untouched ones must keep their defaults.
local allFormats = {
	{ label = "LV2", type = ARDOUR.PluginType.LV2, id = lv2Uri, prefix = "property-" .. lv2Uri .. ":",
	  sets = {
	    basic = { outPKnob = 1.5, driveKnob = 0.5, LFKnob = 6.0, drymixKnob = 40.0 },
	    keep = { powerButton = 0, ultraButton = 1 },
	    render = { driveKnob = 0.5, ultraButton = 1, drymixKnob = 50.0 } },
	  untouched = { "lpKnob", "driveTypeKnob" } },
	{ label = "VST3", type = ARDOUR.PluginType.VST3, id = "Sorvane", prefix = "",
	  sets = {
	    basic = { ["Output"] = 0.75, ["Drive"] = 0.5, ["Low Shelf Filter"] = 0.6875 },
	    keep = { ["Power Switch"] = 0, ["Ultra Mode"] = 1 },
	    render = { ["Drive"] = normalised (0.5, 0.1496, 1.0), ["Ultra Mode"] = 1, ["Dry Mix"] = 0.5 } },
	  untouched = { "Low Pass", "Drive Type" } },
}

local formats = {}
for _, fmt in ipairs (allFormats) do
	if (wantedFormats .. ","):find (fmt.label .. ",", 1, true) then
		fmt.set = fmt.sets[valueSet]
		formats[#formats + 1] = fmt
	end
end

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

local function near (a, b)
	return a ~= nil and math.abs (a - b) <= 1e-3 * math.max (1, math.abs (b))
end

-- One line per format, stage and reader: every value checked, each wrong
-- one followed by what was expected in brackets. The worst status leads.
local rank = { ok = 1, ardour = 2, FAIL = 3 }

local function report (fmt, stage, who, entries)
	local status, parts = "ok", {}
	for _, e in ipairs (entries) do
		if rank[e.status] > rank[status] then status = e.status end
		local shown = e.value == nil and "none" or string.format ("%g", e.value)
		if e.status ~= "ok" then shown = shown .. string.format (" [%g]", e.expected) end
		parts[#parts + 1] = e.key .. " " .. shown
	end
	if status == "FAIL" then failures = failures + 1 end
	print (string.format ("%-7s %-4s  %-8s  %-7s  %s", status .. ":", fmt.label, stage, who, table.concat (parts, ", ")))
end

-- Checks one format's values at one stage. Ardour 7.3 keeps no value of its
-- own for an LV2 property it has not set in this run (its control starts
-- empty, is saved without a value and ignores what the plug-in reports), so
-- there a wrong LV2 control is reported as Ardour's ("ardour"), not as a
-- failure. isSet: the set values are expected (the defaults before).
local function check (stage, fmt, proc, isSet)
	local found = controls (proc)
	local held = nil
	if fmt.label == "LV2" then
		local why
		held, why = pluginState.values (dir, stage == "set" and name or stage)
		if held == nil then
			print ("FAIL:   LV2   " .. stage .. ": " .. why)
			failures = failures + 1
		end
	end

	local keys = {}
	for key in pairs (fmt.set) do keys[#keys + 1] = key end
	table.sort (keys)
	for _, key in ipairs (fmt.untouched) do keys[#keys + 1] = key end

	local shown, inPlugin = {}, {}
	for _, key in ipairs (keys) do
		local ac = found[fmt.prefix .. key]
		if ac == nil then
			print ("FAIL:   " .. fmt.label .. " has no control named " .. fmt.prefix .. key)
			failures = failures + 1
		else
			local expected = (isSet and fmt.set[key]) or ac:normal ()
			local value = ac:get_value ()
			local status = "ok"
			if not near (value, expected) then
				local ardourSetIt = stage == "set" and fmt.set[key] ~= nil
				status = (fmt.label == "LV2" and not ardourSetIt) and "ardour" or "FAIL"
			end
			shown[#shown + 1] = { key = key, value = value, expected = expected, status = status }
			if held ~= nil then
				inPlugin[#inPlugin + 1] = { key = key, value = held[key], expected = expected,
				                            status = near (held[key], expected) and "ok" or "FAIL" }
			end
		end
	end
	report (fmt, stage, "Ardour", shown)
	if held ~= nil then report (fmt, stage, "plug-in", inPlugin) end
end

local function set (fmt, proc)
	local found = controls (proc)
	for key, v in pairs (fmt.set) do
		if found[fmt.prefix .. key] ~= nil then
			found[fmt.prefix .. key]:set_value (v, PBD.GroupControlDisposition.NoGroup)
		end
	end
end

-- Let the engine run a few cycles (values reach the plug-ins in the process thread).
local function settle ()
	ARDOUR.LuaAPI.usleep (1500000)
end

local function saveSnapshot (snapshot)
	Session:save_state (snapshot, false, false, false, false, false)
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if step == "create" then
	create_session (dir, name, 48000)
	local track = Session:new_audio_track (2, 2, nil, 1, "Strip", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()

	local procs = {}
	for i, fmt in ipairs (formats) do procs[i] = ARDOUR.LuaAPI.new_plugin (Session, fmt.id, fmt.type, "") end
	for i, proc in ipairs (procs) do
		if proc:isnil () then
			print ("FAIL:   Ardour does not find the " .. formats[i].label)
			os.exit (1)
		end
	end
	for i, proc in ipairs (procs) do
		track:add_processor_by_index (proc, i - 1, nil, true)
	end
	settle ()
	saveSnapshot ("inserted")
	for i, fmt in ipairs (formats) do check ("inserted", fmt, procs[i], false) end

	for i, fmt in ipairs (formats) do set (fmt, procs[i]) end
	settle ()
	saveSnapshot ("")
	for i, fmt in ipairs (formats) do check ("set", fmt, procs[i], true) end
	close_session ()
	if inputSeconds ~= nil then inputRegion.add (dir, name, inputSeconds) end
elseif step == "check" then
	load_session (dir, name)
	settle ()
	saveSnapshot ("reopened")
	local track = Session:route_by_name ("Strip")
	for i, fmt in ipairs (formats) do check ("reopened", fmt, track:nth_plugin (i - 1), true) end
	close_session ()
else
	print ("FAIL: SORVANE_STEP must be create or check")
	failures = failures + 1
end

if failures > 0 then
	os.exit (1)
end
print ("DONE")
