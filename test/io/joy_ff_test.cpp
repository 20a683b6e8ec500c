/*
 * Checks the rumble strengths and haptic effects that the joy_ff functions send to a device.
 * ForceFeedback starts a gamepad whose rumble calls are recorded. Haptic builds on it and installs
 * an opener that hands the joystick code a FakeHaptic, which writes what it is asked into a State
 * owned by the test. Device, slot and strength are set before io::joystick::init(), which brings
 * force feedback up with them. The tests then play effects, move the clock and compare the
 * records.
 */
#include "io/joy_fixture.h"

#include <map>

#include "io/joy_haptic.h"

using namespace joy_test;

namespace {

class ForceFeedback : public JoyTest {
  protected:
	void TearDown() override
	{
		JoyTest::TearDown();
		// The opener captures the fixture, so it has to be gone before the fixture is destroyed.
		io::joystick::joy_haptic_set_opener_for_tests(nullptr);
	}

	// A rumbling gamepad in slot 0, force feedback started at the given strength.
	std::vector<RumbleCall>& start_rumble(unsigned int strength)
	{
		Device& pad = attach_gamepad(true);
		configure_slot(0, guid_of(pad));
		os_config_write_uint("ForceFeedback", "Strength", strength);
		// EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
		// returns a value.
		EXPECT_TRUE(io::joystick::init());
		EXPECT_TRUE(Joy_ff_enabled);
		EXPECT_TRUE(Using_rumble);
		return *pad.rumbles;
	}
};

// Records what the haptic back end asks of a device with the given features.
class FakeHaptic : public io::joystick::HapticDevice {
  public:
	// Kept outside the device because the opener gives the FakeHaptic away in a unique_ptr; the
	// test reads the record here instead.
	struct State {
		unsigned int features = 0;
		std::vector<SDL_HapticEffect> created;
		std::map<int, SDL_HapticEffect> current; // by id, after creation or the last update
		std::vector<int> updated, runs, stops;
		// -1 means setGain was never called.
		int gain = -1;
	};
	explicit FakeHaptic(State* s) : _s(s) {}
	unsigned int query() const override { return _s->features; }
	int numAxes() const override { return 2; }
	// Just enough room for the eight effects made when every feature is present.
	int numEffects() const override { return 8; }
	int numEffectsPlaying() const override { return 8; }
	int newEffect(SDL_HapticEffect* effect) override
	{
		_s->created.push_back(*effect);
		// Ids count up from 0 in creation order, which is what lets the enum below serve as ids.
		const int id = static_cast<int>(_s->created.size()) - 1;
		_s->current[id] = *effect;
		return id;
	}
	int updateEffect(int id, SDL_HapticEffect* effect) override
	{
		_s->current[id] = *effect;
		_s->updated.push_back(id);
		return 0;
	}
	int runEffect(int id) override
	{
		_s->runs.push_back(id);
		return 0;
	}
	int stopEffect(int id) override
	{
		_s->stops.push_back(id);
		return 0;
	}
	int stopAll() override { return 0; }
	int setGain(int gain) override
	{
		_s->gain = gain;
		return 0;
	}

  private:
	State* _s;
};

// SDL_HAPTIC_GAIN is left out on purpose: without it, strength has to be scaled into the effects
// themselves. The gain test adds it.
constexpr unsigned int ALL_FEATURES = SDL_HAPTIC_SPRING | SDL_HAPTIC_SAWTOOTHDOWN | SDL_HAPTIC_CONSTANT | SDL_HAPTIC_SINE;
// Creation order with every feature.
enum { SPRING, PRIMARY, SECONDARY, AFTERBURN1, AFTERBURN2, HIT1, HIT2, DOCK };

class Haptic : public ForceFeedback {
  protected:
	// A failed assertion in here only leaves this function; the calling test still runs on.
	void start(unsigned int features, unsigned int strength = 100)
	{
		state.features = features;
		// Set before init(), during which the device is opened.
		io::joystick::joy_haptic_set_opener_for_tests(
		    [this](SDL_Joystick*) { return std::make_unique<FakeHaptic>(&state); });
		Device& stick = attach_stick(2, 4, 0, "FF Stick", 0x3003);
		configure_slot(0, guid_of(stick));
		os_config_write_uint("ForceFeedback", "Strength", strength);
		ASSERT_TRUE(io::joystick::init());
		ASSERT_TRUE(Joy_ff_enabled);
		ASSERT_FALSE(Using_rumble);
	}
	FakeHaptic::State state;
};

} // namespace

