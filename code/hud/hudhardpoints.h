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

struct ship;

// A missile the gauge shows on a slot of a secondary bank: whether it is among the next to fire,
// and how far it sits back along the slot while the slot reloads.
struct hud_hardpoint_missile {
	int slot = 0;
	bool next = false;
	float slide_back = 0.0f;
};

// The missiles still loaded in a bank: the first slots, as many as the bank holds, whose reload
// has begun.
TQX_vector<hud_hardpoint_missile> hud_hardpoint_missiles(const ship* shipp, int bank, int num_slots,
                                                         float missile_radius);
