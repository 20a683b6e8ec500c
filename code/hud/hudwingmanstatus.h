#pragma once

// The status of the squadron wings' ships (alive with their hull, dead, departed or absent), the
// positions ships take in them, and the gauge that shows one dot per position.

#include "hud/hudgauge.h"

class p_object;
struct ship;
struct wing;

#ifndef MAX_SQUADRON_WINGS
#define MAX_SQUADRON_WINGS 5
#endif

#define HUD_WINGMAN_STATUS_NONE 0
#define HUD_WINGMAN_STATUS_DEAD 1
#define HUD_WINGMAN_STATUS_ALIVE 2
#define HUD_WINGMAN_STATUS_NOT_HERE 3

struct wingman_status {
	bool ignore = false;
	bool used = false;
	float hull[6] = {};
	int status[6] = {};
	int dot_anim_override[6] = {-1, -1, -1, -1, -1, -1};
};

extern wingman_status HUD_wingman_status[MAX_SQUADRON_WINGS];

void hud_wingman_status_init_flash();
// Flashes whether the position is in its bright phase; false once its hit flash has run out.
bool hud_wingman_status_maybe_flash(int wing_index, int wing_pos);
void hud_wingman_kill_multi_teams();
// Whether the gauge shows with that many used wings: a lone wing needs two ships in it.
bool hud_wingman_status_wingmen_exist(int num_wings_to_draw);
void hud_set_wingman_status_alive(int wing_index, int wing_pos);

// Gives a ship of a squadron wing its position in the gauge.
void hud_wingman_status_set_index(int squad_wing_index, wing* wingp, ship* shipp, p_object* pobjp);
void hud_wingman_status_set_index(wing* wingp, ship* shipp, p_object* pobjp);

class HudGaugeWingmanStatus : public HudGauge {
  public:
	HudGaugeWingmanStatus();
	void initBitmaps(const char* fname_left, const char* fname_middle, const char* fname_right,
	                 const char* fname_dots);
	HudGaugeWingmanStatus* initHeaderOffsets(int x, int y);
	HudGaugeWingmanStatus* initFixedHeaderPosition(bool fixed);
	HudGaugeWingmanStatus* initLeftFrameEndX(int x);
	HudGaugeWingmanStatus* initSingleWingOffsets(int x, int y);
	HudGaugeWingmanStatus* initMultipleWingOffsets(int x, int y);
	HudGaugeWingmanStatus* initWingWidth(int w);
	HudGaugeWingmanStatus* initRightBgOffset(int offset);
	HudGaugeWingmanStatus* initWingNameOffsets(int x, int y);
	HudGaugeWingmanStatus* initWingmate1Offsets(int x, int y);
	HudGaugeWingmanStatus* initWingmate2Offsets(int x, int y);
	HudGaugeWingmanStatus* initWingmate3Offsets(int x, int y);
	HudGaugeWingmanStatus* initWingmate4Offsets(int x, int y);
	HudGaugeWingmanStatus* initWingmate5Offsets(int x, int y);
	HudGaugeWingmanStatus* initWingmate6Offsets(int x, int y);
	HudGaugeWingmanStatus* initGrowMode(int mode);
	HudGaugeWingmanStatus* initWingnameAlignMode(int mode);
	HudGaugeWingmanStatus* initUseFullWingnames(bool usefullname);
	HudGaugeWingmanStatus* initUseExpandedColors(bool useexpandedcolors);

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void initialize() override;
	void initFlash();
	bool maybeFlashStatus(int wing_index, int wing_pos);
	void renderBackground(int num_wings_to_draw, bool config = false);
	void renderDots(int wing_index, int screen_index, int num_wings_to_draw, bool config = false);

	hud_frames Wingman_status_left;
	hud_frames Wingman_status_middle;
	hud_frames Wingman_status_right;
	hud_frames Wingman_status_dots;
	int header_offsets[2] = {0, 0};
	bool fixed_header_position = false;
	int left_frame_end_x = 0;
	int right_frame_start_offset = 0;
	int actual_origin[2] = {0, 0};
	int single_wing_offsets[2] = {0, 0};
	int multiple_wing_offsets[2] = {0, 0};
	int wing_width = 0;
	int wing_name_offsets[2] = {0, 0};
	int grow_mode = 0;
	int wingname_align_mode = 0;
	bool use_full_wingnames = false;
	bool use_expanded_colors = false;
	int wingmate_offsets[6][2] = {};
	int next_flash[MAX_SQUADRON_WINGS][6] = {};
	int flash_status = 0;
};
