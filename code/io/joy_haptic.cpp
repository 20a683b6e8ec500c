/*
 * Plays force feedback through eight effects that are described in memory, uploaded once to the
 * slot-0 device and then reused. A play call edits the fields of an effect, sends them with update
 * and runs it with start; both skip an effect that the device did not take. Several calls share an
 * effect, such as afterburner, fly-by and death roll, so joy_haptic_mission_init puts back the
 * shapes that an explosion or a death roll changed. Strength is set through the device's own gain
 * where it has one, and otherwise multiplied into each effect before it is sent.
 */
#include "io/joy_haptic.h"

#include <algorithm>
#include <cmath>

#include "controlconfig/controlsconfig.h"
#include "io/joy.h"
#include "io/joy_ff.h"
#include "io/timer.h"

namespace io {
namespace joystick {

namespace {

// Owns the SDL handle and closes it on destruction, so it has to be destroyed while the haptic
// subsystem is still up. The calls map one to one to SDL; the HapticDevice interface lets an
// opener set for tests supply a different device.
class SDLHapticDevice : public HapticDevice {
  public:
	explicit SDLHapticDevice(SDL_Haptic* haptic) : _haptic(haptic) {}
	~SDLHapticDevice() override { SDL_HapticClose(_haptic); }

	unsigned int query() const override { return SDL_HapticQuery(_haptic); }
	int numAxes() const override { return SDL_HapticNumAxes(_haptic); }
	int numEffects() const override { return SDL_HapticNumEffects(_haptic); }
	int numEffectsPlaying() const override { return SDL_HapticNumEffectsPlaying(_haptic); }
	int newEffect(SDL_HapticEffect* effect) override { return SDL_HapticNewEffect(_haptic, effect); }
	int updateEffect(int id, SDL_HapticEffect* effect) override { return SDL_HapticUpdateEffect(_haptic, id, effect); }
	// The 1 is the number of iterations: a finite effect plays through once, an infinite one runs
	// until it is stopped.
	int runEffect(int id) override { return SDL_HapticRunEffect(_haptic, id, 1); }
	int stopEffect(int id) override { return SDL_HapticStopEffect(_haptic, id); }
	int stopAll() override { return SDL_HapticStopAll(_haptic); }
	int setGain(int gain) override { return SDL_HapticSetGain(_haptic, gain); }

  private:
	SDL_Haptic* _haptic;
};

HapticOpener Test_opener;

} // namespace

// Takes effect at the next joy_haptic_init. An empty opener returns to the real SDL path, because
// that function tests whether one is set.
void joy_haptic_set_opener_for_tests(const HapticOpener& opener)
{
	Test_opener = opener;
}

} // namespace joystick
} // namespace io

using io::joystick::HapticDevice;

