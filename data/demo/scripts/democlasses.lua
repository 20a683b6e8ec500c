-- The demo's look at its class tables through the Tables library: how many classes it has, which
-- ships a pilot may fly, and what the first of them carries. It only logs.

local democlasses = {}

local function log(text)
	ba.println("DEMO-CLASSES: " .. text)
end

function democlasses.run()
	log(string.format("%d ship classes, %d weapon classes", #tb.ShipClasses, #tb.WeaponClasses))

	local flyable = {}
	for i = 1, #tb.ShipClasses do
		local class = tb.ShipClasses[i]
		if class:isPlayerAllowed() then
			flyable[#flyable + 1] = class.Name
		end
	end
	log("player ships " .. table.concat(flyable, ", "))

	local first = tb.ShipClasses[flyable[1]]
	local weapons = {}
	for bank = 1, #first.defaultPrimaries do
		weapons[#weapons + 1] = tostring(first.defaultPrimaries[bank])
	end
	log(string.format("%s (%s) carries %s", first.Name, first.Species.Name, table.concat(weapons, ", ")))
	log(string.format("by number and by name alike: %s", tostring(tb.ShipClasses[first:getShipClassIndex()] == first)))
end

return democlasses
