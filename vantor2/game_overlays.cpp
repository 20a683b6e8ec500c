// Frame-rate and developer statistics drawn over the mission frame.

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/software/font.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mission/missiongoals.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

// Measures the frame rate over a ring of recent frames and draws developer text on top of the
// picture, with most text passing through one small formatting helper. The event debug view works
// in two stages: a builder flattens the mission events and their formula trees into packed
// integers, and the screen turns the visible ones back into text each frame. The slide-in picture
// is a small state machine shared by three functions, which expect to be called in the order mark,
// pre-frame, frame. A sound test at the end times a fixed run of frames while looping sounds play.
float Framerate = 0.0f;
float frametimes[FRAMERATE_RING_SIZE];
// Kept equal to the sum of frametimes, so the rate needs one addition and one subtraction per
// frame instead of a pass over the ring.
float frametotal = 0.0f;
// The slot to overwrite next, or -1 to ask game_get_framerate to clear the ring on its next call.
int frame_int = -1;
int Event_debug_index[MAX_EVENT_DEBUG_ENTRIES];
int ED_count = 0;
int Num_pairs_checked = 0;

namespace {

// Degrees per radian, as the camera readout shows angles.
constexpr float Degrees_per_radian = 57.295776f;

// Text beyond 127 characters is cut, since vsnprintf stops at the buffer size and still ends the
// string. The format attribute lets the compiler check arguments against literal formats.
// Coordinates are used unscaled, which is why callers add the centre offsets themselves.
[[gnu::format(printf, 3, 4)]] void overlay_text(int x, int y, const char* format, ...)
{
	char text[128];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	gr_string(static_cast<float>(x), static_cast<float>(y), text, GR_RESIZE_NONE);
}

// Measures the font that is current at the time of the call, so a caller that switches fonts must
// do so first, as the event debug screen does.
int font_height()
{
	int h = 0;
	gr_get_string_size(nullptr, &h, "test");
	return h;
}

// Seconds between the periodic frame-count log lines after the first one.
constexpr float Frame_log_spacing = 1000.0f;
constexpr float Frame_log_first = 30.0f;

} // namespace

void game_get_framerate()
{
	if (frame_int == -1) {
		std::fill(std::begin(frametimes), std::end(frametimes), 0.0f);
		frametotal = 0.0f;
		frame_int = 0;
	}
	// The old slot value has to be subtracted before the next line overwrites it. If the slot held
	// 0.020 and the new frame took 0.016, the total drops by 0.004.
	frametotal += flRealframetime - frametimes[frame_int];
	frametimes[frame_int] = flRealframetime;
	frame_int = (frame_int + 1) % FRAMERATE_RING_SIZE;

	// Early in a level the ring still holds older frame times; the count keeps the rate honest.
	if (frametotal != 0.0f) {
		Framerate = static_cast<float>(std::min(Framecount, FRAMERATE_RING_SIZE)) / frametotal;
	}
	Framecount++;
}