TEST_F(ForceFeedback, RumbleStrengthsFollowTheTable)
{
	auto& calls = start_rumble(100);
	// Strengths are shares of 65535 with the fraction dropped: a quarter is 16383.75, so 16383.
	// Both hit rows give the same pair, so direction does not matter to rumble. Shots grow with
	// their argument: primary from a quarter to a half on the low motor, secondary from a quarter
	// to full.
	const struct {
		void (*play)();
		Uint16 low, high;
	} rows[] = {
	    {[] { joy_ff_play_dir_effect(10.0f, 10.0f); }, 12287, 20479},
	    {[] {
		     vec3d v{};
		     joy_ff_play_vector_effect(&v, 1.0f);
	     },
	     12287, 20479},
	    {[] { joy_ff_play_primary_shoot(5000); }, 16383, 8191},
	    {[] { joy_ff_play_primary_shoot(20000); }, 32767, 16383},
	    {[] { joy_ff_play_secondary_shoot(0); }, 16383, 8191},
	    {[] { joy_ff_play_secondary_shoot(75); }, 65535, 32767},
	    {[] { joy_ff_docked(); }, 65535, 0},
	    {[] { joy_ff_play_reload_effect(); }, 8191, 32767},
	    {[] { joy_ff_afterburn_on(); }, 32767, 0},
	    {[] { joy_ff_explode(); }, 65535, 32767},
	    {[] { joy_ff_fly_by(10); }, 16383, 32767},
	    {[] { joy_ff_deathroll(); }, 20479, 8191},
	};
	for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
		calls.clear();
		rows[i].play();
		ASSERT_FALSE(calls.empty()) << i;
		// Only the last call counts, as one effect may send more than one.
		EXPECT_EQ(calls.back().low, rows[i].low) << i;
		EXPECT_EQ(calls.back().high, rows[i].high) << i;
		// Clears the afterburner state between rows; while it is on, the fly-by row would play
		// nothing.
		joy_ff_afterburn_off();
		joy_ff_stop_effects();
	}
}

TEST_F(ForceFeedback, RumbleAtLowStrengthIsScaledAndTheAfterburnerGatesFlyBys)
{
	auto& calls = start_rumble(1);
	calls.clear();
	joy_ff_docked();
	ASSERT_FALSE(calls.empty());
	// 1% of 65535 is 655.35, cut to 655.
	EXPECT_EQ(calls.back().low, 655);
	joy_ff_stop_effects();
	// Half of 65535 at 1% is 327.7, and a quarter is 163.8. These are the shares that 20000 gets
	// at full strength, so the shot has already reached its cap at 10000.
	joy_ff_play_primary_shoot(10000);
	EXPECT_EQ(calls.back().low, 327);
	EXPECT_EQ(calls.back().high, 163);
	joy_ff_stop_effects();

	// While the afterburner runs a fly-by plays nothing; a death roll is ended by afterburner-off.
	joy_ff_afterburn_on();
	EXPECT_TRUE(Joy_ff_afterburning);
	calls.clear();
	joy_ff_fly_by(10);
	EXPECT_TRUE(calls.empty());
	joy_ff_deathroll();
	EXPECT_TRUE(Joy_ff_afterburning);
	// The full-strength 20479 of a death roll at 1%, with the fraction dropped.
	EXPECT_EQ(calls.back().low, 204);
	joy_ff_afterburn_off();
	EXPECT_FALSE(Joy_ff_afterburning);
	EXPECT_EQ(calls.back().low, 0);
	EXPECT_EQ(calls.back().high, 0);
}

