-- The control configuration screen run by a script in flight: the preset and control lists, the
-- whole-configuration commands with their undo, preset files made from the bindings, and the
-- names that must never become files.
local cc = ui.ControlConfig
cc.initControlConfig()

expect_eq(#cc.ControlConfigs, 141)
local presets = #cc.ControlPresets
check(presets >= 1 and presets < 141, "a few presets, fewer than the actions")
expect_eq(cc.ControlPresets[1].Name, "default")
for _, i in ipairs({0, presets + 1, 141}) do
	expect_eq(cc.ControlPresets[i].Name, "", "preset index " .. i)
end
for _, i in ipairs({0, 142}) do
	expect_eq(cc.ControlConfigs[i].Name, "", "control index " .. i)
end

local opening = cc.getCurrentPreset()
local opening_fire = cc.ControlConfigs[18].Bindings[1]
-- The pilot's bindings may differ from the default preset's; a reset makes them equal.
if cc.getCurrentPreset() ~= "default" then
	expect_eq(cc.resetToPreset(), true)
end
expect_eq(cc.getCurrentPreset(), "default")
expect_eq(cc.resetToPreset(), false, "the bindings already are the default's")
expect_eq(cc.searchBinds(), 0, "nothing pressed")

-- A name no preset has, exactly, leaves the bindings as they are.
local first = cc.ControlConfigs[1].Bindings[1]
for _, name in ipairs({"nope", "DEFAULT"}) do
	expect_eq(cc.usePreset(name), false, name)
end
expect_eq(cc.ControlConfigs[1].Bindings[1], first)

-- Clearing is one undo step; a second clear has nothing to clear.
expect_eq(cc.clearAll(), true)
expect_eq(cc.getCurrentPreset(), nil)
expect_eq(cc.clearAll(), false)
expect_eq(cc.acceptBinding(), false, "the cleared bindings match no preset")
cc.undoLastChange()
expect_eq(cc.getCurrentPreset(), "default")
expect_eq(cc.ControlConfigs[1].Bindings[1], first)
expect_eq(cc.createPreset("same"), false, "the bindings duplicate the default")
expect_eq(cf.fileExists("same.json", "data/players/presets", true), false)

-- Two actions on one key: accepting is refused while they conflict.
expect_eq(cc.ControlConfigs[1]:toggleShifted(), true)
check(cc.ControlConfigs[1].Conflicted ~= nil, "next target now shares previous target's key")
expect_eq(cc.acceptBinding(), false, "a conflict")
cc.ControlConfigs[1]:toggleShifted()
expect_eq(cc.ControlConfigs[1].Conflicted, nil)
expect_eq(cc.getCurrentPreset(), "default")

-- Names with paths, drive forms or control characters are refused before any file is touched.
cc.clearAll()
local unsafe = {"../evil", "a/b", "a\\b", "C:evil", "bad\1name", "..", "x\127"}
for _, name in ipairs(unsafe) do
	expect_eq(cc.createPreset(name, true), false, name)
end
expect_eq(reported("is not a valid preset name"), #unsafe)
for _, path in ipairs({"data/players", "data/players/presets", "data"}) do
	expect_eq(cf.fileExists("evil.json", path, true), false, path)
end
expect_eq(cf.fileExists("b.json", "data/players/presets", true), false)
expect_eq(cc.createPreset("default", true), false, "a built-in name")
expect_eq(cc.createPreset(), false, "no name")
expect_eq(reported("Not enough arguments"), 1)

expect_eq(cc.createPreset("blank"), true)
expect_eq(cc.getCurrentPreset(), "blank")
expect_eq(#cc.ControlPresets, presets + 1)
expect_eq(cc.ControlPresets[presets + 1].Name, "blank")
check(cf.fileExists("blank.json", "data/players/presets", true), "the preset's file")
expect_eq(cc.createPreset("blank", true), false, "a listed name, even with overwrite")
expect_eq(cc.acceptBinding(), true)

-- A file of that name that is no listed preset is replaced only when asked to.
local f = cf.openFile("taken.json", "w", "data/players/presets")
f:write("{}")
f:close()
check(cc.usePreset("default"))
cc.ControlConfigs[1]:clearBind(1)
expect_eq(cc.createPreset("taken"), false)
expect_eq(cc.createPreset("taken", true), true)
expect_eq(cc.getCurrentPreset(), "taken")

-- Cancel brings back the opening's bindings; closing saves the pilot with them.
cc.cancelBinding()
expect_eq(cc.getCurrentPreset(), opening)
expect_eq(cc.ControlConfigs[18].Bindings[1], opening_fire)
cc.closeControlConfig()
