/*
 * Builds, orders and draws the list of mission directives. training_check_objectives refills
 * Training_obj_lines from the mission events, then sort_training_objectives orders it by birth and
 * moves directives the player still has to see into the last Max_directives lines, the part
 * HudGaugeDirectives::render draws. An entry is an event index in the low 16 bits plus a key-line
 * bit; status marks are added only during the sort and removed before it ends.
 * training_mission_init resets this state together with the training message queue.
 */
#include "mission/missiontraining_directives.h"

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missiontraining.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <cstring>

int Training_obj_lines[TRAINING_OBJ_LINES_MAX];
int Training_obj_num_lines = 0;
int Training_obj_num_display_lines = 0;
int Training_failure = 0;

int Training_context = 0;
int Training_context_speed_min = 0;
int Training_context_speed_max = 0;
int Training_context_speed_set = 0;
TIMESTAMP Training_context_speed_timestamp;
int Training_context_waypoint_path = -1;
int Training_context_goal_waypoint = 0;
int Training_context_at_waypoint = -1;
float Training_context_distance = 0.0f;

// The start value is a number cast to a pointer, not an object, so it may be compared but never
// followed.
object* Players_target = reinterpret_cast<object*>(TRAINING_CONTEXT_UNINITIALIZED);
ship_subsys* Players_targeted_subsys = nullptr;
TIMESTAMP Players_target_timestamp;
int Players_mlocked = TRAINING_CONTEXT_UNINITIALIZED;
TIMESTAMP Players_mlocked_timestamp;

namespace {

// A satisfied directive stays in sight this long, a failed one longer.
constexpr int Satisfied_linger_ms = 5000;
constexpr int Failed_linger_ms = 7000;
// How long a satisfied directive flashes before it settles to blue.
constexpr int Satisfied_flash_ms = 2000;
constexpr size_t Max_directive_text = 255;

bool is_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM));
}

int local_team()
{
	// Without a player ship the team counts as 0.
	return Player_ship != nullptr ? Player_ship->team : 0;
}

// A line of another team's event in a team game: never shown, never pushes others.
bool other_teams_line(int event)
{
	if (!is_team_game()) {
		return false;
	}
	const int team = Mission_events[static_cast<size_t>(event)].team;
	// Team -1 marks an event that belongs to everyone.
	return team != -1 && team != local_team();
}

int find_line(int entry)
{
	for (int i = 0; i < Training_obj_num_lines; ++i) {
		// Status marks are ignored but the key-line bit is not, so an event and its key line are
		// found separately.
		if ((Training_obj_lines[i] & ~TRAINING_OBJ_LINES_EVENT_STATUS_MASK) == entry) {
			return i;
		}
	}
	return -1;
}

// The list keeps the newest 50 lines of the frame's rebuild: the oldest goes to make room.
void append_line(int entry)
{
	if (Training_obj_num_lines >= TRAINING_OBJ_LINES_MAX) {
		memmove(Training_obj_lines, Training_obj_lines + 1, sizeof(int) * (TRAINING_OBJ_LINES_MAX - 1));
		Training_obj_num_lines = TRAINING_OBJ_LINES_MAX - 1;
	}
	Training_obj_lines[Training_obj_num_lines++] = entry;
}

void remove_line(int index)
{
	// Closes the gap so that order is kept, then marks the freed last place with -1.
	for (int i = index; i + 1 < Training_obj_num_lines; ++i) {
		Training_obj_lines[i] = Training_obj_lines[i + 1];
	}
	Training_obj_lines[--Training_obj_num_lines] = -1;
}

