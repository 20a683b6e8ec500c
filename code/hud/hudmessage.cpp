/*
 * Carries game text to the player as scrolling message lines, one timed fixed message and a
 * talking head. The printf functions format their arguments and pass the text to
 * hud_sourced_print, which logs it, adds it to the scrollback and appends it to HUD_msg_buffer.
 * The lines gauge reads that buffer in preprocess, wraps each message into pending lines, lets
 * these in one at a time and scrolls them; render only draws the result. Reading does not empty
 * the buffer, so hud_clear_msg_buffer has to run between passes or the same messages are queued
 * again. The fixed message and the head bypass this queue.
 */
#include "hud/hudmessage.h"

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "utils/Random.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

TQX_vector<HUD_message_data> HUD_msg_buffer;
TQX_vector<line_node> Msg_scrollback_vec;
TQX_vector<line_node> Msg_scrollback_lines;
int HUD_msg_inited = 0;
HUD_ft HUD_fixed_text;

namespace scripting {
namespace hooks {
const std::shared_ptr<Hook<>> OnHUDMessageReceived = Hook<>::Factory(
	"On HUD Message Received",
	"Called when a HUD message is received. For normal messages this will be called with the final text that appears on the HUD (e.g. [ship]: [message]). Will also be called for engine generated messages.",
	{{"Text", "string", "The text of the message."},
	 {"SourceType", "number", "The type of message sent by the engine."}});
}
} // namespace scripting

namespace {

// Newest text that went through hud_sourced_print; text added to the scrollback alone does not
// change it.
TQX_string Last_message;

// Formats in two passes, one to measure and one to write, so the length has no fixed limit. An
// empty result or a formatting error gives an empty string.
TQX_string vformat(const char* format, va_list args)
{
	va_list again;
	// The measuring pass uses up args, so the writing pass needs its own copy.
	va_copy(again, args);
	const int n = vsnprintf(nullptr, 0, format, args);
	TQX_string out;
	if (n > 0) {
		out.resize(static_cast<size_t>(n));
		vsnprintf(out.data(), out.size() + 1, format, again);
	}
	va_end(again);
	return out;
}

// A client prints nothing until it is in the mission, where the HUD can show it.
bool multi_not_in_mission()
{
	// A client without a Net_player counts as not in the mission.
	return (Game_mode & GM_MULTIPLAYER) && (Net_player == nullptr || Net_player->state != NETPLAYER_STATE_IN_MISSION);
}

// Width of the text before the first ": ", or 0 when there is none. For "Alpha 1: Attack" it
// measures the 7 characters of "Alpha 1", or 9 with the separator.
int sender_width(const char* text, bool with_separator)
{
	const char* sep = strstr(text, ": ");
	if (sep == nullptr) {
		return 0;
	}
	int w = 0;
	gr_get_string_size(&w, nullptr, text, 1.0f, static_cast<size_t>(sep - text) + (with_separator ? 2 : 0));
	return w;
}

} // namespace

int HUD_team_get_source(int team)
{
	return team + HUD_SOURCE_TEAM_OFFSET;
}

int HUD_source_get_team(int source)
{
	return source - HUD_SOURCE_TEAM_OFFSET;
}

void HUD_printf(const char* format, ...)
{
	// This test sits in the printf wrappers only; a direct call to hud_sourced_print prints in any
	// network state.
	if (multi_not_in_mission()) {
		nprintf(("Network", "HUD_printf bailing because not in multiplayer game play state\n"));
		return;
	}
	va_list args;
	va_start(args, format);
	const TQX_string text = vformat(format, args);
	va_end(args);
	hud_sourced_print(HUD_SOURCE_COMPUTER, text);
}

void HUD_sourced_printf(int source, const char* format, ...)
{
	if (multi_not_in_mission()) {
		nprintf(("Network", "HUD_sourced_printf bailing because not in multiplayer game play state\n"));
		return;
	}
	va_list args;
	va_start(args, format);
	const TQX_string text = vformat(format, args);
	va_end(args);
	hud_sourced_print(source, text);
}

