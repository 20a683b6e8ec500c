/*
 * Draws the small status gauges and notices of the HUD, among them the mission clock, text
 * warnings, kill count, objective and subspace notices, ping and flight path marker. Free
 * functions write file-level state (the flash text, Objective_display, the notify flags and the
 * abort timer), and the gauges read it when they render. hud_update_objective_message turns timers
 * and the player's control mode into the two notify flags, so it has to be called regularly for
 * the notices to appear and go away. For the configuration screen, gauges that have a preview take
 * position and scale from render_origin, register a mouse area and show sample values; the others
 * return at once.
 */
#include "hud/hud_status.h"

#include <cmath>
#include <cstring>

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hudconfig.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/redalert.h"
#include "network/multi.h"
#include "network/multiutil.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "sound/sound.h"
#include "starfield/supernova.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"

char Hud_text_flash[512] = {};
TIMESTAMP Hud_text_flash_timer = TIMESTAMP::immediate();
int Hud_text_flash_interval = 0;
objective_display_info Objective_display;
TIMESTAMP HUD_abort_subspace_timer = TIMESTAMP::immediate();

namespace {

// Both notices are drawn in the same box, so the subspace flag outranks the objective one wherever
// the two meet.
int Objective_notify_active = 0;
int Subspace_notify_active = 0;
// The plain supernova text per screen resolution.
const int Supernova_coords[2][2] = {{100, 100}, {170, 170}};
// The longest text warning kept.
constexpr size_t Text_flash_max = 500;
// The notices restart this length right before asking maybe_flash, so their end timer cannot run
// out while they stay on screen.
constexpr int Notify_flash_ms = 1400;

// The warning parameter is used as a format string and must hold one %s for the file name. After a
// failed load first_frame stays negative, which the page-in and render code test for.
void hud_load_frames(hud_frames* hf, const char* fname, const char* warning)
{
	hf->first_frame = bm_load_animation(fname, &hf->num_frames);
	if (hf->first_frame < 0) {
		Warning(LOCATION, warning, fname);
	}
}

void hud_page_in_frames(const hud_frames& hf)
{
	if (hf.first_frame >= 0) {
		bm_page_in_aabitmap(hf.first_frame, hf.num_frames);
	}
}

// Position and scale of one render: the gauge's own, or the configuration preview's.
void render_origin(const HudGauge& g, bool config, int* x, int* y, float* scale)
{
	*x = g.position[0];
	*y = g.position[1];
	*scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(x, y, g.base_w, g.base_h, scale);
	}
}

// The cast cuts toward zero instead of rounding: 15 at scale 0.5 gives 7, and -15 gives -7.
int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

// A missing bitmap leaves width and height at 0, so the registered area shrinks to the single
// point x, y and bm_get_info is not asked about an invalid frame.
void register_bitmap_box(const HudGauge& g, int frame, int x, int y, float scale)
{
	int w = 0;
	int h = 0;
	if (frame >= 0) {
		bm_get_info(frame, &w, &h);
	}
	hud_config_set_mouse_coords(g.gauge_config_id, x, x + scaled(w, scale), y, y + scaled(h, scale));
}

// The range test counts on the warp-out stages standing next to each other in the control mode
// values, with nothing unrelated between STAGE1 and STAGE3.
bool player_warping_out()
{
	return Player != nullptr && Player->control_mode >= PCM_WARPOUT_STAGE1 &&
	       Player->control_mode <= PCM_WARPOUT_STAGE3;
}

// Starts or moves on a two-timer flash: [0] its end, [1] the next toggle.
bool maybe_flash(TIMESTAMP (&timer)[2], bool* flag, bool flash_fast)
{
	// Once the end timer has run out the answer is false whatever the flag holds. The flag keeps
	// its last state, and the next flash goes on from there.
	if (timestamp_elapsed(timer[0])) {
		return false;
	}
	// At most one toggle happens per call, after 100 or 200 ms, so a full bright and dim cycle
	// takes about 0.2 or 0.4 seconds, or longer when frames are slow.
	if (timestamp_elapsed(timer[1])) {
		timer[1] = _timestamp(flash_fast ? 100 : 200);
		*flag = !*flag;
	}
	return *flag;
}

// The result is a printf format with one floating-point argument, the seconds left. A changed text
// must keep exactly that one conversion, because both callers pass it straight on.
const char* supernova_text()
{
	return Lcl_pl ? "Wybuch supernowej: %.2f s" : XSTR("Supernova Warning: %.2f s", 1639);
}

} // namespace

// ---- Animations ----------------------------------------------------------------------------------