// Pending: the player still has to see it; known: it may give its place to a pending one.
int line_mark(int line)
{
	// The argument is a position in Training_obj_lines, not an entry.
	const int event = TRAINING_OBJ_LINES_MASK(line);
	const mission_event& e = Mission_events[static_cast<size_t>(event)];
	const EventStatus status = mission_get_event_status(event);
	const bool decided = status == EventStatus::SATISFIED || status == EventStatus::FAILED;
	// Decided without a time on record: it has not had its moment in sight yet.
	if (status == EventStatus::CURRENT || (decided && !e.satisfied_time.isFinite())) {
		return TRAINING_OBJ_STATUS_PENDING;
	}
	// A directive satisfied 3 seconds ago is still pending and one from 6 seconds ago is known,
	// while a failure 6 seconds old is still pending.
	switch (status) {
	case EventStatus::SATISFIED:
		return timestamp_since(e.satisfied_time) < Satisfied_linger_ms ? TRAINING_OBJ_STATUS_PENDING
		                                                                : TRAINING_OBJ_STATUS_KNOWN;
	case EventStatus::FAILED:
		return timestamp_since(e.satisfied_time) < Failed_linger_ms ? TRAINING_OBJ_STATUS_PENDING
		                                                             : TRAINING_OBJ_STATUS_KNOWN;
	default:
		// Other states get no mark, so such a line is neither pulled into view nor pushed out.
		return 0;
	}
}

} // namespace

int comp_training_lines_by_born_on_date(const int* a, const int* b)
{
	// A directive and its key line carry the same event index, so they compare equal and the sort
	// leaves them in the order they were added.
	const TIMESTAMP ta = Mission_events[static_cast<size_t>(*a & 0xffff)].born_on_date;
	const TIMESTAMP tb = Mission_events[static_cast<size_t>(*b & 0xffff)].born_on_date;
	return timestamp_compare(ta, tb);
}

void sort_training_objectives()
{
	// Insertion sort: stable, so a key line stays right after its directive.
	for (int i = 1; i < Training_obj_num_lines; ++i) {
		const int entry = Training_obj_lines[i];
		int j = i - 1;
		while (j >= 0 && comp_training_lines_by_born_on_date(&Training_obj_lines[j], &entry) > 0) {
			Training_obj_lines[j + 1] = Training_obj_lines[j];
			--j;
		}
		Training_obj_lines[j + 1] = entry;
	}

	const int hidden = Training_obj_num_lines - Max_directives;
	if (hidden <= 0) {
		return;
	}

	int pending_hidden = 0;
	for (int i = 0; i < hidden; ++i) {
		// Another team's line is not drawn, so it must not claim a visible place.
		if (other_teams_line(TRAINING_OBJ_LINES_MASK(i))) {
			continue;
		}
		const int mark = line_mark(i);
		Training_obj_lines[i] |= mark;
		if (mark == TRAINING_OBJ_STATUS_PENDING) {
			++pending_hidden;
		}
	}
	// Nothing hidden needs to be seen, so the plain order by birth stands. The marks still have to
	// go, since the entries are read elsewhere as an event and a key bit.
	if (pending_hidden == 0) {
		for (int i = 0; i < hidden; ++i) {
			Training_obj_lines[i] &= ~TRAINING_OBJ_LINES_EVENT_STATUS_MASK;
		}
		return;
	}

	// Another team's line in the visible part counts as known, so it gives up its place to a
	// pending one.
	for (int i = hidden; i < Training_obj_num_lines; ++i) {
		Training_obj_lines[i] |=
		    other_teams_line(TRAINING_OBJ_LINES_MASK(i)) ? TRAINING_OBJ_STATUS_KNOWN : line_mark(i);
	}

	// Each round pairs the newest hidden pending line with the oldest visible known one, and stops
	// when either kind runs out.
	int search_from = hidden - 1;
	for (int n = 0; n < pending_hidden; ++n) {
		int pending = -1;
		for (int i = search_from; i >= 0; --i) {
			if (Training_obj_lines[i] & TRAINING_OBJ_STATUS_PENDING) {
				pending = i;
				break;
			}
		}
		int known = -1;
		for (int i = hidden; i < hidden + Max_directives && i < Training_obj_num_lines; ++i) {
			if (Training_obj_lines[i] & TRAINING_OBJ_STATUS_KNOWN) {
				known = i;
				break;
			}
		}
		if (pending < 0 || known < 0) {
			break;
		}
		const int pending_entry = Training_obj_lines[pending];
		const int known_entry = Training_obj_lines[known];
		// The visible lines before the known one move down a place, and the pending line enters at
		// the top. With A to F, two hidden, B pending and D known, the result is A D B C E F: B
		// now shows, D is hidden, and C, E and F keep their order.
		for (int i = known; i > hidden; --i) {
			Training_obj_lines[i] = Training_obj_lines[i - 1];
		}
		// Both marks go with the swap so neither is chosen again.
		Training_obj_lines[hidden] = pending_entry & ~TRAINING_OBJ_STATUS_PENDING;
		Training_obj_lines[pending] = known_entry & ~TRAINING_OBJ_STATUS_KNOWN;
		// Hidden places from here up have been dealt with, so the next search goes on below.
		search_from = pending - 1;
	}

	for (int i = 0; i < Training_obj_num_lines; ++i) {
		Training_obj_lines[i] &= ~TRAINING_OBJ_LINES_EVENT_STATUS_MASK;
	}
}

