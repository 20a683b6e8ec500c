/*
 * Gives HUD gauges their shared state and behaviour: table settings, colour, flashing, pop-up
 * timing, visibility tests and drawing in scaled coordinates. Setup calls store a gauge's base
 * resolution, position and optional cockpit display; canRender and setupRenderCanvas then answer
 * whether it may draw and on which surface. The drawing helpers go through beginDraw, which sets
 * the screen scale and supplies the reticle offset, and endDraw, which undoes the scale.
 * Brightness comes from setGaugeColor, which also advances the flash state, so it has to run
 * before the text or bitmap it is meant to tint. The base render draws custom gauges alone, and
 * other kinds rely on an override.
 */
#include "hud/hudgauge.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/emp.h"

namespace {

// Bright, normal and dim alphas, then the same in high contrast.
constexpr int Alpha_bright[2] = {220, 255};
constexpr int Alpha_normal[2] = {120, 190};
constexpr int Alpha_dim[2] = {80, 130};

// Table data that outgrows a 32-byte name field is cut with a warning rather than ending the game.
void copy_name(char (&dest)[32], const char* src, const char* what)
{
	// A null source gives an empty name, so callers can hand over optional table strings
	// unchecked.
	if (src == nullptr) {
		dest[0] = '\0';
		return;
	}
	// The 32 bytes include the terminator, so 31 characters fit: a 40-character name keeps its
	// first 31.
	if (strlen(src) >= sizeof(dest)) {
		Warning(LOCATION, "HUD %s '%s' is longer than %d characters; it is cut short", what, src,
		        static_cast<int>(sizeof(dest)) - 1);
	}
	// strncpy writes no terminator when the source fills the count, hence the explicit one in the
	// last byte.
	strncpy(dest, src, sizeof(dest) - 1);
	dest[sizeof(dest) - 1] = '\0';
}

// Turns a brightness request into an alpha. The four named levels pick from the tables, and other
// values count as numeric levels worth 15 alpha each, so level 10 gives 150.
int brightness_alpha(int bright_index, int flash)
{
	const int hc = HUD_high_contrast ? 1 : 0;
	switch (bright_index) {
	case HUD_C_NONE:
		// flash takes the result of maybeFlashSexp: 1 is the lit half of a blink, 0 the dark half,
		// and -1 means no flash is running, which leaves the normal alpha.
		return flash == 1 ? Alpha_bright[hc] : flash == 0 ? Alpha_dim[hc] : Alpha_normal[hc];
	case HUD_C_BRIGHT:
		return Alpha_bright[hc];
	case HUD_C_DIM:
		return Alpha_dim[hc];
	case HUD_C_NORMAL:
		return Alpha_normal[hc];
	default: {
		Assertion((bright_index >= 0) && (bright_index < HUD_NUM_COLOR_LEVELS),
		          "(bright_index >= 0) && (bright_index < HUD_NUM_COLOR_LEVELS)");
		// The level is clamped as well as asserted, so an out-of-range value still yields an alpha
		// within 0 to 255 where the assertion does not stop the program.
		const int level = std::clamp(bright_index, 0, HUD_NUM_COLOR_LEVELS - 1);
		return std::clamp(15 * level, 0, 255);
	}
	}
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

HudGauge::HudGauge(int _gauge_object, int _gauge_config, bool slew, bool message, int _disabled_views, int r, int g,
                   int b)
	: gauge_type(_gauge_config), gauge_object(_gauge_object), reticle_follow(slew), message_gauge(message),
	  disabled_views(_disabled_views)
{
	Assertion(_gauge_config < NUM_HUD_GAUGES && _gauge_config >= 0, "Gauge has an invalid config ID!");
	// A stamp one millisecond ahead lapses almost at once, so a new gauge starts neither flashing
	// nor popped up.
	popup_timer = flash_duration = flash_next = _timestamp(1);
	// One component out of range rejects the whole colour: (300, 0, 0) becomes white, not a
	// clamped red.
	const bool valid = r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255;
	gr_init_alphacolor(&gauge_color, valid ? r : 255, valid ? g : 255, valid ? b : 255, HUD_color_alpha * 16 + 16);

	const auto& mappings = HC_gauge_mappings::get_instance();
	// The numeric type is turned into its string id and back again. The number that comes back is
	// the key for the display name and for the three option lookups below.
	gauge_config_id = mappings.get_string_id_from_numeric_id(_gauge_config);
	const int builtin = mappings.get_numeric_id_from_string_id(gauge_config_id);
	const auto it = mappings.gauge_map.find(builtin);
	if (it != mappings.gauge_map.end()) {
		config_name = XSTR(it->second.first.first.c_str(), it->second.first.second);
	}
	can_popup = hud_config_can_popup(builtin);
	use_iff_color = hud_config_use_iff_color(builtin);
	use_tag_color = hud_config_use_tag_color(builtin);
}

// Builds a custom gauge on top of the ordinary constructor, then overwrites what that derived from
// the built-in type: the options, the display name and the config id.
HudGauge::HudGauge(int _gauge_config, bool slew, bool message, int r, int g, int b, const char* _custom_name,
                   const char* _custom_text, const char* frame_fname, int txtoffset_x, int txtoffset_y)
	: HudGauge(0, _gauge_config, slew, message, VM_EXTERNAL | VM_DEAD_VIEW | VM_WARP_CHASE | VM_PADLOCK_ANY, r, g, b)
{
	custom_gauge = true;
	textoffset_x = txtoffset_x;
	textoffset_y = txtoffset_y;
	can_popup = use_iff_color = use_tag_color = false;
	// The name has to be copied first, because the display name and the config id are both made
	// from the stored, possibly shortened, copy.
	copy_name(custom_name, _custom_name, "gauge name");
	config_name = custom_name;
	gauge_config_id = create_custom_gauge_id(custom_name);
	// These settings are filed under the new id, so they must follow its creation.
	HUD_config.set_gauge_type(gauge_config_id, _gauge_config);
	HUD_config.set_gauge_visibility(gauge_config_id, true);
	HUD_config.set_gauge_popup(gauge_config_id, false);
	// default_text keeps the tabled wording, so initialize can bring it back after
	// updateCustomGaugeText has changed custom_text.
	custom_text = default_text = _custom_text != nullptr ? _custom_text : "";
	if (frame_fname != nullptr && frame_fname[0] != '\0') {
		custom_frame.first_frame = bm_load_animation(frame_fname, &custom_frame.num_frames);
		// A failed load leaves first_frame negative. pageIn and render test for that, so the gauge
		// still shows its text without a frame.
		if (custom_frame.first_frame < 0) {
			Warning(LOCATION, "Cannot load hud ani: %s\n", frame_fname);
		}
	}
}

// Leaves the config id, display name and colour options at their member defaults, since there is
// no gauge type to look them up by.
HudGauge::HudGauge()
{
	gr_init_alphacolor(&gauge_color, 255, 255, 255, 255);
	popup_timer = flash_duration = flash_next = _timestamp(1);
}

// The slew argument is ignored and false passed on, so such a gauge starts without following the
// reticle whatever the caller asks for.
HudGauge3DAnchor::HudGauge3DAnchor(int _gauge_object, int _gauge_config, bool, bool message, int _disabled_views,
                                   int r, int g, int b)
	: HudGauge(_gauge_object, _gauge_config, false, message, _disabled_views, r, g, b)
{
}

bool hud_config_can_popup(int gauge_config)
{
	switch (gauge_config) {
	case 13: case 14: case 15: case 16: case 17: case 23: case 26: case 29: case 33:
		return true;
	default:
		return false;
	}
}

// setGaugeColor looks at the tag option just for gauges that pass this test, so an id added to
// hud_config_use_tag_color must be accepted here too.
bool hud_config_use_iff_color(int gauge_config)
{
	return (gauge_config >= 0 && gauge_config <= 3) || gauge_config == 24 || gauge_config == 28;
}

bool hud_config_use_tag_color(int gauge_config)
{
	return gauge_config == 28;
}

// ---- Init setters ------------------------------------------------------------------------------

void HudGauge::initSlew(bool slew)
{
	reticle_follow = slew;
}

void HudGauge::initPosition(int x, int y)
{
	position[0] = x;
	position[1] = y;
}

void HudGauge::initBaseResolution(int w, int h, float _aspect_quotient)
{
	Assertion(w >= 640 && h >= 480, "w >= 640 && h >= 480");
	base_w = w;
	base_h = h;
	aspect_quotient = _aspect_quotient;
}

// An index outside the loaded fonts is ignored and the previous font stays in force.
void HudGauge::initFont(int _font_num)
{
	if (_font_num >= 0 && static_cast<size_t>(_font_num) < font::FontManager::numberOfFonts()) {
		font_num = _font_num;
	}
}

// Stores the tabled values for getOriginAndOffset to hand back. It does not move the gauge:
// drawing reads position, which initPosition sets.
void HudGauge::initOriginAndOffset(float origin_x, float origin_y, int offset_x, int offset_y)
{
	tabled_origin[0] = origin_x;
	tabled_origin[1] = origin_y;
	tabled_offset[0] = offset_x;
	tabled_offset[1] = offset_y;
}

void HudGauge::initCoords(bool use_coords, int x, int y)
{
	tabled_use_coords = use_coords;
	tabled_coords[0] = x;
	tabled_coords[1] = y;
}

// The "2_" prefix must open the file name: "2_frame" counts as high resolution, while "frame2_"
// and a null name do not.
void HudGauge::initHiRes(const char* fname)
{
	hi_res = fname != nullptr && strncmp(fname, "2_", 2) == 0;
}

// The sense is inverted on storing: do_render true clears off_by_default.
void HudGauge::initRenderStatus(bool do_render)
{
	off_by_default = !do_render;
}

void HudGauge::initChase_view_only(bool chase_only)
{
	only_render_in_chase_view = chase_only;
}

// viewAllowsRender reads the choice: 1 draws only while the player's cockpit is being rendered, 2
// only while it is not, and other values ignore the cockpit.
void HudGauge::initCockpit_view_choice(int choice)
{
	render_for_cockpit_toggle = choice;
}

void HudGauge::initVisible_in_config(bool visible)
{
	visible_in_config = visible;
}

void HudGauge::initCockpitTarget(const char* display_name, int _target_x, int _target_y, int _target_w,
                                 int _target_h, int _canvas_w, int _canvas_h)
{
	// Without a display name the gauge stays bound to no texture, and setupRenderCanvas keeps it
	// on the main screen.
	if (display_name == nullptr || display_name[0] == '\0') {
		return;
	}
	target_x = _target_x;
	target_y = _target_y;
	copy_name(texture_target_fname, display_name, "cockpit display name");
	target_w = _target_w;
	target_h = _target_h;
	// The canvas is the coordinate space the gauge is laid out in, the target the area it fills on
	// the texture. Both canvas sides must be positive or both are replaced: a 0 by 200 canvas with
	// a 256 by 128 target becomes 256 by 128, which is unscaled.
	if (_canvas_w > 0 && _canvas_h > 0) {
		canvas_w = _canvas_w;
		canvas_h = _canvas_h;
	} else {
		canvas_w = target_w;
		canvas_h = target_h;
	}
}

void HudGauge::lockConfigColor(bool lock)
{
	lock_color = lock;
}

void HudGauge::getOriginAndOffset(float* origin_x, float* origin_y, int* offset_x, int* offset_y) const
{
	*origin_x = tabled_origin[0];
	*origin_y = tabled_origin[1];
	*offset_x = tabled_offset[0];
	*offset_y = tabled_offset[1];
}

void HudGauge::getCoords(bool* use_coords, int* x, int* y) const
{
	*use_coords = tabled_use_coords;
	*x = tabled_coords[0];
	*y = tabled_coords[1];
}

// ---- Run-time updates --------------------------------------------------------------------------

void HudGauge::updateColor(int r, int g, int b, int a)
{
	// Either lock blocks the change. initialize clears sexp_lock_color, while lock_color lasts
	// until lockConfigColor is called again.
	if (sexp_lock_color || lock_color) {
		return;
	}
	gr_init_alphacolor(&gauge_color, r, g, b, a);
}

// Does nothing for a gauge without the pop-up option. A repeated call restarts the time from now
// and does not add to what was left.
void HudGauge::startPopUp(int time_ms)
{
	if (pop_up) {
		popup_timer = _timestamp(time_ms);
	}
}

bool HudGauge::popUpActive() const
{
	return pop_up && !timestamp_elapsed(popup_timer);
}

// Starts five seconds of blinking. The state begins dark with its next change due almost at once,
// so the first maybeFlashSexp after that turns the gauge bright.
void HudGauge::startFlashSexp()
{
	flash_duration = _timestamp(5000);
	flash_next = _timestamp(1);
	flash_status = false;
}

// Returns -1 when no flash is running, otherwise 1 for bright or 0 for dark. It also advances the
// blink, so a call is not a plain query; flashExpiredSexp tests for the end without that effect.
int HudGauge::maybeFlashSexp()
{
	if (timestamp_elapsed(flash_duration)) {
		return -1;
	}
	// At most one change is made per call, and the next is due 200 ms from now. After a 500 ms
	// frame the state flips once, with no catching up.
	if (timestamp_elapsed(flash_next)) {
		flash_next = _timestamp(200);
		flash_status = !flash_status;
	}
	return flash_status ? 1 : 0;
}

bool HudGauge::flashExpiredSexp() const
{
	return timestamp_elapsed(flash_duration);
}

void HudGauge::resetTimers()
{
	flash_duration = flash_next = popup_timer = _timestamp(1);
	flash_status = false;
}

void HudGauge::setGaugeCoords(int x, int y)
{
	position[0] = x;
	position[1] = y;
}

// The offset counts from the animation's first frame. With 4 frames, 0 to 3 are accepted and
// anything else leaves the current frame showing.
void HudGauge::setGaugeFrame(int offset)
{
	if (offset >= 0 && offset < custom_frame.num_frames) {
		custom_frame_offset = offset;
	}
}

// Ignored for gauges that are not custom. Null clears the text, and render skips empty text.
void HudGauge::updateCustomGaugeText(const char* text)
{
	if (custom_gauge) {
		custom_text = text != nullptr ? text : "";
	}
}

void HudGauge::updateCustomGaugeText(const TQX_string& text)
{
	updateCustomGaugeText(text.c_str());
}

// Binds the gauge to a display whose name matches and whose texture exists; otherwise the earlier
// binding stays. The stored offset is the display's own place plus the gauge's place on it, and
// the clip methods use it.
void HudGauge::setCockpitTarget(const cockpit_display* display)
{
	if (display == nullptr || strcmp(display->name, texture_target_fname) != 0 || display->target < 0) {
		return;
	}
	texture_target = display->target;
	display_offset_x = display->offset[0] + target_x;
	display_offset_y = display->offset[1] + target_y;
}

// A negative render_target stands for the main screen. A gauge without a display draws there
// alone, and one with a display draws only in the pass for its own texture.
bool HudGauge::setupRenderCanvas(int render_target) const
{
	if (texture_target_fname[0] == '\0') {
		return render_target < 0;
	}
	return render_target >= 0 && render_target == texture_target;
}

// ---- Whether it draws --------------------------------------------------------------------------

bool HudGauge::viewAllowsRender() const
{
	// The messages-only mode is tested first because it takes precedence: message gauges pass
	// here, and the next test, for a fully disabled HUD, must not then reject them.
	if (hud_disabled_except_messages() && !message_gauge) {
		return false;
	}
	if (hud_disabled() && !hud_disabled_except_messages()) {
		return false;
	}
	if (!(Game_detail_flags & DETAIL_FLAG_HUD)) {
		return false;
	}
	// disabled_views is a bit mask, so one shared bit with the current view is enough to hide the
	// gauge.
	if (Viewer_mode & disabled_views) {
		return false;
	}
	if (only_render_in_chase_view && !(Viewer_mode & VM_CHASE)) {
		return false;
	}
	if (render_for_cockpit_toggle == 2 && ship_render_player_cockpit_active()) {
		return false;
	}
	return render_for_cockpit_toggle != 1 || ship_render_player_cockpit_active();
}

// Adds the gauge's own switches to the view tests: script overrides, the active flag, pop-up time
// and the ship's lack of energy transfer.
bool HudGauge::canRender() const
{
	if (sexp_override || !active || !viewAllowsRender()) {
		return false;
	}
	// A gauge with the pop-up option stays hidden until startPopUp gives it time, and hides again
	// when that runs out.
	if (pop_up && !popUpActive()) {
		return false;
	}
	if (gauge_type == HUD_ETS_GAUGE && Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::No_ets]) {
		return false;
	}
	return !scripting_render_override;
}

// ---- Mission start and page-in -----------------------------------------------------------------

void HudGauge::initialize()
{
	// Undoes what a mission may have changed in the text, frame and colour lock. Position and
	// colour are left as they are.
	custom_text = default_text;
	custom_frame_offset = 0;
	sexp_lock_color = false;
}

void HudGauge::pageIn()
{
	if (custom_gauge && custom_frame.first_frame >= 0 && custom_frame.num_frames > 0) {
		bm_page_in_aabitmap(custom_frame.first_frame, custom_frame.num_frames);
	}
}

void HudGauge::render(float, bool config)
{
	if (!custom_gauge) {
		return;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	// The config screen shows the gauge in its own coordinate system, so the position is converted
	// and scale receives the factor for sizes and text offsets.
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		int bw = 0, bh = 0;
		if (custom_frame.first_frame >= 0) {
			bm_get_info(custom_frame.first_frame, &bw, &bh);
		}
		// The mouse area follows the scaled frame: a 100-pixel-wide frame at scale 0.5 and x 200
		// spans 200 to 250.
		hud_config_set_mouse_coords(gauge_config_id, x, x + static_cast<int>(bw * scale), y,
		                            y + static_cast<int>(bh * scale));
	}
	// HUD_C_NONE lets a running flash set the alpha. The colour is set once, before both the text
	// and the frame, so they blink together.
	setGaugeColor(HUD_C_NONE, config);
	if (!custom_text.empty()) {
		// hud_num_make_mono edits its argument in place, so it gets a copy and custom_text keeps
		// its plain digits. Text beyond 255 characters is not drawn.
		char text[256];
		strncpy(text, custom_text.c_str(), sizeof(text) - 1);
		text[sizeof(text) - 1] = '\0';
		hud_num_make_mono(text, font_num);
		renderString(x + static_cast<int>(textoffset_x * scale), y + static_cast<int>(textoffset_y * scale), text,
		             scale, config);
	}
	if (custom_frame.first_frame >= 0) {
		renderBitmap(custom_frame.first_frame + custom_frame_offset, x, y, scale, config);
	}
}

// ---- Colour ------------------------------------------------------------------------------------

void HudGauge::setFont() const
{
	font::set_font(font_num);
}

// In flight this keeps the gauge's red, green and blue and replaces the alpha. On the config
// screen it works from the saved configuration and leaves gauge_color alone.
void HudGauge::setGaugeColor(int bright_index, bool config)
{
	if (!config) {
		// An explicit brightness passes -1 and does not advance the blink.
		const int flash = bright_index == HUD_C_NONE ? maybeFlashSexp() : -1;
		gr_init_alphacolor(&gauge_color, gauge_color.red, gauge_color.green, gauge_color.blue,
		                   brightness_alpha(bright_index, flash));
		gr_set_color_fast(&gauge_color);
		return;
	}
	// This is a copy, so the preview changes below do not reach the saved colour.
	color use = HUD_config.get_gauge_color(gauge_config_id);
	if (HUD_config.is_gauge_visible(gauge_config_id)) {
		// Gauges coloured by allegiance in flight have no fixed colour to preview, so a sample
		// stands in: the tagged colour or bright red.
		if (use_iff_color) {
			use = use_tag_color ? *iff_get_color(IFF_COLOR_TAGGED, 1) : Color_bright_red;
		}
		// The preview is at 150, rising to 200 under the mouse and 255 when selected, with
		// selection winning if both apply. The empty-id tests keep a gauge without an id from
		// matching when nothing is selected or hovered.
		int alpha = 150;
		if (HC_select_all || (!HC_gauge_selected.empty() && HC_gauge_selected == gauge_config_id)) {
			alpha = 255;
		} else if (!HC_gauge_hot.empty() && HC_gauge_hot == gauge_config_id) {
			alpha = 200;
		}
		gr_init_alphacolor(&use, use.red, use.green, use.blue, alpha);
	} else {
		// A gauge switched off in the configuration is shown as faint grey, so it can still be
		// seen on the screen.
		gr_init_alphacolor(&use, 127, 127, 127, 64);
	}
	gr_set_color_fast(&use);
}

// ---- Drawing context ---------------------------------------------------------------------------

int HudGauge::beginDraw(bool config, int* nose_x, int* nose_y) const
{
	*nose_x = *nose_y = 0;
	// Returns the resize mode for the graphics calls and sets the matching screen scale, so each
	// call needs an endDraw with the same config value. The config screen's coordinates are
	// already converted, so no scale is set for it.
	if (config) {
		return HC_resize_mode;
	}
	// On a cockpit texture the canvas is stretched over the target area: a 200-wide canvas on a
	// 400-wide target doubles horizontal sizes. The nose offset stays zero here.
	if (gr_screen.rendering_to_texture != -1) {
		const int cw = canvas_w > 0 ? canvas_w : gr_screen.max_w;
		const int ch = canvas_h > 0 ? canvas_h : gr_screen.max_h;
		const int tw = target_w > 0 ? target_w : gr_screen.max_w;
		const int th = target_h > 0 ? target_h : gr_screen.max_h;
		gr_set_screen_scale(cw, ch, -1, -1, tw, th, tw, th, true);
		return GR_RESIZE_FULL;
	}
	const int bw = base_w > 0 ? base_w : gr_screen.max_w;
	const int bh = base_h > 0 ? base_h : gr_screen.max_h;
	// The nose position is first turned into screen pixels under the scale in force on entry, and
	// then, after the gauge's scale is set, back into the gauge's base units. Swapping these steps
	// would convert with the wrong scale and shift the gauge off the reticle.
	if (reticle_follow) {
		int nx = HUD_nose_x;
		int ny = HUD_nose_y;
		gr_resize_screen_pos(&nx, &ny);
		gr_set_screen_scale(bw, bh, -1, -1, gr_screen.max_w, gr_screen.max_h, gr_screen.center_w,
		                    gr_screen.center_h, false);
		gr_unsize_screen_pos(&nx, &ny, nullptr, nullptr, GR_RESIZE_FULL);
		*nose_x = nx;
		*nose_y = ny;
	} else {
		gr_set_screen_scale(bw, bh, -1, -1, gr_screen.max_w, gr_screen.max_h, gr_screen.center_w,
		                    gr_screen.center_h, false);
	}
	return GR_RESIZE_FULL;
}

void HudGauge::endDraw(bool config) const
{
	// beginDraw sets no scale in config mode, so there is none to reset.
	if (!config) {
		gr_reset_screen_scale();
	}
}

// ---- Text --------------------------------------------------------------------------------------

void HudGauge::drawText(int x, int y, int gauge_id, const char* str, size_t len, float scale, bool config) const
{
	if (str == nullptr) {
		return;
	}
	char garbled[256];
	// Ids from -1 upward let an EMP effect garble the text. The renderString forms without an id
	// pass -2 to bypass this.
	if (gauge_id >= -1) {
		// Garbling rewrites the text in place, so it works on a copy of at most 255 characters.
		// The copy is terminated, so len returns to size_t(-1), which means the whole string.
		const size_t n = std::min(len == size_t(-1) ? strlen(str) : len, sizeof(garbled) - 1);
		memcpy(garbled, str, n);
		garbled[n] = '\0';
		emp_maybe_reformat_text(garbled, static_cast<int>(sizeof(garbled)), gauge_id);
		str = garbled;
		len = size_t(-1);
	}
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	if (HUD_shadows) {
		// The shadow goes first, one unit right and down, so the text lies over it. The colour is
		// saved by value because setting black replaces the current one.
		const color saved = gr_screen.current_color;
		gr_set_color_fast(&Color_black);
		gr_string(x + nx + 1, y + ny + 1, str, mode, scale, len);
		gr_set_color_fast(&saved);
	}
	gr_string(x + nx, y + ny, str, mode, scale, len);
	endDraw(config);
}

void HudGauge::renderString(int x, int y, const char* str, float scale, bool config) const
{
	drawText(x, y, -2, str, size_t(-1), scale, config);
}

void HudGauge::renderString(int x, int y, const char* str, size_t len, float scale, bool config) const
{
	drawText(x, y, -2, str, len, scale, config);
}

void HudGauge::renderString(int x, int y, int gauge_id, const char* str, float scale, bool config) const
{
	drawText(x, y, gauge_id, str, size_t(-1), scale, config);
}

void HudGauge::renderString(int x, int y, int gauge_id, const char* str, size_t len, float scale, bool config) const
{
	drawText(x, y, gauge_id, str, len, scale, config);
}

void HudGauge::renderStringAlignCenter(int x, int y, int area_width, const char* s, float scale, bool config) const
{
	renderStringAlignCenter(x, y, area_width, s, size_t(-1), scale, config);
}

void HudGauge::renderStringAlignCenter(int x, int y, int area_width, const char* s, size_t len, float scale,
                                       bool config) const
{
	int w = 0, h = 0;
	// Half the spare width goes to the left: 60-wide text in a 200-wide area at x 100 starts at
	// 170. Text wider than the area gives a negative share and overhangs both sides.
	gr_get_string_size(&w, &h, s, scale, len);
	renderString(x + (area_width - w) / 2, y, s, len, scale, config);
}

void HudGauge::renderPrintf(int x, int y, float scale, bool config, const char* format, ...) const
{
	char buf[512];
	va_list args;
	va_start(args, format);
	// vsnprintf cuts the result to 511 characters and terminates it.
	vsnprintf(buf, sizeof(buf), format, args);
	va_end(args);
	renderString(x, y, buf, scale, config);
}

// Differs from renderPrintf in passing an id on to drawText, so from -1 upward the text can be
// garbled and is then cut to 255 characters.
void HudGauge::renderPrintfWithGauge(int x, int y, int gauge_id, float scale, bool config, const char* format,
                                     ...) const
{
	char buf[512];
	va_list args;
	va_start(args, format);
	vsnprintf(buf, sizeof(buf), format, args);
	va_end(args);
	renderString(x, y, gauge_id, buf, scale, config);
}

// ---- Bitmaps and shapes ------------------------------------------------------------------------

void HudGauge::renderBitmap(int frame, int x, int y, float scale, bool config) const
{
	if (frame < 0) {
		return;
	}
	gr_set_bitmap(frame);
	renderBitmap(x, y, scale, config);
}

// Draws whichever bitmap was set last, so the caller must set one first, as the overload taking a
// frame does.
void HudGauge::renderBitmap(int x, int y, float scale, bool config, bool use_original_size) const
{
	if (!emp_should_blit_gauge()) {
		return;
	}
	// The jitter alters this method's own copies of x and y, so the caller's position does not
	// drift from frame to frame.
	emp_hud_jitter(&x, &y);
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	gr_aabitmap(x + nx, y + ny, mode, false, scale, use_original_size);
	endDraw(config);
}

void HudGauge::renderBitmapColor(int frame, int x, int y, float scale, bool config) const
{
	if (frame < 0 || !emp_should_blit_gauge()) {
		return;
	}
	emp_hud_jitter(&x, &y);
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	// This draws the bitmap with its own colours through alpha blending, where renderBitmap tints
	// an alpha mask with the current colour.
	gr_set_bitmap(frame, GR_ALPHABLEND_FILTER);
	gr_bitmap(x + nx, y + ny, mode, false, scale);
	endDraw(config);
}

// Draws just the w by h part of the bitmap that begins at sx, sy, which lets a gauge show a partly
// filled bar.
void HudGauge::renderBitmapEx(int frame, int x, int y, int w, int h, int sx, int sy, float scale, bool config) const
{
	if (frame < 0 || !emp_should_blit_gauge()) {
		return;
	}
	emp_hud_jitter(&x, &y);
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	gr_set_bitmap(frame);
	gr_aabitmap_ex(x + nx, y + ny, w, h, sx, sy, mode, false, scale);
	endDraw(config);
}

// Lines, rectangles and circles skip the EMP test and jitter that the bitmap methods apply.
void HudGauge::renderLine(int x1, int y1, int x2, int y2, bool config) const
{
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	gr_line(x1 + nx, y1 + ny, x2 + nx, y2 + ny, mode);
	endDraw(config);
}

void HudGauge::renderGradientLine(int x1, int y1, int x2, int y2, bool config) const
{
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	gr_gradient(x1 + nx, y1 + ny, x2 + nx, y2 + ny, mode);
	endDraw(config);
}

void HudGauge::renderRect(int x, int y, int w, int h, bool config) const
{
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	gr_rect(x + nx, y + ny, w, h, mode);
	endDraw(config);
}

void HudGauge::renderCircle(int x, int y, int diameter, bool filled, bool config) const
{
	int nx, ny;
	const int mode = beginDraw(config, &nx, &ny);
	if (filled) {
		gr_circle(x + nx, y + ny, diameter, mode);
	} else {
		gr_unfilled_circle(x + nx, y + ny, diameter, mode);
	}
	endDraw(config);
}

// ---- Clip and conversions ----------------------------------------------------------------------

void HudGauge::setClip(int x, int y, int w, int h) const
{
	// The scale is needed just for converting the rectangle and is reset at the end, while the
	// clip itself stays until resetClip or another clip replaces it.
	int nx, ny;
	beginDraw(false, &nx, &ny);
	if (gr_screen.rendering_to_texture != -1) {
		// The display offset is in texture pixels and x and y are in canvas units. The point is
		// therefore converted to pixels, shifted, and converted back before clipping in canvas
		// units.
		int px = x, py = y;
		gr_resize_screen_pos(&px, &py, nullptr, nullptr, GR_RESIZE_FULL);
		px += display_offset_x;
		py += display_offset_y;
		gr_unsize_screen_pos(&px, &py, nullptr, nullptr, GR_RESIZE_FULL);
		gr_set_clip(px, py, w, h, GR_RESIZE_FULL);
	} else {
		// On the main screen the nose offset is added in base units and the whole rectangle
		// converted, so the clip is set in final pixels with no further resizing.
		int px = x + nx, py = y + ny, pw = w, ph = h;
		gr_resize_screen_pos(&px, &py, &pw, &ph, GR_RESIZE_FULL);
		gr_set_clip(px, py, pw, ph, GR_RESIZE_NONE);
	}
	endDraw(false);
}

void HudGauge::resetClip() const
{
	if (gr_screen.rendering_to_texture != -1) {
		int nx, ny;
		beginDraw(false, &nx, &ny);
		// On a texture the clip widens to the gauge's canvas at its display offset, not to the
		// whole texture, which other gauges may share.
		int px = display_offset_x, py = display_offset_y;
		gr_unsize_screen_pos(&px, &py, nullptr, nullptr, GR_RESIZE_FULL);
		gr_set_clip(px, py, canvas_w, canvas_h, GR_RESIZE_FULL);
		endDraw(false);
	} else {
		gr_set_clip(0, 0, gr_screen.max_w, gr_screen.max_h, GR_RESIZE_NONE);
	}
}

// Converts from the gauge's base resolution to screen pixels, without the nose offset. The scale
// is set just for the conversion and then reset, so this must not be called between beginDraw and
// endDraw.
void HudGauge::resize(int* x, int* y) const
{
	gr_set_screen_scale(base_w > 0 ? base_w : gr_screen.max_w, base_h > 0 ? base_h : gr_screen.max_h, -1, -1,
	                    gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);
	gr_resize_screen_pos(x, y, nullptr, nullptr, GR_RESIZE_FULL);
	gr_reset_screen_scale();
}

void HudGauge::resize(float* x, float* y) const
{
	gr_set_screen_scale(base_w > 0 ? base_w : gr_screen.max_w, base_h > 0 ? base_h : gr_screen.max_h, -1, -1,
	                    gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);
	gr_resize_screen_posf(x, y, nullptr, nullptr, GR_RESIZE_FULL);
	gr_reset_screen_scale();
}

// The reverse of resize: screen pixels back to the gauge's base units, with the same temporary
// scale.
void HudGauge::unsize(int* x, int* y) const
{
	gr_set_screen_scale(base_w > 0 ? base_w : gr_screen.max_w, base_h > 0 ? base_h : gr_screen.max_h, -1, -1,
	                    gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);
	gr_unsize_screen_pos(x, y, nullptr, nullptr, GR_RESIZE_FULL);
	gr_reset_screen_scale();
}

void HudGauge::unsize(float* x, float* y) const
{
	gr_set_screen_scale(base_w > 0 ? base_w : gr_screen.max_w, base_h > 0 ? base_h : gr_screen.max_h, -1, -1,
	                    gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);
	gr_unsize_screen_posf(x, y, nullptr, nullptr, GR_RESIZE_FULL);
	gr_reset_screen_scale();
}

// ---- Free functions ----------------------------------------------------------------------------

void hud_num_make_mono(char* text, int font_num)
{
	// Other font types, and a font number that finds no font, leave the text untouched.
	const font::VTFont* f = font::FontManager::getFont(font_num);
	if (f == nullptr || f->getType() != font::QFNT_FONT) {
		return;
	}
	// Zero means the font has no special characters, so there is no fixed-width 1 to substitute.
	const int special = lcl_get_font_index(font_num);
	if (special == 0) {
		return;
	}
	// Each '1' is swapped for the glyph one past the special index, so a number keeps its width as
	// its digits change. The length stays the same, but the buffer must be writable.
	for (char* c = text; *c != '\0'; ++c) {
		if (*c == '1') {
			*c = static_cast<char>(special + 1);
		}
	}
}
