#pragma once

// The radar gauges: the base every radar shares (sizes, blip radii, the range text and the
// sensor-damage state) and the standard disc radar, which places each blip by the angle between
// the player's forward direction and the contact and jitters or blanks the blips while the
// sensors are weak.

#include "hud/hudconfig.h"
#include "hud/hudgauge.h"
#include "radar/radarsetup.h"

class HudGaugeRadar : public HudGauge {
  public:
	HudGaugeRadar();
	HudGaugeRadar(int gauge_object, int r, int g, int b);

	HudGaugeRadar* initRadius(int w, int h);
	HudGaugeRadar* initBlipRadius(int normal, int target);
	HudGaugeRadar* initDistanceShortOffsets(int x, int y);
	HudGaugeRadar* initDistanceLongOffsets(int x, int y);
	HudGaugeRadar* initDistanceInfinityOffsets(int x, int y);
	// After the font is set: the glyph printed for the infinite range.
	HudGaugeRadar* initInfinityIcon();

	void render(float, bool = false) override {}
	void pageIn() override {}
	void initialize() override;

	// "2k", "10k" or the infinity glyph at the offsets of the range setting.
	void drawRange(bool config = false);

	// The sensor-damage state of one frame; false once a dead sensor has blanked the radar.
	bool updateSensorState();
	// Toggles the static when its time has come; an EMP keeps it on.
	void updateStatic(bool config);
	static void playStaticSound();
	static void stopStaticSound();

	int Radar_radius[2] = {0, 0};
	// Short, long and infinite range; x and y from the gauge position.
	int Radar_dist_offsets[RR_MAX_RANGES][2] = {};
	int Radar_blip_radius_normal = 0;
	int Radar_blip_radius_target = 0;
	bool Radar_static_playing = false;
	TIMESTAMP Radar_static_next;
	bool Radar_avail_prev_frame = true;
	TIMESTAMP Radar_death_timer;
	TIMESTAMP Radar_flicker_timer[2];
	bool Radar_flicker_on[2] = {false, false};
	ubyte Radar_infinity_icon = '*';
};

class HudGaugeRadarStd : public HudGaugeRadar {
  public:
	HudGaugeRadarStd();

	HudGaugeRadarStd* initCenterOffsets(float x, float y);
	HudGaugeRadarStd* initBitmaps(const char* fname);

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	// Fits an offset of length 0..1 (0 ahead, 1 behind) into the gauge, in pixels.
	virtual void clampBlip(vec3d* b);

	void blitGauge(bool config);
	void drawBlipsSorted(int distort);
	void drawBlips(int blip_type, int bright, int distort);
	// Gauge coordinates of the blip.
	void plotBlip(blip* b, int* x, int* y);
	void drawContactCircle(int x, int y, int rad);
	void drawContactImage(int x, int y, int rad, int idx, int clr_idx, int size);
	void blipDrawDistorted(blip* b, int x, int y);
	void blipDrawFlicker(blip* b, int x, int y);
	void drawCrosshairs(int x, int y);

	hud_frames Radar_gauge;
	int current_target_x = 0;
	int current_target_y = 0;
	color radar_crosshairs{};
	float Radar_center_offsets[2] = {0.0f, 0.0f};
};