// The common end of all printing. The script hook runs last, when the scrollback, the buffer and
// Last_message already hold the text.
void hud_sourced_print(int source, const TQX_string& text)
{
	if (text.empty()) {
		nprintf(("Warning", "HUD ==> attempt to print a 0 length string in msg window\n"));
		return;
	}
	// The debug log keeps every message too: a headless run has no other record of what the
	// player was told.
	mprintf(("HUD: %s\n", text.c_str()));
	hud_add_msg_to_scrollback(text.c_str(), source, Missiontime);
	HUD_msg_buffer.push_back({text, source, 0});
	Last_message = text;
	// Parameters are built only when a script listens.
	if (scripting::hooks::OnHUDMessageReceived->isActive()) {
		scripting::hooks::OnHUDMessageReceived->run(scripting::hook_param_list(
			scripting::hook_param("Text", 's', text), scripting::hook_param("SourceType", 'i', source)));
	}
}

void hud_sourced_print(int source, const char* text)
{
	// Null becomes an empty string, which the other overload drops.
	hud_sourced_print(source, TQX_string(text != nullptr ? text : ""));
}

// Records text without showing it: the message gauge and the script hook never see it.
void HUD_add_to_scrollback(const char* text, int source)
{
	if (text == nullptr || *text == '\0') {
		nprintf(("Warning", "HUD ==> attempt to print a 0 length string in msg window\n"));
		return;
	}
	hud_add_msg_to_scrollback(text, source, Missiontime);
}

void hud_add_msg_to_scrollback(const char* text, int source, int time)
{
	if (text == nullptr || *text == '\0') {
		return;
	}
	line_node node;
	node.time = time;
	node.timer_padding = The_mission.HUD_timer_padding;
	node.source = source;
	node.x = 0;
	node.y = 1;
	// The underline stops before the colon, unlike the wrap indent, which includes the separator.
	node.underline_width = sender_width(text, false);
	node.text = text;
	Msg_scrollback_vec.push_back(std::move(node));
}

void hud_init_msg_window()
{
	Msg_scrollback_vec.clear();
	HUD_init_fixed_text();
	HUD_msg_inited = 1;
}

void hud_clear_msg_buffer()
{
	HUD_msg_buffer.clear();
}

const TQX_string& hud_last_message()
{
	return Last_message;
}

void hud_clear_last_message()
{
	Last_message.clear();
}

// ---- The message lines gauge ------------------------------------------------------------------

// Type 1 "Messages", configured as the message output (27).
HudGaugeMessages::HudGaugeMessages() : HudGauge(1, 27, false, true, VM_WARP_CHASE, 255, 255, 255)
{
	initPosition(8, 5);
}

void HudGaugeMessages::initMaxLines(int n)
{
	// One row more than asked for: the lowest row is where a new line enters before it scrolls up
	// into place.
	Max_lines = n + 1;
}

void HudGaugeMessages::initMaxWidth(int w)
{
	// Wrapping and clipping share this width, so a wrapped line fits the window.
	Max_width = w;
	Window_width = w;
}

void HudGaugeMessages::initScrollTime(int ms)
{
	Scroll_time = ms;
}

void HudGaugeMessages::initStepSize(int px)
{
	Step_size = px;
}

void HudGaugeMessages::initTotalLife(int ms)
{
	Total_life = ms;
}

void HudGaugeMessages::initLineHeight(int px)
{
	Line_h = px;
}

void HudGaugeMessages::initHiddenByCommsMenu(bool hide)
{
	Hidden_by_comms_menu = hide;
}

void HudGaugeMessages::initialize()
{
	// Derived from the line count and height, so the init setters have to run before this.
	Window_height = Max_lines * Line_h;
	active_messages.clear();
	pending_messages.clear();
	Scroll_needed = false;
	Scroll_in_progress = false;
	Scroll_time_id = TIMESTAMP::immediate();
	HudGauge::initialize();
}

void HudGaugeMessages::addPending(const char* text, int source, int x)
{
	Assertion(text != nullptr, "text != nullptr");
	if (text == nullptr) {
		return;
	}
	pending_messages.push_back({text, source, x});
}

