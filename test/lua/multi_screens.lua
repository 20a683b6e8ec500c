-- The multiplayer screen libraries and their handles in a single-player run of the demo: no slot
-- is a player and no list has entries, while the netgame record still reads and takes its limits.

local G = ui.MultiGeneral.getNetGame()
local old_limit, old_kills = G.TimeLimit, G.KillLimit
G.TimeLimit = 10
expect_eq(G.TimeLimit, 39321600, "ten minutes in 16.16 seconds")
G.TimeLimit = -1
expect_eq(G.TimeLimit, -65536, "no limit")
G.KillLimit = 12000
expect_eq(G.KillLimit, 9999)
expect_eq(type(G.Password), "boolean", "the password itself is never given")
expect_eq(G.Name, G.Name)
G.Name = "renamed"
expect_eq(reported("This property is read only."), 1)

-- The sending setters need the game host.
G.Orders = MULTI_OPTION_HOST
expect_eq(reported("Only the game host can change"), 1)

local P = ui.MultiGeneral.NetPlayers
expect_eq(#P, 12)
for _, i in ipairs({0, 1, 12, 13}) do
	expect_eq(P[i].Name, "", "slot " .. i)
	expect_eq(P[i].Team, -1)
	expect_eq(P[i].Master, false)
	expect_eq(P[i]:isSelf(), false)
end
expect_eq(P["x"], "", "a string index gives the error value")

expect_eq(#ui.MultiJoinGame.ActiveGames, 0)
expect_eq(ui.MultiJoinGame.ActiveGames[1].Server, "")
expect_eq(ui.MultiJoinGame.sendJoinRequest(), false)
expect_eq(ui.MultiGeneral.StatusText, "No games found!")
expect_eq(#ui.MultiHostSetup.NetMissions, 0)
expect_eq(ui.MultiHostSetup.NetMissions[1].Tracker, nil)
check(ui.MultiHostSetup.NetMissions[1].Type ~= nil, "the invalid enumeration, not nil")
expect_eq(#ui.MultiGeneral.getChat(), 0)

local name = G.Name
expect_eq(ui.MultiStartGame.setName(("x"):rep(33)), false)
expect_eq(G.Name, name, "a refused name leaves the game's")
expect_eq(ui.MultiSync.getCountdownTime(), -1)
expect_eq(#ui.MultiPreJoin.JoinShipChoices, 0)
expect_eq(ui.MultiPreJoin.JoinShipChoices[1].Name, nil)
expect_eq(select("#", ui.MultiDogfightDebrief.getDogfightScores(5)), 0)

-- Outside a network game quitting and the player state do nothing.
ui.MultiGeneral.quitGame()
ui.MultiGeneral.setPlayerState()

G.TimeLimit = old_limit >= 0 and math.floor(old_limit / 3932160) or -1
G.KillLimit = old_kills
