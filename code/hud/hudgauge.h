#pragma once

// The HUD gauge base: what a gauge of another subsystem needs to place, colour and draw itself.
// Until the HUD lands this draws straight through the 2D layer at the gauge's position, unscaled.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"

#include <cstdarg>

// An animation loaded for a gauge: its first bitmap and frame count.
struct hud_frames {
	int first_frame = -1;
	int num_frames = 0;
};

class HudGauge {
  public:
	HudGauge(int gauge_type, int gauge_config, bool slew, bool message, int disabled_views, int r, int g, int b);
	virtual ~HudGauge() = default;

	virtual void initSlew(bool slew) { reticle_follow = slew; }
	virtual void preprocess() {}
	virtual void render(float frametime, bool config = false);
	virtual bool canRender() const;
	virtual void pageIn() {}
	virtual void initialize() {}
	virtual void onFrame(float) {}

	void initPosition(int x, int y);
	void initBaseResolution(int w, int h);

	void setGaugeColor(int bright_index = 0, bool config = false);
	void renderBitmap(int frame, int x, int y, float scale = 1.0f, bool config = false) const;
	void renderString(int x, int y, const char* str, float scale = 1.0f, bool config = false) const;
	// The clip rectangle also becomes the drawing origin.
	void setClip(int x, int y, int w, int h) const;
	void resetClip() const;
	[[gnu::format(printf, 4, 5)]] void renderPrintf(int x, int y, const char* format, ...) const;
	[[gnu::format(printf, 7, 8)]] void renderPrintfWithGauge(int x, int y, int gauge_id, float scale, bool config,
	                                                         const char* format, ...) const;
	// A pop-up gauge is shown only while its pop-up time runs.
	bool popUpActive() const;
	void startPopUp(int duration_ms);

	// What mission formulas change on a gauge. The text of a custom gauge only.
	bool isCustomGauge() const { return custom_gauge; }
	const char* getCustomGaugeName() const { return custom_name.c_str(); }
	void updateCustomGaugeText(const char* text);
	void updateCustomGaugeText(const TQX_string& text);
	const TQX_string& getCustomGaugeText() const { return custom_text; }
	void setGaugeCoords(int x, int y);
	void setGaugeFrame(int frame) { custom_frame_offset = frame; }
	int getGaugeFrame() const { return custom_frame_offset; }
	// Ignored while the mission holds the colour (sexpLockConfigColor).
	void updateColor(int r, int g, int b, int alpha);
	void sexpLockConfigColor(bool lock) { sexp_lock_color = lock; }
	void updateActive(bool show) { active = show; }
	void updateSexpOverride(bool hide) { sexp_override = hide; }
	int getObjectType() const { return gauge_type; }
	// The built-in gauge type its configured colour belongs to; -1 for a gauge without one.
	int getConfigType() const;
	// The key of its configured colour in the HUD configuration; empty for none.
	TQX_string getConfigId() const;
	// Flashing asked for by the mission (5 s).
	void startFlashSexp();
	bool flashSexpActive() const;

	int position[2] = {0, 0};
	int base_w = 640;
	int base_h = 480;
	bool reticle_follow = false;
	bool active = true;
	bool sexp_override = false;
	bool pop_up = false;
	int disabled_views = 0;
	bool only_render_in_chase_view = false;
	// 0 always, 1 only in the cockpit, 2 only outside it.
	int render_for_cockpit_toggle = 0;
	int gauge_config_id = 0;
	int gauge_type = 0;
	bool message_gauge = false;
	color gauge_color{};
	bool custom_gauge = false;
	TQX_string custom_name;
	TQX_string custom_text;
	int custom_frame_offset = 0;
	bool sexp_lock_color = false;

  protected:
	int popup_until_ms = 0;
	int flash_sexp_until_ms = 0;
};
