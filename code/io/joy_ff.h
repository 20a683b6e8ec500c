#pragma once

// Force feedback on the controller in slot Joy-0: rumble when it is a gamepad, otherwise haptic
// effects created on the device. The game calls the joy_ff_ front end; every play operation does
// nothing until force feedback has started and while the device is released (focus loss).
// Game thread only.

#include "math/vecmat.h"

extern bool Joy_ff_enabled;
extern bool Joy_ff_acquired;
extern bool Joy_ff_afterburning;
extern bool Using_rumble;
extern bool Joy_ff_directional_hit_effect_enabled;

// Starts on the slot-0 device when force feedback is switched on; false when it did not start.
bool joy_ff_init();
void joy_ff_shutdown();
void joy_ff_reinit();

// The OS layer releases the device on focus loss and takes it back on focus gain.
void joy_unacquire_ff();
void joy_reacquire_ff();

bool joy_ff_can_play();
bool joy_ff_hit_effect_enabled();

// v: the player ship class's rotation times.
void joy_ff_mission_init(vec3d v);
void joy_ff_play_vector_effect(vec3d* v, float scaler);
void joy_ff_play_dir_effect(float x, float y);
void joy_ff_play_primary_shoot(int gain);
void joy_ff_play_secondary_shoot(int gain);
// Every frame, with the ship's current speed.
void joy_ff_adjust_handling(int speed);
void joy_ff_docked();
void joy_ff_play_reload_effect();
void joy_ff_afterburn_on();
void joy_ff_afterburn_off();
void joy_ff_explode();
void joy_ff_fly_by(int mag);
void joy_ff_deathroll();
void joy_ff_stop_effects();

// ---- Back ends -------------------------------------------------------------------------------------
// Rumble on a gamepad: each play replaces the running rumble with (low, high, duration).

bool joy_rumble_init();
void joy_rumble_shutdown();
void joy_rumble_set_gain(int gain);
void joy_rumble_play_vector_effect(vec3d* v, float scaler);
void joy_rumble_play_dir_effect(float x, float y);
void joy_rumble_play_primary_shoot(int gain);
void joy_rumble_play_secondary_shoot(int gain);
void joy_rumble_docked();
void joy_rumble_play_reload_effect();
void joy_rumble_afterburn_on();
void joy_rumble_afterburn_off();
void joy_rumble_explode();
void joy_rumble_fly_by(int mag);
void joy_rumble_deathroll();
void joy_rumble_stop_effects();

// Haptic effects on a force-feedback joystick.

bool joy_haptic_init();
void joy_haptic_shutdown();
void joy_haptic_set_gain(int gain);
void joy_haptic_mission_init(vec3d v);
void joy_haptic_adjust_handling(int speed);
void joy_haptic_play_vector_effect(vec3d* v, float scaler);
void joy_haptic_play_dir_effect(float x, float y);
void joy_haptic_play_primary_shoot(int gain);
void joy_haptic_play_secondary_shoot(int gain);
void joy_haptic_docked();
void joy_haptic_play_reload_effect();
void joy_haptic_afterburn_on();
void joy_haptic_afterburn_off();
void joy_haptic_explode();
void joy_haptic_fly_by(int mag);
void joy_haptic_deathroll();
void joy_haptic_stop_effects();