void training_check_objectives()
{
	// The list is rebuilt from nothing on each call, so a directive that no longer qualifies
	// simply does not come back.
	Training_obj_num_lines = 0;
	const char* failed_prefix = XSTR("Training failed", 423);

	for (int event = 0; event < static_cast<int>(Mission_events.size()); ++event) {
		const EventStatus status = mission_get_event_status(event);
		const mission_event& e = Mission_events[static_cast<size_t>(event)];
		if (status == EventStatus::UNBORN || e.objective_text.empty()) {
			continue;
		}
		// A new directive stays out until it is older than Directive_wait_time; one without a
		// birth time is not listed.
		if (!e.born_on_date.isFinite() || timestamp_since(e.born_on_date) <= Directive_wait_time) {
			continue;
		}
		// After a failure only events whose names begin with the prefix are listed. The comparison
		// covers 15 characters, the length of the English text, and ignores case.
		if (Training_failure && strnicmp(e.name.c_str(), failed_prefix, 15) != 0) {
			continue;
		}
		if (find_line(event) < 0) {
			append_line(event);
		}
		if (e.objective_key_text.empty()) {
			continue;
		}
		const int key_entry = event | TRAINING_OBJ_LINES_KEY_LINE;
		const int key_line = find_line(key_entry);
		// The key line shows only while its event is current, and is added after its directive so
		// that the stable sort keeps the pair together.
		if (status == EventStatus::CURRENT) {
			if (key_line < 0) {
				append_line(key_entry);
			}
		} else if (key_line >= 0) {
			remove_line(key_line);
		}
	}

	// Runs once the list is complete, since the choice of visible lines depends on the total.
	sort_training_objectives();

	if (MULTIPLAYER_CLIENT && !hud_disabled() && hud_gauge_active(HUD_DIRECTIVES_VIEW)) {
		mission_maybe_play_directive_success_sound();
	}
}

void training_fail()
{
	// From here on queued training messages are held back and the directive list is filtered to
	// the failure events, until training_mission_init clears the flag.
	Training_failure = 1;
}

void training_mission_init()
{
	Training_obj_num_lines = 0;
	Training_failure = 0;
	message_training_queue_reset();
	// The line array bounds how many directives can exist, so a larger limit is cut to it. The
	// lowered value stays in the global.
	if (Max_directives > TRAINING_OBJ_LINES_MAX) {
		Max_directives = TRAINING_OBJ_LINES_MAX;
	}
	for (int& line : Training_obj_lines) {
		line = -1;
	}
	// Only a training mission clears these player flags; in other missions they stay as they are.
	if (Player != nullptr && (The_mission.game_type & MISSION_TYPE_TRAINING)) {
		Player->flags &= ~TRAINING_CLEARED_PLAYER_FLAGS;
	}

	Training_context = 0;
	Training_context_speed_set = 0;
	Training_context_speed_min = 0;
	Training_context_speed_max = 0;
	Training_context_speed_timestamp = TIMESTAMP::invalid();
	Training_context_waypoint_path = -1;
	Training_context_goal_waypoint = 0;
	Training_context_at_waypoint = -1;
	Training_context_distance = 0.0f;
	Players_target = reinterpret_cast<object*>(TRAINING_CONTEXT_UNINITIALIZED);
	Players_mlocked = TRAINING_CONTEXT_UNINITIALIZED;
	Players_targeted_subsys = nullptr;
	Players_target_timestamp = TIMESTAMP::invalid();
	Players_mlocked_timestamp = TIMESTAMP::invalid();
}

