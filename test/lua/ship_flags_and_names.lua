-- expect-warning: Ship/object/ai flag 'bogus' not found!
-- expect-warning: Ship/object/ai flag 'reinforcement' not found!
local s = ships["Alpha 2"]
check(s ~= nil and s:isValid(), "Alpha 2 flies at the first second")

-- An unknown name stops the list: the flags before it are set, those after it are not.
s:setFlag(true, "stealth", "bogus", "escort")
expect_eq(s:getFlag("stealth"), true)
expect_eq(s:getFlag("escort"), false)
expect_eq(s:getFlag("stealth", "escort"), false, "true only when every named flag is set")
expect_eq(s:getFlag("reinforcement"), false, "a parse-object flag is no flag of a live ship")

s:setFlag(false, "collides")
expect_eq(s:getFlag("collides"), false)
s:setFlag(true, "collides", "escort")
expect_eq(s:getFlag("stealth", "collides", "escort"), true)

-- Names: a name another ship has is refused; a long one is cut to 31 characters.
s.Name = "Alpha 3"
expect_eq(s.Name, "Alpha 2", "a taken name is refused")
expect_eq(reported("another ship already has that name"), 1)
expect_eq(ships["Alpha 3"].Name, "Alpha 3")
s.Name = string.rep("x", 40)
expect_eq(s.Name, string.rep("x", 31))
expect_eq(tostring(s), string.rep("x", 31))
s.Name = "Alpha 2"
expect_eq(s.Name, "Alpha 2", "renaming back finds the registry entry under the cut name")

s.DisplayName = "Wingman"
expect_eq(s.DisplayName, "Wingman")
expect_eq(ships["Alpha 1"]:isPlayer(), true)
expect_eq(s:isPlayer(), false)

s.ArmorClass = "no such armor"
expect_eq(s.ArmorClass, "", "a name that matches no armor clears the class")
