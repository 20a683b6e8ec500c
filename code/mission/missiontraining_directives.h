#pragma once

// Training directives: every frame the ordered list of mission events with an objective text that
// the player should see, which of them a gauge of limited height shows, and that gauge.

#include "hud/hudgauge.h"

#define TRAINING_OBJ_LINES_MAX 50
#define TRAINING_OBJ_LINES_KEY_LINE (1 << 30)
#define TRAINING_OBJ_STATUS_PENDING (1 << 28)
#define TRAINING_OBJ_STATUS_KNOWN (1 << 29)
#define TRAINING_OBJ_LINES_EVENT_STATUS_MASK (TRAINING_OBJ_STATUS_PENDING | TRAINING_OBJ_STATUS_KNOWN)
#define TRAINING_OBJ_LINES_MASK(n) (Training_obj_lines[n] & 0xffff)

// The player preferences a training mission starts without: target-speed matching, message mode,
// automatic targeting and speed matching, and linked primary and secondary banks.
#define TRAINING_CLEARED_PLAYER_FLAGS 0x60F

// The HUD configuration entry of the directives gauge.
#define HUD_DIRECTIVES_VIEW 18

extern int Training_obj_lines[TRAINING_OBJ_LINES_MAX];
extern int Training_obj_num_lines;
extern int Training_obj_num_display_lines;
extern int Max_directives;
extern int Training_failure;

void training_mission_init();
void training_mission_shutdown();
void sort_training_objectives();
int comp_training_lines_by_born_on_date(const int* a, const int* b);

class HudGaugeDirectives : public HudGauge {
  public:
	HudGaugeDirectives();
	~HudGaugeDirectives() override = default;

	void initHeaderOffsets(int x, int y);
	void initMiddleFrameOffsetY(int y);
	void initTextStartOffsets(int x, int y);
	void initTextHeight(int h);
	void initMaxLineWidth(int w);
	void initKeyLineXOffset(int x);
	void initBottomBgOffset(int offset);
	void initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom);

	void render(float frametime, bool config = false) override;
	bool canRender() const override;
	void pageIn() override;

	hud_frames directives_top;
	hud_frames directives_middle;
	hud_frames directives_bottom;
	int header_offsets[2] = {2, 2};
	int middle_frame_offset_y = 12;
	int bottom_bg_offset = 0;
	int text_start_offsets[2] = {3, 14};
	int text_h = 9;
	int max_line_width = 167;
	int key_line_x_offset = 0;
};