namespace {

// Holds the local copy of an effect's parameters, edited before each upload. The id is meaningful
// only while loaded is true.
struct haptic_effect_t {
	SDL_HapticEffect eff;
	int id = -1;
	bool loaded = false;
};

// Null while haptic feedback is not running; the helpers and play functions test it before they
// touch the device.
std::unique_ptr<HapticDevice> haptic;
// Software gain, used only for devices without a gain of their own; otherwise it stays at 1 with
// Gain_adjust false.
float Gain = 1.0f;
bool Gain_adjust = false;
int joy_haptic_handling_scaler = 0;
// Chosen so that the speed of 0 passed at the first mission start is not mistaken for an unchanged
// one.
int Last_handling_speed = -1000;
int Last_primary_level = 10000;
int Last_secondary_level = 10000;
// Hits that arrive before this moment are dropped instead of restarting the effect.
UI_TIMESTAMP Hit_timeout = UI_TIMESTAMP::invalid();

haptic_effect_t pSpring, pShootEffect, pSecShootEffect, pAfterburn1, pAfterburn2, pHitEffect1, pHitEffect2, pDock;

haptic_effect_t* const All_effects[] = {&pSpring,     &pShootEffect, &pSecShootEffect, &pAfterburn1,
                                        &pAfterburn2, &pHitEffect1,  &pHitEffect2,     &pDock};

constexpr int FULL = 32767;

// Converts the game's 0 to 10000 scale to the device's 0 to 32767; 5000 gives 16383.
int to_level(float fraction_of_10000)
{
	return static_cast<int>(fraction_of_10000 / 10000.0f * FULL);
}

// Polar directions are in hundredths of a degree, so 9000 is a quarter turn.
void polar(SDL_HapticDirection& dir, Sint32 hundredths)
{
	dir.type = SDL_HAPTIC_POLAR;
	dir.dir[0] = hundredths;
}

bool is_periodic(Uint16 type)
{
	return type == SDL_HAPTIC_SINE || type == SDL_HAPTIC_TRIANGLE || type == SDL_HAPTIC_SAWTOOTHUP ||
	       type == SDL_HAPTIC_SAWTOOTHDOWN || type == SDL_HAPTIC_LEFTRIGHT;
}

// The product is stored back, so an effect updated twice without new strength is scaled twice.
void adjust_strength(SDL_HapticEffect& eff)
{
	if (!Gain_adjust) {
		return;
	}
	if (eff.type == SDL_HAPTIC_CONSTANT) {
		eff.constant.level = static_cast<Sint16>(eff.constant.level * Gain);
	} else if (is_periodic(eff.type)) {
		eff.periodic.magnitude = static_cast<Sint16>(eff.periodic.magnitude * Gain);
	} else if (eff.type == SDL_HAPTIC_SPRING) {
		for (int i = 0; i < 3; ++i) {
			// Computed from FULL and not from the stored value, so the frequent spring updates do
			// not shrink it step by step as they would a level or magnitude.
			eff.condition.right_sat[i] = static_cast<Uint16>(FULL * Gain);
			eff.condition.left_sat[i] = static_cast<Uint16>(FULL * Gain);
		}
	}
}

void update(haptic_effect_t& e)
{
	if (!haptic || !e.loaded) {
		return;
	}
	adjust_strength(e.eff);
	haptic->updateEffect(e.id, &e.eff);
}

void start(haptic_effect_t& e)
{
	if (haptic && e.loaded) {
		haptic->runEffect(e.id);
	}
}

void stop(haptic_effect_t& e)
{
	if (haptic && e.loaded) {
		haptic->stopEffect(e.id);
	}
}

void fill_effects()
{
	for (auto* e : All_effects) {
		*e = haptic_effect_t{};
		// The effect is a union, so all its bytes are cleared; fields not set below, such as
		// delays and offsets, are then zero.
		SDL_memset(&e->eff, 0, sizeof(e->eff));
	}

	// The spring runs without end once a mission starts. The coefficient of 327, about one percent
	// of FULL, is only a first value that joy_haptic_adjust_handling replaces.
	auto& spring = pSpring.eff.condition;
	spring.type = SDL_HAPTIC_SPRING;
	spring.length = SDL_HAPTIC_INFINITY;
	for (int i = 0; i < 3; ++i) {
		spring.right_sat[i] = FULL;
		spring.left_sat[i] = FULL;
		spring.right_coeff[i] = 327;
		spring.left_coeff[i] = 327;
	}

	auto& shoot = pShootEffect.eff.periodic;
	shoot.type = SDL_HAPTIC_SAWTOOTHDOWN;
	polar(shoot.direction, 0);
	shoot.length = 160;
	shoot.period = 20;
	shoot.magnitude = FULL;
	shoot.fade_length = 120;

	auto& sec = pSecShootEffect.eff.constant;
	sec.type = SDL_HAPTIC_CONSTANT;
	polar(sec.direction, 0);
	sec.length = 200;
	sec.level = FULL;
	sec.attack_length = 50;
	sec.attack_level = FULL;
	sec.fade_length = 100;
	sec.fade_level = 1;

	auto& ab1 = pAfterburn1.eff.periodic;
	ab1.type = SDL_HAPTIC_SINE;
	polar(ab1.direction, 0);
	ab1.length = SDL_HAPTIC_INFINITY;
	ab1.period = 20;
	ab1.magnitude = 13106;

	// Second half of the afterburner: at right angles to the first, slower and half as strong. The
	// length of 125 becomes infinite at mission start.
	auto& ab2 = pAfterburn2.eff.periodic;
	ab2.type = SDL_HAPTIC_SINE;
	polar(ab2.direction, 9000);
	ab2.length = 125;
	ab2.period = 100;
	ab2.magnitude = 6553;

	auto& hit1 = pHitEffect1.eff.constant;
	hit1.type = SDL_HAPTIC_CONSTANT;
	polar(hit1.direction, 0);
	hit1.length = 300;
	hit1.level = FULL;
	hit1.attack_level = FULL;
	hit1.fade_length = 120;
	hit1.fade_level = 1;

	auto& hit2 = pHitEffect2.eff.periodic;
	hit2.type = SDL_HAPTIC_SINE;
	polar(hit2.direction, 9000);
	hit2.length = 300;
	hit2.period = 100;
	hit2.magnitude = FULL;
	hit2.attack_length = 100;
	hit2.fade_length = 100;

	// The library here has no square wave; the dock jolt is a sine of the same period.
	auto& dock = pDock.eff.periodic;
	dock.type = SDL_HAPTIC_SINE;
	polar(dock.direction, 9000);
	dock.length = 125;
	dock.period = 100;
	dock.magnitude = 13106;
}

// Uploads the effects one by one. A missing feature or a failed upload only leaves that effect
// unloaded, so the result is true as soon as one effect exists.
bool create_effects()
{
	SDL_ClearError();
	fill_effects();
	const unsigned int features = haptic->query();
	struct Creation {
		haptic_effect_t* effect;
		unsigned int feature;
		const char* failure;
	};
	const Creation creations[] = {
	    {&pSpring, SDL_HAPTIC_SPRING, "    Spring effect failed to load:\n      %s\n"},
	    {&pShootEffect, SDL_HAPTIC_SAWTOOTHDOWN, "    Fire primary effect failed to load:\n      %s\n"},
	    {&pSecShootEffect, SDL_HAPTIC_CONSTANT, "    Fire secondary effect failed to load:\n      %s\n"},
	    {&pAfterburn1, SDL_HAPTIC_SINE, "    Afterburn effect 1 failed to load:\n      %s\n"},
	    {&pAfterburn2, SDL_HAPTIC_SINE, "    Afterburn effect 2 failed to load:\n      %s\n"},
	    {&pHitEffect1, SDL_HAPTIC_CONSTANT, "    Hit effect 1 failed to load:\n      %s\n"},
	    {&pHitEffect2, SDL_HAPTIC_SINE, "    Hit effect 2 failed to load:\n      %s\n"},
	    {&pDock, SDL_HAPTIC_SINE, "    Dock effect failed to load:\n      %s\n"},
	};
	bool any = false;
	for (const auto& c : creations) {
		// Unsupported effects are skipped without a message, because only a refused upload counts
		// as a failure worth logging.
		if (!(features & c.feature)) {
			continue;
		}
		adjust_strength(c.effect->eff);
		const int id = haptic->newEffect(&c.effect->eff);
		if (id < 0) {
			mprintf((c.failure, SDL_GetError()));
			continue;
		}
		c.effect->id = id;
		c.effect->loaded = true;
		any = true;
	}
	return any;
}

void log_features()
{
	const unsigned int f = haptic->query();
	mprintf(("\n"));
	mprintf(("    Number of haptic axes: %d\n", haptic->numAxes()));
	mprintf(("    Number of effects supported: %d\n", haptic->numEffects()));
	mprintf(("    Number of simultaneous effects: %d\n", haptic->numEffectsPlaying()));
	mprintf(("    Haptic feature support:\n"));
	const std::pair<const char*, unsigned int> rows[] = {
	    {"Constant effect", SDL_HAPTIC_CONSTANT},   {"Sine effect", SDL_HAPTIC_SINE},
	    {"Left right effect", SDL_HAPTIC_LEFTRIGHT}, {"Triangle effect", SDL_HAPTIC_TRIANGLE},
	    {"Sawtooth up effect", SDL_HAPTIC_SAWTOOTHUP}, {"Sawtooth down effect", SDL_HAPTIC_SAWTOOTHDOWN},
	    {"Ramp effect", SDL_HAPTIC_RAMP},           {"Spring effect", SDL_HAPTIC_SPRING},
	    {"Damper effect", SDL_HAPTIC_DAMPER},       {"Inertia effect", SDL_HAPTIC_INERTIA},
	    {"Friction effect", SDL_HAPTIC_FRICTION},   {"Custom effect", SDL_HAPTIC_CUSTOM},
	    {"global gain", SDL_HAPTIC_GAIN},           {"Autocenter", SDL_HAPTIC_AUTOCENTER},
	    {"Status query", SDL_HAPTIC_STATUS},        {"Pause effects", SDL_HAPTIC_PAUSE},
	};
	for (const auto& [name, bit] : rows) {
		mprintf(("      Supports %s: %s\n", name, (f & bit) ? "true" : "false"));
	}
	mprintf(("  ... Haptic successfully initialized!\n"));
}

void set_afterburn(haptic_effect_t& e, Uint32 length, Uint16 period, Sint16 magnitude)
{
	e.eff.periodic.length = length;
	e.eff.periodic.period = period;
	e.eff.periodic.magnitude = magnitude;
	// Removes the slow attack of 200 that a death roll leaves behind.
	e.eff.periodic.attack_length = 0;
}

} // namespace