void game_show_framerate()
{
	// Whole seconds suffice: the log only marks long stretches of play.
	const float now = static_cast<float>(timer_get_approx_seconds()) / 65536.0f;
	if (now - Start_time > Frame_log_first) {
		const float seconds = now - Start_time;
		mprintf(("%i frames executed in %7.3f seconds, %7.3f frames per second.\n", Framecount, seconds,
		         seconds > 0.0f ? static_cast<float>(Framecount) / seconds : 0.0f));
		// Moving the start time forward re-arms the test above: the first line is logged about 30
		// seconds after the start and the next about 1000 seconds after that.
		Start_time += Frame_log_spacing;
	}

	const int x0 = gr_screen.center_offset_x;
	const int y0 = gr_screen.center_offset_y;
	const int h = font_height() + 1;

	if ((Show_framerate && HUD_draw) || Cmdline_bmpman_usage) {
		gr_set_color_fast(&HUD_color_debug);
		if (Show_framerate) {
			// A zero total means no time has been recorded yet, so a question mark is shown in
			// place of a rate.
			if (frametotal != 0.0f) {
				overlay_text(x0 + 20, y0 + 100, "FPS: %0.1f", Framerate);
			} else {
				overlay_text(x0 + 20, y0 + 100, "FPS: ?");
			}
		}
		if (Cmdline_bmpman_usage) {
			overlay_text(x0 + 20, y0 + 100 - h, "BMPMAN: %d/%d", bmpman_count_bitmaps(),
			             bmpman_count_available_slots());
		}
	}

	control_check_indicate();

	if (Show_cpu == 1) {
		const int x = x0 + gr_screen.center_w - 154;
		int y = y0 + 15;
		// Captures y by reference, so each call prints one row and moves down for the next. The
		// format reaches overlay_text as a variable, so the value's type must be matched to its
		// conversion by hand: an int for %d, a string for %s, a float for %.0f.
		const auto line = [&](const char* format, auto value) {
			overlay_text(x, y, format, value);
			y += h;
		};
		line("DMA: %s", transfer_text);
		line("POLYP: %d", modelstats_num_polys);
		line("POLYD: %d", modelstats_num_polys_drawn);
		line("VERTS: %d", modelstats_num_verts);
		line("PAIRS: %d", static_cast<int>(Collision_cached_pairs.size()));
		line("FVI: %d", Num_pairs_checked);
		// Cleared after printing, so the next reading counts only the checks made since this one.
		Num_pairs_checked = 0;
		line("Snds: %d", snd_num_playing());
		// Guards the divisions below against a zero or tiny total. The game share is what remains
		// after the four measured parts: with a total of 20 and parts of 1, 3, 8 and 2, it is 6,
		// printed as 30%.
		if (Timing_total > 0.01f) {
			const float game = Timing_total - Timing_clear - Timing_render2 - Timing_render3 - Timing_flip;
			const std::pair<const char*, float> shares[] = {{"CLEAR: %.0f%%", Timing_clear},
			                                                {"REND2D: %.0f%%", Timing_render2},
			                                                {"REND3D: %.0f%%", Timing_render3},
			                                                {"FLIP: %.0f%%", Timing_flip},
			                                                {"GAME: %.0f%%", game}};
			for (const auto& [format, part] : shares) {
				line(format, part * 100.0f / Timing_total);
			}
		}
	}

	// The casts drop the fraction towards zero, so -3.7 is shown as -3.
	if (Show_player_pos && Player_obj != nullptr) {
		overlay_text(x0 + 320, y0 + 100, "Player Pos: (%d,%d,%d)", static_cast<int>(Player_obj->pos.xyz.x),
		             static_cast<int>(Player_obj->pos.xyz.y), static_cast<int>(Player_obj->pos.xyz.z));
	}

	// Runs whether or not anything was drawn, and must follow the panel above, which prints these
	// counters. Zeroing them here makes the next call's figures cover only the work done in
	// between.
	mon_NumPolys += modelstats_num_polys;
	mon_NumPolysDrawn += modelstats_num_polys_drawn;
	mon_NumVerts += modelstats_num_verts;
	modelstats_num_polys = 0;
	modelstats_num_polys_drawn = 0;
	modelstats_num_verts = 0;
}

// Draws nothing unless the command-line switch is on and the id still resolves to a camera. The
// two rows sit one and two font heights above the FPS row.
void game_show_eye_pos(camid cid)
{
	const camera* cam = cid.getCamera();
	if (!Cmdline_show_pos || cam == nullptr) {
		return;
	}
	vec3d pos;
	matrix orient;
	cam->get_info(&pos, &orient);
	angles rot;
	vm_extract_angles_matrix(&rot, &orient);
	const int x0 = gr_screen.center_offset_x;
	const int y0 = gr_screen.center_offset_y;
	const int fh = font_height();
	gr_set_color_fast(&HUD_color_debug);
	overlay_text(x0 + 20, y0 + 100 - 2 * fh, "X:%f Y:%f Z:%f", pos.xyz.x, pos.xyz.y, pos.xyz.z);
	// The labels Xr, Yr and Zr carry p, b and h in that order. The angles are in radians, so a
	// quarter turn of about 1.5708 prints as roughly 90.
	overlay_text(x0 + 20, y0 + 100 - fh, "Xr:%f Yr:%f Zr:%f", rot.p * Degrees_per_radian,
	             rot.b * Degrees_per_radian, rot.h * Degrees_per_radian);
}

void game_show_time_left()
{
	// An end time of -1 means the mission has no time limit.
	if (Mission_end_time == -1) {
		return;
	}
	// Times are fixed point, and f2i keeps the whole seconds: 12.9 seconds left shows as 12. The
	// max holds the display at 0 once the end time has passed.
	const int seconds = std::max(0, f2i(Mission_end_time - Missiontime));
	hud_set_default_color();
	// The localized string serves as the format, so a translation must keep exactly one integer
	// conversion for the seconds.
	overlay_text(gr_screen.center_offset_x + 5, gr_screen.center_offset_y + 40,
	             XSTR("Mission time remaining: %d seconds", 179), seconds);
}

