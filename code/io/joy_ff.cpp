/*
 * Routes the game's force feedback calls to one of two back ends, chosen when joy_ff_init starts
 * on the slot-0 device: rumble for a gamepad, haptic effects otherwise. Play calls must pass
 * joy_ff_can_play, which needs both the started and the acquired flag; Using_rumble then selects
 * the back end. Joy_ff_afterburning is shared by the afterburner, fly-by, explosion and death roll
 * calls, which compete for the same motors or effects. The rumble back end at the end of the file
 * keeps just a pad pointer and a gain, because a new rumble replaces the running one.
 */
#include "io/joy_ff.h"

#include <algorithm>

#include "controlconfig/controlsconfig.h"
#include "io/joy.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/osregistry.h"

bool Joy_ff_enabled = false;
bool Joy_ff_acquired = false;
bool Joy_ff_afterburning = false;
bool Using_rumble = false;
bool Joy_ff_directional_hit_effect_enabled = true;

namespace {

bool ff_option_changed(const bool& enabled, bool initial)
{
	// At start-up the manager starts force feedback when slot 0 fills.
	if (initial) {
		return true;
	}
	if (enabled) {
		joy_ff_init();
	} else {
		joy_ff_shutdown();
	}
	return true;
}

// Both back ends get the value, whichever is in use: the haptic one ignores it while no device is
// open, and the rumble one stores it for the next rumble.
bool strength_option_changed(const int& strength, bool)
{
	joy_haptic_set_gain(strength);
	joy_rumble_set_gain(strength);
	return true;
}

const auto Force_feedback_option =
    options::OptionBuilder<bool>("Input.ForceFeedback", options::LocalizedText{"Force Feedback", 1728},
                                 options::LocalizedText{"Enable or disable force feedback", 1729})
        .category({"Input", 1827})
        .level(options::ExpertLevel::Beginner)
        .default_val(true)
        .change_listener(ff_option_changed)
        .finish();

const auto Hit_effect_option =
    options::OptionBuilder<bool>("Input.HitEffect", options::LocalizedText{"Directional Hit", 1730},
                                 options::LocalizedText{"Enable or disable the directional hit effect", 1731})
        .category({"Input", 1827})
        .level(options::ExpertLevel::Beginner)
        .default_val(true)
        .bind_to(&Joy_ff_directional_hit_effect_enabled)
        .finish();

const auto Strength_option =
    options::OptionBuilder<int>("Input.FFStrength", options::LocalizedText{"Force Feedback Strength", 1756},
                                options::LocalizedText{"The realtive strength of Force Feedback effects", 1757})
        .category({"Input", 1827})
        .level(options::ExpertLevel::Beginner)
        .range(0, 100)
        .default_val(100)
        .flags({options::OptionFlags::RangeTypeInteger})
        .change_listener(strength_option_changed)
        .finish();

int read_strength()
{
	if (Using_in_game_options) {
		return Strength_option->getValue();
	}
	// Unsigned in the store; a huge value is full strength, not a negative one.
	return static_cast<int>(std::min(os_config_read_uint("ForceFeedback", "Strength", 100), 100u));
}

} // namespace

// Calling it again while running changes nothing and reports true. The settings are read here at
// each start, so a restart also picks up changed registry values.
bool joy_ff_init()
{
	if (Joy_ff_enabled) {
		return true;
	}
	const auto* device = io::joystick::getPlayerJoystick(CID_JOY0);
	if (device == nullptr) {
		return false;
	}
	const bool enabled = Using_in_game_options ? Force_feedback_option->getValue()
	                                           : os_config_read_uint(nullptr, "EnableJoystickFF", 1) != 0;
	if (!enabled) {
		return false;
	}
	Joy_ff_directional_hit_effect_enabled = Using_in_game_options
	                                            ? Hit_effect_option->getValue()
	                                            : os_config_read_uint(nullptr, "EnableHitEffect", 1) != 0;
	const int strength = read_strength();

	if (device->isGamepad()) {
		// Using_rumble has to be false after a failed start as well, hence the assignment before
		// the test.
		Using_rumble = joy_rumble_init();
		if (!Using_rumble) {
			return false;
		}
		joy_rumble_set_gain(strength);
	} else {
		if (!joy_haptic_init()) {
			return false;
		}
		joy_haptic_set_gain(strength);
	}
	// Set last, so that a start that failed above leaves joy_ff_can_play false and the play calls
	// idle.
	Joy_ff_enabled = true;
	Joy_ff_acquired = true;
	return true;
}

