-- Gives a session's "Strip" track a stereo region of fixed test material from
-- its start, and the session a range over it, so that an export plays the
-- same input through the plug-ins every time. 7.3's Lua cannot import audio:
-- the two mono files are written here and the sources, the region and the
-- range are added to the saved .ardour file.

local M = {}

local rate = 48000
local superclockPerSecond = 282240000 -- Ardour 7's time unit ("a" values)

-- 32-bit float mono WAV.
local function writeWav (path, samples)
	local data = {}
	for i = 1, #samples do data[i] = string.pack ("<f", samples[i]) end
	local body = table.concat (data)
	local f = assert (io.open (path, "wb"))
	f:write ("RIFF", string.pack ("<I4", 36 + #body), "WAVE",
	         "fmt ", string.pack ("<I4I2I2I4I4I2I2", 16, 3, 1, rate, rate * 4, 4, 32),
	         "data", string.pack ("<I4", #body), body)
	f:close ()
end

-- Music-like material with a swell from quiet to loud, so that the drive, the
-- make-up and the mix all act: two tones and a chord with a slow envelope, and
-- noise from a fixed seed. Channel 1 differs from channel 0.
local function material (seconds, channel)
	local out, seed = {}, 12345 + channel * 777
	local f1, f2 = 110 * (1 + channel * 0.5), 440 * (1 + channel * 0.25)
	for i = 1, seconds * rate do
		local t = (i - 1) / rate
		seed = (seed * 1103515245 + 12345) % 2147483648
		local noise = seed / 1073741824 - 1
		local swell = 0.05 + 0.95 * (0.5 - 0.5 * math.cos (math.pi * t / seconds * 3))
		local beat = 0.6 + 0.4 * math.sin (2 * math.pi * 2 * t)
		out[i] = swell * (0.35 * math.sin (2 * math.pi * f1 * t) * beat
		                  + 0.15 * math.sin (2 * math.pi * f2 * t)
		                  + 0.05 * noise)
	end
	return out
end

local function replaceOnce (text, plain, replacement)
	local s, e = text:find (plain, 1, true)
	assert (s ~= nil, "no " .. plain .. " in the session file")
	return text:sub (1, s - 1) .. replacement .. text:sub (e + 1)
end

-- For a session saved and closed in dir: writes the files and adds the
-- sources, the region and the range to dir/name.ardour.
function M.add (dir, name, seconds)
	-- Ardour keeps a session's sources in a folder named after the session's folder.
	local files = dir .. "/interchange/" .. dir:match ("([^/]+)/*$") .. "/audiofiles/"
	assert (os.execute ("mkdir -p '" .. files .. "'"), "cannot create " .. files)
	writeWav (files .. "input-L.wav", material (seconds, 0))
	writeWav (files .. "input-R.wav", material (seconds, 1))

	local path = dir .. "/" .. name .. ".ardour"
	local f = assert (io.open (path, "rb"))
	local xml = f:read ("a")
	f:close ()

	local length = string.format ("a%d", seconds * superclockPerSecond)
	local region = 'muted="0" opaque="1" locked="0" video-locked="0" automatic="0" import="0" external="0"'
		.. ' sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" valid-transients="0"'
		.. ' start="a0" length="' .. length .. '@a0" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0"'
		.. ' stretch="1" shift="1" layering-index="0" tags="" contents="0" envelope-active="0" default-fade-in="0"'
		.. ' default-fade-out="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1" type="audio"'
		.. ' first-edit="nothing" source-0="900101" source-1="900102" master-source-0="900101"'
		.. ' master-source-1="900102" channels="2"'

	xml = replaceOnce (xml, "<Sources/>", '<Sources>'
		.. '<Source name="input-L.wav" type="audio" flags="" id="900101" captured-for="" channel="0" origin="" gain="1"/>'
		.. '<Source name="input-R.wav" type="audio" flags="" id="900102" captured-for="" channel="0" origin="" gain="1"/>'
		.. '</Sources>')
	xml = replaceOnce (xml, "<Regions/>", '<Regions><Region name="input" whole-file="1" id="900201" ' .. region .. '/></Regions>')
	xml = replaceOnce (xml, "<Locations/>", '<Locations><Location id="900001" name="session" start="a0" end="'
		.. length .. '" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>')

	local s, e, head = xml:find ('(<Playlist id="%d+" name="Strip"[^>]-)/>')
	assert (s ~= nil, "no empty playlist for the track in the session file")
	xml = xml:sub (1, s - 1) .. head .. '><Region name="input.1" whole-file="0" id="900202" ' .. region .. '/></Playlist>'
		.. xml:sub (e + 1)

	f = assert (io.open (path, "wb"))
	f:write (xml)
	f:close ()
end

return M
