-- What the LV2 plug-in itself holds, read from the state Ardour saved for it:
-- JUCE's base64 text of a ValueTree whose PARAM children carry "id" and "value".

local M = {}

local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"

-- JUCE's MemoryBlock text: "<size>.<6-bit digits, least significant bit first>".
local function decodeBase64 (text)
	local size, digits = text:match ("^(%d+)%.(.*)$")
	if size == nil then return nil end
	local bytes, acc, bits = {}, 0, 0
	for i = 1, #digits do
		local v = alphabet:find (digits:sub (i, i), 1, true)
		if v ~= nil then
			acc = acc | ((v - 1) << bits)
			bits = bits + 6
			while bits >= 8 do
				bytes[#bytes + 1] = string.char (acc & 0xff)
				acc, bits = acc >> 8, bits - 8
			end
		end
	end
	local data = table.concat (bytes)
	return data:sub (1, tonumber (size))
end

-- ValueTree::writeToStream, read back: a tree is its type, its properties and
-- its children; only numbers and strings are kept.
local function readTree (data)
	local pos = 1
	local function byte () pos = pos + 1; return data:byte (pos - 1) end
	local function cstring () local e = data:find ("\0", pos, true); local s = data:sub (pos, e - 1); pos = e + 1; return s end
	local function compressedInt ()
		local n = byte ()
		local v = 0
		for i = 0, (n & 0x7f) - 1 do v = v | (byte () << (8 * i)) end
		return (n & 0x80) ~= 0 and -v or v
	end
	local function var ()
		local n = compressedInt ()
		if n <= 0 then return nil end
		local start, marker = pos + 1, data:byte (pos)
		pos = pos + n
		if marker == 1 then return (string.unpack ("<i4", data, start)) end
		if marker == 2 then return true end
		if marker == 3 then return false end
		if marker == 4 then return (string.unpack ("<d", data, start)) end
		if marker == 5 then return data:sub (start, pos - 2) end
		if marker == 6 then return (string.unpack ("<i8", data, start)) end
		return nil
	end
	local function tree ()
		local t = { type = cstring (), props = {}, children = {} }
		for _ = 1, compressedInt () do
			local name = cstring ()
			t.props[name] = var ()
		end
		for i = 1, compressedInt () do t.children[i] = tree () end
		return t
	end
	return tree ()
end

local function readFile (path)
	local f = io.open (path, "rb")
	if f == nil then return nil end
	local s = f:read ("a")
	f:close ()
	return s
end

-- The plug-in's parameter values by ID, as last saved in snapshot `snapshot`
-- of the session in `dir`; nil and a reason when they cannot be read.
function M.values (dir, snapshot)
	local xml = readFile (dir .. "/" .. snapshot .. ".ardour")
	if xml == nil then return nil, "no snapshot " .. snapshot end
	local id, stateDir = xml:match ('<Processor id="(%d+)"[^>]-type="lv2".-<lv2 [^>]-state%-dir="([^"]+)"')
	if id == nil then return nil, "no LV2 state in " .. snapshot end
	local ttl = readFile (dir .. "/plugins/" .. id .. "/" .. stateDir .. "/state.ttl")
	local text = ttl and ttl:match (':StateString> "([^"]*)"')
	local data = text and decodeBase64 (text)
	if data == nil then return nil, "no plug-in state text in " .. stateDir end
	local ok, root = pcall (readTree, data)
	if not ok then return nil, "unreadable plug-in state in " .. stateDir end
	local values = {}
	local function walk (t)
		if t.props.id ~= nil and type (t.props.value) == "number" then values[t.props.id] = t.props.value end
		for _, c in ipairs (t.children) do walk (c) end
	end
	walk (root)
	return values
end

return M