TEST_F(ForceFeedback, FocusLossStopsAndSilencesUntilRegained)
{
	auto& calls = start_rumble(100);
	joy_ff_docked();
	calls.clear();
	joy_unacquire_ff();
	EXPECT_FALSE(Joy_ff_acquired);
	ASSERT_FALSE(calls.empty());
	EXPECT_EQ(calls.back().low, 0);
	// Emptied so that silence after the focus loss can be told from the stop just sent.
	calls.clear();
	joy_ff_docked();
	EXPECT_TRUE(calls.empty());
	joy_reacquire_ff();
	joy_ff_docked();
	ASSERT_FALSE(calls.empty());
	EXPECT_EQ(calls.back().low, 65535);
}

TEST_F(ForceFeedback, OffSwitchesAndMissingRumbleLeaveItOff)
{
	// Switched off in the configuration.
	Device& pad = attach_gamepad(true);
	configure_slot(0, guid_of(pad));
	// The joystick itself still opens; only force feedback stays off.
	os_config_write_uint(nullptr, "EnableJoystickFF", 0);
	ASSERT_TRUE(io::joystick::init());
	EXPECT_NE(io::joystick::getPlayerJoystick(0), nullptr);
	EXPECT_FALSE(Joy_ff_enabled);
	EXPECT_FALSE(joy_ff_init());
	io::joystick::shutdown();

	// A gamepad that cannot rumble.
	os_config_write_uint(nullptr, "EnableJoystickFF", 1);
	Device& mute = attach_gamepad(false, "Mute Pad");
	configure_slot(0, guid_of(mute));
	ASSERT_TRUE(io::joystick::init());
	EXPECT_NE(io::joystick::getPlayerJoystick(0), nullptr);
	EXPECT_FALSE(Joy_ff_enabled);
	EXPECT_FALSE(Using_rumble);

	// A plain joystick without haptics.
	io::joystick::shutdown();
	Device& stick = attach_stick(2, 2, 0, "Plain", 0x3004);
	configure_slot(0, guid_of(stick));
	ASSERT_TRUE(io::joystick::init());
	EXPECT_FALSE(Joy_ff_enabled);
}

TEST_F(Haptic, DirectionalHitsAreTimedOutAndAimed)
{
	start(ALL_FEATURES);
	ASSERT_EQ(state.created.size(), 8u);
	joy_ff_play_dir_effect(0.0f, 5000.0f); // straight ahead
	// Directions are in hundredths of a degree: 90 is 0.9 degrees. The second hit is always turned
	// 9000, a quarter circle, from the first.
	EXPECT_EQ(state.current[HIT1].constant.direction.dir[0], 90);
	EXPECT_EQ(state.current[HIT2].periodic.direction.dir[0], 9090);
	// 5000 of a maximum 10000 gives half of 32767.
	EXPECT_EQ(state.current[HIT1].constant.level, 16383);
	EXPECT_EQ(std::count(state.runs.begin(), state.runs.end(), HIT1), 1);

	advance_ms(100);
	joy_ff_play_dir_effect(1000.0f, 0.0f);
	// Only 100 ms after the last hit, so it is dropped. The next one comes 300 ms after that hit
	// and plays.
	EXPECT_EQ(std::count(state.runs.begin(), state.runs.end(), HIT1), 1); // skipped
	advance_ms(200);
	joy_ff_play_dir_effect(-8000.0f, -20000.0f); // clamped to (-8000, -8000)
	EXPECT_EQ(std::count(state.runs.begin(), state.runs.end(), HIT1), 2);
	// Equal negative parts point to 225 degrees, plus the same 0.9. The length of (-8000, -8000)
	// is about 11314, which is capped at 10000 and so gives the full level.
	EXPECT_EQ(state.current[HIT1].constant.direction.dir[0], 22590);
	EXPECT_EQ(state.current[HIT2].periodic.direction.dir[0], 31590);
	EXPECT_EQ(state.current[HIT1].constant.level, 32767);

	// Disabled directions replay both effects as they were.
	Joy_ff_directional_hit_effect_enabled = false;
	advance_ms(300);
	state.updated.clear();
	joy_ff_play_dir_effect(0.0f, 100.0f);
	EXPECT_TRUE(state.updated.empty());
	// The third run: both aimed hits ran this effect too. Neither effect is updated, so the old
	// direction stays.
	EXPECT_EQ(std::count(state.runs.begin(), state.runs.end(), HIT2), 3);
	EXPECT_EQ(state.current[HIT1].constant.direction.dir[0], 22590);
}

