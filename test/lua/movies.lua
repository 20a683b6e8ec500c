-- run-for: 7
-- fixture: movie movies/clip.webm
-- fixture: apng maps/anim.png
-- expect-log: Someone passed an extension to streaminganim_h for file 'anim.png'
-- Movies and streaming animations stepped frame by frame.
local m = gr.openMovie("clip.webm")
check(m:isValid(), "the movie opens without its extension")
expect_eq(m.Width, 64)
expect_eq(m.Height, 48)
check(math.abs(m.FPS - 10) < 0.01, "ten frames a second")
m.Duration = 5
expect_eq(reported("Tried to modify read-only member!"), 1)
check(math.abs(m.Duration - 1) < 0.2, "the duration is kept: " .. m.Duration)

local a = gr.loadStreamingAnim("anim.png", true)
check(a:isValid(), "the animation streams")
expect_eq(a:getFrameCount(), 3)
expect_eq(a:getWidth(), 4)
expect_eq(a:getHeight(), 4)
expect_eq(a:getFrameIndex(), 1, "it starts on its first frame")
check(math.abs(a:timeLeft() - 0.6) < 0.001, "one pass is 100 + 200 + 300 ms")
expect_eq(a.Loop, true)
a.Loop = false
expect_eq(a.Loop, false)
a.Loop = true
expect_eq(a.Pause, false)
expect_eq(a.Reverse, false)
a.Grayscale = true
expect_eq(reported("This variable can only be set before the anim is loaded."), 1)
expect_eq(a.Grayscale, false)
expect_eq(gr.loadStreamingAnim("no animation has this name"):isValid(), false)

-- Each frame the movie moves on by the frame's length and the animation by one frame time.
local updates, ended_after = 0, nil
local frames_seen, played = {}, 0
local last = time.getCurrentMissionTime()
local function step()
	local now = time.getCurrentMissionTime()
	local span = now - last
	last = now
	if ended_after == nil then
		if m:update(span) then
			updates = updates + 1
		else
			ended_after = updates
		end
		m:drawMovie(0, 0)
	end
	if played < 0.6 then
		expect_eq(a:process(0, 0), true)
		played = played + ba.getFrametime()
		frames_seen[#frames_seen + 1] = a:getFrameIndex()
	end
	if ended_after == nil and updates < 40 then
		return step
	end
	check(ended_after ~= nil, "the movie ends")
	check(ended_after >= 6 and ended_after <= 20, "after about a second of steps, not " .. tostring(ended_after))
	m:stop()
	check(m:isValid(), "a stopped player stays valid")
	expect_eq(m:update(span), false, "and has nothing more to show")
	check(#frames_seen >= 4, "the animation was stepped")
	-- Calls 125 ms apart; the first starts the animation's clock. The second frame shows from 100 ms,
	-- the third from 300 ms, and the pass ends at 600 ms.
	expect_eq(table.concat(frames_seen, " "), "1 2 3 3 1", "frames by their delays")
	expect_eq(a:reset(), true)
	expect_eq(a:getFrameIndex(), 1, "reset rewinds")
	expect_eq(a:unload(), true)
	expect_eq(a:isValid(), false, "an unloaded animation is invalid")
	expect_eq(a:getFrameCount(), nil)
	expect_eq(a:unload(), true, "a second unload does nothing more")
end
return step
