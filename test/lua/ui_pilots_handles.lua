-- The option, value description, player and statistics handles on the demo.

-- ---- option and ValueDescription ----
local range, selection, free
for _, o in ipairs(opt.Options) do
	local kind = tostring(o.Type)
	if range == nil and kind == "OPTION_TYPE_RANGE" then
		range = o
	elseif selection == nil and kind == "OPTION_TYPE_SELECTION" and o.OverrideSource == nil and #o:getValidValues() >= 2 then
		selection = o
	end
	if free == nil and o.OverrideSource == nil then
		free = o
	end
end
check(range ~= nil and selection ~= nil and free ~= nil, "the demo has range and selection options")

local key = selection.Key
check(type(key) == "string" and key:find("%.") ~= nil, "a key is section.name")
check(type(selection.Title) == "string" and type(selection.Description) == "string")
check(type(selection.Category) == "string")
selection.Title = "Renamed"
check(selection.Title ~= "Renamed", "Title is read only")
expect_eq(free.OverrideReason, nil)
expect_eq(free.OverrideSource, nil)

for _, o in ipairs({range, selection}) do
	local flags = o.Flags
	local n = 0
	for name, value in pairs(flags) do
		n = n + 1
		check(type(value) == "boolean", name)
	end
	expect_eq(n, 3, "three flags")
	check(flags.ForceMultiValueSelection ~= nil and flags.RetailBuiltinOption ~= nil and flags.RangeTypeInteger ~= nil)
end

-- Values compare by their serialised text.
local current = selection.Value
check(current == selection.Value, "two reads of one value are equal")
expect_eq(tostring(current), current.Display)
check(type(current.Serialized) == "string")
local values = selection:getValidValues()
check(#values >= 2, "a selection has values to choose from")
local other
for i, v in ipairs(values) do
	if v ~= current then
		other = v
	end
end
check(other ~= nil, "a value other than the current one")

-- An assignment is a pending edit the read shows; nil records nothing.
selection.Value = other
check(selection.Value == other, "the pending edit shows")
selection.Value = nil
check(selection.Value == other, "nil changes nothing")
opt.discardChanges()
check(selection.Value == current, "discarded")
expect_eq(selection:persistChanges(), true, "nothing pending")

-- Range members refuse other kinds and interpolants outside 0..1.
expect_eq(selection:getValueFromRange(0.5), nil)
expect_eq(reported("This option is not a range option!"), 1)
expect_eq(selection:getInterpolantFromValue(current), nil)
expect_eq(reported("This option is not a range option!"), 2)
expect_eq(range:getValidValues(), nil)
expect_eq(reported("This option is not a selection option!"), 1)
check(range:getValueFromRange(0) ~= nil and range:getValueFromRange(1) ~= nil, "both ends")
expect_eq(range:getValueFromRange(1.0001), nil)
expect_eq(range:getValueFromRange(-0.0001), nil)
expect_eq(reported("Invalid interpolant value"), 2)
local low, high = range:getValueFromRange(0), range:getValueFromRange(1)
check(math.abs(range:getInterpolantFromValue(low)) < 0.01, "the low end sits at 0")
check(math.abs(range:getInterpolantFromValue(high) - 1) < 0.01, "the high end at 1")

-- ---- player and scoring_stats ----
local me = ba.getCurrentPlayer()
expect_eq(me:getName(), "Demo")
check(type(me:getCampaignFilename()) == "string" and type(me:getSquadronName()) == "string")
check(type(me:getMultiSquadronName()) == "string")
check(type(me:getMainHallName()) == "string" and type(me:getMainHallIndex()) == "number")
expect_eq(me.IsMultiplayer, false)

-- Too long a file name is a script error and leaves the field as it was.
local image = me.ImageFilename
me.ImageFilename = string.rep("p", 40)
expect_eq(reported("longer than"), 1)
expect_eq(me:getImageFilename(), image)
me.ImageFilename = "pilot07"
expect_eq(me:getImageFilename(), "pilot07")
me.ImageFilename = image
me.SingleSquadFilename = "squad01"
expect_eq(me.SingleSquadFilename, "squad01")
for _, name in ipairs({"WasMultiplayer", "AutoAdvance", "ShowSkipPopup"}) do
	local was = me[name]
	me[name] = not was
	expect_eq(me[name], not was, name)
	me[name] = was
end
expect_eq(me:loadCampaign(string.rep("c", 40)), false, "a campaign name that does not fit")
expect_eq(reported("longer than"), 2)
expect_eq(me:loadCampaignSavefile(string.rep("c", 40)), false)

-- Reads come from the snapshot, writes go to the pilot.
local stats = me.Stats
check(stats:isValid())
local before = stats.MissionAssists
stats.MissionAssists = -5
expect_eq(stats.MissionAssists, before, "the snapshot keeps its value")
expect_eq(me.Stats.MissionAssists, 0, "a negative count stores 0")
stats.MissionAssists = before
-- A value of the wrong type is reported and stores nothing.
stats.MissionAssists = "many"
expect_eq(me.Stats.MissionAssists, before)
local multi = me.IsMultiplayer
me.IsMultiplayer = "yes"
expect_eq(me.IsMultiplayer, multi)
check(reported("invalid type") >= 2, "both were reported")
stats.Score = 123456
check(me.Stats.Score ~= 123456, "all-time counters are read only")
local cls = tb.ShipClasses[1]
check(type(stats:getShipclassKills(cls)) == "number" and stats:getShipclassKills(cls) >= 0)
expect_eq(stats:setMissionShipclassKills(cls, -3), true)
expect_eq(me.Stats:getMissionShipclassKills(cls), 0)
expect_eq(stats:getShipclassKills(tb.ShipClasses[#tb.ShipClasses + 1]), -1, "a class past the table")
expect_eq(stats:setMissionShipclassKills(tb.ShipClasses[#tb.ShipClasses + 1], 1), false)
check(type(stats.Medals) == "table")
check(stats.Rank:isValid())
stats.Rank = nil
expect_eq(reported("This property is read only."), 1)

-- An invalid player: empty texts, false switches, an invalid snapshot of -1 counters.
local nobody = ba.loadPlayer("Nobody")
check(not nobody:isValid())
expect_eq(nobody:getName(), "")
expect_eq(nobody.IsMultiplayer, false)
expect_eq(nobody.ImageFilename, "")
local none = nobody.Stats
check(not none:isValid())
expect_eq(none.Score, -1)
expect_eq(none.MissionAssists, -1)
check(not none.Rank:isValid())

-- A loaded pilot is a copy: its statistics keep it alive after the handle is collected.
expect_eq(ui.PilotSelect.createPilot("Keeper", false), true)
local loaded = ba.loadPlayer("Keeper")
check(loaded:isValid())
expect_eq(loaded:getName(), "Keeper")
loaded.AutoAdvance = not me.AutoAdvance
check(me.AutoAdvance ~= loaded.AutoAdvance, "changes stay in the copy")
local kept = loaded.Stats
loaded = nil
collectgarbage()
collectgarbage()
kept.MissionTotalKills = 7
kept.MissionAssists = 2
check(kept:isValid())
expect_eq(kept:setMissionShipclassKills(cls, 4), true)
ui.PilotSelect.deletePilot("Keeper")