// SDL counts subsystem starts, so each failure after SDL_InitSubSystem has succeeded must be
// matched by a quit, either directly or through joy_haptic_shutdown.
bool joy_haptic_init()
{
	const auto* device = io::joystick::getPlayerJoystick(CID_JOY0);
	const bool testing = static_cast<bool>(io::joystick::Test_opener);
	// A test opener takes the place of the haptic check, but a device in slot 0 is still required.
	if (device == nullptr || !(testing || device->isHaptic())) {
		return false;
	}
	mprintf(("\n"));
	mprintf(("  Initializing Haptic...\n"));
	if (SDL_InitSubSystem(SDL_INIT_HAPTIC) < 0) {
		mprintf(("    ERROR: Could not initialize Haptic subsystem: %s\n", SDL_GetError()));
		return false;
	}
	mprintf(("  Available haptic devices:\n"));
	const int count = SDL_NumHaptics();
	if (count <= 0) {
		mprintf(("    <none>\n"));
	}
	for (int i = 0; i < count; ++i) {
		const char* name = SDL_HapticName(i);
		mprintf(("    %s\n", name != nullptr ? name : ""));
	}

	if (testing) {
		haptic = io::joystick::Test_opener(device->getJoystick());
	} else if (SDL_Haptic* h = SDL_HapticOpenFromJoystick(device->getJoystick())) {
		haptic = std::make_unique<io::joystick::SDLHapticDevice>(h);
	}
	if (!haptic) {
		mprintf(("    ERROR: Unable to open haptic joystick: %s\n", SDL_GetError()));
		SDL_QuitSubSystem(SDL_INIT_HAPTIC);
		return false;
	}

	// Reset before the effects are created: create_effects applies the software gain, and a value
	// from an earlier device must not scale the new uploads. The caller sets the real gain
	// afterwards.
	Gain = 1.0f;
	Gain_adjust = false;
	Last_handling_speed = -1000;
	Last_primary_level = 10000;
	Last_secondary_level = 10000;
	Hit_timeout = UI_TIMESTAMP::invalid();

	if (!create_effects()) {
		mprintf(("    ERROR: Unable to create effects\n"));
		// The device is already open here, so the full shutdown closes it and also quits the
		// subsystem.
		joy_haptic_shutdown();
		return false;
	}
	log_features();
	return true;
}

