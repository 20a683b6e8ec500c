-- expect-warning: Invalid music score index
-- Line of sight across a ship placed away from the others, and the state queries of the demo's
-- first mission.

local s = ships["Alpha 3"]
local centre = ba.createVector(8000, 8000, 8000)
s.Position = centre
local r = s.Radius
local from = centre + ba.createVector(-3 * r, 0, 0)
local to = centre + ba.createVector(3 * r, 0, 0)

expect_eq(mn.hasLineOfSight(from, to), false, "the ship blocks the segment")
local clear, dist, hit = mn.getLineOfSightFirstIntersect(from, to)
expect_eq(clear, false)
check(dist > 0 and dist < 3 * r, "the hit lies before the centre: " .. tostring(dist))
expect_eq(hit, s, "the blocking object is the ship, as a ship handle")

-- A radius below the threshold is ignored; equal to it is tested.
expect_eq(mn.hasLineOfSight(from, to, {}, false, true, r + 1), true)
expect_eq(mn.hasLineOfSight(from, to, {}, false, true, r), false)
expect_eq(mn.hasLineOfSight(from, to, {s}), true, "an excluded ship does not block")

-- A start point inside the ship's sphere still tests the ship.
expect_eq(mn.hasLineOfSight(centre + ba.createVector(-r / 2, 0, 0), to), false)

-- Nothing between the points: true, 0 and an invalid object.
local far = ba.createVector(-9000, -9000, -9000)
local ok, d0, none = mn.getLineOfSightFirstIntersect(far, far + ba.createVector(10, 0, 0))
expect_eq(ok, true)
expect_eq(d0, 0)
check(not none:isValid())

-- Usage errors are reported and answer false.
expect_eq(mn.hasLineOfSight(from, to, {7}), false)
expect_eq(reported("Table with objects to be excluded contained non-userdata values! Aborting..."), 1)
expect_eq(mn.hasLineOfSight(far, far + ba.createVector(10, 0, 0), {}, false, false), false,
	"testing nothing is no line of sight")
expect_eq(reported("Cannot test line of sight if neither hull nor shields are set to be tested for."), 1)

-- Special animations: the demo's cockpit has no model; other targets give nothing.
local anim = mn.getSpecialSubmodelAnimation("Cockpit", "initial", "")
check(anim ~= nil, "a missing cockpit model gives an empty animation handle")
expect_eq(mn.getSpecialSubmodelAnimation("hull", "initial", ""), nil)
expect_eq(mn.updateSpecialSubmodelMoveable("cockpit", "arm", {10.9, -3.7}), nil)

-- State queries.
expect_eq(mn.isInMission(), true)
expect_eq(mn.isTraining(), false)
expect_eq(mn.isScramble(), false)
expect_eq(mn.isRedAlertMission(), false)
expect_eq(mn.hasDebriefing(), true)
expect_eq(mn.hasGoalsStage(), true, "a normal mission without the toggle shows its goals")
expect_eq(mn.hasNoBriefing(), false)
expect_eq(mn.isPrePlayerEntry(), false)
expect_eq(mn.getMissionTitle(), "Picket Duty")
expect_eq(type(mn.getMissionModifiedDate()), "string")
expect_eq(mn.addDefaultCustomData("key", "value", "text"), nil, "only the mission editor adds defaults")

expect_eq(mn.hasCustomData(), false)
expect_eq(next(mn.CustomData), nil)
mn.CustomData = {alpha = "1"}
expect_eq(reported("Setting Custom Data is not supported"), 1)
expect_eq(next(mn.CustomData), nil, "assignment changes nothing")
expect_eq(mn.hasCustomStrings(), false)
expect_eq(#mn.CustomStrings, 0)

-- Music scores: an unknown name stores none; a value that is no score warns and gives nil.
expect_eq(mn.setMusicScore(SCORE_BRIEFING, "no such music"), true)
expect_eq(mn.getMusicScore(SCORE_BRIEFING), nil)
expect_eq(mn.getMusicScore(DC_IS_HULL), nil)