// Wrapped once, when the message reaches the gauge: continuation lines start under the first
// character after the sender's ": ".
void HudGaugeMessages::processMessageBuffer()
{
	for (const HUD_message_data& msg : HUD_msg_buffer) {
		// Splitting writes terminators into the text, so it works on a copy and leaves the shared
		// buffer whole.
		TQX_string buf = msg.text;
		char* text = buf.data();
		// Measured before the first split, while the text is still in one piece.
		const int indent = sender_width(text, true);
		int x = 0;
		for (;;) {
			// Room shrinks by the indent: with Max_width 400 and an indent of 50, the first line
			// gets 393 and later ones 343.
			char* rest = split_str_once(text, Max_width - x - 7);
			// A split that makes no progress also ends the loop, which would otherwise never
			// finish.
			if (rest == nullptr || rest <= text) {
				break;
			}
			// A word wider than the room is cut where it overflows, without a terminator.
			const size_t n = strnlen(text, static_cast<size_t>(rest - text));
			addPending(TQX_string(text, n).c_str(), msg.source, x);
			text = rest;
			x = indent;
		}
		// The remainder, or the whole message at x 0 when it fitted at once.
		addPending(text, msg.source, x);
	}
}

void HudGaugeMessages::scrollMessages()
{
	// Admits at most one line per call, and only if the previous pass found nothing moving. With
	// Max_lines 5 and Line_h 10, a line resting at 30 gets target 20, while the new one starts at
	// 40 and heads for 30.
	if (!pending_messages.empty() && !Scroll_needed) {
		Hud_display_info line;
		line.msg = std::move(pending_messages.front());
		pending_messages.pop_front();
		// Life counts from entering the window, so time spent waiting in the queue costs nothing.
		line.total_life = _timestamp(Total_life);
		for (Hud_display_info& m : active_messages) {
			if (!timestamp_elapsed(m.total_life)) {
				m.target_y -= Line_h;
				Scroll_needed = true;
			}
		}
		if (Scroll_needed) {
			line.y = (Max_lines - 1) * Line_h;
			line.target_y = line.y - Line_h;
		} else {
			// No live line has to make room, so the new one appears at its resting row without
			// scrolling.
			line.y = line.target_y = (Max_lines - 2) * Line_h;
		}
		active_messages.push_back(std::move(line));
	}

	Scroll_needed = false;
	Scroll_in_progress = false;
	// Read once for the whole pass, so all lines step together and keep their spacing.
	const bool step_due = timestamp_elapsed(Scroll_time_id);
	bool moved = false;
	for (size_t i = 0; i < active_messages.size();) {
		Hud_display_info& m = active_messages[i];
		if (timestamp_elapsed(m.total_life)) {
			// Each line carries its own position, so the order of the list does not matter.
			if (i + 1 != active_messages.size()) {
				m = std::move(active_messages.back());
			}
			active_messages.pop_back();
			// The index stays put, because the line moved into this slot has not been checked yet.
			continue;
		}
		if (m.target_y < m.y) {
			// Set even when this step reaches the target, so the next pending line waits until a
			// later pass finds everything at rest.
			Scroll_needed = true;
			if (step_due) {
				// Clamped so that a large step cannot overshoot: from 31 towards 30 with a step of
				// 4 it stops at 30.
				m.y = std::max(m.y - Step_size, m.target_y);
				Scroll_in_progress = true;
				moved = true;
			}
		}
		++i;
	}
	// The timer restarts only after a real move, so a scroll that begins after a long rest can
	// step at once.
	if (moved) {
		Scroll_time_id = _timestamp(Scroll_time);
	}
}

void HudGaugeMessages::clearMessages()
{
	active_messages.clear();
	hud_clear_last_message();
}

void HudGaugeMessages::preprocess()
{
	// Buffer first, so a new message can enter the window in the same call.
	processMessageBuffer();
	scrollMessages();
}

void HudGaugeMessages::render(float, bool config)
{
	hud_set_default_color();
	if (config) {
		setGaugeColor(-4, config);
		renderPrintf(position[0], position[1], 1.0f, config, "%s", XSTR("Terran Fighter: HUD Message Display", 1874));
		return;
	}
	if (Hidden_by_comms_menu && Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE)) {
		return;
	}
	setClip(position[0], position[1], Window_width, Window_height + 2);
	// The clip already follows the nose; the lines inside it must not move again.
	const bool slew = reticle_follow;
	reticle_follow = false;
	for (const Hud_display_info& m : active_messages) {
		// A line can expire after the last scroll pass, which is what removes it from the list.
		if (timestamp_elapsed(m.total_life)) {
			continue;
		}
		setGaugeColor(m.msg.source != HUD_SOURCE_COMPUTER ? -3 : -4);
		renderString(m.msg.x, m.y, m.msg.text.c_str());
	}
	reticle_follow = slew;
	resetClip();
}

