-- The briefing as a document: the stage text and buttons are the document's, the map is the
-- engine's, drawn into the document's map frame every frame.
demoui_briefing = {}
local brief = demoui_briefing

-- Stage texts come as the mission holds them: the colour tags "$x{" and "$}" are left out here.
local function escape(text)
	local plain = text:gsub("%$%a{", ""):gsub("%$}", "")
	return (plain:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;"))
end

local function show_stage()
	local count = #brief.briefing
	if count == 0 then
		return
	end
	local stage = brief.briefing[brief.stage]
	brief.document:GetElementById("stage").inner_rml = "Stage " .. brief.stage .. " of " .. count
	brief.document:GetElementById("text").inner_rml = escape(stage.Text)
	ba.print("DEMO-UI: briefing stage " .. brief.stage .. " of " .. count .. "\n")
end

function brief.start()
	if brief.context == nil then
		brief.context = rocket.CreateContext("demoui_briefing", gr.getScreenWidth(), gr.getScreenHeight())
	end
	brief.document = brief.context:LoadDocument("data/interface/demoui_briefing.rml")
	ui.Briefing.initBriefing()
	brief.briefing = ui.Briefing.getBriefing()
	brief.stage = 1
	brief.document:Show()
	ui.enableInput(brief.context)
	ba.print("DEMO-UI: briefing shows " .. #ui.Briefing.Objectives .. " goals\n")
	show_stage()
end

-- The map goes over the document, into its map frame.
function brief.frame()
	brief.context:Update()
	brief.context:Render()
	local map = brief.document:GetElementById("map")
	if map.offset_width > 0 and map.offset_height > 0 then
		ui.Briefing.drawBriefingMap(map.offset_left, map.offset_top, map.offset_width, map.offset_height)
	end
end

function brief.go(step)
	local stage = math.max(1, math.min(#brief.briefing, brief.stage + step))
	if stage == brief.stage then
		return
	end
	if step > 0 then
		ui.Briefing.callNextMapStage()
	else
		ui.Briefing.callPrevMapStage()
	end
	ui.Briefing.runBriefingStageHook(brief.stage, stage)
	brief.stage = stage
	show_stage()
end

function brief.next()
	brief.go(1)
end

function brief.prev()
	brief.go(-1)
end

function brief.commit()
	ba.print("DEMO-UI: briefing commit " .. tostring(ui.Briefing.commitToMission()) .. "\n")
end

function brief.close()
	ui.disableInput()
	if brief.document ~= nil then
		brief.document:Close()
		brief.document = nil
	end
	ui.Briefing.closeBriefing()
end
