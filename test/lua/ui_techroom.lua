-- setting: sound
-- expect-log: Building mission lists for scripting API is complete!
-- expect-log: Building credits for scripting API is complete!
-- The tech room's libraries on the demo: its campaign, its credits table, its medals and ranks.
local tr = ui.TechRoom

-- Nothing is listed before the lists are built.
expect_eq(#tr.SingleMissions, 0)
expect_eq(#tr.CampaignMissions, 0)
expect_eq(tr.SingleMissions[0]:isValid(), false)

-- Every demo mission belongs to the campaign: copies under names of their own are single
-- missions, except one whose name is too long for the simulator.
local src = cf.openFile("demo-01.vt2", "r", "data/missions")
check(src:isValid(), "the demo's first mission reads")
local text = src:read("*a")
src:close()
for _, name in ipairs({ "solo.vt2", "a23456789012345678901234567.vt2", "a234567890123456789012345678.vt2" }) do
	local out = cf.openFile(name, "w", "data/missions")
	check(out:isValid(), "writes " .. name)
	out:write(text)
	out:close()
end

expect_eq(tr.buildMissionList(), 1)
expect_eq(#tr.SingleMissions, 2, "the 28-character name is skipped")
local first = tr.SingleMissions[0]
expect_eq(first.Filename, "a23456789012345678901234567.vt2")
expect_eq(tr.SingleMissions[1].Filename, "solo.vt2")
expect_eq(first.Name, "Picket Duty")
expect_eq(first.isVisible, true)
expect_eq(first.isCampaignMission, false)
check(first.Author ~= "", "the author is read")
expect_eq(tr.SingleMissions[2]:isValid(), false)

expect_eq(#tr.CampaignMissions, 4, "every campaign mission, completed or not")
local cm = tr.CampaignMissions[0]
expect_eq(cm.Filename, "demo-01.vt2")
expect_eq(cm.isCampaignMission, true)
expect_eq(tr.CampaignMissions[3].Filename, "demo-03.vt2")

-- A second build replaces the lists.
expect_eq(tr.buildMissionList(), 1)
expect_eq(#tr.SingleMissions, 2)
expect_eq(#tr.CampaignMissions, 4)

-- Credits: empty until built; each build replaces the text.
local c = tr.Credits
expect_eq(c.Complete, "")
expect_eq(tr.buildCredits(), 1)
local complete = c.Complete
check(complete:find("Vantor 2 Demo", 1, true) ~= nil, "the table's text")
check(complete:find("Thanks for flying.", 1, true) ~= nil, "to its end")
expect_eq(tr.buildCredits(), 1)
expect_eq(c.Complete, complete)
expect_eq(c.NumImages, 1)
expect_eq(c.StartIndex, 0)
expect_eq(c.ScrollRate, 30)
c.ScrollRate = 1
expect_eq(reported("This property is read only."), 1)
expect_eq(c.ScrollRate, 30)
check(c.DisplayTime > 0 and c.FadeTime > 0, "image times")
expect_eq(c.Music, "demo_music_normal.wav", "the file of the credits music entry")

-- The demo has no cutscene table.
expect_eq(#tr.Cutscenes, 0)
expect_eq(tr.Cutscenes[1]:isValid(), false)
expect_eq(tr.Cutscenes["Intro"].Name, "")

-- Speech is not running in a headless run.
expect_eq(tr.isTextToSpeechPlaying(), false)
check(type(tr.isTextToSpeechEnabled()) == "boolean")
tr.playTextToSpeech("hello")
tr.pauseTextToSpeech(true)
tr.stopTextToSpeech()

-- Medals and ranks of the demo's tables, counted from 1.
local medals, ranks = ui.Medals.Medals_List, ui.Medals.Ranks_List
expect_eq(#medals, 4)
expect_eq(medals[1].Name, "Valor Cross")
expect_eq(medals[1].DisplayName, "Valor Cross")
expect_eq(medals[1].NumMods, 3)
expect_eq(medals[3].KillsNeeded, 5)
expect_eq(medals[4]:isRank(), true)
expect_eq(medals[2]:isRank(), false)
expect_eq(medals[0]:isValid(), false)
expect_eq(medals[0].Name, "")
expect_eq(#ranks, 4)
expect_eq(ranks[1].Name, "Cadet")
expect_eq(ranks[1].Bitmap, "rank_0")
expect_eq(ranks[4].Index, 4)
expect_eq(ranks[5].Index, 0)
