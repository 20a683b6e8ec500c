#pragma once

// The player's own ship seen from above or from the front as an outline in the gauge colour, with
// the missiles still on their rails, external launchers and the primary weapons or gun points.

#include "hud/hudgauge.h"

class HudGaugeHardpoints : public HudGauge {
  public:
	HudGaugeHardpoints();
	HudGaugeHardpoints* initSizes(int w, int h);
	HudGaugeHardpoints* initLineWidth(float w);
	// 0 top, 1 front.
	HudGaugeHardpoints* initViewDir(int dir);
	HudGaugeHardpoints* initDrawOptions(bool primary_models, bool secondary_models);
	// Draws nothing in the HUD configuration preview.
	void render(float frametime, bool config = false) override;

	int _size[2] = {0, 0};
	float _line_width = 0.0f;
	int _view_direction = 0;
	bool draw_secondary_models = false;
	bool draw_primary_models = false;
};

// Whether slot j of the ship's secondary bank is drawn in the colour of the next missiles to fire.
bool hud_hardpoint_slot_is_next(const struct ship* shipp, int bank, int slot);
