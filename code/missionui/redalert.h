#pragma once

#include "globalincs/pstypes.h"
#include "globalincs/vmallocator.h"

// Red-alert missions: the previous mission ends abruptly through the "red-alert" operator, the
// state of the player's ships is carried over, and instead of a briefing the player sees the
// red alert screen with the first briefing stage's text.

// ---- The screen and the countdown -------------------------------------------------------------

void red_alert_init();
void red_alert_do_frame(float frametime);
void red_alert_close();
// 0 steps the campaign back to the previous mission, 1 continues into the mission.
void red_alert_button_pressed(int n);
void red_alert_voice_pause();
void red_alert_voice_unpause();
// Whether the loaded mission is a red-alert mission.
bool red_alert_mission();
// The red-alert operator fired: the move to the next mission follows 4000 ms of game time later.
void red_alert_start_mission();
bool red_alert_in_progress();
// Called every game frame; moves on once the countdown has elapsed.
void red_alert_maybe_move_to_next_mission();
void red_alert_invalidate_timestamp();
// The title's flash: time into the half-period and whether it brightens.
extern float Ra_flash_time;
extern int Ra_flash_up;

// ---- Ship state carry-over --------------------------------------------------------------------

// Ship class of a record for a ship that was destroyed, and for one its side removed.
constexpr int RED_ALERT_DESTROYED_SHIP_CLASS = -1;
constexpr int RED_ALERT_PLAYER_DEL_SHIP_CLASS = -2;

struct wep_t {
	int index = -1;
	// Secondary: the ammunition. Primary: 1 for an energy weapon, the ammunition + 2 for a
	// ballistic one.
	int count = 0;
};

struct red_alert_ship_status {
	TQX_string name;
	float hull = 0.0f;
	int ship_class = 0;
	TQX_vector<float> subsys_current_hits;
	TQX_vector<float> subsys_aggregate_current_hits;
	TQX_vector<wep_t> primary_weapons;
	TQX_vector<wep_t> secondary_weapons;
};

struct red_alert_wing_status {
	TQX_string name;
	int latest_wave = 0;
	int wave_count = 0;
	int total_arrived_count = 0;
	int total_departed = 0;
	int total_destroyed = 0;
	int total_vanished = 0;
};

// Kept with the campaign save; replaced by the next store, not cleared by applying.
extern TQX_vector<red_alert_ship_status> Red_alert_ship_status;
extern TQX_vector<red_alert_wing_status> Red_alert_wing_status;
extern TQX_string Red_alert_precursor_mission;

struct ship;
struct ship_weapon;
class p_object;

void red_alert_clear();
void red_alert_store_ship_status();
// Gives the ships of the mission just loaded the state they had when the previous one ended.
void red_alert_bash_ship_status();
void red_alert_store_weapons(red_alert_ship_status* ras, const ship_weapon* swp);
void red_alert_store_subsys_status(red_alert_ship_status* ras, ship* shipp);
void red_alert_bash_weapons(const red_alert_ship_status* ras, ship_weapon* swp);
void red_alert_bash_weapons(const red_alert_ship_status* ras, p_object* pobjp);
void red_alert_bash_subsys_status(const red_alert_ship_status* ras, ship* shipp);
void red_alert_bash_subsys_status(const red_alert_ship_status* ras, p_object* pobjp);
void red_alert_delete_ship(int shipnum, int ship_state);
void red_alert_delete_ship(p_object* pobjp, int ship_state);
