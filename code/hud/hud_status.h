#pragma once

// The small status gauges of the HUD and the state behind them: mission clock, text warnings,
// kills, network lag, the objective / subspace / red-alert notice box, the multiplayer message
// line, voice status, ping, supernova countdown and the flight path marker; and the animations
// gauges draw by frame time.

#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

// ---- Animations ----------------------------------------------------------------------------------

void hud_frames_init(hud_frames* hf);
// Loads a gauge's frames; a file that cannot be loaded leaves no frames and, with warn, says so.
bool hud_frames_load(hud_frames* hf, const char* fname, bool warn = true);
void hud_frames_page_in(const hud_frames& hf);
// 0 on success, -1 when the animation cannot be loaded or reports no frame rate.
int hud_anim_load(hud_anim* ha);
// 1 while the animation is (or stays) on screen, 0 once it has finished or cannot be loaded.
int hud_anim_render(hud_anim* ha, float frametime, int draw_alpha = 0, int loop = 0, int hold_last = 0,
                    int reverse = 0, int resize_mode = GR_RESIZE_FULL, bool mirror = false,
                    float scale_factor = 1.0f);

// ---- Module state --------------------------------------------------------------------------------

extern char Hud_text_flash[512];
extern TIMESTAMP Hud_text_flash_timer;
extern int Hud_text_flash_interval;

struct objective_display_info {
	TIMESTAMP display_timer = TIMESTAMP::immediate();
	int goal_type = 0;   // 0 primary, 1 secondary, 2 bonus
	int goal_status = 0; // 0 failed, else complete
	int goal_ntotal = 0;
	int goal_nresolved = 0;
};
extern objective_display_info Objective_display;
extern TIMESTAMP HUD_abort_subspace_timer;

// ---- Notices -------------------------------------------------------------------------------------

void hud_objective_message_init();
void hud_add_objective_messsage(int type, int status);
void hud_update_objective_message();
void hud_start_objective_notify();
void hud_stop_objective_notify();
int hud_objective_notify_active();
void hud_start_subspace_notify();
void hud_stop_subspace_notify();
int hud_subspace_notify_active();
void hud_subspace_notify_abort();
void hud_init_text_flash_gauge();
void hud_start_text_flash(const char* txt, int t, int interval);
void hud_maybe_display_supernova();

// ---- Texts the gauges print ----------------------------------------------------------------------

// "mm:ss" of a mission time plus whole seconds of padding.
void hud_mission_time_text(char (&out)[32], fix mission_time, int padding);
// The time-compression factor: "0.50" below 1, else the localized "x4".
void hud_time_compression_text(char (&out)[32], fix compression);
// The ping line for an average ping in milliseconds.
void hud_ping_text(char (&out)[50], int ping_ms);

// ---- Gauges --------------------------------------------------------------------------------------

class HudGaugeMissionTime : public HudGauge {
  public:
	HudGaugeMissionTime();
	void initBitmaps(const char* fname);
	HudGaugeMissionTime* initTextOffsets(int x, int y);
	HudGaugeMissionTime* initValueOffsets(int x, int y);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames time_gauge;
	int time_text_offsets[2] = {0, 0};
	int time_val_offsets[2] = {0, 0};
};

class HudGaugeTextWarnings : public HudGauge {
  public:
	HudGaugeTextWarnings();
	void initialize() override;
	void render(float frametime, bool config = false) override;
	bool maybeTextFlash();

	TIMESTAMP next_flash;
	bool flash_flags = false;
};

class HudGaugeKills : public HudGauge {
  public:
	HudGaugeKills();
	void initBitmaps(const char* fname);
	HudGaugeKills* initTextOffsets(int x, int y);
	HudGaugeKills* initTextValueOffsets(int x, int y);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames Kills_gauge;
	int text_offsets[2] = {0, 0};
	int text_value_offsets[2] = {0, 0};
};

class HudGaugeLag : public HudGauge {
  public:
	HudGaugeLag();
	void initBitmaps(const char* fname);
	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void startFlashLag(int duration);
	bool maybeFlashLag(bool flash_fast);

	hud_frames Netlag_icon;
	TIMESTAMP flash_timer[2] = {TIMESTAMP::immediate(), TIMESTAMP::immediate()};
	bool flash_flag = false;
};

class HudGaugeObjectiveNotify : public HudGauge {
  public:
	HudGaugeObjectiveNotify();
	void initBitmaps(const char* fname);
	HudGaugeObjectiveNotify* initObjTextOffsetY(int y);
	HudGaugeObjectiveNotify* initObjValueOffsetY(int y);
	HudGaugeObjectiveNotify* initSubspaceTextOffsetY(int y);
	HudGaugeObjectiveNotify* initSubspaceValueOffsetY(int y);
	HudGaugeObjectiveNotify* initRedAlertTextOffsetY(int y);
	HudGaugeObjectiveNotify* initRedAlertValueOffsetY(int y);
	void initialize() override;
	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void renderSubspace(bool config);
	void renderRedAlert(bool config);
	void renderObjective(bool config);
	void startFlashNotify(int duration);
	bool maybeFlashNotify(bool flash_fast);

	hud_frames Objective_display_gauge;
	int Objective_text_offset_y = 0;
	int Objective_text_val_offset_y = 0;
	int Subspace_text_offset_y = 0;
	int Subspace_text_val_offset_y = 0;
	int Red_text_offset_y = 0;
	int Red_text_val_offset_y = 0;
	TIMESTAMP flash_timer[2] = {TIMESTAMP::immediate(), TIMESTAMP::immediate()};
	bool flash_flag = false;

  private:
	// The box's top-left corner and draw scale of this render.
	int box_x = 0, box_y = 0;
	float box_scale = 1.0f;
	void beginBox(bool config);
};

class HudGaugeMultiMsg : public HudGauge {
  public:
	HudGaugeMultiMsg();
	bool canRender() const override;
	void render(float frametime, bool config = false) override;
};

class HudGaugeVoiceStatus : public HudGauge {
  public:
	HudGaugeVoiceStatus();
	void render(float frametime, bool config = false) override;
};

class HudGaugePing : public HudGauge {
  public:
	HudGaugePing();
	void render(float frametime, bool config = false) override;
};

class HudGaugeSupernova : public HudGauge {
  public:
	HudGaugeSupernova();
	void render(float frametime, bool config = false) override;
};

class HudGaugeFlightPath : public HudGauge3DAnchor {
  public:
	HudGaugeFlightPath();
	void initBitmap(const char* fname);
	HudGaugeFlightPath* initHalfSize(int w, int h);
	void render(float frametime, bool config = false) override;

	hud_frames Marker;
	int Marker_half[2] = {0, 0};
};

// Views in which the status gauges stay hidden; the second set leaves them on while another
// ship is viewed.
constexpr int Hud_status_disabled_views =
    VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY;
constexpr int Hud_status_disabled_views_own = Hud_status_disabled_views & ~VM_OTHER_SHIP;
