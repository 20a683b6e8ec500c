-- The campaign room as a document: the campaigns of the missions folder, the selected campaign's
-- next missions, and flying on with it.
demoui_campaign_room = {}
local room = demoui_campaign_room

local function escape(text)
	return (text:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;"))
end

local function show_missions()
	local names = {}
	local next_mission = ca.getNextMissionFilename()
	if next_mission ~= nil then
		names[#names + 1] = next_mission
	end
	for _, name in ipairs(ca.getValidNextMissions()) do
		if name ~= next_mission then
			names[#names + 1] = name
		end
	end
	local rml = ""
	for i, name in ipairs(names) do
		rml = rml .. '<div class="mission" id="mission_' .. i .. '">' .. escape(name) .. '</div>'
	end
	room.document:GetElementById("missions").inner_rml = rml
	ba.print("DEMO-UI: campaign room lists missions: " .. table.concat(names, ", ") .. "\n")
end

function room.select(i)
	room.selected = i
	for n = 1, #room.files do
		room.document:GetElementById("campaign_" .. n):SetClass("selected", n == i)
	end
	room.document:GetElementById("description").inner_rml = escape(room.descs[i] or "")
end

function room.start()
	if room.context == nil then
		room.context = rocket.CreateContext("demoui_campaign_room", gr.getScreenWidth(), gr.getScreenHeight())
	end
	room.document = room.context:LoadDocument("data/interface/demoui_campaign_room.rml")
	if not ui.CampaignMenu.loadCampaignList() then
		ba.print("DEMO-UI: campaign room could not load the pilot's campaign\n")
	end
	room.names, room.files, room.descs = ui.CampaignMenu.getCampaignList()
	local rml = ""
	for i, name in ipairs(room.names) do
		rml = rml .. '<div class="campaign" id="campaign_' .. i .. '" onclick="demoui_campaign_room.select(' .. i
			.. ')">' .. escape(name) .. '</div>'
	end
	room.document:GetElementById("campaigns").inner_rml = rml
	room.selected = nil
	show_missions()
	room.document:Show()
	ui.enableInput(room.context)
	ba.print("DEMO-UI: campaign room shows " .. #room.names .. " campaigns\n")
end

function room.frame()
	room.context:Update()
	room.context:Render()
end

function room.fly()
	if room.selected == nil then
		return
	end
	local file = room.files[room.selected]
	ui.CampaignMenu.selectCampaign(file)
	ba.print("DEMO-UI: campaign room flies " .. file .. "\n")
	ba.postGameEvent(ba.GameEvents["GS_EVENT_NEW_CAMPAIGN"])
end

function room.back()
	ba.postGameEvent(ba.GameEvents["GS_EVENT_MAIN_MENU"])
end

function room.close()
	ui.disableInput()
	if room.document ~= nil then
		room.document:Close()
		room.document = nil
	end
end
