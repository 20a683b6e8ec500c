#pragma once

// The orb radar: the contacts in a small 3D scene inside the gauge, three rings turning with the
// player ship, each contact a sphere in its true direction at a radius of 0.75 to 1.25 that grows
// with its distance, on a stalk from the unit sphere. Background, range text, sensor damage and
// static follow the standard radar.

#include "radar/radar.h"

class HudGaugeRadarOrb : public HudGaugeRadar {
  public:
	HudGaugeRadarOrb();

	HudGaugeRadarOrb* initCenterOffsets(float x, float y);
	HudGaugeRadarOrb* initBitmaps(const char* fname);

	void render(float frametime, bool config = false) override;
	void pageIn() override;

	void blitGauge(bool config);
	// False when there is no background to size the view by; nothing is then set up.
	bool setupViewHtl();
	void drawOutlinesHtl();
	// 0 for ring parts toward the world's +z, 192 toward -z.
	int calcAlpha(const vec3d* pt) const;
	void drawBlipsSorted(int distort);
	void drawBlips(int blip_type, int bright, int distort);
	// The blip's place in the orb.
	void plotBlip(const blip* b, vec3d* point) const;
	void drawContactHtl(const vec3d* point, int rad);
	void drawContactImage(const vec3d* point, int rad, int idx, int clr_idx, float mult);
	void blipDrawDistorted(blip* b, const vec3d* point);
	void blipDrawFlicker(blip* b, const vec3d* point);
	void drawCrosshairs(const vec3d* point);
	void doneDrawingHtl();

	static constexpr int Ring_points = 16;

	hud_frames Radar_gauge;
	vec3d target_position{};
	vec3d orb_ring_yz[Ring_points];
	vec3d orb_ring_xy[Ring_points];
	vec3d orb_ring_xz[Ring_points];
	color Orb_color_orange{};
	color Orb_color_teal{};
	color Orb_color_purple{};
	color Orb_crosshairs{};
	// Kept from the table; the orb is drawn from the gauge position.
	float Radar_center_offsets[2] = {0.0f, 0.0f};
};