void training_mission_shutdown()
{
	message_training_queue_reset();
	Training_obj_num_lines = 0;
}

// ---- The gauge --------------------------------------------------------------------------------

HudGaugeDirectives::HudGaugeDirectives() : HudGauge(10, HUD_DIRECTIVES_VIEW, false, true, 0x7D5, 255, 255, 255) {}

void HudGaugeDirectives::initHeaderOffsets(int x, int y)
{
	header_offsets[0] = x;
	header_offsets[1] = y;
}

void HudGaugeDirectives::initMiddleFrameOffsetY(int y)
{
	middle_frame_offset_y = y;
}

void HudGaugeDirectives::initTextStartOffsets(int x, int y)
{
	text_start_offsets[0] = x;
	text_start_offsets[1] = y;
}

void HudGaugeDirectives::initTextHeight(int h)
{
	text_h = h;
}

void HudGaugeDirectives::initMaxLineWidth(int w)
{
	max_line_width = w;
}

void HudGaugeDirectives::initKeyLineXOffset(int x)
{
	key_line_x_offset = x;
}

void HudGaugeDirectives::initBottomBgOffset(int offset)
{
	bottom_bg_offset = offset;
}

void HudGaugeDirectives::initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom)
{
	const struct {
		hud_frames* frames;
		const char* name;
	} parts[] = {{&directives_top, fname_top}, {&directives_middle, fname_middle}, {&directives_bottom, fname_bottom}};
	for (const auto& p : parts) {
		p.frames->first_frame = bm_load_animation(p.name, &p.frames->num_frames);
		// A failed load only warns and leaves the negative frame, which pageIn skips.
		if (p.frames->first_frame < 0) {
			Warning(LOCATION, "Cannot load hud ani: %s\n", p.name);
		}
	}
}

bool HudGaugeDirectives::canRender() const
{
	// Unlike other message gauges this one goes with the HUD, and a training mission keeps it on.
	if (sexp_override || hud_disabled_except_messages() || hud_disabled()) {
		return false;
	}
	// The player's gauge setting can hide the directives in an ordinary mission but not in a
	// training mission.
	if (!hud_gauge_active(gauge_type) && !(The_mission.game_type & MISSION_TYPE_TRAINING)) {
		return false;
	}
	if ((Viewer_mode & disabled_views) != 0) {
		return false;
	}
	if (only_render_in_chase_view && !(Viewer_mode & VM_CHASE)) {
		return false;
	}
	// A pop-up gauge shows only while its pop-up is active; one that does not pop up has passed
	// all the tests by now.
	return !pop_up || popUpActive();
}

void HudGaugeDirectives::pageIn()
{
	for (const hud_frames* f : {&directives_top, &directives_middle, &directives_bottom}) {
		if (f->first_frame >= 0) {
			bm_page_in_aabitmap(f->first_frame, f->num_frames);
		}
	}
}