void hud_frames_init(hud_frames* hf)
{
	hf->first_frame = -1;
	hf->num_frames = 0;
}

// In contrast to hud_load_frames, a failure also sets num_frames to 0 and is reported to the
// caller, who can turn the warning off.
bool hud_frames_load(hud_frames* hf, const char* fname, bool warn)
{
	hf->first_frame = bm_load_animation(fname, &hf->num_frames);
	if (hf->first_frame < 0) {
		hf->num_frames = 0;
		if (warn) {
			Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
		}
		return false;
	}
	return true;
}

void hud_frames_page_in(const hud_frames& hf)
{
	if (hf.first_frame >= 0) {
		bm_page_in_aabitmap(hf.first_frame, hf.num_frames);
	}
}

// Only resets the record and stores position and name. Loading is left to hud_anim_load, which
// hud_anim_render calls itself while num_frames is not positive.
void hud_anim_init(hud_anim* ha, int sx, int sy, const char* filename)
{
	*ha = hud_anim{};
	ha->sx = sx;
	ha->sy = sy;
	// A table name too long for the record is cut rather than ending the game.
	if (strlen(filename) >= sizeof(ha->filename)) {
		Warning(LOCATION, "HUD animation file name '%s' is longer than %d characters; it is cut", filename,
		        static_cast<int>(sizeof(ha->filename)) - 1);
	}
	// strncpy writes no terminator when the name fills the whole count, so the last byte is set by
	// hand.
	strncpy(ha->filename, filename, sizeof(ha->filename) - 1);
	ha->filename[sizeof(ha->filename) - 1] = '\0';
}

int hud_anim_load(hud_anim* ha)
{
	int fps = 0;
	ha->first_frame = bm_load_animation(ha->filename, &ha->num_frames, &fps);
	// This one name has a second spelling that is tried before giving up. The record keeps the
	// first spelling, which is also the one the warning shows.
	if (ha->first_frame < 0 && !stricmp(ha->filename, "FadeIconS-FreighterCW")) {
		ha->first_frame = bm_load_animation("FadeIconS-FreighterWC", &ha->num_frames, &fps);
	}
	// Without a frame rate the length is unknown; such a file is refused like a missing one.
	if (ha->first_frame >= 0 && fps <= 0) {
		// The release needs the handle, so it comes before first_frame is overwritten. With
		// num_frames back at 0, hud_anim_render tries the load again at its next call.
		bm_release(ha->first_frame);
		ha->first_frame = -1;
		ha->num_frames = 0;
	}
	if (ha->first_frame < 0) {
		Warning(LOCATION, "Couldn't load hud animation for file '%s'", ha->filename);
		return -1;
	}
	// fps is above 0 here, since a file without a rate was turned into a failure above. For
	// example, 30 frames at 15 per second last 2 seconds.
	ha->total_time = static_cast<float>(ha->num_frames) / static_cast<float>(fps);
	return 0;
}

