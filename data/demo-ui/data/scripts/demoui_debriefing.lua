-- The debriefing as a document: the stages whose formulas hold, the awards, and accepting the
-- mission (or, when it must be flown again, leaving it for a replay) back to the main hall.
demoui_debriefing = {}
local debrief = demoui_debriefing

-- Stage texts come as the mission holds them: the colour tags "$x{" and "$}" are left out here.
local function escape(text)
	local plain = text:gsub("%$%a{", ""):gsub("%$}", "")
	return (plain:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;"))
end

function debrief.start()
	if debrief.context == nil then
		debrief.context = rocket.CreateContext("demoui_debriefing", gr.getScreenWidth(), gr.getScreenHeight())
	end
	debrief.document = debrief.context:LoadDocument("data/interface/demoui_debriefing.rml")
	ui.Debriefing.initDebriefing()
	local rml = ""
	local shown = 0
	local traitor = ui.Debriefing.getTraitor()
	local stages = {}
	if traitor ~= nil then
		stages[1] = traitor
	else
		local debriefing = ui.Debriefing.getDebriefing()
		for i = 1, #debriefing do
			if debriefing[i]:checkVisible() then
				stages[#stages + 1] = debriefing[i]
			end
		end
	end
	for _, stage in ipairs(stages) do
		shown = shown + 1
		rml = rml .. '<div class="stage">' .. escape(stage.Text) .. '</div>'
		if stage.Recommendation ~= "" then
			rml = rml .. '<div class="recommendation">' .. escape(stage.Recommendation) .. '</div>'
		end
	end
	local medal = ui.Debriefing.getEarnedMedal()
	if medal ~= nil then
		rml = rml .. '<div class="stage">Awarded: ' .. escape(medal) .. '</div>'
	end
	debrief.document:GetElementById("stages").inner_rml = rml
	debrief.document:Show()
	ui.enableInput(debrief.context)
	ba.print("DEMO-UI: debriefing shows " .. shown .. " stages, must replay: "
		.. tostring(ui.Debriefing.mustReplay()) .. "\n")
end

function debrief.frame()
	debrief.context:Update()
	debrief.context:Render()
end

function debrief.accept()
	if ui.Debriefing.mustReplay() then
		ui.Debriefing.replayMission(false)
		ba.print("DEMO-UI: debriefing left for a replay\n")
	else
		ui.Debriefing.acceptMission(false)
		ba.print("DEMO-UI: debriefing accepted\n")
	end
	ba.postGameEvent(ba.GameEvents["GS_EVENT_MAIN_MENU"])
end

function debrief.close()
	ui.disableInput()
	ui.Debriefing.stopTextToSpeech()
	if debrief.document ~= nil then
		debrief.document:Close()
		debrief.document = nil
	end
end
