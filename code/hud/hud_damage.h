#pragma once

// The two gauges of the player's own ship: the damage list (hull and damaged subsystems, worst
// first, recent hits flashing) and the support gauge with the support view that follows a rearm.

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

class object;

// ---- Damage --------------------------------------------------------------------------------------

// What the damage gauge saw of each subsystem type at its previous render.
struct hud_subsys_info {
	float last_str = 1.0f;
	TIMESTAMP flash_duration_timestamp = TIMESTAMP::immediate();
};
void hud_damage_popup_init();

class HudGaugeDamage : public HudGauge {
  public:
	struct DamageInfo {
		TQX_string name;
		int strength = -1;
		int bright_index = -4;
		const color* color_override = nullptr;
		int name_x = -1, name_y = -1;
		int value_x = -1, value_y = -1;
		bool draw_background = false;
		int background_x = -1, background_y = -1;
	};

	HudGaugeDamage();
	void initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom);
	HudGaugeDamage* initHeaderOffsets(int x, int y);
	HudGaugeDamage* initHullIntegOffsets(int x, int y);
	HudGaugeDamage* initHullIntegValueOffsetX(int x);
	HudGaugeDamage* initMiddleFrameStartOffsetY(int y);
	HudGaugeDamage* initSubsysIntegStartOffsets(int x, int y);
	HudGaugeDamage* initSubsysIntegValueOffsetX(int x);
	HudGaugeDamage* initBottomBgOffset(int offset);
	HudGaugeDamage* initLineHeight(int h);
	HudGaugeDamage* initDisplayValue(bool always);
	void initialize() override;
	void render(float frametime, bool config = false) override;
	void pageIn() override;
	// The lines one render draws, hull first, in draw order.
	TQX_vector<DamageInfo> buildLines(bool config, int x, int y, float scale);

	hud_frames damage_top;
	hud_frames damage_middle;
	hud_frames damage_bottom;
	int header_offsets[2] = {0, 0};
	int hull_integ_offsets[2] = {0, 0};
	int hull_integ_val_offset_x = 0;
	int middle_frame_start_offset_y = 0;
	int subsys_integ_start_offsets[2] = {0, 0};
	int subsys_integ_val_offset_x = 0;
	int bottom_bg_offset = 0;
	int line_h = 0;
	TIMESTAMP Damage_flash_timer;
	bool Damage_flash_bright = false;
	TIMESTAMP next_flash;
	bool flash_status = false;
	bool always_display = false;
};

// ---- Support -------------------------------------------------------------------------------------

extern int Hud_support_view_active;
extern int Hud_support_view_abort;
extern TIMESTAMP Hud_support_view_fade;
extern int Hud_support_objnum;
extern int Hud_support_obj_sig;
extern int Hud_support_target_sig;

void hud_support_view_init();
void hud_support_view_start();
void hud_support_view_stop(int stop_now);
void hud_support_view_abort();
void hud_support_view_update();
// The first support ship coming to rearm objp, or -1.
int hud_support_find_closest(object* objp);

class HudGaugeSupport : public HudGauge {
  public:
	HudGaugeSupport();
	void initBitmaps(const char* fname);
	HudGaugeSupport* initHeaderOffsets(int x, int y);
	HudGaugeSupport* initTextValueOffsetY(int y);
	HudGaugeSupport* initTextDockOffsetX(int x);
	HudGaugeSupport* initTextDockValueOffsetX(int x);
	HudGaugeSupport* initRearmTimer(bool enable);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames background;
	int Header_offsets[2] = {0, 0};
	int text_val_offset_y = 0;
	int text_dock_offset_x = 0;
	int text_dock_val_offset_x = 0;
	bool enable_rearm_timer = false;
};