// Returns 0 when the animation cannot be loaded or has played to its end, and 1 otherwise, even if
// nothing was drawn in this call.
int hud_anim_render(hud_anim* ha, float frametime, int draw_alpha, int loop, int hold_last, int reverse,
                    int resize_mode, bool mirror, float scale_factor)
{
	if (ha->num_frames <= 0 && hud_anim_load(ha) == -1) {
		return 0;
	}
	ha->time_elapsed += frametime;
	// The clock moves before this test, so a one-shot animation ends in the first call that passes
	// its length. Looping and held animations go on, and their clock keeps growing.
	if (ha->time_elapsed > ha->total_time && !loop && !hold_last) {
		return 0;
	}
	int frame = bm_get_anim_frame(ha->first_frame, ha->time_elapsed, 0.0f, loop != 0);
	if (reverse) {
		// Mirrors the index within the animation: of 10 frames, frame 0 becomes 9 and frame 9
		// becomes 0.
		frame = ha->num_frames - frame - 1;
	}
	// The EMP test skips only the drawing. It stands after the clock update and answers 1, so a
	// disturbed gauge keeps its pace and callers don't take it for finished.
	if (!emp_should_blit_gauge()) {
		return 1;
	}
	gr_set_bitmap(ha->first_frame + frame, GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
	if (draw_alpha) {
		gr_aabitmap(ha->sx, ha->sy, resize_mode, mirror, scale_factor);
	} else {
		gr_bitmap(ha->sx, ha->sy, resize_mode, mirror, scale_factor);
	}
	return 1;
}

// ---- Notices -------------------------------------------------------------------------------------

void hud_init_text_flash_gauge()
{
	Hud_text_flash[0] = '\0';
	Hud_text_flash_timer = TIMESTAMP::immediate();
	Hud_text_flash_interval = 0;
}

void hud_start_text_flash(const char* txt, int t, int interval)
{
	// Null only empties the text and leaves the timer alone, which is why
	// HudGaugeTextWarnings::render tests the text as well as the timer.
	if (txt == nullptr) {
		Hud_text_flash[0] = '\0';
		return;
	}
	// While a warning is still running, an "Emp" text is not replaced by anything, and "Launch"
	// replaces nothing. Other texts take over at once. The comparison uses the translated strings,
	// so callers have to pass the same translated text for the rule to work.
	if (!timestamp_elapsed(Hud_text_flash_timer) &&
	    (!stricmp(Hud_text_flash, XSTR("Emp", 1670)) || !stricmp(txt, XSTR("Launch", 1507)))) {
		return;
	}
	// A text of 600 characters keeps its first 500, and the terminator at index 500 still lies
	// inside the 512-byte buffer.
	strncpy(Hud_text_flash, txt, Text_flash_max);
	Hud_text_flash[Text_flash_max] = '\0';
	Hud_text_flash_timer = _timestamp(t);
	Hud_text_flash_interval = interval;
}

void hud_objective_message_init()
{
	Objective_display.display_timer = TIMESTAMP::immediate();
}

void hud_add_objective_messsage(int type, int status)
{
	// This timer decides how long the notice lives. There is no queue: a second objective within
	// the 7 seconds overwrites the first and starts the time anew.
	Objective_display.display_timer = _timestamp(7000);
	Objective_display.goal_type = type;
	Objective_display.goal_status = status;
	// Net_player is tested here because the next line reads its team. Outside team games -1 is
	// passed, as there is no team to single out.
	const bool team_game = (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM) && Net_player != nullptr;
	const int team = team_game ? Net_player->p_info.team : -1;
	mission_goal_fetch_num_resolved(type, &Objective_display.goal_nresolved, &Objective_display.goal_ntotal, team);
}

void hud_update_objective_message()
{
	// The subspace notice stays up while the player warps out or the mission script asks for it.
	// After that it is dropped only once the abort timer has run out too, which leaves time to
	// show "aborted".
	if (player_warping_out() || Sexp_hud_display_warpout > 0) {
		if (!hud_subspace_notify_active()) {
			hud_start_subspace_notify();
		}
	} else if (timestamp_elapsed(HUD_abort_subspace_timer)) {
		hud_stop_subspace_notify();
	}
	// A script value above 1 is also the timestamp at which the display ends, while 1 has no end
	// time here. The flag itself falls in a later call, because the branch above has already run
	// in this one.
	if (Sexp_hud_display_warpout > 1 && hud_subspace_notify_active() && timestamp_elapsed(Sexp_hud_display_warpout)) {
		Sexp_hud_display_warpout = 0;
	}
	// An objective notice waits while the subspace notice is up. If its 7 seconds run out in the
	// meantime, it is never started and its sound does not play.
	if (timestamp_elapsed(Objective_display.display_timer)) {
		hud_stop_objective_notify();
	} else if (!hud_objective_notify_active() && !hud_subspace_notify_active()) {
		hud_start_objective_notify();
	}
}

void hud_start_objective_notify()
{
	// The sound plays on every call, so hud_update_objective_message starts the notice only while
	// its flag is down.
	snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::DIRECTIVE_COMPLETE)));
	Objective_notify_active = 1;
}

void hud_stop_objective_notify()
{
	Objective_notify_active = 0;
}

int hud_objective_notify_active()
{
	return Objective_notify_active;
}

void hud_start_subspace_notify()
{
	Subspace_notify_active = 1;
}

void hud_stop_subspace_notify()
{
	Subspace_notify_active = 0;
}

int hud_subspace_notify_active()
{
	return Subspace_notify_active;
}

// Starts only the 1.5 second timer. The flag stays up, and hud_update_objective_message clears it
// when the timer has ended and nothing else keeps the notice alive.
void hud_subspace_notify_abort()
{
	HUD_abort_subspace_timer = _timestamp(1500);
}

void hud_maybe_display_supernova()
{
	if (!supernova_active()) {
		return;
	}
	gr_set_color_fast(&Color_bright_red);
	// The text is printed without resizing, so the place is chosen by resolution: 170, 170 for
	// GR_1024 and 100, 100 for everything else.
	const int res = gr_screen.res == GR_1024 ? 1 : 0;
	gr_printf_no_resize(Supernova_coords[res][0], Supernova_coords[res][1], supernova_text(),
	                    supernova_hud_time_left());
}

