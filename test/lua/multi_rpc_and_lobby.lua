-- The Multi library, RPCs and the scripted lobby library on the demo, a single-player game: no
-- call leaves this machine, and no lobby chat server is connected.

expect_eq(multi.isServer(), false)

-- One live RPC per name on a machine.
local ping = multi.addRPC("ping", function(v) end)
check(ping ~= nil)
local again = multi.addRPC("ping", function(v) end)
expect_eq(reported("This name is already in use for an RPC on this machine."), 1)
expect_eq(again(1), false, "an invalid RPC sends nothing")
expect_eq(again:waitRPC(), nil)

-- Mode and recipient swapped: the recipient is read first.
multi.addRPC("swapped", function() end, RPC_BOTH, RPC_RELIABLE)
expect_eq(reported("Tried to create an RPC with an invalid recipient enumeration!"), 1)

-- Outside a network game a call sends nothing; a body can be replaced, and a wait is a promise.
expect_eq(ping(), false)
expect_eq(ping({1, 2, 3}, RPC_SERVER), false)
ping.body = function(v) end
check(ping:waitRPC() ~= nil, "waitRPC gives a promise")

-- The lobby while nothing is connected.
local kvn = ui.MultiKVN
local response, channel = kvn.getPlayerChannel("Someone")
expect_eq(response, "")
expect_eq(channel, "")
local links = kvn.getKVNLinks()
expect_eq(#links, 4)
for i = 1, 4 do
	expect_eq(type(links[i]), "string")
end
expect_eq(#kvn.getChat(), 0)
expect_eq(#kvn.getPlayers(), 0)
expect_eq(#kvn.Channels, 0)
expect_eq(kvn.Channels[0].Name, "", "index 0 is an invalid channel")
expect_eq(kvn.Channels[1].NumPlayers, "", "past the list")
expect_eq(kvn.Channels[1]:isCurrent(), nil)
expect_eq(kvn.StatusText, "")
kvn.StatusText = "changed"
expect_eq(reported("This property is read only."), 1)
expect_eq(kvn.StatusText, "")
expect_eq(kvn.MotdText, "")
expect_eq(kvn.bannerFilename, "")
expect_eq(kvn.bannerURL, "")
kvn.sendChat("nobody hears this")
kvn.joinPrivateChannel("quiet")
expect_eq(#kvn.getChat(), 0, "no channels known: the join is refused")
kvn.joinPrivateChannel(("x"):rep(32))
expect_eq(reported("A private channel name has at most 31 characters."), 1)
check(not kvn.getPlayerStats("nobody"):isValid(), "no tracker knows the name")
expect_eq(type(kvn.getHelpText()), "table")
kvn.runNetwork()
