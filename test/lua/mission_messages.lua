-- run-for: 4
-- Messages sent from scripts in the demo's first mission reach the player through the message
-- queue; shudder and the mission clock in flight.
local heard = {}
engine.addHook("On Message Received", function()
	heard[#heard + 1] = hv.Name .. ": " .. hv.Message
end)

local note = mn.addMessage("Script note", "Hold position, Alpha.")
check(note:isValid())
expect_eq(mn.sendMessage(ships["Alpha 2"], note, 0, MESSAGE_PRIORITY_HIGH), true)
expect_eq(mn.sendMessage("Picket Control", note, 0.5), true, "a named source")
expect_eq(mn.sendMessage(nil, messages["Fighters down"], 0, MESSAGE_PRIORITY_LOW, true), true, "from command")
expect_eq(mn.sendMessage(ships["Alpha 2"], messages["Fighters down"], -1), false)
expect_eq(reported("Invalid negative delay"), 1)
expect_eq(mn.sendPlainMessage("A plain line"), true)
expect_eq(mn.addMessageToScrollback("A log line", SCROLLBACK_SOURCE_IMPORTANT), true)

expect_eq(mn.getMissionFilename(), "demo-01")
check(mn.getMissionTime() > 0, "the clock runs in flight")
expect_eq(type(mn.getSupportAllowed()), "boolean")
expect_eq(mn.startMission("demo-02"), false, "not while a mission is flown")
expect_eq(mn.isNebula(), false)
expect_eq(mn.applyShudder(1, 500), true)
check(mn.ShudderTimeLeft > 0.5)

local elapsed = 0
local function wait()
	elapsed = elapsed + ba.getFrametime()
	if #heard < 3 and elapsed < 3.5 then
		return wait
	end
	local text = table.concat(heard, " | ")
	check(text:find("Script note: Hold position, Alpha.", 1, true) ~= nil, text)
	check(text:find("Fighters down", 1, true) ~= nil, text)
	expect_eq(#heard, 3, text)
end
return wait
