-- run-for: 2.5
-- setting: sound
-- The Audio library and the sound handles on the demo's sound table, over the null sound device.
local by_number = ad.getSoundentry(5)
local by_text = ad.getSoundentry("5")
check(by_number:isValid(), "the demo names its entries by number")
expect_eq(by_number:getFilename(), "demo_blip.wav")
expect_eq(by_text:getFilename(), by_number:getFilename())
expect_eq(by_text.DefaultVolume, by_number.DefaultVolume)
check(math.abs(by_number.DefaultVolume - 0.4) < 1e-6, "entry 5 of the table, not the fifth or sixth")
check(by_number:getDuration() > 0)

expect_eq(ad.playGameSound(-1), false)
expect_eq(reported("playGameSound"), 0, "a negative number is no script error")
expect_eq(ad.playGameSound(100000), false)
expect_eq(reported("Invalid sound index 100000 (Snds[-1]) in playGameSound()"), 1)

local stream = ad.openAudioStream("m", MOUSE_LEFT_BUTTON)
expect_eq(reported("Invalid audio stream type 4."), 1)
check(not stream:isValid())

ad.MasterEffectsVolume = 0
expect_eq(reported("This property is read-only!"), 1)

local f = ad.loadSoundfile("demo_explode.wav")
check(f:isValid())
check(f.Duration > 0)
check(not f:play(-1):isSoundValid())
expect_eq(reported("Invalid volume value of -1.000000 specified!"), 1)

local s = ad.playSound(ad.getSoundentry(36))
check(s:isValid(), "an impact sound plays")
expect_eq(s:pause(), true)
expect_eq(s:pause(), false)
expect_eq(s:resume(), true)
expect_eq(s:resume(), false)

local blip = ad.playSound(by_number)
check(blip:isValid())
local length = by_number:getDuration()
local waited = 0
-- Steps frames until the blip is over, then checks its handle.
local function wait_for_end()
	waited = waited + ba.getFrametime()
	if blip:isValid() and waited < length + 1 then
		return wait_for_end
	end
	check(not blip:isValid(), "a finished sound's handle is invalid")
	expect_eq(blip:setVolume(0.5), false)
	expect_eq(blip:getRemainingTime(), -1)
end
return wait_for_end
