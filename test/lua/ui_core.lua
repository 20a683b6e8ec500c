-- The UserInterface core and the Options library on the demo (document UI off: no Unicode mode).

-- Without a context nothing can be given input.
expect_eq(ui.enableInput(nil), false, "enableInput without a context")
expect_eq(reported("Parameter 1 is not a valid context handle!"), 1)
ui.disableInput()

expect_eq(ui.setOffset(12, 34), true)
expect_eq(ui.setOffset(0, 0), true)

-- Screens outside 1..7 use the briefing default; the default is a tag of ColorTags.
local briefing = ui.DefaultTextColorTag(1)
expect_eq(ui.DefaultTextColorTag(0), briefing)
expect_eq(ui.DefaultTextColorTag(8), briefing)
local tags = ui.ColorTags
check(tags[briefing] ~= nil, "the default tag is a colour tag")
check(tags["w"] ~= nil, "the built-in white tag")
local n = 0
for k, v in pairs(tags) do
	n = n + 1
	check(type(k) == "string" and #k == 1, "one-character keys")
end
check(n >= 21, "every built-in tag is listed")

expect_eq(ui.linkTexture(nil), "")
expect_eq(ui.isCutscenePlaying(), false)
expect_eq(ui.playElementSound(nil, "click"), false)

-- Options: every option, in the same order each time; nothing pending persists nothing.
local first, second = opt.Options, opt.Options
expect_eq(#first, #second)
check(#first > 0, "the registry has options")
expect_eq(#opt.persistChanges(), 0)
expect_eq(opt.discardChanges(), true)
expect_eq(opt.verifyIPAddress("127.0.0.1:7808"), true)
expect_eq(opt.verifyIPAddress("bad one"), false)
check(type(opt.isInGameOptionsEnabled()) == "boolean")