TEST_F(Haptic, WithoutConstantEffectsOnlyTheSecondHitPlays)
{
	start(SDL_HAPTIC_SPRING | SDL_HAPTIC_SAWTOOTHDOWN | SDL_HAPTIC_SINE);
	// spring, primary, afterburn 1 and 2, hit 2, dock
	ASSERT_EQ(state.created.size(), 6u);
	// Without constant effects the secondary shot and the first hit are not created, so later ids
	// move down and the enum no longer fits: the second hit is 4, not 6.
	const int hit2 = 4;
	EXPECT_EQ(state.created[hit2].type, SDL_HAPTIC_SINE);
	EXPECT_EQ(state.created[hit2].periodic.length, 300u);
	state.updated.clear();
	state.runs.clear();
	joy_ff_play_dir_effect(100.0f, 100.0f);
	EXPECT_EQ(state.updated, std::vector<int>{hit2});
	EXPECT_EQ(state.runs, std::vector<int>{hit2});
	state.runs.clear();
	joy_ff_play_secondary_shoot(10); // no effect to play
	EXPECT_TRUE(state.runs.empty());
}

TEST_F(Haptic, StrengthWithoutGlobalGainScalesTheEffects)
{
	start(ALL_FEATURES, 50);
	EXPECT_EQ(state.gain, -1);
	// 50% of 32767. The device has no global gain, so the strength goes into the spring's
	// saturation.
	EXPECT_EQ(state.current[SPRING].condition.right_sat[0], 16383);
	EXPECT_EQ(state.current[SPRING].condition.left_sat[2], 16383);

	joy_ff_play_secondary_shoot(0); // g 2500: level 8191 before the adjustment
	// 8191 halved is 4095.5, cut to 4095.
	EXPECT_EQ(state.current[SECONDARY].constant.level, 4095);
	EXPECT_EQ(state.current[SECONDARY].constant.length, 212u);
	joy_ff_play_secondary_shoot(75);
	EXPECT_EQ(state.current[SECONDARY].constant.length, 400u);
	state.updated.clear();
	joy_ff_play_secondary_shoot(80); // clamps to the same level: not updated again
	EXPECT_TRUE(state.updated.empty());

	// Handling: speed 30 with scaler (|(3, 4, 0)| + 1.3) x 5 = 31.
	joy_ff_mission_init(vec3d{{{3.0f, 4.0f, 99.0f}}});
	joy_ff_adjust_handling(30);
	// 620 + 1395 - 500 = 1515, so the coefficient is 4964. It is not halved by the strength of 50,
	// which acts on the saturation only.
	const int v = (30 * 31 * 2) / 3 + 31 * 45 - 500;
	EXPECT_EQ(state.current[SPRING].condition.right_coeff[1], static_cast<Sint16>(v / 10000.0f * 32767));
}

TEST_F(Haptic, GlobalGainGoesToTheDeviceAndTheDeathRollEndsWithTheAfterburner)
{
	start(ALL_FEATURES | SDL_HAPTIC_GAIN, 60);
	EXPECT_EQ(state.gain, 60);
	// The device applies the 60 itself, so the effects stay at full scale and are not reduced
	// twice.
	EXPECT_EQ(state.current[SPRING].condition.right_sat[0], 32767);

	// A death roll borrows the two afterburner effects. That is why a fly-by, which uses the first
	// of them, is held back until afterburner-off has stopped both.
	joy_ff_deathroll();
	EXPECT_EQ(state.current[AFTERBURN1].periodic.period, 200);
	EXPECT_EQ(state.current[AFTERBURN2].periodic.magnitude, 32767);
	state.runs.clear();
	joy_ff_fly_by(5);
	EXPECT_TRUE(state.runs.empty());
	state.stops.clear();
	joy_ff_afterburn_off();
	EXPECT_EQ(state.stops, (std::vector<int>{AFTERBURN1, AFTERBURN2}));

	joy_ff_fly_by(5);
	EXPECT_EQ(state.current[AFTERBURN1].periodic.length, 430u);
	// 4600 of 10000 gives 15072.
	EXPECT_EQ(state.current[AFTERBURN1].periodic.magnitude, static_cast<Sint16>(4600 / 10000.0f * 32767));
}
