#pragma once

// The sweep radar: two textured planes form a tilted reference frame, a sweep turns through it and
// each contact is drawn in its direction from the player, lit when the sweep passes over it and
// fading over one turn. It also plays an ambient loop and beeps when contacts appear on or vanish
// from radar.

#include "gamesnd/gamesnd.h"
#include "radar/radar.h"
#include "sound/sound.h"

// What the ship slots show at the given mission time: who came onto radar and who left it.
struct dradis_beeps {
	bool arrival = false;
	bool stealth_arrival = false;
	bool departure = false;
	bool stealth_departure = false;
};
dradis_beeps radar_dradis_scan_beeps(fix now);

class HudGaugeRadarDradis : public HudGaugeRadar {
  public:
	HudGaugeRadarDradis();

	HudGaugeRadarDradis* initBitmaps(const char* xy, const char* xz_yz, const char* sweep, const char* brackets,
	                                 const char* contact);
	// Delays in seconds.
	HudGaugeRadarDradis* initSound(gamesnd_id loop_snd, float loop_volume, gamesnd_id arrival_snd,
	                               gamesnd_id departure_snd, gamesnd_id stealth_arrival_snd,
	                               gamesnd_id stealth_departure_snd, float arrival_delay, float departure_delay);

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void initialize() override;
	void onFrame(float frametime) override;

	void setupViewHtl();
	void drawSweeps();
	void drawBlipsSorted(int distort);
	void drawOutlinesHtl();
	void drawBlips(int blip_type, int bright, int distort);
	// The contact's direction and how brightly it shows; marks it swept while the sweep crosses it.
	void plotBlip(blip* b, vec3d* point, float* alpha);
	void drawContact(const vec3d* point, int idx, int clr_idx, float alpha, float scale_factor);
	void blipDrawDistorted(blip* b, const vec3d* point, float alpha);
	void blipDrawFlicker(blip* b, const vec3d* point, float alpha);
	void doneDrawingHtl();
	bool shouldDoSounds() const;
	void doLoopSnd();
	void doBeeps();

	int xy_plane = -1;
	int xz_yz_plane = -1;
	int sweep_plane = -1;
	int target_brackets = -1;
	int unknown_contact_icon = -1;
	int sweep_duration = 6000;
	float sweep_angle = 0.0f;
	matrix view_perturb;
	vec3d Orb_eye_position;
	vec3d fx_guides0_0, fx_guides0_1, fx_guides1_0, fx_guides1_1, fx_guides2_0, fx_guides2_1;
	vec3d sweep_normal_x{}, sweep_normal_y{}, sweep_normal_z{};
	float scale = 1.2f;
	bool sub_y_clip = false;

	sound_handle loop_sound_handle = sound_handle::invalid();
	gamesnd_id m_loop_snd;
	float loop_sound_volume = 1.0f;
	gamesnd_id arrival_beep_snd, departure_beep_snd;
	gamesnd_id stealth_arrival_snd, stealth_departure_snd;
	int arrival_beep_delay = 0;
	int departure_beep_delay = 0;
	TIMESTAMP arrival_beep_next_check;
	TIMESTAMP departure_beep_next_check;
};