namespace {

// An entry of the event debug list: bit 15 marks an event (bits 0-14 its index); otherwise bits
// 0-14 are a formula node and the bits from 16 up its indent.
constexpr int Event_entry_bit = 0x8000;
// Fifteen bits allow indices from 0 to 32767. Event 3 is stored as 0x8003, and node 5 at indent 2
// as 0x20005.
constexpr int Entry_index_mask = 0x7fff;
constexpr int Indent_shift = 16;

int Event_debug_scroll = 0;

// Values other than these special results give an empty string, so the line then shows the node
// text alone.
const char* node_value_text(int value)
{
	switch (value) {
	case SEXP_TRUE:
		return " (True)";
	case SEXP_FALSE:
		return " (False)";
	case SEXP_KNOWN_TRUE:
		return " (Always true)";
	case SEXP_KNOWN_FALSE:
		return " (Always false)";
	case SEXP_NAN:
	case SEXP_NAN_FOREVER:
		return " (Not a number)";
	case SEXP_CANT_EVAL:
		return " (Can't eval)";
	default:
		return "";
	}
}

} // namespace

// Rebuilds the list from the start: each event's own entry comes first, followed by its formula
// one level deeper. The entries are indices, not copies, so the list has to be rebuilt when the
// events or nodes are replaced.
void game_event_debug_init()
{
	ED_count = 0;
	for (int i = 0; i < static_cast<int>(Mission_events.size()); ++i) {
		game_add_event_debug_index(i + Event_entry_bit, 0);
		game_add_event_debug_sexp(Mission_events[i].formula, 1);
	}
}

void game_add_event_debug_index(int n, int indent)
{
	// Entries past the limit are dropped silently. Both builders append through here, so ED_count
	// cannot exceed the array.
	if (ED_count < MAX_EVENT_DEBUG_ENTRIES) {
		Event_debug_index[ED_count++] = n | (indent << Indent_shift);
	}
}

// Follows the rest links along a list and recurses into first for nested lists, which get no line
// of their own. An operator raises the indent for what follows it: for ( and ( a ) ( b ) ) started
// at 1, "and" lands at 1 and both a and b at 2. The indent is a by-value parameter, so a nested
// list cannot shift its parent's. A negative index ends the walk, so an absent formula adds
// nothing.
void game_add_event_debug_sexp(int n, int indent)
{
	for (; n >= 0 && n < static_cast<int>(Sexp_nodes.size()); n = Sexp_nodes[n].rest) {
		const sexp_node& node = Sexp_nodes[n];
		if (node.first >= 0) {
			game_add_event_debug_sexp(node.first, indent);
		} else {
			game_add_event_debug_index(n, indent);
			if (node.subtype == SEXP_ATOM_OPERATOR) {
				++indent;
			}
		}
	}
}

// The text of one event debug line.
TQX_string game_event_debug_line(int entry)
{
	const int index = entry & Entry_index_mask;
	char line[256] = "";
	if (entry & Event_entry_bit) {
		// The entry may outlive the event array it was built from, so the index is checked before
		// use; the node branch below does the same.
		if (index >= static_cast<int>(Mission_events.size())) {
			return {};
		}
		const mission_event& event = Mission_events[index];
		// An event named Alpha that is true, with repeat count 2, interval 5 and a chain delay of
		// 0 or more, reads "Alpha (True) x 2 5". A leading star shows that bit 0 of its flags is
		// set.
		snprintf(line, sizeof(line), "%s%s (%s) %s%d %d", (event.flags & 1) ? "* " : "", event.name.c_str(),
		         event.result ? "True" : "False", event.chain_delay >= 0 ? "x " : "", event.repeat_count,
		         event.interval);
		return line;
	}
	if (index >= static_cast<int>(Sexp_nodes.size())) {
		return {};
	}
	const sexp_node& node = Sexp_nodes[index];
	// Three spaces per level, so a node at indent 2 starts after six.
	TQX_string text(3 * static_cast<size_t>(entry >> Indent_shift), ' ');
	text += node.text;
	text += node_value_text(node.value);
	return text;
}