void joy_ff_shutdown()
{
	if (!Joy_ff_enabled) {
		return;
	}
	// Must come before the flags are cleared, since it passes through joy_ff_can_play itself.
	joy_ff_afterburn_off();
	// Both back ends can be shut down without asking which one ran: the haptic one returns when it
	// has no device, and the rumble one does nothing without a pad.
	joy_haptic_shutdown();
	joy_rumble_shutdown();
	Joy_ff_enabled = false;
	Joy_ff_acquired = false;
	Using_rumble = false;
}

// The back ends keep the device they found in slot 0 at their start, so a different controller in
// that slot is used only after this restart.
void joy_ff_reinit()
{
	if (Joy_ff_enabled) {
		joy_ff_shutdown();
	}
	joy_ff_init();
}

// Only lifts the gate again; effects stopped by joy_unacquire_ff are not started anew.
void joy_reacquire_ff()
{
	if (Joy_ff_enabled && !Joy_ff_acquired) {
		Joy_ff_acquired = true;
	}
}

void joy_unacquire_ff()
{
	if (Joy_ff_enabled && Joy_ff_acquired) {
		// Effects are stopped while the flag is still set, because joy_ff_stop_effects would
		// return early without it.
		joy_ff_stop_effects();
		Joy_ff_acquired = false;
	}
}

bool joy_ff_can_play()
{
	return Joy_ff_enabled && Joy_ff_acquired;
}

bool joy_ff_hit_effect_enabled()
{
	return Joy_ff_directional_hit_effect_enabled;
}

void joy_ff_mission_init(vec3d v)
{
	if (!joy_ff_can_play()) {
		return;
	}
	// A flag left over from the last mission would make joy_ff_afterburn_on ignore its first call.
	Joy_ff_afterburning = false;
	if (!Using_rumble) {
		joy_haptic_mission_init(v);
	}
}

// Pastes op onto the name of the selected back end. The return leaves the calling function, so the
// macro fits only void functions, and statements after it are skipped when nothing can play.
#define JOY_FF_DISPATCH(op, ...)                                                                                       \
	do {                                                                                                               \
		if (!joy_ff_can_play()) {                                                                                      \
			return;                                                                                                    \
		}                                                                                                              \
		if (Using_rumble) {                                                                                            \
			joy_rumble_##op(__VA_ARGS__);                                                                              \
		} else {                                                                                                       \
			joy_haptic_##op(__VA_ARGS__);                                                                              \
		}                                                                                                              \
	} while (false)

void joy_ff_play_vector_effect(vec3d* v, float scaler)
{
	JOY_FF_DISPATCH(play_vector_effect, v, scaler);
}

void joy_ff_play_dir_effect(float x, float y)
{
	JOY_FF_DISPATCH(play_dir_effect, x, y);
}

void joy_ff_play_primary_shoot(int gain)
{
	JOY_FF_DISPATCH(play_primary_shoot, gain);
}

void joy_ff_play_secondary_shoot(int gain)
{
	JOY_FF_DISPATCH(play_secondary_shoot, gain);
}

// Rumble has no counterpart to the centring spring, so a gamepad ignores the speed.
void joy_ff_adjust_handling(int speed)
{
	if (joy_ff_can_play() && !Using_rumble) {
		joy_haptic_adjust_handling(speed);
	}
}

void joy_ff_docked()
{
	JOY_FF_DISPATCH(docked);
}

void joy_ff_play_reload_effect()
{
	JOY_FF_DISPATCH(play_reload_effect);
}

// The flag lets repeated calls through only once until joy_ff_afterburn_off clears it.
void joy_ff_afterburn_on()
{
	if (!joy_ff_can_play() || Joy_ff_afterburning) {
		return;
	}
	JOY_FF_DISPATCH(afterburn_on);
	Joy_ff_afterburning = true;
}

void joy_ff_afterburn_off()
{
	if (!joy_ff_can_play() || !Joy_ff_afterburning) {
		return;
	}
	JOY_FF_DISPATCH(afterburn_off);
	Joy_ff_afterburning = false;
}

void joy_ff_explode()
{
	if (!joy_ff_can_play()) {
		return;
	}
	// The order matters on a gamepad: switching the afterburner off sends a zero rumble, which
	// would cancel the explosion if it came second.
	joy_ff_afterburn_off();
	JOY_FF_DISPATCH(explode);
}

void joy_ff_fly_by(int mag)
{
	// A fly-by uses the same two haptic effects as the afterburner, and on a gamepad it would
	// replace the afterburner's rumble, so it is dropped while that runs.
	if (!joy_ff_can_play() || Joy_ff_afterburning) {
		return;
	}
	JOY_FF_DISPATCH(fly_by, mag);
}

void joy_ff_deathroll()
{
	if (!joy_ff_can_play()) {
		return;
	}
	// As in joy_ff_explode, the zero rumble has to precede the new one.
	joy_ff_afterburn_off();
	JOY_FF_DISPATCH(deathroll);
	// So that the next afterburner-off also ends the death roll.
	Joy_ff_afterburning = true;
}