// ---- Texts ---------------------------------------------------------------------------------------

void hud_mission_time_text(char (&out)[32], fix mission_time, int padding)
{
	// In double: a float loses the tenths of a second long before an hour has passed.
	const double time = static_cast<double>(mission_time) / 65536.0 + static_cast<double>(padding);
	// Minutes are not wrapped into hours: 75 seconds give 01:15 and 3700 seconds give 61:40. The
	// seconds are cut, not rounded, so the clock never runs ahead.
	const int minutes = static_cast<int>(time / 60.0);
	const int seconds = static_cast<int>(time) % 60;
	snprintf(out, sizeof(out), "%02d:%02d", minutes, seconds);
}

void hud_time_compression_text(char (&out)[32], fix compression)
{
	// The factor is 16.16 fixed point: 32768 is one half and shows as 0.50, while 131072 shows as
	// x2. From 1 upward it is rounded to a whole number.
	const float c = static_cast<float>(compression) / 65536.0f;
	if (c < 1.0f) {
		snprintf(out, sizeof(out), "%.2f", c);
	} else {
		snprintf(out, sizeof(out), XSTR("x%.0f", 216), c);
	}
}

void hud_ping_text(char (&out)[50], int ping_ms)
{
	if (ping_ms >= 1000) {
		strcpy_s(out, XSTR("> 1 sec", 628));
	} else {
		snprintf(out, sizeof(out), XSTR("%d ms", 629), ping_ms);
	}
}

// ---- Mission time --------------------------------------------------------------------------------

HudGaugeMissionTime::HudGaugeMissionTime() : HudGauge(19, 4, false, false, Hud_status_disabled_views, 255, 255, 255)
{
}

void HudGaugeMissionTime::initBitmaps(const char* fname)
{
	hud_load_frames(&time_gauge, fname, "Could not load in ani: %s\n");
}

// Returns the gauge itself so that setup calls can be chained, as the other setters here do.
HudGaugeMissionTime* HudGaugeMissionTime::initTextOffsets(int x, int y)
{
	time_text_offsets[0] = x;
	time_text_offsets[1] = y;
	return this;
}

HudGaugeMissionTime* HudGaugeMissionTime::initValueOffsets(int x, int y)
{
	time_val_offsets[0] = x;
	time_val_offsets[1] = y;
	return this;
}

void HudGaugeMissionTime::pageIn()
{
	hud_page_in_frames(time_gauge);
}

void HudGaugeMissionTime::render(float, bool config)
{
	int x = 0;
	int y = 0;
	float scale = 1.0f;
	render_origin(*this, config, &x, &y, &scale);

	char clock[32];
	// The preview passes zero for both time and padding and so shows 00:00; the compression factor
	// below is the live one in either case.
	hud_mission_time_text(clock, config ? 0 : Missiontime, config ? 0 : The_mission.HUD_timer_padding);
	if (config) {
		register_bitmap_box(*this, time_gauge.first_frame, x, y, scale);
	}

	setGaugeColor(HUD_C_NONE, config);
	// Without a bitmap both texts are still drawn.
	if (time_gauge.first_frame >= 0) {
		renderBitmap(time_gauge.first_frame, x, y, scale, config);
	}
	renderString(x + scaled(time_text_offsets[0], scale), y + scaled(time_text_offsets[1], scale), clock, scale,
	             config);
	char factor[32];
	hud_time_compression_text(factor, Game_time_compression);
	renderString(x + scaled(time_val_offsets[0], scale), y + scaled(time_val_offsets[1], scale), factor, scale,
	             config);
}

// ---- Text warnings -------------------------------------------------------------------------------

HudGaugeTextWarnings::HudGaugeTextWarnings()
	: HudGauge(30, 35, true, false, Hud_status_disabled_views, 255, 255, 255)
{
}

void HudGaugeTextWarnings::initialize()
{
	next_flash = TIMESTAMP::immediate();
	flash_flags = false;
	HudGauge::initialize();
}

// Toggles at most once per call and returns the current state. With an interval of 250 ms the
// background box is shown for about a quarter of a second and then hidden for as long.
bool HudGaugeTextWarnings::maybeTextFlash()
{
	if (!timestamp_elapsed(Hud_text_flash_timer) && timestamp_elapsed(next_flash)) {
		flash_flags = !flash_flags;
		next_flash = _timestamp(Hud_text_flash_interval);
	}
	return flash_flags;
}

