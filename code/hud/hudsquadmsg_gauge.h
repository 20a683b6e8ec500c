#pragma once

// The comm menu gauge: the framed box with the menu's title, the rows of the current page, the page
// indicators and the closing line. It keeps no menu state; it reads the comm menu's every frame.

#include "hud/hudgauge.h"

class HudGaugeSquadMessage : public HudGauge {
  public:
	HudGaugeSquadMessage();

	void initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom);
	HudGaugeSquadMessage* initHeaderOffsets(int x, int y);
	HudGaugeSquadMessage* initItemStartOffsets(int x, int y);
	HudGaugeSquadMessage* initMiddleFrameStartOffsetY(int y);
	HudGaugeSquadMessage* initBottomBgOffset(int offset);
	HudGaugeSquadMessage* initItemHeight(int h);
	HudGaugeSquadMessage* initItemOffsetX(int x);
	HudGaugeSquadMessage* initPgUpOffsets(int x, int y);
	HudGaugeSquadMessage* initPgDnOffsets(int x, int y);
	HudGaugeSquadMessage* initShipNameMaxWidth(int w);

	void render(float frametime, bool config = false) override;
	bool canRender() const override;
	void pageIn() override;
	void initialize() override;

	void startFlashPageScroll(int duration = 1400);
	bool maybeFlashPageScroll(bool flash_fast = false);

	hud_frames Mbox_gauge[3];
	int Header_offsets[2] = {0, 0};
	int Item_start_offsets[2] = {0, 0};
	int Middle_frame_start_offset_y = 0;
	int bottom_bg_offset = 0;
	int Item_h = 0;
	int Item_offset_x = 0;
	int Pgup_offsets[2] = {0, 0};
	int Pgdn_offsets[2] = {0, 0};
	int Ship_name_max_width = 0;
	TIMESTAMP flash_timer[2];
	bool flash_flag = false;
};
