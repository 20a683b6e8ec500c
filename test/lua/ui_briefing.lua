-- The briefing and command briefing libraries on demo-01.

-- The briefing of demo-01: three stages, counted from 1.
local b = ui.Briefing.getBriefing()
expect_eq(#b, 3)
expect_eq(b[0], nil)
expect_eq(reported("Invalid index 0, only have 3 entries."), 1)
expect_eq(b[4], nil)
expect_eq(reported("Invalid index 4, only have 3 entries."), 1)
check(b[1].Text:find("picket duty", 1, true) ~= nil, "the first stage's text as the mission holds it")
expect_eq(b[1].AudioFilename, "demo_brief1.wav")
expect_eq(b[1].hasForwardCut, false)
check(b[3]:isValid(), "the last stage")

-- Goals by position from 1; the mission has three.
expect_eq(#ui.Briefing.Objectives, 3)
check(ui.Briefing.Objectives[1]:isValid(), "the first goal")
expect_eq(ui.Briefing.Objectives[0]:isValid(), false)
expect_eq(ui.Briefing.Objectives[4]:isValid(), false)

expect_eq(type(ui.Briefing.getBriefingMusicName()), "string")
expect_eq(type(ui.Briefing.isTextToSpeechEnabled()), "boolean")
ui.Briefing.playTextToSpeech("Alpha wing, hold the line.")
expect_eq(type(ui.Briefing.isTextToSpeechPlaying()), "boolean")
ui.Briefing.stopTextToSpeech()

-- No command briefing in demo-01.
local cb = ui.CommandBriefing.getCmdBriefing()
expect_eq(#cb, 0)
expect_eq(cb[1], nil)
expect_eq(reported("Invalid index 1, only have 0 entries."), 1)

-- The map needs its corner.
ui.Briefing.drawBriefingMap(10)
expect_eq(reported("X and Y coordinates not provided!"), 1)
expect_eq(ui.Briefing.renderBriefingModel("none.qmf", 1, ba.createVector(0, 0, 0), 50, 50, 10, 10), false)

-- The campaign room loads no campaign under a running mission.
expect_eq(ui.CampaignMenu.loadCampaignList(), false)
expect_eq(reported("loadCampaignList cannot load a campaign while a mission is running!"), 1)
expect_eq(ui.CampaignMenu.selectCampaign("demo"), false)