void HudGaugeTextWarnings::render(float, bool config)
{
	if (!config && (timestamp_elapsed(Hud_text_flash_timer) || Hud_text_flash[0] == '\0')) {
		return;
	}
	int x = 0;
	int y = 0;
	float scale = 1.0f;
	render_origin(*this, config, &x, &y, &scale);

	const char* text = config ? XSTR("Collision", 1431) : Hud_text_flash;
	int w = 0;
	int h = 0;
	gr_get_string_size(&w, &h, text, scale);
	// The gauge position is the middle of the text, not its left edge. A text 100 wide starts at x
	// - 50, and its box starts at x - 51 and is 102 wide, one pixel more on each side.
	const int half = static_cast<int>(static_cast<float>(w) / 2.0f);
	if (config) {
		hud_config_set_mouse_coords(gauge_config_id, x - half - 1, x + half + 2, y - 1, y + h + 1);
	} else if (maybeTextFlash()) {
		// The box is drawn before the text, which would otherwise be covered by it.
		setGaugeColor(HUD_C_DIM, config);
		renderRect(x - half - 1, y - 1, w + 2, h + 1, config);
	}
	setGaugeColor(HUD_C_BRIGHT, config);
	renderString(x - half, y, text, scale, config);
}

// ---- Kills ---------------------------------------------------------------------------------------

HudGaugeKills::HudGaugeKills() : HudGauge(48, 33, false, false, Hud_status_disabled_views, 255, 255, 255) {}

void HudGaugeKills::initBitmaps(const char* fname)
{
	hud_load_frames(&Kills_gauge, fname, "Could not load in the ani: %s\n");
}

HudGaugeKills* HudGaugeKills::initTextOffsets(int x, int y)
{
	text_offsets[0] = x;
	text_offsets[1] = y;
	return this;
}

HudGaugeKills* HudGaugeKills::initTextValueOffsets(int x, int y)
{
	text_value_offsets[0] = x;
	text_value_offsets[1] = y;
	return this;
}

void HudGaugeKills::pageIn()
{
	hud_page_in_frames(Kills_gauge);
}

void HudGaugeKills::render(float, bool config)
{
	if (Kills_gauge.first_frame < 0) {
		return;
	}
	int x = 0;
	int y = 0;
	float scale = 1.0f;
	render_origin(*this, config, &x, &y, &scale);
	if (config) {
		register_bitmap_box(*this, Kills_gauge.first_frame, x, y, scale);
	}
	setGaugeColor(HUD_C_NONE, config);
	renderBitmap(Kills_gauge.first_frame, x, y, scale, config);
	renderString(x + scaled(text_offsets[0], scale), y + scaled(text_offsets[1], scale), XSTR("kills:", 223), scale,
	             config);

	int kills = 1000;
	if (!config) {
		// The test after the assertion repeats its condition, because an assertion need not stop
		// the game in every build and Player is read right below.
		Assertion(Player != nullptr, "Player is invalid. Cannot get kill count.");
		if (Player == nullptr) {
			return;
		}
		kills = Player->stats.m_kill_count_ok;
	}
	char buf[32];
	snprintf(buf, sizeof(buf), "%d", kills);
	int w = 0;
	// The value offset marks the right edge of the number, so its width is subtracted: with an
	// offset of 80 and a text 24 wide, drawing starts 56 from the gauge at scale 1. More digits
	// grow to the left.
	gr_get_string_size(&w, nullptr, buf, scale);
	renderString(x + scaled(text_value_offsets[0], scale) - w, y + scaled(text_value_offsets[1], scale), buf, scale,
	             config);
}

// ---- Network lag ---------------------------------------------------------------------------------

HudGaugeLag::HudGaugeLag() : HudGauge(14, 38, false, false, Hud_status_disabled_views, 255, 255, 255) {}

void HudGaugeLag::initBitmaps(const char* fname)
{
	hud_load_frames(&Netlag_icon, fname, "Could not load in the netlag ani: %s\n");
}

void HudGaugeLag::pageIn()
{
	hud_page_in_frames(Netlag_icon);
}

void HudGaugeLag::startFlashLag(int duration)
{
	flash_timer[0] = _timestamp(duration);
}

bool HudGaugeLag::maybeFlashLag(bool flash_fast)
{
	return maybe_flash(flash_timer, &flash_flag, flash_fast);
}