// Handles one key and draws one whole frame, including the flip, so the caller must not present
// the frame again. Keys other than the scrolling ones leave the screen by posting a return to the
// previous state, though the current frame is still drawn.
void game_show_event_debug(float)
{
	const int k = game_check_key();
	switch (k) {
	case 0:
		break;
	case KEY_UP:
	case KEY_PAD8:
		--Event_debug_scroll;
		break;
	case KEY_DOWN:
	case KEY_PAD2:
		++Event_debug_scroll;
		break;
	case KEY_PAGEUP:
		Event_debug_scroll -= 20;
		break;
	case KEY_PAGEDOWN:
		Event_debug_scroll += 20;
		break;
	default:
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
		key_flush();
		break;
	}
	// Page up can take the scroll as far as 20 below zero; without this clamp the loop below would
	// index before the start of the array.
	Event_debug_scroll = std::max(Event_debug_scroll, 0);

	gr_clear();
	gr_set_color_fast(&Color_bright);
	font::set_font(0);
	const int x0 = gr_screen.center_offset_x;
	const int y0 = gr_screen.center_offset_y;
	const char* title = "EVENT DEBUG VIEW";
	int title_w = 0;
	gr_get_string_size(&title_w, nullptr, title);
	overlay_text((gr_screen.clip_width_unscaled - title_w) / 2, y0 + 15, "%s", title);

	gr_set_color_fast(&Color_normal);
	const int fh = font_height();
	// The last row may start no lower than one font height plus five pixels above the bottom edge,
	// so it is not cut off.
	const int bottom = y0 + gr_screen.center_h - fh - 5;
	for (int i = Event_debug_scroll, y = y0 + 45; i < ED_count && y <= bottom; ++i, y += fh) {
		// The text is passed as an argument to "%s" because event names and node text could
		// contain percent signs.
		overlay_text(x0 + 10, y, "%s", game_event_debug_line(Event_debug_index[i]).c_str());
	}
	gr_flip();
}

int game_event_debug_scroll()
{
	return Event_debug_scroll;
}

// ---- The slide-in picture --------------------------------------------------------------------

int tst = 0;
int tst_big = 0;
vec3d tst_pos = vmd_zero_vector;
time_t tst_time = 0;
int tst_bitmap = -1;
float tst_x = 0.0f;
float tst_y = 0.0f;
// Distance still to slide, counted down to zero in both directions; tst_offset_total holds the
// full distance with its sign.
float tst_offset = 0.0f;
float tst_offset_total = 0.0f;
int tst_mode = 0;
TIMESTAMP tst_stamp;

namespace {

// A mark moves idle to check, the pre-frame step moves check to start or back to idle, and the
// frame step moves start to running and finally to idle.
enum { Tst_idle = 0, Tst_running = 1, Tst_start = 2, Tst_check = 3 };
enum { Tst_slide_in = 0, Tst_hold = 1, Tst_slide_out = 2 };

constexpr float Tst_big_range = 3000.0f;
constexpr float Tst_small_range = 300.0f;
constexpr time_t Tst_small_pause_s = 10;
constexpr int Tst_hold_ms = 1000;
constexpr float Tst_slide_s = 0.5f;
constexpr int Tst_sound = 61;

} // namespace

// Accepts a mark only while idle, so a later ship cannot replace a position waiting to be checked
// or disturb a picture already on screen.
void game_tst_mark(const object* objp, const ship* shipp)
{
	if (!Tool_enabled || objp == nullptr || shipp == nullptr || tst != Tst_idle) {
		return;
	}
	if (shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return;
	}
	tst_pos = objp->pos;
	if (Ship_info[shipp->ship_info_index].is_big_or_huge()) {
		tst_big = 1;
	}
	tst = Tst_check;
}

void game_tst_frame_pre()
{
	if (tst != Tst_check) {
		return;
	}
	// Falls back to idle first, so each early return below drops the mark and a new ship can be
	// marked.
	tst = Tst_idle;
	vertex v;
	// Rotation uses the current 3D view, so this must run while that view is set up. The invalid
	// flag is tested before the screen coordinates because those mean nothing when projection
	// fails.
	g3_rotate_vertex(&v, &tst_pos);
	g3_project_vertex(&v);
	const bool on_screen = !(v.flags & PF_PROJECT_INVALID) && v.screen.x >= 0.0f && v.screen.y >= 0.0f &&
	                       v.screen.x <= static_cast<float>(gr_screen.max_w) &&
	                       v.screen.y <= static_cast<float>(gr_screen.max_h);
	if (!on_screen) {
		return;
	}
	const float dist = vm_vec_dist(&tst_pos, &Eye_position);
	// A big ship needs only to be within 3000 units. A small one must be within 300, and at least
	// 10 seconds must have passed since the last start; tst_time begins at 0, so the first one is
	// not held back.
	if ((tst_big && dist < Tst_big_range) ||
	    (!tst_big && dist < Tst_small_range && time(nullptr) - tst_time >= Tst_small_pause_s)) {
		tst = Tst_start;
	}
}

