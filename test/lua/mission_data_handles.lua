-- expect-warning: Wing flag 'bogus' not found!
-- Wings, parsed ships and messages of the demo's first mission, through their own handles.
local beta = wings["Beta"]
check(beta ~= nil and beta:isValid(), "the runner hands over the wings")
expect_eq(beta:getBreedName(), "Wing")
expect_eq(#beta, beta.CurrentCount)
check(#beta > 0, "Beta is present at the first second")
check(beta[1]:isValid(), "the first slot holds a ship")
check(not beta[#beta + 1]:isValid())
beta:setFlag(true, "bogus", "no-arrival-music")
expect_eq(beta:getFlag("no-arrival-music"), false, "names after an unknown one are not applied")

local talon = parsed_ships["Talon"]
check(not talon:getShip():isValid(), "the corvette has not arrived yet")
talon.ArrivalLocation = "IN FRONT OF SHIP"
talon.ArrivalAnchor = "Alpha 1"
talon.ArrivalDistance = 1500
expect_eq(talon.ArrivalLocation, "In front of ship")
expect_eq(talon.ArrivalAnchor, "Alpha 1")
expect_eq(talon:makeShipArrive(), true)
expect_eq(talon:getShip().Name, "Talon")

local m = messages["Bombers inbound"]
local old = m.Message
m.Message = string.rep("x", 600)
expect_eq(reported("New message text is too long, maximum is 512!"), 1)
expect_eq(m.Message, old, "a refused text leaves the message as it was")

return function()
	check(talon:getShip():isValid(), "the corvette is still there a frame later")
	expect_eq(talon:isValid(), true, "a parsed ship's record lasts the whole mission")
end