void HudGaugeLag::render(float, bool config)
{
	if ((!config && !(Game_mode & GM_MULTIPLAYER)) || Netlag_icon.first_frame == -1) {
		return;
	}
	int x = 0;
	int y = 0;
	float scale = 1.0f;
	render_origin(*this, config, &x, &y, &scale);
	if (config) {
		register_bitmap_box(*this, Netlag_icon.first_frame, x, y, scale);
	}
	// Status 0 draws the first frame and status 1 the one after it, so the animation needs at
	// least two. Any other status draws nothing, and the preview counts as status 0.
	const int status = config ? 0 : multi_query_lag_status();
	if (status == 0) {
		if (!config) {
			// Restarted at each render, so the slow flash goes on for as long as the status stays
			// 0.
			startFlashLag(Notify_flash_ms);
		}
		setGaugeColor(!config && maybeFlashLag(false) ? HUD_C_BRIGHT : HUD_C_NONE, config);
		renderBitmap(Netlag_icon.first_frame, x, y, scale, config);
	} else if (status == 1) {
		setGaugeColor(maybeFlashLag(true) ? HUD_C_BRIGHT : HUD_C_NONE, config);
		renderBitmap(Netlag_icon.first_frame + 1, x, y, scale, config);
	}
}

// ---- Objective, subspace and red-alert notices ---------------------------------------------------

HudGaugeObjectiveNotify::HudGaugeObjectiveNotify()
	: HudGauge(12, 30, false, false, Hud_status_disabled_views, 255, 255, 255)
{
}

void HudGaugeObjectiveNotify::initBitmaps(const char* fname)
{
	hud_load_frames(&Objective_display_gauge, fname, "Could not load in ani: %s\n");
}

HudGaugeObjectiveNotify* HudGaugeObjectiveNotify::initObjTextOffsetY(int y)
{
	Objective_text_offset_y = y;
	return this;
}

HudGaugeObjectiveNotify* HudGaugeObjectiveNotify::initObjValueOffsetY(int y)
{
	Objective_text_val_offset_y = y;
	return this;
}

HudGaugeObjectiveNotify* HudGaugeObjectiveNotify::initSubspaceTextOffsetY(int y)
{
	Subspace_text_offset_y = y;
	return this;
}

HudGaugeObjectiveNotify* HudGaugeObjectiveNotify::initSubspaceValueOffsetY(int y)
{
	Subspace_text_val_offset_y = y;
	return this;
}

HudGaugeObjectiveNotify* HudGaugeObjectiveNotify::initRedAlertTextOffsetY(int y)
{
	Red_text_offset_y = y;
	return this;
}

HudGaugeObjectiveNotify* HudGaugeObjectiveNotify::initRedAlertValueOffsetY(int y)
{
	Red_text_val_offset_y = y;
	return this;
}

void HudGaugeObjectiveNotify::initialize()
{
	// Both timers are set to run out almost at once, so no flash carries over from earlier use.
	flash_timer[0] = _timestamp(1);
	flash_timer[1] = _timestamp(1);
	flash_flag = false;
	HudGauge::initialize();
}

void HudGaugeObjectiveNotify::pageIn()
{
	hud_page_in_frames(Objective_display_gauge);
}

void HudGaugeObjectiveNotify::startFlashNotify(int duration)
{
	flash_timer[0] = _timestamp(duration);
}

bool HudGaugeObjectiveNotify::maybeFlashNotify(bool flash_fast)
{
	return maybe_flash(flash_timer, &flash_flag, flash_fast);
}

void HudGaugeObjectiveNotify::beginBox(bool config)
{
	// The origin is kept in members because the three passes of render share it; it has to be set
	// before any of them runs.
	render_origin(*this, config, &box_x, &box_y, &box_scale);
}

void HudGaugeObjectiveNotify::render(float, bool config)
{
	// The passes share one box and one pair of flash timers. Subspace wins over the other two, and
	// the red alert gives way while either notify flag is up.
	beginBox(config);
	renderSubspace(config);
	renderRedAlert(config);
	renderObjective(config);
}

void HudGaugeObjectiveNotify::renderSubspace(bool config)
{
	if (config || !hud_subspace_notify_active() || Objective_display_gauge.first_frame < 0) {
		return;
	}
	// "Aborted" needs the abort timer running and nothing that keeps the warp-out going. If the
	// player starts a new warp-out within the 1.5 seconds, the text is "engaged" again.
	const bool aborted =
	    !player_warping_out() && Sexp_hud_display_warpout < 1 && !timestamp_elapsed(HUD_abort_subspace_timer);
	const int x = box_x;
	const int y = box_y;
	const float scale = box_scale;
	setGaugeColor(HUD_C_NONE, config);
	renderBitmap(Objective_display_gauge.first_frame, x, y, scale, config);
	startFlashNotify(Notify_flash_ms);
	setGaugeColor(maybeFlashNotify(false) ? HUD_C_BRIGHT : HUD_C_NONE, config);
	int w = 0;
	bm_get_info(Objective_display_gauge.first_frame, &w);
	const int width = scaled(w, scale);
	renderStringAlignCenter(x, y + scaled(Subspace_text_offset_y, scale), width, XSTR("subspace drive", 233), scale,
	                        config);
	renderStringAlignCenter(x, y + scaled(Subspace_text_val_offset_y, scale), width,
	                        aborted ? XSTR("aborted", 225) : XSTR("engaged", 234), scale, config);
}

