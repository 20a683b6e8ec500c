#pragma once

// The throttle gauge: the player's forward speed as a bar filling from the bottom, with the
// desired-speed marker, the speed number, the afterburner range above the normal one, the target
// speed readout and the match-speed or glide marks.

#include <cstddef>

#include "hud/hudgauge.h"

class HudGaugeThrottle : public HudGauge {
  public:
	HudGaugeThrottle();

	void initBitmaps(const char* fname);
	HudGaugeThrottle* initThrottleStartY(int y);
	HudGaugeThrottle* initThrottleSizes(int w, int h);
	HudGaugeThrottle* initAburnHeight(int h);
	HudGaugeThrottle* initMaxSpeedOffsets(int x, int y, bool show);
	HudGaugeThrottle* initZeroSpeedOffsets(int x, int y, bool show);
	HudGaugeThrottle* initOrbitCenterOffsets(int x, int y, bool orbiting);
	HudGaugeThrottle* initOrbitRadius(int radius);
	HudGaugeThrottle* initTargetSpeedOffsets(int x, int y, bool show, bool percent);
	HudGaugeThrottle* initGlideOffsets(int x, int y, bool custom);
	HudGaugeThrottle* showBackground(bool show);
	// Picks the icon from the gauge font, so the font must be set first.
	HudGaugeThrottle* initMatchSpeedOffsets(int x, int y, bool custom);

	void render(float frametime, bool config = false) override;
	void pageIn() override;

	void renderThrottleBackground(int y_unscaled, bool config = false);
	void renderThrottleSpeed(float speed, int y_scaled, bool config = false);
	void renderThrottleLine(int y_unscaled, int y_scaled, bool config = false);
	void renderThrottleForeground(int y_unscaled, int y_scaled, bool config = false);
	void renderMatchSpeedIcon(int x, int y, float scale = 1.0f, bool config = false);

	// Frames: 0 whole gauge, 1 empty bar, 2 full bar, 3 marker line source.
	hud_frames throttle_frames;
	int Bottom_offset_y = 0;
	int throttle_h = 0, throttle_w = 0;
	int throttle_aburn_h = 0;
	int Max_speed_offsets[2] = {0, 0};
	bool Show_max_speed = false;
	int Zero_speed_offsets[2] = {0, 0};
	bool Show_min_speed = false;
	int Orbit_center_offsets[2] = {0, 0};
	int orbit_radius = 0;
	bool orbit = false;
	int Target_speed_offsets[2] = {0, 0};
	bool Show_target_speed = false;
	bool Show_percent = false;
	int Glide_offsets[2] = {0, 0};
	bool Use_custom_glide = false;
	int Match_speed_offsets[2] = {0, 0};
	bool Use_custom_match_speed = false;
	int Match_speed_icon_width = 0;
	unsigned int Match_speed_icon = 0;
	bool Match_speed_draw_background = false;
	bool Show_background = false;

  private:
	// Gauge position and scale of this draw: the table's, or the configuration preview's.
	void drawOrigin(bool config, int* x, int* y, float* scale) const;
};

// Division-safe pieces of the bar's geometry.
// Share of the bar for value against max: 0 when max is 0 or less.
float hud_throttle_fraction(float value, float max);
// Share of the afterburner range: 0 unless the afterburner top speed exceeds max; clamped to 0..1.
float hud_throttle_aburn_fraction(float speed, float max, float aburn_max);
// Horizontal half-chord of a circle of radius r at vertical distance d; 0 beyond the circle.
int hud_throttle_orbit_chord(int r, int d);
// The target speed readout: the desired speed as shown, or its share of max in percent ("A/B" while the
// afterburner burns).
void hud_throttle_target_text(char* buf, size_t len, bool percent, bool aburn_on, float desired, float max);