void game_tst_frame()
{
	if (!Tool_enabled) {
		return;
	}
	if (tst == Tst_start) {
		// Recorded before the bitmap is loaded, so a failed load also starts the pause for small
		// ships.
		tst_time = time(nullptr);
		const int which = util::Random::next(4);
		const bool from_left = which == 0 || which == 2;
		tst_bitmap = bm_load(from_left ? "ig_wud" : "ig_pox");
		mprintf(("TST %d\n", which));
		if (tst_bitmap < 0) {
			tst = Tst_idle;
			return;
		}
		int w = 0;
		int h = 0;
		bm_get_info(tst_bitmap, &w, &h);
		tst_y = frand_range(0.0f, static_cast<float>(gr_screen.max_h - h));
		gamesnd_play_iface(interface_snd_id(Tst_sound));
		tst_mode = Tst_slide_in;
		// The picture starts just outside the screen. For a width of 200 from the left, x starts
		// at -200 and the total is +200; from the right, x starts at the screen width and the
		// total is -200, so the same step formula serves both sides.
		tst_x = from_left ? static_cast<float>(-w) : static_cast<float>(gr_screen.max_w);
		tst_offset_total = from_left ? static_cast<float>(w) : static_cast<float>(-w);
		tst_offset = static_cast<float>(w);
		tst = Tst_running;
	}
	if (tst != Tst_running) {
		return;
	}
	// Covers the full width in half a second whatever the frame rate: a width of 200 moves 400
	// pixels per second, or 20 in a frame of 0.05 seconds.
	const float step = tst_offset_total / Tst_slide_s * flFrametime;
	if (tst_mode == Tst_slide_in) {
		tst_x += step;
		tst_offset -= std::fabs(step);
	} else if (tst_mode == Tst_slide_out) {
		tst_x -= step;
		tst_offset -= std::fabs(step);
	}
	gr_set_bitmap(tst_bitmap);
	gr_bitmap(static_cast<int>(tst_x), static_cast<int>(tst_y), GR_RESIZE_NONE);
	// The 1100 is above the 1000 ms hold, so a freshly set stamp is not mistaken for one left far
	// ahead.
	if (tst_mode == Tst_hold) {
		// A stamp far ahead of the clock (a clock reset) counts as passed.
		if (timestamp_elapsed_safe(tst_stamp, 1100)) {
			tst_mode = Tst_slide_out;
		}
	} else if (tst_offset <= 0.0f) {
		if (tst_mode == Tst_slide_in) {
			tst_mode = Tst_hold;
			tst_stamp = _timestamp(Tst_hold_ms);
			// The countdown is spent after sliding in, so it is refilled with the width to measure
			// the slide out.
			tst_offset = std::fabs(tst_offset_total);
		} else {
			tst = Tst_idle;
		}
	}
}

// ---- The sound timing test -------------------------------------------------------------------

int Test_begin = 0;

namespace {

constexpr int Timing_test_frames = 300;
constexpr int Timing_test_sounds = 16;

bool Timing_test_running = false;
int Timing_test_frame_count = 0;
float Timing_test_time = 0.0f;
sound_handle Timing_test_sound[Timing_test_sounds];

} // namespace

// Setting Test_begin to 1 requests a run. The request is handled after the counting, so the
// starting frame is not timed, and a request pending when a run ends finds the old sounds already
// stopped. The 300 frames take about 5 seconds at 60 frames per second.
void do_timing_test(float frametime)
{
	if (Timing_test_running) {
		++Timing_test_frame_count;
		Timing_test_time += frametime;
		if (Timing_test_frame_count >= Timing_test_frames) {
			Timing_test_running = false;
			nprintf(("General", "%d frames took %.3f seconds\n", Timing_test_frames, Timing_test_time));
			for (sound_handle& handle : Timing_test_sound) {
				snd_stop(handle);
				// Resets the handle so it no longer refers to a sound that has been stopped.
				handle = sound_handle();
			}
		}
	}
	if (Test_begin == 1) {
		Timing_test_frame_count = 0;
		Timing_test_time = 0.0f;
		Timing_test_running = true;
		Test_begin = 0;
		for (int i = 0; i < Timing_test_sounds; ++i) {
			// Uses the first sixteen game sounds, ids 0 to 15, and keeps their handles so the end
			// of the run can stop them.
			Timing_test_sound[i] = snd_play_looping(gamesnd_get_game_sound(gamesnd_id{i}), 0.0f, -1, -1, 1.0f);
		}
	}
}