void joy_haptic_shutdown()
{
	if (!haptic) {
		return;
	}
	joy_haptic_afterburn_off();
	haptic->stopAll();
	// Closes the device, which has to happen before SDL_QuitSubSystem below.
	haptic.reset();
	// The ids belonged to the closed device; clearing them keeps update, start and stop from using
	// them on the next one.
	for (auto* e : All_effects) {
		e->id = -1;
		e->loaded = false;
	}
	SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void joy_haptic_set_gain(int gain)
{
	if (!haptic) {
		return;
	}
	gain = std::clamp(gain, 0, 100);
	// With a device gain the software gain stays off, so strength is not applied twice.
	if (haptic->query() & SDL_HAPTIC_GAIN) {
		haptic->setGain(gain);
		return;
	}
	Gain = static_cast<float>(gain) / 100.0f;
	Gain_adjust = gain < 100;
	// The spring may be running already and gets the new gain at once; the other effects pick it
	// up at their next update.
	update(pSpring);
}

void joy_haptic_mission_init(vec3d v)
{
	if (!haptic) {
		return;
	}
	// Only the first two rotation times set the spring stiffness. With a length of 3.0 the scaler
	// is (3.0 + 1.3) * 5 = 21.5, cut to 21.
	v.xyz.z = 0.0f;
	joy_haptic_handling_scaler = static_cast<int>((vm_vec_mag(&v) + 1.3f) * 5.0f);
	// The stiffness for standstill is uploaded before the spring starts.
	joy_haptic_adjust_handling(0);
	start(pSpring);

	// Undoes the periods, attack and length of a death roll or fly-by, since
	// joy_haptic_afterburn_on sets only length and magnitude.
	set_afterburn(pAfterburn1, SDL_HAPTIC_INFINITY, 20, 13106);
	update(pAfterburn1);
	set_afterburn(pAfterburn2, SDL_HAPTIC_INFINITY, 100, 6553);
	update(pAfterburn2);

	// Restores the short shot after joy_haptic_explode, which borrows this effect with another
	// direction and length.
	auto& shoot = pShootEffect.eff.periodic;
	shoot.direction.dir[0] = 0;
	shoot.length = 160;
	shoot.fade_length = 120;
	update(pShootEffect);
}

// Meant for a call every frame, so an unchanged speed returns before any upload to the device.
void joy_haptic_adjust_handling(int speed)
{
	if (!haptic || !pSpring.loaded || speed == Last_handling_speed) {
		return;
	}
	Last_handling_speed = speed;
	const int scaler = joy_haptic_handling_scaler;
	// The spring stiffens with speed. With a scaler of 21, speed 0 gives 945 - 500 = 445 and a
	// coefficient of 1458; speed 60 adds 840, making 1285 and 4210. The clamp keeps slow turners
	// from a negative stiffness.
	const int v = std::clamp((speed * scaler * 2) / 3 + scaler * 45 - 500, 0, 10000);
	const auto coeff = static_cast<Sint16>(static_cast<float>(v) / 10000.0f * FULL);
	for (int i = 0; i < 3; ++i) {
		pSpring.eff.condition.right_coeff[i] = coeff;
		pSpring.eff.condition.left_coeff[i] = coeff;
	}
	update(pSpring);
}

void joy_haptic_play_dir_effect(float x, float y)
{
	if (!haptic || !(pHitEffect1.loaded || pHitEffect2.loaded)) {
		return;
	}
	if (Hit_timeout.isValid() && !ui_timestamp_elapsed(Hit_timeout)) {
		nprintf(("Joystick", "FF: HitEffect already playing.  Skipping\n"));
		return;
	}
	// The wait equals the length of the first hit effect, 300, so one hit ends before the next
	// begins.
	Hit_timeout = ui_timestamp(static_cast<int>(pHitEffect1.eff.constant.length));

	// With the directional effect switched off, the hit still plays, using the direction and
	// strength the effects already hold.
	if (Joy_ff_directional_hit_effect_enabled) {
		x = std::clamp(x, -8000.0f, 8000.0f);
		y = std::clamp(y, -8000.0f, 8000.0f);
		// Both parts at 8000 would give 11313, hence the cap at 10000 before the conversion to a
		// level.
		const int magnitude = std::min(static_cast<int>(std::sqrt(x * x + y * y)), 10000);
		// 90 rather than a quarter turn (9000): the offset the effect has always had.
		int angle = static_cast<int>(18000.0 * std::atan2(x, y) / M_PI) + 90;
		// For x = -8000 and y = 0 the angle is -9000 + 90 = -8910, which becomes 27090 here; the
		// level is 26213.
		if (angle < 0) {
			angle += 36000;
		} else if (angle >= 36000) {
			angle -= 36000;
		}
		const int level = to_level(static_cast<float>(magnitude));

		pHitEffect1.eff.constant.direction.dir[0] = angle;
		pHitEffect1.eff.constant.level = static_cast<Sint16>(level);
		update(pHitEffect1);

		// The second effect shakes at right angles to the first. An angle of 27090 gives 36090,
		// which wraps to 90.
		int angle2 = angle + 9000;
		if (angle2 >= 36000) {
			angle2 -= 36000;
		}
		pHitEffect2.eff.periodic.direction.dir[0] = angle2;
		pHitEffect2.eff.periodic.magnitude = static_cast<Sint16>(level);
		update(pHitEffect2);
	}
	start(pHitEffect1);
	start(pHitEffect2);
}

// Flattens the scaled vector to two dimensions: x stays the sideways part, and y and z merge into
// one length whose sign follows their sum. Both are negated for the call, so (100, 0, -50) at
// scale 1 arrives as (-100, 50).
void joy_haptic_play_vector_effect(vec3d* v, float scaler)
{
	vec3d w;
	vm_vec_copy_scale(&w, v, scaler);
	const float x = w.xyz.x;
	w.xyz.x = 0.0f;
	float d = vm_vec_mag(&w);
	if (w.xyz.y + w.xyz.z < 0.0f) {
		d = -d;
	}
	joy_haptic_play_dir_effect(-x, -d);
}

void joy_haptic_play_primary_shoot(int gain)
{
	if (!haptic || !pShootEffect.loaded) {
		return;
	}
	gain = std::clamp(gain, 1, 10000);
	// The level is uploaded only when the gain differs from the last shot, so steady fire just
	// restarts the effect.
	if (gain != Last_primary_level) {
		pShootEffect.eff.periodic.magnitude = static_cast<Sint16>(to_level(static_cast<float>(gain)));
		update(pShootEffect);
		Last_primary_level = gain;
	}
	start(pShootEffect);
}

void joy_haptic_play_secondary_shoot(int gain)
{
	if (!haptic || !pSecShootEffect.loaded) {
		return;
	}
	// A gain of 10 gives g = 3500, which means a level of 11468 and a length of 237. From a gain
	// of 75 on, g stays at 10000.
	const int g = std::clamp(gain * 100 + 2500, 1, 10000);
	if (g != Last_secondary_level) {
		pSecShootEffect.eff.constant.level = static_cast<Sint16>(to_level(static_cast<float>(g)));
		pSecShootEffect.eff.constant.length = static_cast<Uint32>((g * 25 + 150000) / 1000);
		update(pSecShootEffect);
		Last_secondary_level = g;
	}
	start(pSecShootEffect);
}

void joy_haptic_docked()
{
	if (!haptic || !pDock.loaded) {
		return;
	}
	// Docking and reloading share this effect at different strengths, so each sets the magnitude
	// anew; that also stops the software gain from compounding.
	pDock.eff.periodic.magnitude = 13106;
	update(pDock);
	start(pDock);
}

void joy_haptic_play_reload_effect()
{
	if (!haptic || !pDock.loaded) {
		return;
	}
	pDock.eff.periodic.magnitude = 6553;
	update(pDock);
	start(pDock);
}

void joy_haptic_afterburn_on()
{
	if (!haptic) {
		return;
	}
	// A fly-by leaves a finite length and its own magnitude in these effects, so both are set
	// again before the start.
	pAfterburn1.eff.periodic.length = SDL_HAPTIC_INFINITY;
	pAfterburn1.eff.periodic.magnitude = 13106;
	update(pAfterburn1);
	pAfterburn2.eff.periodic.length = SDL_HAPTIC_INFINITY;
	pAfterburn2.eff.periodic.magnitude = 6553;
	update(pAfterburn2);
	start(pAfterburn1);
	start(pAfterburn2);
}

// Needs no check for a device, because stop makes it; joy_haptic_shutdown and joy_haptic_explode
// rely on this call too.
void joy_haptic_afterburn_off()
{
	stop(pAfterburn1);
	stop(pAfterburn2);
}

// Reuses the primary shot effect as one long jolt, turned by a quarter and fading over its whole
// length. It is stopped first so that the new shape starts from the beginning.
void joy_haptic_explode()
{
	if (!haptic) {
		return;
	}
	joy_haptic_afterburn_off();
	if (!pShootEffect.loaded) {
		return;
	}
	stop(pShootEffect);
	auto& shoot = pShootEffect.eff.periodic;
	shoot.direction.dir[0] = 9000;
	shoot.length = 500;
	shoot.magnitude = FULL;
	shoot.fade_length = 500;
	update(pShootEffect);
	start(pShootEffect);
}

void joy_haptic_fly_by(int mag)
{
	if (!haptic) {
		return;
	}
	// A mag of 10 gives a gain of 5200, so a level of 17038, and a length of 460; from a mag of 50
	// on, the gain is at its limit.
	const int gain = std::clamp(mag * 120 + 4000, 1, 10000);
	for (auto* e : {&pAfterburn1, &pAfterburn2}) {
		e->eff.periodic.length = static_cast<Uint32>((mag * 6000 + 400000) / 1000);
		e->eff.periodic.magnitude = static_cast<Sint16>(to_level(static_cast<float>(gain)));
		update(*e);
	}
	start(pAfterburn1);
	start(pAfterburn2);
}

// Turns both afterburner effects into a slow, full-strength shake without end. It lasts until
// joy_haptic_afterburn_off or another stop, and it needs both effects loaded.
void joy_haptic_deathroll()
{
	if (!haptic || !pAfterburn1.loaded || !pAfterburn2.loaded) {
		return;
	}
	for (auto* e : {&pAfterburn1, &pAfterburn2}) {
		e->eff.periodic.length = SDL_HAPTIC_INFINITY;
		e->eff.periodic.period = 200;
		e->eff.periodic.magnitude = FULL;
		e->eff.periodic.attack_length = 200;
		update(*e);
	}
	start(pAfterburn1);
	start(pAfterburn2);
}

void joy_haptic_stop_effects()
{
	if (!haptic) {
		return;
	}
	joy_haptic_afterburn_off();
	// The spring is left out on purpose of this list, so the stick keeps its centring force while
	// the other effects fall silent.
	for (auto* e : {&pHitEffect1, &pHitEffect2, &pAfterburn1, &pAfterburn2, &pShootEffect, &pSecShootEffect, &pDock}) {
		stop(*e);
	}
}