void HudGaugeObjectiveNotify::renderRedAlert(bool config)
{
	if (config || !red_alert_in_progress() || Objective_display_gauge.first_frame < 0 ||
	    hud_subspace_notify_active() || hud_objective_notify_active()) {
		return;
	}
	const int x = box_x;
	const int y = box_y;
	const float scale = box_scale;
	// The red alert uses fixed colours in place of the gauge colour, so the player's colour
	// settings do not affect it.
	gr_set_color_fast(&Color_red);
	renderBitmap(Objective_display_gauge.first_frame, x, y, scale, config);
	startFlashNotify(Notify_flash_ms);
	gr_set_color_fast(maybeFlashNotify(false) ? &Color_red : &Color_bright_red);
	int w = 0;
	bm_get_info(Objective_display_gauge.first_frame, &w);
	const int width = scaled(w, scale);
	renderStringAlignCenter(x, y + scaled(Red_text_offset_y, scale), width, XSTR("downloading new", 235), scale,
	                        config);
	renderStringAlignCenter(x, y + scaled(Red_text_val_offset_y, scale), width, XSTR("orders...", 236), scale,
	                        config);
}

void HudGaugeObjectiveNotify::renderObjective(bool config)
{
	const int x = box_x;
	const int y = box_y;
	const float scale = box_scale;
	// Visibility follows the display timer here, not the notify flag. The preview has no live
	// notice and registers its mouse area instead.
	if (config) {
		register_bitmap_box(*this, Objective_display_gauge.first_frame, x, y, scale);
	} else if (timestamp_elapsed(Objective_display.display_timer)) {
		return;
	}
	if (Objective_display_gauge.first_frame < 0 || hud_subspace_notify_active()) {
		return;
	}
	setGaugeColor(HUD_C_NONE, config);
	renderBitmap(Objective_display_gauge.first_frame, x, y, scale, config);
	if (!config) {
		startFlashNotify(Notify_flash_ms);
		setGaugeColor(maybeFlashNotify(false) ? HUD_C_BRIGHT : HUD_C_NONE, config);
	}

	// The sample values go into a copy, so opening the configuration screen does not overwrite a
	// notice that is still running.
	objective_display_info shown = Objective_display;
	if (config) {
		shown.goal_type = 1;
		shown.goal_status = 1;
		shown.goal_nresolved = 1;
		shown.goal_ntotal = 3;
	}
	int w = 0;
	bm_get_info(Objective_display_gauge.first_frame, &w);
	const int width = scaled(w, scale);
	const char* header = nullptr;
	switch (shown.goal_type) {
	case 0:
		header = XSTR("primary objective", 237);
		break;
	case 1:
		header = XSTR("secondary objective", 238);
		break;
	case 2:
		header = XSTR("bonus objective", 239);
		break;
	default:
		// An unknown type ends here with the background already drawn and no text in it.
		return;
	}
	renderStringAlignCenter(x, y + scaled(Objective_text_offset_y, scale), width, header, scale, config);

	char line[128];
	// Bonus objectives show only their outcome, without counts. The preview's values give
	// "complete (1/3)" in the last line.
	if (shown.goal_type == 2) {
		strcpy_s(line, shown.goal_status ? XSTR("complete", 226) : XSTR("failed", 242));
	} else if (shown.goal_status) {
		snprintf(line, sizeof(line), XSTR("complete (%d/%d)", 241), shown.goal_nresolved, shown.goal_ntotal);
	} else {
		snprintf(line, sizeof(line), XSTR("failed (%d/%d)", 240), shown.goal_nresolved, shown.goal_ntotal);
	}
	renderStringAlignCenter(x, y + scaled(Objective_text_val_offset_y, scale), width, line, scale, config);
}

// ---- Multiplayer message line, voice status, ping ------------------------------------------------

HudGaugeMultiMsg::HudGaugeMultiMsg() : HudGauge(38, 27, false, true, 0, 255, 255, 255) {}

bool HudGaugeMultiMsg::canRender() const
{
	// Answers true without looking at any condition; render decides by itself whether there is a
	// message to show.
	return true;
}

void HudGaugeMultiMsg::render(float, bool config)
{
	if (config) {
		return;
	}
	char buffer[275] = {};
	if (!multi_msg_message_text(buffer)) {
		return;
	}
	gr_set_color_fast(&Color_normal);
	renderString(position[0], position[1], buffer);
}