void HudGaugeDirectives::render(float, bool config)
{
	// Counts the text rows drawn so far. It gives the height of the next row, so it must start at
	// zero each frame.
	Training_obj_num_display_lines = 0;
	if (Training_obj_num_lines <= 0 && !config) {
		return;
	}

	struct preview_line {
		const char* text;
		const color* clr;
		bool key;
	};
	// Sample lines for the HUD configuration screen, which can draw the gauge without any mission
	// events.
	const preview_line preview[] = {{"Destroy Enemies", &Color_bright_white, false},
	                                {"Target hostile fighters", &Color_bright_green, true},
	                                {"Protect Friendlies", &Color_bright_red, false},
	                                {"Escort Cruiser", &Color_bright_blue, false}};

	int first = 0;
	int count = config ? 4 : Training_obj_num_lines;
	if (!config && count > Max_directives) {
		first = count - Max_directives;
		count = Max_directives;
	}

	const int x = position[0];
	const int y = position[1];
	const float scale = 1.0f;

	setGaugeColor(HUD_C_NORMAL, config);
	renderBitmap(directives_top.first_frame, x, y, scale, config);
	renderString(x + static_cast<int>(header_offsets[0] * scale), y + static_cast<int>(header_offsets[1] * scale),
	             XSTR("directives", 422), scale, config);
	const int bx = x;
	int by = y + static_cast<int>(middle_frame_offset_y * scale);
	const int line_h = static_cast<int>(text_h * scale);

	for (int i = 0; i < count; ++i) {
		const int ox = x + static_cast<int>(text_start_offsets[0] * scale);
		// The height follows the rows drawn, not i, because a wrapped directive takes two rows and
		// a skipped one takes none.
		const int oy = y + static_cast<int>(text_start_offsets[1] * scale) + Training_obj_num_display_lines * line_h;
		const color* text_color = &Color_normal;
		int indent = 0;
		TQX_string text;

		if (config) {
			text = preview[i].text;
			text_color = preview[i].clr;
			if (preview[i].key) {
				indent = static_cast<int>(key_line_x_offset * scale);
			}
		} else {
			const int entry = Training_obj_lines[first + i];
			const int event = entry & 0xffff;
			const mission_event& e = Mission_events[static_cast<size_t>(event)];
			if (entry & TRAINING_OBJ_LINES_KEY_LINE) {
				text = message_translate_tokens(e.objective_key_text.c_str());
				text_color = &Color_bright_green;
				indent = static_cast<int>(key_line_x_offset * scale);
			} else {
				// Leaving before any drawing keeps the frame free of an empty row.
				if (other_teams_line(event)) {
					continue;
				}
				text = e.objective_text;
				// A count that is not zero follows the text, so a count of 3 adds " [3]".
				if (e.count != 0) {
					char suffix[32];
					snprintf(suffix, sizeof(suffix), " [%d]", e.count);
					text += suffix;
				}
				switch (mission_get_event_status(event)) {
				case EventStatus::CURRENT:
					text_color = &Color_bright_white;
					break;
				case EventStatus::SATISFIED:
					// A satisfied directive flashes for two seconds and then stays blue; without a
					// recorded time it goes on flashing.
					if (e.satisfied_time.isFinite() && timestamp_since(e.satisfied_time) >= Satisfied_flash_ms) {
						text_color = &Color_bright_blue;
					} else {
						// Mission time picks the colour: a remainder of 20000 gives white and 5000
						// gives blue, each for half of the cycle.
						text_color = (Missiontime % 26214) >= 13107 ? &Color_bright_white : &Color_bright_blue;
					}
					break;
				case EventStatus::FAILED:
					text_color = &Color_bright_red;
					break;
				default:
					break;
				}
			}
		}

		// The split works on a writable buffer, so the text is copied and cut at 255 characters.
		char buf[Max_directive_text + 1];
		strncpy(buf, text.c_str(), Max_directive_text);
		// strncpy adds no terminator when the text fills the whole limit.
		buf[Max_directive_text] = '\0';
		const int split_w = static_cast<int>(max_line_width * scale);
		char* second = split_str_once(buf, split_w, scale);
		if (second == buf) {
			// Not even the first word fits: the whole text stays on one line.
			second = nullptr;
		}

		// The line before left its text colour set, so the frame's colour is chosen again.
		setGaugeColor(HUD_C_NORMAL, config);
		renderBitmap(directives_middle.first_frame, bx, by, scale, config);
		by += line_h;
		// A wrapped directive needs a second piece of background, drawn before the text so that it
		// does not cover it.
		if (second != nullptr) {
			renderBitmap(directives_middle.first_frame, bx, by, scale, config);
			by += line_h;
		}

		gr_set_color_fast(text_color);
		renderString(ox + indent, oy, buf, scale, config);
		++Training_obj_num_display_lines;
		if (second != nullptr) {
			// The row count has gone up since oy was worked out, so the height is computed again.
			// The second part has a fixed indent of 12 and does not use the key-line offset.
			renderString(ox + 12, y + static_cast<int>(text_start_offsets[1] * scale) +
			                          Training_obj_num_display_lines * line_h,
			             second, scale, config);
			++Training_obj_num_display_lines;
		}
	}

	setGaugeColor(HUD_C_NORMAL, config);
	// by has moved down with each background row, so the bottom piece closes the frame at any
	// number of lines.
	renderBitmap(directives_bottom.first_frame, bx, by + static_cast<int>(bottom_bg_offset * scale), scale, config);
}
