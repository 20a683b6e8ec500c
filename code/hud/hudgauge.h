#pragma once

// The base of every HUD gauge: where it sits in its base resolution, its colour, font and the
// switches that decide whether it draws this frame, the flashing and pop-ups mission formulas start,
// the data of custom gauges, the binding to a cockpit display, and the drawing helpers that map the
// gauge's base-resolution coordinates onto the screen or the display's canvas.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "io/timer.h"

// Built-in gauge numbers run 0 to NUM_HUD_GAUGES - 1.
#define NUM_HUD_GAUGES 39
#define HUD_NUM_COLOR_LEVELS 16

// Brightness codes of setGaugeColor besides the explicit levels 0 to 15.
#define HUD_C_NONE (-4) // follows the mission formula's flash
#define HUD_C_BRIGHT (-3)
#define HUD_C_DIM (-2)
#define HUD_C_NORMAL (-1)

// An animation loaded for a gauge: its first bitmap and frame count.
struct hud_frames {
	int first_frame = -1;
	int num_frames = 0;
};

struct cockpit_display;

class HudGauge {
  public:
	// A built-in gauge: object type (its class), the built-in number whose configuration it follows.
	HudGauge(int gauge_object, int gauge_config, bool slew, bool message, int disabled_views, int r, int g, int b);
	// A custom gauge of the gauge table.
	HudGauge(int gauge_config, bool slew, bool message, int r, int g, int b, const char* custom_name,
	         const char* custom_text, const char* frame_fname, int txtoffset_x, int txtoffset_y);
	// Unconfigured; no gauge of the game is made this way.
	HudGauge();
	virtual ~HudGauge() = default;

	virtual void initSlew(bool slew);
	virtual void preprocess() {}
	virtual void render(float frametime, bool config = false);
	virtual bool canRender() const;
	virtual void pageIn();
	virtual void initialize();
	virtual void onFrame(float) {}

	// Set by the gauge factory; each only stores its values.
	void initPosition(int x, int y);
	void initBaseResolution(int w, int h, float aspect_quotient = 1.0f);
	void initFont(int font_num);
	void initOriginAndOffset(float origin_x, float origin_y, int offset_x, int offset_y);
	void initCoords(bool use_coords, int x, int y);
	void initHiRes(const char* fname);
	void initRenderStatus(bool do_render);
	void initChase_view_only(bool chase_only);
	void initCockpit_view_choice(int choice);
	void initVisible_in_config(bool visible);
	void initCockpitTarget(const char* display_name, int target_x, int target_y, int target_w, int target_h,
	                       int canvas_w, int canvas_h);
	void lockConfigColor(bool lock);

	const int* getPosition() const { return position; }
	int getBaseWidth() const { return base_w; }
	int getBaseHeight() const { return base_h; }
	float getAspectQuotient() const { return aspect_quotient; }
	int getConfigType() const { return gauge_type; }
	int getObjectType() const { return gauge_object; }
	const TQX_string& getConfigName() const { return config_name; }
	const TQX_string& getConfigId() const { return gauge_config_id; }
	bool getConfigUseIffColor() const { return use_iff_color; }
	bool getConfigCanPopup() const { return can_popup; }
	bool getConfigUseTagColor() const { return use_tag_color; }
	bool getVisibleInConfig() const { return visible_in_config; }
	int getFont() const { return font_num; }
	void getOriginAndOffset(float* origin_x, float* origin_y, int* offset_x, int* offset_y) const;
	void getCoords(bool* use_coords, int* x, int* y) const;
	bool isCustom() const { return custom_gauge; }
	bool isHiRes() const { return hi_res; }
	bool isOffbyDefault() const { return off_by_default; }
	bool getScriptingOverride() const { return scripting_render_override; }
	color& getColor() { return gauge_color; }
	const char* getCustomGaugeName() const { return custom_name; }
	const TQX_string& getCustomGaugeText() const { return custom_text; }
	int getGaugeFrame() const { return custom_frame_offset; }
	bool isActive() const { return active && !sexp_override; }

	// Ignored while the table or a mission formula holds the colour.
	void updateColor(int r, int g, int b, int a = 255);
	void sexpLockConfigColor(bool lock) { sexp_lock_color = lock; }
	void updateActive(bool show) { active = show; }
	void updatePopUp(bool pops_up) { pop_up = pops_up; }
	void updateSexpOverride(bool hide) { sexp_override = hide; }
	void updateScriptingOverride(bool script_draws) { scripting_render_override = script_draws; }
	void startPopUp(int time_ms);
	bool popUpActive() const;
	// Flashing asked for by a mission formula: 5 s of 200 ms bright and dim.
	void startFlashSexp();
	// -1 when not flashing, else 1 bright or 0 dim.
	int maybeFlashSexp();
	bool flashExpiredSexp() const;
	void resetTimers();
	void setGaugeCoords(int x, int y);
	void setGaugeFrame(int offset);
	// The text of a custom gauge only.
	void updateCustomGaugeText(const char* text);
	void updateCustomGaugeText(const TQX_string& text);

	void resetCockpitTarget() { texture_target = -1; }
	void setCockpitTarget(const cockpit_display* display);
	// Whether the gauge draws in the pass of that render target (-1: the screen).
	bool setupRenderCanvas(int render_target) const;

