#pragma once

// The center reticle with its firepoint markers, the player's threat warnings, and the threat
// and weapon linking gauges beside the reticle.

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"
#include "math/vecmat.h"
#include "render/3d.h"

struct player;

// Threat bits of a player.
constexpr int THREAT_DUMBFIRE = 1; // an unguided weapon endangers the ship
constexpr int THREAT_ATTEMPT_LOCK = 2; // an enemy is acquiring a missile lock
constexpr int THREAT_LOCK = 4; // a homing missile aimed at the ship is in flight

// A player's threat bits and the timestamps that refresh them.
struct player_threat {
	int threat_flags = 0;
	int update_dumbfire_time = 0;
	int update_lock_time = 0;
};

// The threat record of pp (one per player record); never null.
player_threat* player_threat_of(const player* pp);

void hud_init_reticle();
void hud_update_reticle(player* pp);
void hud_reticle_set_flight_cursor_offset();
// The flight cursor's projected screen point of this frame.
const vertex& hud_flight_cursor_offset();
// The lock-warning beat: 1 or 2.
int hud_threat_lock_frame();

struct firepoint {
	vec2d xy;
	int active = 0;
};

class HudGaugeReticle : public HudGauge {
  public:
	HudGaugeReticle();
	void initBitmaps(const char* fname);
	void initFirepointDisplay(bool display, float scale_x, float scale_y, int size);
	HudGaugeReticle* setAutoaimFrame(int n);
	HudGaugeReticle* setFlightCursorFrame(int n);
	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void getFirepointStatus();

	hud_frames crosshair;
	bool firepoint_display = false;
	TQX_vector<firepoint> fp;
	int firepoint_size = 0;
	float firepoint_scale_x = 1.0f;
	float firepoint_scale_y = 1.0f;
	int autoaim_frame_offset = 0;
	bool has_autoaim_lock = false;
	int flight_cursor_frame_offset = -1;
};

class HudGaugeThreatIndicator : public HudGauge {
  public:
	HudGaugeThreatIndicator();
	HudGaugeThreatIndicator* initLaserWarnOffsets(int x, int y);
	HudGaugeThreatIndicator* initLockWarnOffsets(int x, int y);
	void initBitmaps(const char* fname_arc, const char* fname_laser, const char* fname_lock);
	void initialize() override;
	void pageIn() override;
	void render(float frametime, bool config = false) override;
	void renderLaserThreat(bool config = false);
	void renderLockThreat(bool config = false);

	hud_frames threat_arc;
	hud_frames laser_warn;
	int Laser_warn_offsets[2] = {0, 0};
	int laser_warn_timer = 0;
	int laser_warn_frame = 0;
	hud_frames lock_warn;
	int Lock_warn_offsets[2] = {0, 0};
	int lock_warn_timer = 0;
	int lock_warn_frame = 0;

  private:
	int x_ = 0, y_ = 0;
	float scale_ = 1.0f;
};

class HudGaugeWeaponLinking : public HudGauge {
  public:
	HudGaugeWeaponLinking();
	HudGaugeWeaponLinking* init1PrimaryOffsets(int x, int y);
	HudGaugeWeaponLinking* init2PrimaryOffsets(int x, int y);
	HudGaugeWeaponLinking* init1SecondaryOffsets(int x, int y);
	HudGaugeWeaponLinking* init2SecondaryOffsets(int x, int y);
	HudGaugeWeaponLinking* init3SecondaryOffsets(int x, int y);
	void initBitmaps(const char* fname_arc, const char* fname_primary_link_1, const char* fname_primary_link_2,
	                 const char* fname_secondary_link_1, const char* fname_secondary_link_2,
	                 const char* fname_secondary_link_3);
	void pageIn() override;
	void render(float frametime, bool config = false) override;

	hud_frames arc;
	hud_frames weapon_linking_modes[5];
	int Weapon_link_offsets[5][2] = {};
};
