-- The options screen: the registry's selection options with their values, changed as pending
-- edits and kept (persisted, with the pilot saved) or dropped on leaving.
options = {}

local KEY_RETURN, KEY_ESCAPE, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_V = 72, 81, 91, 93, 90, 92, 33
local SHOWN = 8

local shown = {}
local chosen = 1

-- Options a player may change here: selections with a choice that nothing outside the registry
-- forces.
for _, o in ipairs(opt.Options) do
	if #shown < SHOWN and tostring(o.Type) == "OPTION_TYPE_SELECTION" and o.OverrideSource == nil and
		#o:getValidValues() >= 2 then
		shown[#shown + 1] = o
	end
end

function options.refresh()
	local rows = {}
	for i, o in ipairs(shown) do
		rows[#rows + 1] = '<div class="row' .. (i == chosen and " chosen" or "") .. '" id="option_' .. i .. '"></div>'
	end
	local list = document:GetElementById("option_list")
	list.inner_rml = table.concat(rows)
	-- Titles and values come from tables: set as text, never read as markup.
	for i, o in ipairs(shown) do
		local row = document:GetElementById("option_" .. i)
		row:AppendChild(document:CreateTextNode(o.Title .. ": " .. o.Value.Display))
	end
end

local function step(delta)
	local o = shown[chosen]
	if o == nil then
		return
	end
	local values = o:getValidValues()
	if values == nil or #values == 0 then
		return
	end
	local at = 1
	for i, v in ipairs(values) do
		if v == o.Value then
			at = i
		end
	end
	o.Value = values[(at - 1 + delta) % #values + 1]
	ba.print("DEMO-UI: option " .. o.Key .. " set to " .. o.Value.Serialized .. "\n")
	options.refresh()
end

local function leave()
	ba.postGameEvent(ba.GameEvents["GS_EVENT_PREVIOUS_STATE"])
end

function options.key(event)
	local key = tonumber(event.parameters.key_identifier)
	if key == KEY_UP and chosen > 1 then
		chosen = chosen - 1
		options.refresh()
	elseif key == KEY_DOWN and chosen < #shown then
		chosen = chosen + 1
		options.refresh()
	elseif key == KEY_RIGHT then
		step(1)
	elseif key == KEY_LEFT then
		step(-1)
	elseif key == KEY_V then
		ui.OptionsMenu.playVoiceClip()
		ba.print("DEMO-UI: options played the voice test\n")
	elseif key == KEY_RETURN then
		local later = opt.persistChanges()
		ui.OptionsMenu.savePlayerData()
		ba.print("DEMO-UI: options kept, " .. #later .. " need a restart\n")
		leave()
	elseif key == KEY_ESCAPE then
		opt.discardChanges()
		ba.print("DEMO-UI: options dropped\n")
		leave()
	end
end

-- The body exists only once the document has loaded.
function options.load()
	options.refresh()
	ba.print("DEMO-UI: options show " .. #shown .. " options\n")
end
