#pragma once

// Shield display: the icon list of the ship classes, the hit records that time the blinking of
// the player's and the target's quadrants, the player and target shield gauges, the mini shield
// icon by the reticle, and the player's shield equalize and transfer keys. The hit entry point,
// icon list and keys are declared in hud.h.

#include "globalincs/vmallocator.h"
#include "hud/hudgauge.h"

class object;
struct ship_info;
struct coord2d;

enum ShieldGaugeType { SHIELD_GAUGE_PLAYER = 0, SHIELD_GAUGE_TARGET = 1 };

// One flash slot per shield quadrant, then one for the hull.
struct shield_hit_info {
	int members = 0;
	int hull_hit_index = 0;
	TQX_vector<int> shield_hit_timers;
	TQX_vector<int> shield_hit_next_flash;
	int shield_hit_status = 0;
	int shield_show_bright = 0;
};

// Indexed by ShieldGaugeType.
extern shield_hit_info Shield_hit_data[2];
// One entry per icon file name, loaded on demand.
extern TQX_vector<hud_frames> Shield_gauges;
// The legacy mini display's animation and whether it is there.
extern hud_frames Shield_mini_gauge;
extern bool Shield_mini_loaded;

// Hit timers and blink period, in milliseconds.
constexpr int SHIELD_HIT_DURATION = 300;
constexpr int SHIELD_FLASH_INTERVAL = 200;

// Loads the class's icon when it is not yet loaded and pages in its frames.
void hud_ship_icon_page_in(const ship_info* sip);
// Restarts the hit blinks of the player's record (player non-zero) or the target's (0) for objp.
void hud_shield_hit_reset(const object* objp, int player = 0);
void shield_info_reset(const object* objp, shield_hit_info* shi);
// The legacy mini display's blink of one slot; sets the colour of the gauge.
int hud_shield_maybe_flash(int gauge, int target_index, int shield_offset);
// The legacy mini display of the network join screen, at explicit coordinates (-1: the default).
void hud_shield_show_mini(const object* objp, int x_force, int y_force, int x_hull_offset, int y_hull_offset);
void hud_show_mini_ship_integrity(const object* objp, int x_force, int y_force);

class HudGaugeShield : public HudGauge {
  public:
	HudGaugeShield();
	HudGaugeShield(int gauge_object, int gauge_config);

	void render(float frametime, bool config = false) override;
	void showShields(const object* objp, ShieldGaugeType type, bool config);
	// 1 while the slot is in its bright phase; sets the colour only while the slot's hit lasts.
	int maybeFlashShield(ShieldGaugeType type, int shield_offset);
	void renderShieldIcon(coord2d* coords);
};

class HudGaugeShieldPlayer : public HudGaugeShield {
  public:
	HudGaugeShieldPlayer();
	void render(float frametime, bool config = false) override;
};

class HudGaugeShieldTarget : public HudGaugeShield {
  public:
	HudGaugeShieldTarget();
	void render(float frametime, bool config = false) override;
};

class HudGaugeShieldMini : public HudGauge {
  public:
	HudGaugeShieldMini();

	HudGaugeShieldMini* init1DigitOffsets(int x, int y);
	HudGaugeShieldMini* init2DigitOffsets(int x, int y);
	HudGaugeShieldMini* init3DigitOffsets(int x, int y);
	void initBitmaps(const char* fname);
	void pageIn() override;
	void render(float frametime, bool config = false) override;
	void showMiniShields(const object* objp, bool config);
	void showIntegrity(float integrity, bool config);
	int maybeFlashShield(int target_index, int shield_offset);

	hud_frames Shield_mini_gauge;
	int Mini_3digit_offsets[2] = {0, 0};
	int Mini_1digit_offsets[2] = {0, 0};
	int Mini_2digit_offsets[2] = {0, 0};
};

// The integrity number's text ("%d", never 0 for a living hull) and which offsets it uses:
// 3 for 100, 2 above 9, else 1.
int hud_shield_integrity_text(float integrity, char* text, size_t size, int* digits);