// ---- The fixed message ------------------------------------------------------------------------

void HUD_fixed_printf(float duration, color clr, const char* format, ...)
{
	if ((Game_mode & GM_MULTIPLAYER) && Netgame.game_state != NETGAME_STATE_IN_MISSION) {
		nprintf(("Network", "HUD_fixed_printf bailing because not in multiplayer game play state\n"));
		return;
	}
	va_list args;
	va_start(args, format);
	// There is one slot: a new text replaces the old, and anything longer than the buffer is cut
	// off.
	vsnprintf(HUD_fixed_text.text, sizeof(HUD_fixed_text.text), format, args);
	va_end(args);
	HUD_fixed_text.end_time =
		duration == 0.0f ? TIMESTAMP::never() : _timestamp(static_cast<int>(1000.0f * duration));
	// Packed as 0xRRGGBB, which render unpacks: red 255, green 128, blue 0 gives 0xFF8000.
	HUD_fixed_text.color = (clr.red << 16) | (clr.green << 8) | clr.blue;
}

void HUD_init_fixed_text()
{
	// Expiring the text is enough to hide it, since render tests the time before drawing.
	HUD_fixed_text.end_time = TIMESTAMP::immediate();
}

void HUD_fixed_printf_reset()
{
	HUD_init_fixed_text();
}

// Type 49 "Fixed messages", configured with the message output.
HudGaugeFixedMessages::HudGaugeFixedMessages() : HudGauge(49, 27, false, true, VM_WARP_CHASE, 255, 255, 255) {}

void HudGaugeFixedMessages::render(float, bool config)
{
	if (config || timestamp_elapsed(HUD_fixed_text.end_time)) {
		return;
	}
	color c;
	gr_init_alphacolor(&c, (HUD_fixed_text.color >> 16) & 0xff, (HUD_fixed_text.color >> 8) & 0xff,
	                   HUD_fixed_text.color & 0xff, 255);
	gr_set_color_fast(&c);
	int x = position[0];
	if (center_text) {
		int w = 0;
		gr_get_string_size(&w, nullptr, HUD_fixed_text.text);
		// Position is the middle of the text here: at 320 with a width of 100, drawing starts at
		// 270.
		x -= w / 2;
	}
	renderString(x, position[1], HUD_fixed_text.text);
}

// ---- The talking head -------------------------------------------------------------------------

// Type 9 "Talking head", configured as the comm video (25); hidden in the dead view, the warp
// chase and the padlock views.
HudGaugeTalkingHead::HudGaugeTalkingHead()
	: HudGauge(9, 25, false, true, VM_DEAD_VIEW | VM_WARP_CHASE | VM_PADLOCK_ANY, 255, 255, 255)
{
}

void HudGaugeTalkingHead::initHeaderOffsets(int x, int y)
{
	Header_offsets[0] = x;
	Header_offsets[1] = y;
}

void HudGaugeTalkingHead::initAnimOffsets(int x, int y)
{
	Anim_offsets[0] = x;
	Anim_offsets[1] = y;
}

void HudGaugeTalkingHead::initAnimSizes(int w, int h)
{
	Anim_size[0] = w;
	Anim_size[1] = h;
}

void HudGaugeTalkingHead::initBitmaps(const char* fname)
{
	Head_frame.first_frame = bm_load_animation(fname, &Head_frame.num_frames);
	// A failed load leaves first_frame negative, which pageIn and render test before using the
	// bitmap.
	if (Head_frame.first_frame < 0) {
		Warning(LOCATION, "Could not load in ani: %s\n", fname);
	}
}

void HudGaugeTalkingHead::pageIn()
{
	if (Head_frame.first_frame >= 0) {
		bm_page_in_aabitmap(Head_frame.first_frame, Head_frame.num_frames);
	}
}

void HudGaugeTalkingHead::initialize()
{
	head_anim = nullptr;
	msg_id = -1;
	HudGauge::initialize();
}

