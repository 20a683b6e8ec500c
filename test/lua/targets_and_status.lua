-- Targets, team, persona and status flags of the demo's fighters.
local a2 = ships["Alpha 2"]
local b1 = ships["Beta 1"]
local b2 = ships["Beta 2"]

-- Target: a ship comes back as a ship; nil clears; a handle that is not valid keeps the target.
a2.Target = b1
expect_eq(a2.Target.Name, "Beta 1", "the target comes back typed as a ship")
a2.Target = nil
local none = a2.Target
expect_eq(none:isValid(), false, "nil clears the target")
a2.Target = b2
a2.Target = none
expect_eq(a2.Target.Name, "Beta 2", "an invalid handle keeps the target")
a2.Target = a2
expect_eq(a2.Target.Name, "Beta 2", "a ship is never its own target")

-- TargetSubsystem takes the subsystem's ship too; an invalid subsystem clears the target.
local engine = b1["Engine"]
a2.TargetSubsystem = engine
expect_eq(a2.Target.Name, "Beta 1")
expect_eq(a2.TargetSubsystem == engine, true)
a2.TargetSubsystem = b1[99]
expect_eq(a2.Target:isValid(), false, "an invalid subsystem clears the target")
expect_eq(a2.TargetSubsystem:isValid(), false)

-- Team: another team is taken; the team colour reads the class's paint.
local own_team = a2.Team.Name
a2.Team = b1.Team
expect_eq(a2.Team.Name, b1.Team.Name)
a2.Team = nil
expect_eq(a2.Team.Name, b1.Team.Name, "nil changes nothing")
a2.Team = ships["Alpha 3"].Team
expect_eq(a2.Team.Name, own_team)
check(a2.TeamColor ~= nil, "a demo fighter wears its people's colours")
local vex = b1.TeamColor
a2.TeamColor = vex
expect_eq(a2.TeamColor.Name, vex.Name)

-- Persona: 1-based, and never past the persona table.
a2.PersonaIndex = 1
expect_eq(a2.PersonaIndex, 1)
expect_eq(a2.Persona:isValid(), true)
a2.PersonaIndex = 2
expect_eq(a2.PersonaIndex, 1, "the demo has one persona: index 2 is refused")
a2.PersonaIndex = 0
expect_eq(a2.PersonaIndex, 1, "0 cannot clear the persona")
a2.Persona = b2.Persona
expect_eq(a2.PersonaIndex, 1, "an invalid persona handle changes nothing")

-- Status flags.
a2.Stealthed = true
expect_eq(a2.Stealthed, true)
a2.Stealthed = false
a2.HiddenFromSensors = true
expect_eq(a2.HiddenFromSensors, true)
a2.HiddenFromSensors = false
a2.FlagAffectedByGravity = true
expect_eq(a2.FlagAffectedByGravity, true)
a2.FlagAffectedByGravity = false
a2.Gliding = true
expect_eq(a2.Gliding, false, "a class that cannot glide does not")
b2.Disabled = true
b2.Disabled = true
expect_eq(b2.Disabled, true)
b2.Disabled = false
expect_eq(b2.Disabled, false)

-- The energy indexes are set together through EtsSetIndexes only.
local weapons = a2.EtsWeaponIndex
a2.EtsWeaponIndex = 12
expect_eq(a2.EtsWeaponIndex, weapons)
expect_eq(reported("Attempted to set incomplete feature: ETS Weapon Index (see EtsSetIndexes)"), 1)
a2.EtsEngineIndex = 0
expect_eq(reported("Attempted to set incomplete feature: ETS Engine Index (see EtsSetIndexes)"), 1)
check(a2.EtsShieldIndex >= 0 and a2.EtsShieldIndex <= 12)
