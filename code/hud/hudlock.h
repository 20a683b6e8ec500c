#pragma once

// The player's missile locks: each frame the seekers of the selected secondary choose their targets,
// their indicators travel over the screen towards them and settle into locks, with the tracking
// and locked sounds; and the gauge that draws the travelling lock boxes and the locked animation.
// The slots live in the player ship's missile_locks, which the ship layer fires from.

#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "sound/sound.h"

class object;
class ship_subsys;
struct lock_info;
struct ship_weapon;
struct weapon_info;

// ---- Lock acquisition ----------------------------------------------------------------------------

// The looping tracking sound and the one-shot locked sound; invalid when not playing.
extern sound_handle Missile_track_loop;
extern sound_handle Missile_lock_loop;
// Lock units the indicator travels in the current weapon's minimum lock time.
extern float Lock_start_dist;

// Lock units are a fixed 640x480 projection around the clip centre, whatever the screen size.
constexpr float Lock_units_x = 320.0f;
constexpr float Lock_units_y = 240.0f;

// Mission start.
void hud_init_missile_lock();
// Drops every lock; the next one takes lock_time_scale times the weapon's lock time.
void hud_lock_reset(float lock_time_scale = 1.0f);
// True when nothing can be locked this frame (no usable bank, friendly target, launcher cycling).
bool hud_abort_lock();
bool hud_lock_secondary_weapon_changed(ship_weapon* swp);
// Once per frame, with or without a HUD.
void hud_do_lock_indicators(float frametime);

// Target choice for one slot.
void hud_lock_determine_lock_target(lock_info* slot, weapon_info* wip);
// May put a subsystem of a big target in *subsys.
void hud_lock_acquire_current_target(object* target, ship_subsys** subsys);
void hud_lock_acquire_uncaged_target(lock_info* slot, weapon_info* wip);
void hud_lock_acquire_uncaged_target_weapon(lock_info* slot, weapon_info* wip);
void hud_lock_acquire_uncaged_subsystem(weapon_info* wip, lock_info* slot, float* best_dot, int* least_num_locks);

// Per-slot geometry and indicator motion.
void hud_lock_determine_lock_point(lock_info* slot);
void hud_lock_check_if_target_in_lock_cone(lock_info* slot, weapon_info* wip);
bool hud_lock_target_in_range(lock_info* slot);
void hud_calculate_lock_slot_position(lock_info* slot, float frametime);
void hud_calculate_lock_start_pos(lock_info* slot);

// ---- Lock gauge ----------------------------------------------------------------------------------

class HudGaugeLock : public HudGauge3DAnchor {
  public:
	HudGaugeLock();
	void initBitmaps(const char* lock_gauge_fname, const char* lock_anim_fname);
	HudGaugeLock* initGaugeHalfSize(int w, int h);
	HudGaugeLock* initSpinHalfSize(int w, int h);
	HudGaugeLock* initTriHeight(float h);
	HudGaugeLock* initTriBase(float b);
	HudGaugeLock* initTargetBoxSize(int w, int h);
	HudGaugeLock* initLoopLockedAnim(bool loop);
	HudGaugeLock* initBlinkLockedAnim(bool blink);
	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void initialize() override;

	hud_anim Lock_gauge;
	hud_anim Lock_anim;
	bool loop_locked_anim = false;
	bool blink_locked_anim = false;
	int Lock_gauge_half_w = 0, Lock_gauge_half_h = 0;
	int Lockspin_half_w = 0, Lockspin_half_h = 0;
	float Lock_triangle_height = 0.0f;
	float Lock_triangle_base = 0.0f;
	int Lock_target_box_width = 0, Lock_target_box_height = 0;
	int Rotate_time_id = 1;
	int Lock_gauge_draw_stamp = -1;
	int Lock_gauge_draw = 0;
	bool Last_lock_status = false;

  private:
	void renderLockTriangles(int center_x, int center_y, int radius);
	void renderLocked(lock_info* slot, int x, int y, float frametime);
};

// The rotation all lock gauges' fallback triangles share (radians, only grows).
extern float Lock_triangle_angle;