	// Drawing helpers: coordinates in base units; config draws into the configuration preview.
	void setFont() const;
	void setGaugeColor(int bright_index = HUD_C_NORMAL, bool config = false);
	void renderString(int x, int y, const char* str, float scale = 1.0f, bool config = false) const;
	void renderString(int x, int y, const char* str, size_t len, float scale = 1.0f, bool config = false) const;
	// Through the EMP text effect keyed by gauge_id when it is -1 or more.
	void renderString(int x, int y, int gauge_id, const char* str, float scale = 1.0f, bool config = false) const;
	void renderString(int x, int y, int gauge_id, const char* str, size_t len, float scale = 1.0f,
	                  bool config = false) const;
	void renderStringAlignCenter(int x, int y, int area_width, const char* s, float scale = 1.0f,
	                             bool config = false) const;
	void renderStringAlignCenter(int x, int y, int area_width, const char* s, size_t len, float scale = 1.0f,
	                             bool config = false) const;
	[[gnu::format(printf, 6, 7)]] void renderPrintf(int x, int y, float scale, bool config, const char* format,
	                                                ...) const;
	[[gnu::format(printf, 7, 8)]] void renderPrintfWithGauge(int x, int y, int gauge_id, float scale, bool config,
	                                                         const char* format, ...) const;
	void renderBitmap(int frame, int x, int y, float scale = 1.0f, bool config = false) const;
	void renderBitmap(int x, int y, float scale = 1.0f, bool config = false, bool use_original_size = false) const;
	void renderBitmapColor(int frame, int x, int y, float scale = 1.0f, bool config = false) const;
	void renderBitmapEx(int frame, int x, int y, int w, int h, int sx, int sy, float scale = 1.0f,
	                    bool config = false) const;
	void renderLine(int x1, int y1, int x2, int y2, bool config = false) const;
	void renderGradientLine(int x1, int y1, int x2, int y2, bool config = false) const;
	void renderRect(int x, int y, int w, int h, bool config = false) const;
	void renderCircle(int x, int y, int diameter, bool filled = true, bool config = false) const;
	void setClip(int x, int y, int w, int h) const;
	void resetClip() const;
	void resize(int* x, int* y) const;
	void resize(float* x, float* y) const;
	void unsize(int* x, int* y) const;
	void unsize(float* x, float* y) const;

	int position[2] = {0, 0};
	int base_w = 0;
	int base_h = 0;
	color gauge_color{};
	int gauge_type = -1;
	int gauge_object = 0;
	TQX_string gauge_config_id;
	int font_num = 0;
	float tabled_origin[2] = {0.0f, 0.0f};
	int tabled_offset[2] = {0, 0};
	bool tabled_use_coords = false;
	int tabled_coords[2] = {0, 0};
	float aspect_quotient = 1.0f;
	bool hi_res = false;
	bool lock_color = false;
	bool sexp_lock_color = false;
	bool reticle_follow = false;
	bool active = false;
	bool off_by_default = false;
	bool sexp_override = false;
	bool pop_up = false;
	TIMESTAMP popup_timer;
	bool message_gauge = false;
	int disabled_views = 0;
	bool scripting_render_override = false;
	TQX_string config_name;
	bool can_popup = false;
	bool use_iff_color = false;
	bool use_tag_color = false;
	bool visible_in_config = false;
	TIMESTAMP flash_duration;
	TIMESTAMP flash_next;
	bool flash_status = false;
	bool only_render_in_chase_view = false;
	// 0 always, 1 only while the player's cockpit is drawn, 2 only while it is not.
	int render_for_cockpit_toggle = 0;
	bool custom_gauge = false;
	hud_frames custom_frame;
	int custom_frame_offset = 0;
	int textoffset_x = 0, textoffset_y = 0;
	char custom_name[32] = {};
	TQX_string custom_text;
	TQX_string default_text;
	char texture_target_fname[32] = {};
	int texture_target = -1;
	int canvas_w = -1, canvas_h = -1;
	int target_w = -1, target_h = -1;
	int target_x = 0, target_y = 0;
	int display_offset_x = 0, display_offset_y = 0;

  protected:
	// The HUD's switches, the detail level, the view and the cockpit allow this gauge to draw.
	bool viewAllowsRender() const;
	// Sets the screen scale of this draw and returns its resize mode; *nose gets the slew offset.
	int beginDraw(bool config, int* nose_x, int* nose_y) const;
	void endDraw(bool config) const;
	void drawText(int x, int y, int gauge_id, const char* str, size_t len, float scale, bool config) const;
	void drawBitmapEx(bool aa, int frame, int x, int y, int w, int h, int sx, int sy, float scale,
	                  bool config) const;
};

// Gauges drawn at points projected from 3D space: they never follow the ship's nose.
class HudGauge3DAnchor : public HudGauge {
  public:
	HudGauge3DAnchor(int gauge_object, int gauge_config, bool slew, bool message, int disabled_views, int r, int g,
	                 int b);
	void initSlew(bool) override {}
};

// For bitmap fonts: every "1" becomes the font's fixed-width one so numbers line up.
void hud_num_make_mono(char* text, int font_num);
bool hud_disabled();
bool hud_disabled_except_messages();
bool hud_config_can_popup(int gauge_config);
bool hud_config_use_iff_color(int gauge_config);
bool hud_config_use_tag_color(int gauge_config);
