#pragma once

// Where to aim so the player's shots meet a moving target: the lead indicator drawn at the lead
// point itself, and the lead sight drawn at the reticle, displaced by the target-to-lead offset.

#include "hud/hudgauge.h"

struct object;

class HudGaugeLeadIndicator : public HudGauge3DAnchor {
  public:
	HudGaugeLeadIndicator();

	HudGaugeLeadIndicator* initHalfSize(float w, float h);
	void initBitmaps(const char* fname);

	void render(float frametime, bool config = false) override;
	void pageIn() override;

	// Frame offset by reach: 1 primary and secondary, 2 primary only, 0 secondary only, -1 none.
	static int pickFrame(float prange, float srange, float dist_to_target);
	void renderLeadCurrentTarget(bool config = false);
	void renderLeadQuick(vec3d* target_world_pos, object* targetp, bool config = false);
	void renderIndicator(int frame_offset, object* targetp, vec3d* lead_target_pos, bool config = false);

	hud_frames Lead_indicator_gauge;
	float Lead_indicator_half[2] = {0.0f, 0.0f};
};

class HudGaugeLeadSight : public HudGauge {
  public:
	HudGaugeLeadSight();

	void initBitmaps(const char* fname);

	void render(float frametime, bool config = false) override;
	void pageIn() override;

	void renderSight(int frame_offset, vec3d* target_pos, vec3d* lead_target_pos);

	hud_frames Lead_sight;
	int Lead_sight_half[2] = {0, 0};
};