void joy_ff_stop_effects()
{
	JOY_FF_DISPATCH(stop_effects);
}

// ---- Rumble ----------------------------------------------------------------------------------------

namespace {

// Borrowed from the Joystick in slot 0, which must outlive its use here; null means that no rumble
// is sent.
SDL_GameController* Rumble_pad = nullptr;
float Rumble_gain = 1.0f;
bool Rumble_gain_adjust = false;

// With a gain of 50, a strength of 32767 becomes 16383; at full gain the value passes through
// untouched.
int rumble_adjust(int strength)
{
	return Rumble_gain_adjust ? static_cast<int>(static_cast<float>(strength) * Rumble_gain) : strength;
}

// A new call replaces the rumble that is running.
void rumble(int low, int high, int duration_ms)
{
	if (Rumble_pad == nullptr) {
		return;
	}
	SDL_GameControllerRumble(Rumble_pad, static_cast<Uint16>(low), static_cast<Uint16>(high),
	                         static_cast<Uint32>(duration_ms));
}

void rumble_adjusted(int low, int high, int duration_ms)
{
	rumble(rumble_adjust(low), rumble_adjust(high), duration_ms);
}

} // namespace

bool joy_rumble_init()
{
	const auto* device = io::joystick::getPlayerJoystick(CID_JOY0);
	if (device == nullptr || !device->isGamepad()) {
		return false;
	}
	mprintf(("\n"));
	mprintf(("  Initializing Rumble...\n"));
	Rumble_pad = device->getGamepad();
	if (SDL_GameControllerHasRumble(Rumble_pad)) {
		mprintf(("    Supports trigger rumble: %s\n", SDL_GameControllerHasRumbleTriggers(Rumble_pad) ? "true" : "false"));
		mprintf(("  ... Rumble successfully initialized!\n"));
		return true;
	}
	mprintf(("    ERROR: Rumble not supported\n"));
	// Forget the pad again, so that later rumble calls do nothing.
	Rumble_pad = nullptr;
	return false;
}

void joy_rumble_shutdown()
{
	// Stop the motors first, as rumble needs the pointer that the next line drops.
	rumble(0, 0, 0);
	Rumble_pad = nullptr;
}

void joy_rumble_set_gain(int gain)
{
	// The lowest gain is 1 here, so a strength setting of 0 still gives one percent, while the
	// haptic back end accepts 0.
	gain = std::clamp(gain, 1, 100);
	Rumble_gain = static_cast<float>(gain) / 100.0f;
	Rumble_gain_adjust = gain < 100;
}

void joy_rumble_play_vector_effect(vec3d*, float)
{
	rumble_adjusted(12287, 20479, 300);
}

void joy_rumble_play_dir_effect(float, float)
{
	rumble_adjusted(12287, 20479, 300);
}

void joy_rumble_play_primary_shoot(int gain)
{
	// The gain is applied once here and the high motor takes half of the result, so plain rumble
	// is used rather than rumble_adjusted. A gain of 5000 at full strength gives 16383 and 8191.
	const int s = rumble_adjust(static_cast<int>(static_cast<float>(std::clamp(gain, 1, 10000)) / 10000.0f * 32767));
	rumble(s, s / 2, 100);
}

void joy_rumble_play_secondary_shoot(int gain)
{
	// A gain of 10 gives g = 3500, so the motors get 22937 and 11468 for 237 ms. From a gain of 75
	// on, g stays at 10000 and the duration at 400 ms.
	const int g = std::clamp(gain * 100 + 2500, 1, 10000);
	const int s = rumble_adjust(static_cast<int>(static_cast<float>(g) / 10000.0f * 65535));
	rumble(s, s / 2, (g * 25 + 150000) / 1000);
}

void joy_rumble_docked()
{
	rumble_adjusted(65535, 0, 150);
}

void joy_rumble_play_reload_effect()
{
	rumble_adjusted(8191, 32767, 50);
}

void joy_rumble_afterburn_on()
{
	rumble_adjusted(32767, 0, 1500);
}

void joy_rumble_afterburn_off()
{
	// Silences whatever rumble is running, even if another effect started it.
	rumble(0, 0, 0);
}

void joy_rumble_explode()
{
	rumble_adjusted(65535, 32767, 500);
}

void joy_rumble_fly_by(int mag)
{
	// The duration grows by 6 ms per unit of mag from a base of 400 ms: a mag of 10 lasts 460 ms.
	rumble_adjusted(16383, 32767, (mag * 6000 + 400000) / 1000);
}

void joy_rumble_deathroll()
{
	rumble_adjusted(20479, 8191, 4000);
}

void joy_rumble_stop_effects()
{
	rumble(0, 0, 0);
}
