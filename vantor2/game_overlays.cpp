// Frame-rate and developer statistics drawn over the mission frame.

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "graphics/software/font.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

float Framerate = 0.0f;
float frametimes[FRAMERATE_RING_SIZE];
float frametotal = 0.0f;
int frame_int = -1;
char transfer_text[128] = "";
int Event_debug_index[MAX_EVENT_DEBUG_ENTRIES];
int ED_count = 0;
int Num_pairs_checked = 0;

namespace {

// Degrees per radian, as the camera readout shows angles.
constexpr float Degrees_per_radian = 57.295776f;

[[gnu::format(printf, 3, 4)]] void overlay_text(int x, int y, const char* format, ...)
{
	char text[128];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	gr_string(static_cast<float>(x), static_cast<float>(y), text, GR_RESIZE_NONE);
}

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
		Start_time += Frame_log_spacing;
	}

	const int x0 = gr_screen.center_offset_x;
	const int y0 = gr_screen.center_offset_y;
	const int h = font_height() + 1;

	if (Show_framerate || Cmdline_bmpman_usage) {
		gr_set_color_fast(&HUD_color_debug);
		if (Show_framerate) {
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
		Num_pairs_checked = 0;
		line("Snds: %d", snd_num_playing());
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

	if (Show_player_pos && Player_obj != nullptr) {
		overlay_text(x0 + 320, y0 + 100, "Player Pos: (%d,%d,%d)", static_cast<int>(Player_obj->pos.xyz.x),
		             static_cast<int>(Player_obj->pos.xyz.y), static_cast<int>(Player_obj->pos.xyz.z));
	}

	mon_NumPolys += modelstats_num_polys;
	mon_NumPolysDrawn += modelstats_num_polys_drawn;
	mon_NumVerts += modelstats_num_verts;
	modelstats_num_polys = 0;
	modelstats_num_polys_drawn = 0;
	modelstats_num_verts = 0;
}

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
	overlay_text(x0 + 20, y0 + 100 - fh, "Xr:%f Yr:%f Zr:%f", rot.p * Degrees_per_radian,
	             rot.b * Degrees_per_radian, rot.h * Degrees_per_radian);
}

void game_show_time_left()
{
	if (Mission_end_time == -1) {
		return;
	}
	const int seconds = std::max(0, f2i(Mission_end_time - Missiontime));
	hud_set_default_color();
	overlay_text(gr_screen.center_offset_x + 5, gr_screen.center_offset_y + 40,
	             XSTR("Mission time remaining: %d seconds", 179), seconds);
}

namespace {

// An entry of the event debug list: bit 15 marks an event (bits 0-14 its index); otherwise bits
// 0-14 are a formula node and the bits from 16 up its indent.
constexpr int Event_entry_bit = 0x8000;
constexpr int Entry_index_mask = 0x7fff;
constexpr int Indent_shift = 16;

int Event_debug_scroll = 0;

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
	if (ED_count < MAX_EVENT_DEBUG_ENTRIES) {
		Event_debug_index[ED_count++] = n | (indent << Indent_shift);
	}
}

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
		if (index >= static_cast<int>(Mission_events.size())) {
			return {};
		}
		const mission_event& event = Mission_events[index];
		snprintf(line, sizeof(line), "%s%s (%s) %s%d %d", (event.flags & 1) ? "* " : "", event.name.c_str(),
		         event.result ? "True" : "False", event.chain_delay >= 0 ? "x " : "", event.repeat_count,
		         event.interval);
		return line;
	}
	if (index >= static_cast<int>(Sexp_nodes.size())) {
		return {};
	}
	const sexp_node& node = Sexp_nodes[index];
	TQX_string text(3 * static_cast<size_t>(entry >> Indent_shift), ' ');
	text += node.text;
	text += node_value_text(node.value);
	return text;
}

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
	Event_debug_scroll = std::max(Event_debug_scroll, 0);

	gr_clear();
	gr_set_color_fast(&Color_bright);
	font::set_font(0);
	const int x0 = gr_screen.center_offset_x;
	const int y0 = gr_screen.center_offset_y;
	const char* title = "EVENT DEBUG VIEW";
	int title_w = 0;
	gr_get_string_size(&title_w, nullptr, title);
	overlay_text((gr_screen.max_w - title_w) / 2, y0 + 15, "%s", title);

	gr_set_color_fast(&Color_normal);
	const int fh = font_height();
	const int bottom = y0 + gr_screen.center_h - fh - 5;
	for (int i = Event_debug_scroll, y = y0 + 45; i < ED_count && y <= bottom; ++i, y += fh) {
		overlay_text(x0 + 10, y, "%s", game_event_debug_line(Event_debug_index[i]).c_str());
	}
	gr_flip();
}

int game_event_debug_scroll()
{
	return Event_debug_scroll;
}
