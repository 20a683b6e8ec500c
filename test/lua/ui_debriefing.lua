-- The debriefing, red alert and fiction viewer libraries on demo-01, flown outside its campaign.

local d = ui.Debriefing.getDebriefing()
expect_eq(#d, 3)
expect_eq(d[0], nil)
expect_eq(reported("Invalid index 0, only have 3 entries."), 1)
expect_eq(d[1]:checkVisible(), true)
expect_eq(d[1]:checkVisible(), true)
check(d[1].Text:find("held the picket line", 1, true) ~= nil, "the first stage's text")
expect_eq(d[2].Recommendation, "Keep the wing together when the next wave comes in.")
d[1].Text = "changed"
expect_eq(reported("This property is read only."), 1)
check(d[1].Text:find("held the picket line", 1, true) ~= nil, "the assignment changed nothing")

-- Nothing earned a second into the mission.
expect_eq(ui.Debriefing.getEarnedMedal(), nil)
expect_eq(ui.Debriefing.getEarnedPromotion(), nil)
expect_eq(ui.Debriefing.getEarnedBadge(), nil)
expect_eq(ui.Debriefing.getTraitor(), nil)
expect_eq(ui.Debriefing.canSkip(), false)
expect_eq(type(ui.Debriefing.getDebriefingMusicName()), "string")

-- The red alert screen shows demo-01's first briefing stage; no campaign to step back in.
local ra = ui.RedAlert.getRedAlert()
check(ra ~= nil and ra:isValid(), "the red alert stage")
expect_eq(ra.Text, ui.Briefing.getBriefing()[1].Text)
expect_eq(ui.RedAlert.replayPreviousMission(), false)

-- demo-01 tells no story.
expect_eq(ui.FictionViewer.getFiction(), nil)
expect_eq(type(ui.FictionViewer.getFictionMusicName()), "string")

-- The loop offer of a mission the campaign does not fly has nothing to show.
local loop = ui.LoopBrief.getLoopBrief()
check(loop ~= nil, "a loop handle")