HudGaugeVoiceStatus::HudGaugeVoiceStatus()
	: HudGauge(39, 27, false, true, Hud_status_disabled_views_own, 255, 255, 255)
{
}

void HudGaugeVoiceStatus::render(float, bool config)
{
	if (config || !(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	const char* text = nullptr;
	switch (multi_voice_status()) {
	case 1:
		text = XSTR("[voice denied]", 243);
		break;
	case 2:
		text = XSTR("[recording voice]", 244);
		break;
	case 3:
		text = XSTR("[playing voice]", 245);
		break;
	default:
		return;
	}
	renderString(position[0], position[1], text);
}

HudGaugePing::HudGaugePing() : HudGauge(40, 38, false, false, 0, 255, 255, 255) {}

void HudGaugePing::render(float, bool config)
{
	// The master is the server itself and has no ping to show. Netgame.server is tested because
	// its average is read right after.
	if (config || !multi_show_ingame_ping() || !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER ||
	    Net_player == nullptr || Netgame.server == nullptr) {
		return;
	}
	const int ping = Netgame.server->s_info.ping.ping_avg;
	if (ping <= 0) {
		return;
	}
	char text[50];
	hud_ping_text(text, ping);
	hud_set_default_color();
	renderString(position[0], position[1], text);
}

// ---- Supernova -----------------------------------------------------------------------------------

HudGaugeSupernova::HudGaugeSupernova() : HudGauge(41, 18, false, false, 0, 255, 255, 255) {}

void HudGaugeSupernova::render(float, bool config)
{
	if (config || !supernova_active()) {
		return;
	}
	gr_set_color_fast(&Color_bright_red);
	// The time is held at 0 from below, so a countdown that has reached -0.3 shows 0.00.
	renderPrintf(position[0], position[1], 1.0f, false, supernova_text(), std::max(supernova_hud_time_left(), 0.0f));
}

// ---- Flight path marker --------------------------------------------------------------------------

HudGaugeFlightPath::HudGaugeFlightPath()
	: HudGauge3DAnchor(51, 9, false, false, Hud_status_disabled_views_own, 255, 255, 255)
{
}

void HudGaugeFlightPath::initBitmap(const char* fname)
{
	Marker.first_frame = bm_load_animation(fname, &Marker.num_frames);
	if (Marker.first_frame < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
	}
}

HudGaugeFlightPath* HudGaugeFlightPath::initHalfSize(int w, int h)
{
	Marker_half[0] = w;
	Marker_half[1] = h;
	return this;
}

void HudGaugeFlightPath::render(float, bool config)
{
	if (config || Player_obj == nullptr) {
		return;
	}
	// Opens a 3D frame only when none is running and closes only its own, so a caller's frame
	// stays open. A return added between the two would leave the frame unclosed.
	const bool opened = !g3_in_frame();
	if (opened) {
		g3_start_frame(0);
	}
	vec3d dir = Player_obj->phys_info.vel;
	// One unit of forward direction is added to the velocity. At a standstill the marker therefore
	// points along the nose, while at 50 units sideways it shifts the direction by only about one
	// degree. The safe normalise covers the rare case where slow backward drift cancels the sum to
	// zero.
	vm_vec_scale_add2(&dir, &Player_obj->orient.vec.fvec, 1.0f);
	vm_vec_normalize_safe(&dir);
	vec3d point;
	// The point lies a million units away, so that it stands for a direction and the distance
	// between eye and ship centre hardly matters.
	vm_vec_scale_add(&point, &Player_obj->pos, &dir, 1000000.0f);

	vertex v;
	g3_rotate_vertex(&v, &point);
	// Non-zero codes mean that the point is outside the view, so no marker is drawn when the ship
	// drifts out of the visible area, for instance backwards.
	if (v.codes == 0) {
		g3_project_vertex(&v);
		// The screen position can be used only if the projection succeeded, so the flag is tested
		// after projecting and before reading it.
		if (!(v.flags & PF_PROJECT_INVALID) && Marker.first_frame >= 0) {
			int sx = static_cast<int>(v.screen.x);
			int sy = static_cast<int>(v.screen.y);
			unsize(&sx, &sy);
			// The half size moves the corner so that the marker is centred: a point at 400, 300
			// with halves 10 and 8 is drawn from 390, 292.
			renderBitmap(Marker.first_frame, sx - Marker_half[0], sy - Marker_half[1]);
		}
	}
	if (opened) {
		g3_end_frame();
	}
}