// The head plays whatever the power management and script overrides say: it follows the message.
bool HudGaugeTalkingHead::canRender() const
{
	if (sexp_override) {
		return false;
	}
	// A HUD that is disabled except for messages still shows the head.
	if (hud_disabled() && !hud_disabled_except_messages()) {
		return false;
	}
	if (!active || !(Game_detail_flags & DETAIL_FLAG_HUD)) {
		return false;
	}
	if ((Viewer_mode & disabled_views) != 0) {
		return false;
	}
	if (only_render_in_chase_view && !(Viewer_mode & VM_CHASE)) {
		return false;
	}
	// Value 2 hides the gauge while the player's cockpit is drawn, 1 hides it while it is not;
	// other values ignore the cockpit.
	if ((render_for_cockpit_toggle == 2 && ship_render_player_cockpit_active()) ||
	    (render_for_cockpit_toggle == 1 && !ship_render_player_cockpit_active())) {
		return false;
	}
	return !pop_up || popUpActive();
}

namespace {

// Looks the message up by id on each render, since it may have left the playing list; null means
// it has.
pmessage* playing_message(int id)
{
	for (int i = 0; i < Num_messages_playing && i < MAX_PLAYING_MESSAGES; ++i) {
		if (Playing_messages[i].id == id) {
			return &Playing_messages[i];
		}
	}
	return nullptr;
}

} // namespace

// First draws or releases the current head, then looks for a message to take up. A head chosen
// here is first drawn on the next call.
void HudGaugeTalkingHead::render(float frametime, bool config)
{
	if (Head_frame.first_frame < 0) {
		return;
	}
	if (config) {
		setGaugeColor(-4, config);
		renderBitmap(Head_frame.first_frame, position[0], position[1], 1.0f, config);
		renderString(position[0] + Header_offsets[0], position[1] + Header_offsets[1], XSTR("message", 217), 1.0f,
		             config);
		return;
	}

	if (msg_id != -1) {
		pmessage* m = playing_message(msg_id);
		bool plays;
		// With looping heads the message's play_anim flag decides how long the head stays;
		// otherwise the head ends with its animation.
		if (Always_loop_head_anis && m != nullptr && m->builtin_type != MESSAGE_WINGMAN_SCREAM) {
			plays = m->play_anim;
		} else {
			plays = head_anim != nullptr && !head_anim->done_playing;
		}
		plays = plays && head_anim != nullptr;
		if (plays) {
			setGaugeColor(-4);
			const int ax = position[0] + Anim_offsets[0];
			const int ay = position[1] + Anim_offsets[1];
			setClip(ax, ay, Anim_size[0], Anim_size[1]);
			// Wipes only the animation's rectangle, the clip being set to it, before the frame and
			// the head are drawn.
			gr_clear();
			resetClip();
			renderBitmap(Head_frame.first_frame, position[0], position[1]);
			generic_extras ge;
			ge.width = Anim_size[0];
			ge.height = Anim_size[1];
			ge.resize_mode = GR_RESIZE_FULL;
			generic_anim_render(head_anim, frametime, ax, ay, false, &ge);
			renderString(position[0] + Header_offsets[0], position[1] + Header_offsets[1], XSTR("message", 217));
		} else {
			if (m != nullptr) {
				// Without this the search below would pick the same message again, as msg_id no
				// longer excludes it.
				m->play_anim = false;
			}
			msg_id = -1;
			head_anim = nullptr;
		}
	}

	for (int i = 0; i < Num_messages_playing && i < MAX_PLAYING_MESSAGES; ++i) {
		pmessage& m = Playing_messages[i];
		if (!m.play_anim || m.id == msg_id) {
			continue;
		}
		// Taken even when the message has no animation; the next call then releases it and clears
		// its flag.
		msg_id = m.id;
		head_anim = m.anim_data;
		if (head_anim != nullptr && Use_newer_head_ani_suffix && m.builtin_type != MESSAGE_WINGMAN_SCREAM &&
		    head_anim->num_frames > 0) {
			// Starts at a random frame, turned into seconds: frame 12 of 48 in a 4 second
			// animation starts at 1.0. The num_frames test above prevents a division by zero.
			head_anim->anim_time = static_cast<float>(util::Random::next(head_anim->num_frames)) *
			                       head_anim->total_time / static_cast<float>(head_anim->num_frames);
		}
		break;
	}
}
