#pragma once

// The target monitor (a live view of the player's target with its name, class, distance, speed,
// hull and subsystem), the extra target data beside it (orders, time to goal, docking), the cargo
// scan lines and the sensor static that blanks both. The free functions of this unit are declared
// in hud/hudtarget.h.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "hud/hudgauge.h"
#include "hud/hudparse.h"
#include "io/timer.h"

class object;
class ship;
class ship_subsys;
struct ship_info;

enum class CargoScanType { DEFAULT = 0, DUAL_SCAN_LINES = 1, DISCO_SCAN_LINES = 2 };

// Flashing elements of the monitor.
#define TBOX_FLASH_NAME 0
#define TBOX_FLASH_CARGO 1
#define TBOX_FLASH_HULL 2
#define TBOX_FLASH_STATUS 3
#define TBOX_FLASH_SUBSYS 4
#define NUM_TBOX_FLASH_TIMERS 5

// Shared by every monitor: the wireframe mode, the target status (0 disabled, 1 ok, 2 damaged,
// 3 critical, -1 not yet known), the static and the cargo line.
extern int CurrentWire;
extern int Current_ts;
extern int Last_ts;
extern int Target_static_playing;
extern TIMESTAMP Target_static_next;
extern char Cargo_string[256];
extern bool Target_display_cargo;
extern TIMESTAMP Targetbox_flash_timers[NUM_TBOX_FLASH_TIMERS];

// The status word of a target status; null for an unknown one (nothing is drawn).
const char* hud_targetbox_status_text(int status);
// The integer percent shown for a fraction: rounded, never 0 while above 0.
int hud_targetbox_percent(float fraction);
// The scan progress 0.. of a scan running for inspect_ms against a scan of scan_ms; a scan with no
// length counts as complete.
float hud_cargo_scan_progress(int inspect_ms, float scan_ms);

// Whether the extra target data shows a ship's orders: the player's team, or a team whose IFF shows
// them, flyable classes only, never in training.
bool hud_extra_target_orders_shown(const ship* shipp);
// The dock line of a docked target into out; false (and empty) when it is not docked.
bool hud_extra_target_dock_text(object* target, char* out, size_t out_size);

// The developer overlays of a ship target (debug console "show_target_debug_info" and
// "show_target_weapons"): the lines from the top of the screen's left column, those from its
// second start, and the weapon list.
struct hud_targetbox_debug_texts {
	TQX_vector<TQX_string> top;
	TQX_vector<TQX_string> lower;
	TQX_vector<TQX_string> weapons;
};
hud_targetbox_debug_texts hud_targetbox_debug_info(object* target);
// Forgets the ship the lower lines follow as the player's attacker (mission start).
void hud_targetbox_debug_reset();

class HudGaugeTargetBox : public HudGauge {
  public:
	HudGaugeTargetBox();

	HudGaugeTargetBox* initViewportOffsets(int x, int y);
	HudGaugeTargetBox* initViewportSize(int w, int h);
	HudGaugeTargetBox* initIntegrityOffsets(int x, int y);
	HudGaugeTargetBox* initIntegrityHeight(int h);
	HudGaugeTargetBox* initStatusOffsets(int x, int y);
	HudGaugeTargetBox* initNameOffsets(int x, int y);
	HudGaugeTargetBox* initClassOffsets(int x, int y);
	HudGaugeTargetBox* initDistOffsets(int x, int y);
	HudGaugeTargetBox* initSpeedOffsets(int x, int y);
	HudGaugeTargetBox* initCargoStringOffsets(int x, int y);
	HudGaugeTargetBox* initHullOffsets(int x, int y);
	HudGaugeTargetBox* initCargoScanType(CargoScanType type);
	HudGaugeTargetBox* initCargoScanStartOffsets(int x, int y);
	HudGaugeTargetBox* initCargoScanSize(int w, int h);
	HudGaugeTargetBox* initSubsysNameOffsets(int x, int y, bool activate);
	HudGaugeTargetBox* initSubsysIntegrityOffsets(int x, int y, bool activate);
	HudGaugeTargetBox* initDisabledStatusOffsets(int x, int y, bool activate);
	HudGaugeTargetBox* initDesaturate(bool desaturate);
	HudGaugeTargetBox* initGaugeWireframe(int mode);
	HudGaugeTargetBox* initGaugeWirecolor(const color& clr);
	HudGaugeTargetBox* initGaugeWirecolorOverride(bool on);
	void initBitmaps(const char* fname_monitor, const char* fname_monitor_mask, const char* fname_integrity,
	                 const char* fname_static);

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void initialize() override;

