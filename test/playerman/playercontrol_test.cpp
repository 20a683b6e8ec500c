/*
 * Presses keys and sets action buttons, runs the keyboard reading for a few 16 ms frames and
 * checks the control values that come out. The fixture points the global Player at its own pilot
 * and puts the old one back afterwards. Results depend on the number of frames run, because a held
 * key builds up its effect from one reading to the next. The last two tests work on local records
 * and need no clock or keyboard.
 */
#include "playerman/playercontrol.h"

#include "controlconfig/controlsconfig.h"
#include "globalincs/systemvars.h"
#include "io/input_fixture.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "playerman/playerview.h"

namespace {

class FlightControls : public input_test::InputTest {
  protected:
	void SetUp() override
	{
		InputTest::SetUp();
		key_init();
		key_flush();
		control_config_common_init_bindings();
		saved_player = Player;
		Player = &pilot;
		saved_viewer_mode = Viewer_mode;
		Viewer_mode = VM_CAMERA_LOCKED;
	}
	void TearDown() override
	{
		key_flush();
		Player = saved_player;
		Viewer_mode = saved_viewer_mode;
		control_config_common_init_bindings();
	}

	// A marked key stays down over later frames until it is marked up, so a press must be paired
	// with a release.
	static void hold(int code, bool down) { key_mark(static_cast<unsigned>(code), down ? 1 : 0, 0); }

	// One frame of 16 ms: the clock moves on, then the controls are read.
	void frame()
	{
		advance_ms(16);
		timer_start_frame();
		// A fresh record for every frame: the ramp under test can carry over only through
		// pilot.ci.
		physics_info pi{};
		read_keyboard_controls(&pilot.ci, 0.016f, &pi);
	}

	player pilot;
	player* saved_player = nullptr;
	int saved_viewer_mode = 0;
};

} // namespace

TEST_F(FlightControls, HeldYawRampsAnEighthAFrameAndAReversalStartsFromZero)
{
	hold(KEY_PAD6, true);
	frame(); // the first reading only starts the key's hold time
	const float start = pilot.ci.heading;
	for (int i = 1; i <= 4; ++i) {
		frame();
		// The steps add up to start + 0.5 after the fourth pass.
		EXPECT_NEAR(pilot.ci.heading, start + 0.125f * static_cast<float>(i), 1e-4f) << i;
	}
	hold(KEY_PAD6, false);
	hold(KEY_PAD4, true);
	frame();
	// The first reading of the new key adds no step, the second gives -0.125. Counting down from
	// the old +0.5 would leave a positive heading here.
	frame();
	EXPECT_NEAR(pilot.ci.heading, -0.125f, 1e-4f);
	hold(KEY_PAD4, false);
	frame();
	frame();
	EXPECT_EQ(pilot.ci.heading, 0.0f);
}

TEST_F(FlightControls, ThrottleKeysSetTheCruisePercent)
{
	// 97 + 5 stops at 100 and 3 - 5 stops at 0; 40 to 45 shows the plain step.
	const struct {
		int action;
		float from, to;
	} cases[] = {
		{PLUS_5_PERCENT_THROTTLE, 97.0f, 100.0f},
		{MINUS_5_PERCENT_THROTTLE, 3.0f, 0.0f},
		{PLUS_5_PERCENT_THROTTLE, 40.0f, 45.0f},
	};
	for (const auto& c : cases) {
		pilot.ci.forward_cruise_percent = c.from;
		// Without this the action of the previous case would still be set and would act again.
		button_info_clear(&pilot.bi);
		button_info_set(&pilot.bi, c.action);
		frame();
		EXPECT_FLOAT_EQ(pilot.ci.forward_cruise_percent, c.to) << c.action;
	}
}

