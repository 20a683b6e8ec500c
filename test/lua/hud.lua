-- run-for: 6
-- The HUD library and gauge handles on demo-01's own HUD table: its scripted "Wing Kills" gauge
-- draws once a frame through the demo's render function, and the configuration entries reach the
-- gauge they name.
local kills = hu.getHUDGaugeHandle("Wing Kills")
check(kills ~= nil and kills:isValid(), "the demo's scripted gauge is found by its name")
expect_eq(kills.ObjectType, "Scripting")
expect_eq(kills.Name, nil, "only custom gauges have a name to read")
expect_eq(type(kills.RenderFunction), "function", "the demo's script set it at gameplay start")
local x, y = kills:getPosition()
expect_eq(x, 497)
expect_eq(y, 330)
local w, h = kills:getBaseResolution()
expect_eq(w, 640)
expect_eq(h, 480)

local radar = hu.getHUDGaugeHandle("Radar")
check(radar ~= nil)
expect_eq(radar.ConfigType, "RADAR")
expect_eq(radar.RenderFunction, nil, "a built-in gauge has no render function")

check(hu.HUDDefaultGaugeCount > 38)
expect_eq(hu.setHUDGaugeColor("RADAR", 10, 20, 30, 40), true)
local r, g, b, a = hu.getHUDGaugeColor(7)
expect_eq(r .. "," .. g .. "," .. b .. "," .. a, "10,20,30,40", "the radar's name reaches built-in gauge 7")
expect_eq(hu.getHUDGaugeColor(39), nil)
expect_eq(hu.setHUDGaugeColorInMission("Radar", 0, 255, 0), true)
local c = hu.getHUDGaugeColorInMission("Radar", true)
expect_eq(c.Green, 255)
expect_eq(c.Alpha, 255)
hu.flashTargetBox(TBOX_FLASH_HULL)
hu.flashTargetBox(TBOX_FLASH_NAME, 1)
expect_eq(hu.toggleCockpits, true)
check(type(hu.getDirectiveLines()) == "number")

local dist = hu.getTargetDistance(ships["Beta 1"])
check(dist ~= nil and dist > 0, "the distance from the player to a ship")
expect_eq(hu.getTargetDistance(ships["Beta 1"], ships["Beta 1"].Position) >= 0, true)

-- Once a frame: the demo's function is wrapped and counted over three frames.
local demo_draw = kills.RenderFunction
local calls = 0
kills.RenderFunction = function(gauge)
	calls = calls + 1
	check(gauge:drawRectangle(0, 0, 10, 5, false))
	check(gauge:drawImage(nil) == false)
	demo_draw(gauge)
end
-- The HUD may first wait for the mission's opening views: count from the first call on.
local waited = 0
local start = nil
local frames = 0
local function step()
	if start == nil then
		waited = waited + 1
		if calls > 0 then
			start = calls
		elseif waited > 2000 then
			check(false, "the scripted gauge is never drawn")
			return nil
		end
		return step
	end
	frames = frames + 1
	if frames < 3 then
		return step
	end
	check(hu.isOnHudDrawCalled(), "the HUD is drawn in the player's view")
	expect_eq(hu.HUDDrawn, true)
	expect_eq(calls - start, 3, "one call per frame")
end
return step