	void initFlashTimer(int index);
	// Sets the colour of a flashing element; true while it is in its bright phase.
	bool maybeFlashElement(int index, bool flash_fast = false);
	void renderTargetSetup(const vec3d* camera_eye, const matrix* camera_orient, float zoom);
	void renderTargetClose();
	void renderTargetForeground(bool config = false);
	void renderTargetIntegrity(bool disabled, bool config = false);
	void renderTargetShip(object* target_objp, bool config = false);
	void renderTargetWeapon(object* target_objp);
	void renderTargetDebris(object* target_objp);
	void renderTargetAsteroid(object* target_objp);
	void renderTargetJumpNode(object* target_objp);
	void renderTargetShipInfo(object* target_objp, bool config = false);
	void renderTargetDebugInfo(object* target_objp);
	void showTargetData(float frametime, bool config = false);
	void maybeRenderCargoScan(const ship_info* target_sip, const ship_subsys* target_subsys);

	hud_frames Monitor_frame;
	hud_frames Integrity_bar;
	int Monitor_mask = -1;
	char static_fname[32] = {};
	int Viewport_w = 0;
	int Viewport_h = 0;
	int Viewport_offsets[2] = {0, 0};
	int Integrity_bar_offsets[2] = {0, 0};
	int integrity_bar_h = 0;
	int Status_offsets[2] = {0, 0};
	int Name_offsets[2] = {0, 0};
	int Class_offsets[2] = {0, 0};
	int Dist_offsets[2] = {0, 0};
	int Speed_offsets[2] = {0, 0};
	int Cargo_string_offsets[2] = {0, 0};
	int Hull_offsets[2] = {0, 0};
	CargoScanType Cargo_scan_type = CargoScanType::DEFAULT;
	int Cargo_scan_start_offsets[2] = {0, 0};
	int Cargo_scan_h = 0;
	int Cargo_scan_w = 0;
	int Subsys_name_offsets[2] = {0, 0};
	int Subsys_integrity_offsets[2] = {0, 0};
	int Disabled_status_offsets[2] = {0, 0};
	bool Use_subsys_name_offsets = false;
	bool Use_subsys_integrity_offsets = false;
	bool Use_disabled_status_offsets = false;
	bool Desaturated = false;
	int GaugeWireframe = 0;
	color GaugeWirecolor = {};
	bool GaugeWirecolorOverride = false;
	TIMESTAMP Next_flash_timers[NUM_TBOX_FLASH_TIMERS];
	int flash_flags = 0;

  private:
	int draw_x = 0;
	int draw_y = 0;
	float draw_scale = 1.0f;
};

class HudGaugeExtraTargetData : public HudGauge {
  public:
	HudGaugeExtraTargetData();

	HudGaugeExtraTargetData* initBracketOffsets(int x, int y);
	HudGaugeExtraTargetData* initDockOffsets(int x, int y);
	HudGaugeExtraTargetData* initDockMaxWidth(int w);
	HudGaugeExtraTargetData* initTimeOffsets(int x, int y);
	HudGaugeExtraTargetData* initOrderOffsets(int x, int y);
	HudGaugeExtraTargetData* initOrderMaxWidth(int w);
	void initBitmaps(const char* fname);

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void initialize() override;

	void initDockFlashTimer();
	void startFlashDock(int duration = 1400);
	void endFlashDock();
	bool maybeFlashDock(bool flash_fast = false);

	hud_frames bracket;
	TIMESTAMP flash_timer[2];
	bool flash_flags = false;
	int bracket_offsets[2] = {0, 0};
	int dock_offsets[2] = {0, 0};
	int time_offsets[2] = {0, 0};
	int order_offsets[2] = {0, 0};
	int dock_max_w = 0;
	int order_max_w = 0;
};