// On a client the secondary trigger is a request in the next control update; the set of critical
// actions sent to the server gets nothing from it.
TEST_F(FlightControls, AClientsSecondaryFireGoesToItsAccumulatedButtons)
{
	const int saved_mode = Game_mode;
	net_player* const saved_net_player = Net_player;
	net_player client;
	Net_player = &client;
	Game_mode |= GM_MULTIPLAYER;
	// Compared with its own earlier bytes, so the test need not assume that the set starts empty.
	const std::vector<ubyte> gathered_before(Multi_ship_status_bi, Multi_ship_status_bi + MULTI_SHIP_STATUS_BI_SIZE);
	hold(KEY_SPACEBAR, true);
	frame();
	hold(KEY_SPACEBAR, false);
	EXPECT_EQ(pilot.ci.fire_secondary_count, 1);
	EXPECT_EQ(client.s_info.accum_buttons, 1);
	EXPECT_EQ(std::vector<ubyte>(Multi_ship_status_bi, Multi_ship_status_bi + MULTI_SHIP_STATUS_BI_SIZE), gathered_before);
	Net_player = saved_net_player;
	Game_mode = saved_mode;
}

TEST(FlightControlRecords, ResetKeepsTheCarriedFields)
{
	control_info ci;
	ci.pitch = 0.5f;
	ci.heading = -0.25f;
	ci.forward_cruise_percent = 66.6f;
	ci.bank = 1.0f;
	ci.fire_primary_count = 3;
	player_control_reset_ci(&ci);
	EXPECT_EQ(ci.pitch, 0.5f);
	EXPECT_EQ(ci.heading, -0.25f);
	EXPECT_EQ(ci.forward_cruise_percent, 66.6f);
	EXPECT_EQ(ci.bank, 0.0f);
	EXPECT_EQ(ci.fire_primary_count, 0);

	control_info dest;
	dest.forward = 0.7f;
	// The steering copy brings over the pitch of 0.5 but leaves the 0.7 already in dest.forward.
	copy_control_info(&dest, &ci, LUA_STEERING_CONTROLS);
	EXPECT_EQ(dest.pitch, 0.5f);
	EXPECT_EQ(dest.forward, 0.7f);
	// A null source zeroes the fields that the flags select.
	copy_control_info(&dest, nullptr, LUA_FULL_CONTROLS);
	EXPECT_EQ(dest.pitch, 0.0f);
	EXPECT_EQ(dest.forward, 0.0f);
}

TEST(KeyCommands, ActionSetsAndDivisors)
{
	button_info bi;
	button_info_set(&bi, FIRE_PRIMARY);
	button_info_set(&bi, VR_RECENTER);
	// 159 is the highest bit accepted; 160 below is the first one refused.
	button_info_set(&bi, 159);
	EXPECT_TRUE(button_info_query(&bi, FIRE_PRIMARY));
	EXPECT_TRUE(button_info_query(&bi, VR_RECENTER));
	button_info_unset(&bi, FIRE_PRIMARY);
	EXPECT_FALSE(button_info_query(&bi, FIRE_PRIMARY));
	button_info_set(&bi, VIEW_CHASE);
	button_info_set(&bi, INCREASE_WEAPON);
	button_strip_noncritical_keys(&bi);
	EXPECT_FALSE(button_info_query(&bi, VIEW_CHASE));
	EXPECT_TRUE(button_info_query(&bi, INCREASE_WEAPON));
	// Bits beyond the set are refused, not written past it.
	button_info_set(&bi, 160);
	EXPECT_EQ(button_info_query(&bi, 160), 0);

	// getNext walks the divisors of n upwards and wraps to 1: 1, 2, 3, 6, 1 for 6. The 9 lies
	// beyond the table's 6 and must still cycle.
	factor_table table(6);
	const struct {
		int n;
		std::vector<int> steps;
	} cycles[] = {{6, {1, 2, 3, 6, 1}}, {5, {1, 5, 1}}, {9, {1, 3, 9, 1}}};
	for (const auto& c : cycles) {
		for (size_t i = 0; i + 1 < c.steps.size(); ++i) {
			EXPECT_EQ(table.getNext(c.n, c.steps[i]), c.steps[i + 1]) << c.n;
		}
	}
}
