#pragma once

// The escort list of the HUD: the ships (in a dogfight the players) the player watches, sorted by
// escort priority, culled every frame, and the monitoring gauge that draws the first entries.

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

class object;

// The list never holds more entries than this; the gauge shows Max_escort_ships of them.
#define MAX_COMPLETE_ESCORT_LIST 20

struct escort_info {
	int objnum = -1; // -1 for a player entry
	int obj_signature = -1;
	int priority = -1;
	short np_id = -1; // network player id of a player entry
	TIMESTAMP escort_hit_timer = TIMESTAMP::never();
	TIMESTAMP escort_hit_next_flash = TIMESTAMP::never();
	bool escort_show_bright = false;
};

extern int Max_escort_ships;
extern int Show_escort_view;

void hud_escort_init();
// Rebuilds the list at mission start; level non-zero also switches the gauge on.
void hud_setup_escort_list(int level);
// clear_flags also takes the escort flag off every listed ship.
void hud_escort_clear_all(bool clear_flags);
void hud_add_ship_to_escort(int objnum, int supress_feedback);
void hud_remove_ship_from_escort(int objnum);
// Takes the ship off the escort list when it is there, else puts it on.
void hud_add_remove_ship_escort(int objnum, int supress_feedback);
void hud_escort_ship_hit(const object* objp, int quadrant);
void hud_escort_update_list();
void hud_escort_cull_list();
void hud_resort_escort_list();
void hud_escort_view_toggle();
void hud_escort_target_next();
// The object of entry index; -1 when there is none, it is a player or its object's signature changed.
int hud_escort_return_objnum(int index);
int hud_escort_num_ships_on_list();
void hud_escort_add_player(short id);
void hud_escort_remove_player(short id);
// The entry at index counted from the front; null beyond the end.
const escort_info* get_escort_entry_from_index(int index);

class HudGaugeEscort : public HudGauge {
  public:
	HudGaugeEscort();
	void initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom);
	void initHeaderText(const char* text);
	HudGaugeEscort* initHeaderTextOffsets(int x, int y);
	HudGaugeEscort* initListStartOffsets(int x, int y);
	HudGaugeEscort* initEntryHeight(int h);
	HudGaugeEscort* initEntryStaggerWidth(int w);
	HudGaugeEscort* initBottomBgOffset(int offset);
	HudGaugeEscort* initShipNameOffsets(int x, int y);
	HudGaugeEscort* initShipIntegrityOffsets(int x, int y);
	HudGaugeEscort* initShipStatusOffsets(int x, int y);
	HudGaugeEscort* initShipNameMaxWidth(int w);
	HudGaugeEscort* initRightAlignNames(bool align);

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void renderIcon(int x, int y, int index, float scale, bool config);
	void renderIconDogfight(int x, int y, int index);
	void setGaugeColorEscort(int index, int team);

	hud_frames Escort_gauges[3];
	int header_text_offsets[2] = {0, 0};
	char header_text[32] = {};
	int list_start_offsets[2] = {0, 0};
	int entry_h = 0;
	int entry_stagger_w = 0;
	int bottom_bg_offset = 0;
	int ship_name_offsets[2] = {0, 0};
	int ship_integrity_offsets[2] = {0, 0};
	int ship_status_offsets[2] = {0, 0};
	int ship_name_max_width = 0;
	bool right_align_names = false;
};
