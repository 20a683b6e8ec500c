/*
 * Supplies the behaviour a gauge class inherits until it overrides it: an empty render, a test of
 * whether to draw, and thin wrappers over the graphics calls. The wrappers pass coordinates on
 * with GR_RESIZE_NONE, so positions are used unscaled. Pop-up and flash state is a stored end time
 * compared with the millisecond clock, so nothing has to tick it down or clear it.
 */
#include "hud/hudgauge.h"

#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "io/timer.h"

#include <cstdio>

HudGauge::HudGauge(int type, int config, bool slew, bool message, int disabled, int r, int g, int b)
	: reticle_follow(slew), disabled_views(disabled), gauge_config_id(config), gauge_type(type), message_gauge(message)
{
	gr_init_alphacolor(&gauge_color, r, g, b, 255);
}

void HudGauge::render(float, bool) {}

bool HudGauge::canRender() const
{
	if (sexp_override || hud_disabled() || !hud_gauge_active(gauge_config_id)) {
		return false;
	}
	// Message gauges pass this switch, but the test above still hides them when the whole HUD is
	// off.
	if (hud_disabled_except_messages() && !message_gauge) {
		return false;
	}
	// Both are bit masks, so one shared view bit is enough to hide the gauge.
	if ((Viewer_mode & disabled_views) != 0) {
		return false;
	}
	if (only_render_in_chase_view && !(Viewer_mode & VM_CHASE)) {
		return false;
	}
	return !pop_up || popUpActive();
}

void HudGauge::initPosition(int x, int y)
{
	position[0] = x;
	position[1] = y;
}

void HudGauge::initBaseResolution(int w, int h)
{
	base_w = w;
	base_h = h;
}

void HudGauge::setGaugeColor(int, bool)
{
	gr_set_color_fast(&gauge_color);
}

void HudGauge::renderBitmap(int frame, int x, int y, float scale, bool) const
{
	// A negative frame stands for no bitmap and draws nothing.
	if (frame < 0) {
		return;
	}
	gr_set_bitmap(frame, GR_ALPHABLEND_FILTER);
	gr_bitmap(x, y, GR_RESIZE_NONE, false, scale);
}

void HudGauge::renderString(int x, int y, const char* str, float scale, bool) const
{
	gr_string(x, y, str, GR_RESIZE_NONE, scale);
}

void HudGauge::setClip(int x, int y, int w, int h) const
{
	gr_set_clip(x, y, w, h, GR_RESIZE_NONE);
}

void HudGauge::resetClip() const
{
	gr_reset_clip();
}

void HudGauge::renderPrintf(int x, int y, const char* format, ...) const
{
	// vsnprintf cuts longer text to 511 characters plus the terminator.
	char buf[512];
	va_list args;
	va_start(args, format);
	vsnprintf(buf, sizeof(buf), format, args);
	va_end(args);
	renderString(x, y, buf);
}

void HudGauge::renderPrintfWithGauge(int x, int y, int, float scale, bool config, const char* format, ...) const
{
	char buf[512];
	va_list args;
	va_start(args, format);
	vsnprintf(buf, sizeof(buf), format, args);
	va_end(args);
	renderString(x, y, buf, scale, config);
}

bool HudGauge::popUpActive() const
{
	return popup_until_ms > timer_get_milliseconds();
}

void HudGauge::startPopUp(int duration_ms)
{
	// A new call replaces the end time instead of adding to it: 3000 ms started at 10000 and again
	// at 11000 ends at 14000.
	popup_until_ms = timer_get_milliseconds() + duration_ms;
}

void HudGauge::updateCustomGaugeText(const char* text)
{
	if (custom_gauge) {
		custom_text = text;
	}
}

void HudGauge::updateCustomGaugeText(const TQX_string& text)
{
	updateCustomGaugeText(text.c_str());
}

void HudGauge::setGaugeCoords(int x, int y)
{
	position[0] = x;
	position[1] = y;
}

void HudGauge::updateColor(int r, int g, int b, int alpha)
{
	if (!sexp_lock_color) {
		gr_init_alphacolor(&gauge_color, r, g, b, alpha);
	}
}

int HudGauge::getConfigType() const
{
	// The range test guards the table index below. A result of -1 can also come from the table
	// itself, as entry 5 holds it.
	if (custom_gauge || gauge_config_id < 0 || gauge_config_id >= NUM_HUD_GAUGES) {
		return -1;
	}
	return Legacy_HUD_gauges[gauge_config_id].type;
}

TQX_string HudGauge::getConfigId() const
{
	if (custom_gauge || gauge_config_id < 0 || gauge_config_id >= NUM_HUD_GAUGES) {
		return {};
	}
	return Legacy_HUD_gauges[gauge_config_id].name;
}

void HudGauge::startFlashSexp()
{
	flash_sexp_until_ms = timer_get_milliseconds() + 5000;
}

bool HudGauge::flashSexpActive() const
{
	return flash_sexp_until_ms > timer_get_milliseconds();
}
