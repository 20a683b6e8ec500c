/*
 * Keeps the mission's event log and turns it into lines for display. On the machine that runs the
 * mission, mission_log_add_entry works out teams, display names and hidden flags once, stores the
 * entry and, as multiplayer master, sends it on; a client stores what the server sends, after
 * checking it. The time and count queries walk Log_entries by the stored names. For the screen,
 * mission_log_init_scrollback builds lines from the entries that are not hidden,
 * mission_log_scrollback draws them and the shutdown frees them. Entries added after a build need
 * another build to show.
 */
#include "mission/missionlog.h"

#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "parse/string_utils.h"
#include "ship/ship.h"

#include <cstring>

TQX_vector<log_entry> Log_entries;

namespace {

// The cargo index bit that keeps a cargo from being used up.
constexpr int CARGO_NO_DEPLETE = 0x40;

TQX_vector<log_line_complete> Log_scrollback_vec;
// Placement state while display lines are built.
int X = 0;
// The right edge for wrapping, counted from the left of the list like X. Line_offset counts rows
// below the entry's first. Successive message_log_add_segs calls share X and Line_offset, which is
// how one text goes on where the last ended; mission_log_init_scrollback sets both back for each
// entry.
int P_width = 0;
int Line_offset = 0;

// The objective is cut to Objective_width, so it ends by 75 + 167 = 242, short of the action
// column at 250.
constexpr int Objective_x = 75;
constexpr int Action_x = 250;
constexpr int Objective_width = 167;

// Picks the kinds whose first name is looked up as a ship. Others, such as goals, rearm calls and
// revealed cargo, skip fill_ship_entry and keep the names as given, cut for display.
bool is_ship_kind(LogType type)
{
	switch (type) {
	case LOG_SHIP_DESTROYED:
	case LOG_SHIP_ARRIVED:
	case LOG_SHIP_DEPARTED:
	case LOG_SHIP_DOCKED:
	case LOG_SHIP_SUBSYS_DESTROYED:
	case LOG_SHIP_UNDOCKED:
	case LOG_SHIP_DISABLED:
	case LOG_SHIP_DISARMED:
	case LOG_SELF_DESTRUCTED:
		return true;
	default:
		return false;
	}
}

bool is_wing_kind(LogType type)
{
	return type == LOG_WING_DESTROYED || type == LOG_WING_ARRIVED || type == LOG_WING_DEPARTED;
}

// Copies a name into a fixed field; a name that does not fit is reported and cut.
void copy_name(char (&dst)[NAME_LENGTH], const char* src, const char* expr)
{
	if (src == nullptr) {
		dst[0] = '\0';
		return;
	}
	if (strlen(src) >= NAME_LENGTH) {
		os::dialogs::AssertMessage(expr, __FILE__, __LINE__, nullptr);
	}
	strncpy(dst, src, NAME_LENGTH - 1);
	dst[NAME_LENGTH - 1] = '\0';
}

// Cuts the name at its first hash sign, so "Alpha#2" shows as "Alpha". The entry's stored name
// keeps the rest, and log_search compares that full name.
TQX_string display_copy(const char* name)
{
	TQX_string s = name;
	end_string_at_first_hash_symbol(s);
	return s;
}

// The ship a name stands for: in multiplayer the ship of a player with that callsign first.
ship* find_log_ship(const char* name)
{
	// The object check passes over a player whose object is not a ship at the moment. Without a
	// match the name is looked up among the ships, as in single player.
	if (Game_mode & GM_MULTIPLAYER) {
		for (const auto& np : Net_players) {
			if ((np.flags & NETINFO_FLAG_CONNECTED) && np.m_player != nullptr && np.m_player->objnum >= 0 &&
			    !stricmp(np.m_player->callsign, name)) {
				const object& o = Objects[np.m_player->objnum];
				if (o.type == OBJ_SHIP && o.instance >= 0) {
					return &Ships[o.instance];
				}
			}
		}
	}
	const int i = ship_name_lookup(name, 1);
	return i >= 0 ? &Ships[i] : nullptr;
}

// An index outside the cargo table gives an empty string and not null, so callers can print the
// result directly.
const char* cargo_name(int index)
{
	return (index >= 0 && index < Num_cargo) ? Cargo_names[index] : "";
}

// The index packs two numbers: the ship class in the upper 16 bits and the subsystem's place in
// that class in the lower 16. Class 3 with subsystem 5 is 3 * 65536 + 5 = 196613. A negative
// index, or one past either table, gives an empty string, by which mission_log_add_entry_multi
// knows a bad index. An alternative name, where set, wins over the standard one.
const char* subsystem_name_of(int index)
{
	const int cls = index >> 16;
	const int sub = index & 0xffff;
	if (index < 0 || cls >= static_cast<int>(Ship_info.size()) ||
	    sub >= static_cast<int>(Ship_info[cls].subsystems.size())) {
		return "";
	}
	const model_subsystem& ms = Ship_info[cls].subsystems[sub];
	return ms.alt_sub_name[0] != '\0' ? ms.alt_sub_name : ms.name;
}

// Replaces what mission_log_add_entry filled in beforehand, so an early return leaves the cut
// names standing. Flags are added and not assigned, which keeps those the caller passed.
void fill_ship_entry(log_entry& entry, const char* pname, const char* sname)
{
	ship* shipp = find_log_ship(pname);
	if (shipp == nullptr) {
		// Formulas and scripts may name ships that never existed: keep the entry as given, with no
		// team, rather than trust the name.
		nprintf(("Warning", "Mission log entry %d names ship '%s', which is not in the mission\n", entry.type, pname));
		return;
	}
	entry.primary_team = shipp->team;
	entry.pname_display = ship_get_display_name(shipp);
	if (shipp->flags[Ship::Ship_Flags::Hide_mission_log]) {
		entry.flags |= MLF_HIDDEN;
	}

	switch (entry.type) {
	case LOG_SHIP_DESTROYED:
		if (sname == nullptr || *sname == '\0') {
			nprintf(("missionlog", "No secondary name for ship destroyed log entry!\n"));
			break;
		}
		// The killer may be gone itself by now, so a name not found among the ships is sought
		// among the exited ones. If that fails too, the cut name stays and no team is set.
		if (ship* killer = find_log_ship(sname); killer != nullptr) {
			entry.secondary_team = killer->team;
			entry.sname_display = ship_get_display_name(killer);
		} else if (const int e = ship_find_exited_ship_by_name(sname); e >= 0) {
			entry.secondary_team = Ships_exited[e].team;
			entry.sname_display = Ships_exited[e].display_name.empty() ? Ships_exited[e].ship_name
			                                                           : Ships_exited[e].display_name;
		}
		break;
	case LOG_SHIP_DOCKED:
	case LOG_SHIP_UNDOCKED:
		if (sname != nullptr && *sname != '\0') {
			if (ship* other = find_log_ship(sname); other != nullptr) {
				entry.secondary_team = other->team;
				entry.sname_display = ship_get_display_name(other);
			} else {
				nprintf(("Warning", "Mission log docking entry names ship '%s', which is not in the mission\n", sname));
			}
		}
		break;
	case LOG_SHIP_SUBSYS_DESTROYED:
		// The loss of a subsystem on a small ship stays in the log for the queries but off the
		// display.
		if (shipp->ship_info_index >= 0 && Ship_info[shipp->ship_info_index].is_small_ship()) {
			entry.flags |= MLF_HIDDEN;
		}
		break;
	case LOG_SHIP_ARRIVED:
		if (shipp->wingnum != -1) {
			// The wing's arrival is what the player sees.
			entry.flags |= MLF_HIDDEN;
		}
		break;
	default:
		break;
	}
}

// What info_index means depends on the kind. For an arrival it is the wave number, and the team
// comes from the wing's first ship; for a destroyed or departed wing it is the team itself.
void fill_wing_entry(log_entry& entry, const char* pname, int info_index)
{
	// Any wing of the mission, also one whose ships are all gone by now.
	int wingnum = -1;
	for (int i = 0; i < Num_wings && wingnum < 0; ++i) {
		if (!stricmp(Wings[i].name, pname)) {
			wingnum = i;
		}
	}
	if (wingnum < 0) {
		nprintf(("Warning", "Mission log entry %d names wing '%s', which is not in the mission\n", entry.type, pname));
		return;
	}
	if (info_index == -1) {
		nprintf(("Warning", "Mission log entry %d for wing '%s' has no index\n", entry.type, pname));
	}
	const wing& w = Wings[wingnum];
	entry.pname_display = w.get_display_name();
	if (entry.type == LOG_WING_ARRIVED) {
		const int si = w.ship_index[0];
		entry.primary_team = si >= 0 ? Ships[si].team : -1;
	} else {
		entry.primary_team = info_index;
	}
}

// Writes the entry to the debug output. The time is cut to whole seconds, so 125.7 seconds print
// as 02:05, and past an hour the minutes run on: 3700 seconds print as 61:40.
void log_debug_line(const log_entry& e)
{
	const int secs = f2i(e.timestamp);
	const int m = secs / 60;
	const int s = secs % 60;
	const char* p = e.pname;
	const char* q = e.sname;
	switch (e.type) {
	case LOG_SHIP_DESTROYED:
	case LOG_WING_DESTROYED:
		nprintf(("missionlog", "MISSION LOG: %s destroyed at %02d:%02d\n", p, m, s));
		break;
	case LOG_SHIP_ARRIVED:
	case LOG_WING_ARRIVED:
		nprintf(("missionlog", "MISSION LOG: %s arrived at %02d:%02d\n", p, m, s));
		break;
	case LOG_SHIP_DEPARTED:
	case LOG_WING_DEPARTED:
		nprintf(("missionlog", "MISSION LOG: %s departed at %02d:%02d\n", p, m, s));
		break;
	case LOG_SHIP_DOCKED:
	case LOG_SHIP_UNDOCKED:
		nprintf(("missionlog", "MISSION LOG: %s %sdocked with %s at %02d:%02d\n", p,
		         e.type == LOG_SHIP_UNDOCKED ? "un" : "", q, m, s));
		break;
	case LOG_SHIP_SUBSYS_DESTROYED:
		nprintf(("missionlog", "MISSION LOG: %s subsystem %s destroyed at %02d:%02d\n", p, q, m, s));
		break;
	case LOG_SHIP_DISABLED:
		nprintf(("missionlog", "MISSION LOG: %s disabled at %02d:%02d\n", p, m, s));
		break;
	case LOG_SHIP_DISARMED:
		nprintf(("missionlog", "MISSION LOG: %s disarmed at %02d:%02d\n", p, m, s));
		break;
	case LOG_PLAYER_CALLED_FOR_REARM:
		nprintf(("missionlog", "MISSION LOG: Player %s called for rearm at %02d:%02d\n", p, m, s));
		break;
	case LOG_PLAYER_CALLED_FOR_REINFORCEMENT:
		nprintf(("missionlog", "MISSION LOG: A player called for reinforcement %s at %02d:%02d\n", p, m, s));
		break;
	case LOG_GOAL_SATISFIED:
		nprintf(("missionlog", "MISSION LOG: Goal %s satisfied at %02d:%02d\n", p, m, s));
		break;
	case LOG_GOAL_FAILED:
		nprintf(("missionlog", "MISSION LOG: Goal %s failed at %02d:%02d\n", p, m, s));
		break;
	case LOG_PLAYER_ABORTED_REARM:
		nprintf(("missionlog", "MISSION LOG: Player %s aborted rearm at %02d:%02d\n", p, m, s));
		break;
	case LOG_WAYPOINTS_DONE:
		nprintf(("missionlog", "MISSION LOG: %s completed waypoint path %s at %02d:%02d\n", p, q, m, s));
		break;
	case LOG_CARGO_REVEALED:
		nprintf(("missionlog", "MISSION LOG: %s cargo %s revealed at %02d:%02d\n", p, cargo_name(e.index), m, s));
		break;
	case LOG_CAP_SUBSYS_CARGO_REVEALED:
		nprintf(("missionlog", "MISSION LOG: %s subsystem %s cargo %s revealed at %02d:%02d\n", p, q,
		         cargo_name(e.index), m, s));
		break;
	case LOG_SELF_DESTRUCTED:
		nprintf(("missionlog", "MISSION LOG: %s self-destructed at %02d:%02d\n", p, m, s));
		break;
	}
}

bool names_equal(const char* a, const char* b)
{
	return stricmp(a, b) == 0;
}

// Finds the count-th match, or counts all when count is 0. Subsystem names compare with the
// plural tolerance only when asked (the time queries do, the count does not).
int log_search(LogType type, const char* pname, const char* sname, int count, bool plural_subsystems, fix* time)
{
	// Docking involves two ships in either order: an entry for A docked with B also answers a
	// query for B and A. Both names are therefore required, while the other kinds need the first
	// and let a null second match anything.
	const bool docking = type == LOG_SHIP_DOCKED || type == LOG_SHIP_UNDOCKED;
	if (docking ? (pname == nullptr || sname == nullptr) : pname == nullptr) {
		Int3();
		return 0;
	}
	const bool subsystem = type == LOG_SHIP_SUBSYS_DESTROYED || type == LOG_CAP_SUBSYS_CARGO_REVEALED;
	int found = 0;
	for (const auto& e : Log_entries) {
		if (e.type != type) {
			continue;
		}
		bool match;
		if (docking) {
			match = (names_equal(e.pname, pname) && names_equal(e.sname, sname)) ||
			        (names_equal(e.pname, sname) && names_equal(e.sname, pname));
		} else {
			match = names_equal(e.pname, pname);
			if (match && sname != nullptr) {
				match = (subsystem && plural_subsystems) ? subsystem_stricmp(e.sname, sname) == 0
				                                         : names_equal(e.sname, sname);
			}
		}
		if (!match) {
			continue;
		}
		++found;
		// With count 2 the walk stops at the second match and hands out its time. If there is one
		// match, the result is 0 and time is left as it was. Count 0 never stops early and returns
		// the total.
		if (count > 0 && found == count) {
			if (time != nullptr) {
				*time = e.timestamp;
			}
			return found;
		}
	}
	return count > 0 ? 0 : found;
}

// Places one text on the line being built, wrapping at P_width from the action column on.
void message_log_add_segs(const char* source_string, int msg_color, int flags, TQX_vector<log_text_seg>* entry,
                          bool split_string)
{
	if (source_string == nullptr || entry == nullptr) {
		mprintf(("Why are you passing a NULL pointer to message_log_add_segs?\n"));
		return;
	}
	if (*source_string == '\0') {
		return;
	}
	if (!split_string) {
		entry->push_back({source_string, msg_color, X, Line_offset, flags});
		return;
	}

	const TQX_string text = source_string;
	size_t start = 0;
	const auto new_row = [] {
		X = Action_x;
		++Line_offset;
	};
	const auto width_of = [](const char* str, size_t n) {
		int w = 0;
		gr_get_string_size(&w, nullptr, str, 1.0f, n);
		return w;
	};
	// A pass places a piece and moves start on, opens a new row, or returns. A new row puts X at
	// the action column, where at least one character is placed, so the loop comes to an end.
	while (start < text.size()) {
		if (X == Action_x) {
			while (start < text.size() && is_white_space(text[start])) {
				++start;
			}
			if (start == text.size()) {
				return;
			}
		}
		const char* str = text.c_str() + start;
		const size_t len = text.size() - start;
		const int room = P_width - X;
		if (room <= 0) {
			if (X == Action_x) {
				// A list narrower than the action column cannot wrap at all.
				entry->push_back({str, msg_color, X, Line_offset, flags});
				return;
			}
			new_row();
			continue;
		}
		// Text that fits and has no line break stays on this row and moves X on for the next text.
		// With P_width 500, a text 60 wide placed at 250 leaves X at 310 and 190 of room.
		const int whole = width_of(str, len);
		if (whole <= room && strchr(str, '\n') == nullptr) {
			entry->push_back({str, msg_color, X, Line_offset, flags});
			X += whole;
			return;
		}

		// The split writes into the string, so it gets a copy. piece is the length to show and
		// consumed the length to step over, which takes in the blanks skipped at the break.
		TQX_string buf = str;
		char* rest = split_str_once(buf.data(), room);
		size_t piece = rest == nullptr ? strlen(buf.c_str()) : static_cast<size_t>(rest - buf.data());
		size_t consumed = piece;
		if (rest != nullptr && strlen(buf.c_str()) < piece) {
			// The split ended the piece at a word break and skipped the blanks after it.
			piece = strlen(buf.c_str());
		}
		// A piece that does not fit on a partly filled row is tried again on a fresh one before a
		// word is broken.
		if (piece == 0 || width_of(buf.c_str(), piece) > room) {
			if (X != Action_x) {
				new_row();
				continue;
			}
			// A word wider than a whole row: break it at the last character that fits, at least
			// one, so the walk always moves on.
			piece = 1;
			while (piece < len && width_of(str, piece + 1) <= room) {
				++piece;
			}
			consumed = piece;
		}
		entry->push_back({TQX_string(str, piece), msg_color, X, Line_offset, flags});
		start += consumed;
		new_row();
	}
}

// Builds the action text from successive segments. The color tags are those log_line_get_color
// reads: 1 for the bright parts, the team's tag for the other ship, 0 for the rest and for a
// second ship without a team.
void add_action_segments(const log_entry& entry, log_line_complete& line, bool split)
{
	auto* segs = &line.segments;
	const int sec_color = entry.secondary_team < 0 ? 0 : mission_log_team_get_color(entry.secondary_team);
	char text[256];
	switch (entry.type) {
	case LOG_SHIP_DESTROYED:
		message_log_add_segs(XSTR("Destroyed", 404), 0, 0, segs, split);
		if (!entry.sname_display.empty()) {
			message_log_add_segs(XSTR("  Kill: ", 405), 0, 0, segs, split);
			message_log_add_segs(entry.sname_display.c_str(), sec_color, 0, segs, split);
			// The index is shown as a percentage after the killer's name: 75 gives (75%), and a
			// negative index leaves the figure out.
			if (entry.index >= 0) {
				snprintf(text, sizeof(text), " (%d%%)", entry.index);
				message_log_add_segs(text, 1, 0, segs, split);
			}
		}
		break;
	case LOG_WING_DESTROYED:
		message_log_add_segs(XSTR("Destroyed", 404), 0, 0, segs, split);
		break;
	case LOG_SHIP_ARRIVED:
		message_log_add_segs(XSTR("Arrived", 406), 0, 0, segs, split);
		break;
	case LOG_WING_ARRIVED:
		// The first wave, or an entry without a wave number, shows as a plain arrival.
		if (entry.index < 2) {
			message_log_add_segs(XSTR("Arrived", 406), 0, 0, segs, split);
		} else {
			snprintf(text, sizeof(text), XSTR("Arrived (wave %d)", 407), entry.index);
			message_log_add_segs(text, 0, 0, segs, split);
		}
		break;
	case LOG_SHIP_DEPARTED:
	case LOG_WING_DEPARTED:
		message_log_add_segs(XSTR("Departed", 408), 0, 0, segs, split);
		break;
	case LOG_SHIP_DOCKED:
		message_log_add_segs(XSTR("Docked with ", 409), 0, 0, segs, split);
		message_log_add_segs(entry.sname_display.c_str(), sec_color, 0, segs, split);
		break;
	case LOG_SHIP_SUBSYS_DESTROYED:
		message_log_add_segs(XSTR("Subsystem ", 410), 0, 0, segs, split);
		message_log_add_segs(subsystem_name_of(entry.index), 1, 0, segs, split);
		message_log_add_segs(XSTR(" destroyed", 411), 0, 0, segs, split);
		break;
	case LOG_SHIP_UNDOCKED:
		message_log_add_segs(XSTR("Undocked with ", 412), 0, 0, segs, split);
		message_log_add_segs(entry.sname_display.c_str(), sec_color, 0, segs, split);
		break;
	case LOG_SHIP_DISABLED:
		message_log_add_segs(XSTR("Disabled", 413), 0, 0, segs, split);
		break;
	case LOG_SHIP_DISARMED:
		message_log_add_segs(XSTR("Disarmed", 414), 0, 0, segs, split);
		break;
	case LOG_PLAYER_CALLED_FOR_REARM:
		message_log_add_segs(XSTR(" called for rearm", 415), 0, 0, segs, split);
		break;
	case LOG_PLAYER_CALLED_FOR_REINFORCEMENT:
		message_log_add_segs(XSTR("Called in as reinforcement", 417), 0, 0, segs, split);
		break;
	case LOG_GOAL_SATISFIED:
	case LOG_GOAL_FAILED: {
		int type = 0;
		// An index outside the goal table leaves the type at 0 instead of reading past the end. A
		// type without text becomes an empty word below, as %s must not get a null.
		if (entry.index >= 0 && entry.index < static_cast<int>(Mission_goals.size())) {
			type = Mission_goals[entry.index].type & GOAL_TYPE_MASK;
		}
		const char* word = Goal_type_text(type);
		snprintf(text, sizeof(text), XSTR("%s objective ", 419), word != nullptr ? word : "");
		message_log_add_segs(text, 0, 0, segs, split);
		message_log_add_segs(entry.type == LOG_GOAL_SATISFIED ? XSTR("satisfied.", 420) : XSTR("failed.", 421), 1, 0,
		                     segs, split);
		break;
	}
	case LOG_PLAYER_ABORTED_REARM:
		message_log_add_segs(XSTR(" aborted rearm", 416), 0, 0, segs, split);
		break;
	case LOG_CARGO_REVEALED:
		message_log_add_segs(XSTR("Cargo revealed: ", 418), 0, 0, segs, split);
		snprintf(text, sizeof(text), "%s", cargo_name(entry.index));
		message_log_add_segs(text, 1, 0, segs, split);
		break;
	case LOG_CAP_SUBSYS_CARGO_REVEALED:
		message_log_add_segs(entry.sname_display.c_str(), 0, 0, segs, split);
		message_log_add_segs(XSTR(" subsystem cargo revealed: ", 1488), 0, 0, segs, split);
		snprintf(text, sizeof(text), "%s", cargo_name(entry.index));
		message_log_add_segs(text, 1, 0, segs, split);
		break;
	case LOG_SELF_DESTRUCTED:
		message_log_add_segs(XSTR("Self destructed", 1476), 0, 0, segs, split);
		break;
	case LOG_WAYPOINTS_DONE:
		// Always hidden, never reaches the display.
		break;
	}
}

} // namespace

void mission_log_init()
{
	Log_entries.clear();
}

// The order matters: the names are copied and cut first, then the ship or wing lookup replaces the
// display names and teams it can find. A multiplayer client returns at once, because its entries
// come through mission_log_add_entry_multi.
void mission_log_add_entry(LogType type, const char* pname, const char* sname, int info_index, int flags)
{
	if (MULTIPLAYER_CLIENT) {
		return;
	}

	log_entry entry;
	entry.type = type;
	copy_name(entry.pname, pname, "strlen(pname) < NAME_LENGTH");
	copy_name(entry.sname, sname, "strlen(sname) < NAME_LENGTH");
	entry.index = info_index;
	entry.flags = flags;
	entry.pname_display = display_copy(entry.pname);
	entry.sname_display = display_copy(entry.sname);

	if (is_ship_kind(type) && entry.pname[0] != '\0') {
		fill_ship_entry(entry, entry.pname, sname != nullptr ? entry.sname : nullptr);
	} else if (is_wing_kind(type)) {
		fill_wing_entry(entry, entry.pname, info_index);
	}
	if (type == LOG_WAYPOINTS_DONE) {
		entry.flags |= MLF_HIDDEN;
	}
	if (type == LOG_CARGO_REVEALED || type == LOG_CAP_SUBSYS_CARGO_REVEALED) {
		// The bit is not part of the cargo number: left in, 0x43 would be read as entry 67 instead
		// of 3.
		entry.index &= ~CARGO_NO_DEPLETE;
	}

	entry.timestamp = Missiontime;
	entry.timer_padding = The_mission.HUD_timer_padding;

	// The debug line comes before the move, after which entry's strings can no longer be relied
	// on. The packet is built from the stored entry for the same reason.
	log_debug_line(entry);
	Log_entries.push_back(std::move(entry));
	if (MULTIPLAYER_MASTER) {
		send_mission_log_packet(&Log_entries.back());
	}
}

// Takes an entry from the server, or turns it down whole and returns false. The checks keep type,
// cargo, subsystem and goal numbers within their tables and both names within their fields. No
// ship or wing lookup happens here, and the flags passed in decide whether the entry is hidden.
bool mission_log_add_entry_multi(int type, const char* pname, const char* sname, int index, fix timestamp, int flags)
{
	const auto reject = [&](const char* why) {
		nprintf(("Network", "Dropping mission log entry from the server (type %d): %s\n", type, why));
		return false;
	};
	if (!(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER) {
		return reject("not a multiplayer client");
	}
	if (type < LOG_TYPE_FIRST || type > LOG_TYPE_LAST) {
		return reject("unknown type");
	}
	if (pname == nullptr || sname == nullptr || strlen(pname) >= NAME_LENGTH || strlen(sname) >= NAME_LENGTH) {
		return reject("bad name");
	}
	// The no-deplete bit is refused here because the master takes it out before it sends the
	// entry.
	if ((type == LOG_CARGO_REVEALED || type == LOG_CAP_SUBSYS_CARGO_REVEALED) &&
	    (index < 0 || (index & CARGO_NO_DEPLETE) || index >= Num_cargo)) {
		return reject("bad cargo index");
	}
	// A negative index passes, as subsystem_name_of turns it into an empty name; any other must
	// lead to a name.
	if (type == LOG_SHIP_SUBSYS_DESTROYED && index >= 0 && subsystem_name_of(index)[0] == '\0') {
		return reject("bad subsystem index");
	}
	if ((type == LOG_GOAL_SATISFIED || type == LOG_GOAL_FAILED) &&
	    (index < 0 || index >= static_cast<int>(Mission_goals.size()))) {
		return reject("bad goal index");
	}

	log_entry entry;
	entry.type = static_cast<LogType>(type);
	strcpy_s(entry.pname, pname);
	strcpy_s(entry.sname, sname);
	entry.index = index;
	entry.flags = flags;
	entry.timestamp = timestamp;
	entry.timer_padding = The_mission.HUD_timer_padding;
	entry.pname_display = entry.pname;
	entry.sname_display = entry.sname;
	Log_entries.push_back(std::move(entry));
	return true;
}

bool mission_log_get_time(LogType type, const char* pname, const char* sname, fix* time)
{
	return log_search(type, pname, sname, 1, true, time) > 0;
}

bool mission_log_get_time_indexed(LogType type, const char* pname, const char* sname, int count, fix* time)
{
	Assertion(count > 0, "The count parameter is %d; it should be greater than 0!", count);
	// Where execution goes on after the assertion, this still stops a count of 0, which log_search
	// would take as a request for the total and answer without setting time.
	if (count <= 0) {
		return false;
	}
	return log_search(type, pname, sname, count, true, time) > 0;
}

int mission_log_get_count(LogType type, const char* pname, const char* sname)
{
	return log_search(type, pname, sname, 0, false, nullptr);
}

// Builds one line for each entry shown. A line may span several rows, so indexes into
// Log_scrollback_vec count entries and not rows.
void mission_log_init_scrollback(int pw, bool split_string)
{
	P_width = pw;
	Log_scrollback_vec.clear();

	for (const auto& entry : Log_entries) {
		if (entry.flags & MLF_HIDDEN) {
			continue;
		}
		if (entry.type < LOG_TYPE_FIRST || entry.type > LOG_TYPE_LAST) {
			Error(LOCATION, "Unhandled enum value %d!", static_cast<int>(entry.type));
			continue;
		}
		const bool goal = entry.type == LOG_GOAL_SATISFIED || entry.type == LOG_GOAL_FAILED;
		// A failed bonus goal gets no line, while a satisfied one does.
		if (entry.type == LOG_GOAL_FAILED && entry.index >= 0 &&
		    entry.index < static_cast<int>(Mission_goals.size()) &&
		    (Mission_goals[entry.index].type & GOAL_TYPE_MASK) == GOAL_BONUS) {
			continue;
		}

		log_line_complete line;
		line.timestamp = entry.timestamp;
		line.timer_padding = entry.timer_padding;
		line.objective.x = Objective_x;
		line.objective.line_offset = 0;
		if (goal) {
			line.objective.color = 1;
		} else {
			line.objective.color = entry.primary_team < 0 ? 2 : mission_log_team_get_color(entry.primary_team);
		}
		if (goal && Lcl_gr) {
			line.objective.text = "Einsatzziel";
		} else if (goal && Lcl_pl) {
			line.objective.text = "Cel misji";
		} else {
			line.objective.text = entry.pname_display;
		}
		line.objective.flags = entry.type == LOG_GOAL_SATISFIED ? LOG_SEG_GOAL_SATISFIED
		                       : entry.type == LOG_GOAL_FAILED  ? LOG_SEG_GOAL_FAILED
		                                                        : 0;

		// Without this reset the action text would carry on at the column and row where the entry
		// before it ended.
		X = Action_x;
		Line_offset = 0;
		add_action_segments(entry, line, split_string);
		Log_scrollback_vec.push_back(std::move(line));
	}
}

void mission_log_shutdown_scrollback()
{
	Log_scrollback_vec.clear();
	Log_scrollback_vec.shrink_to_fit();
}

int mission_log_scrollback_num_lines()
{
	return static_cast<int>(Log_scrollback_vec.size());
}

// The pointer leads into Log_scrollback_vec and holds until the next build or shutdown.
const log_line_complete* mission_log_scrollback_get_line(int index)
{
	if (index < 0 || index >= static_cast<int>(Log_scrollback_vec.size())) {
		return nullptr;
	}
	return &Log_scrollback_vec[index];
}

// Tags 1 and 2 are fixed colors; another tag is turned back into a team. One that leads to no
// known team gives the plain text color, so there is always a color to draw with.
const color* log_line_get_color(int tag)
{
	switch (tag) {
	case 1:
		return &Color_bright;
	case 2:
		return &Color_normal;
	default: {
		const int team = mission_log_color_get_team(tag);
		if (team < 0 || team >= static_cast<int>(Iff_info.size())) {
			return &Color_text_normal;
		}
		return iff_get_color_by_team(team, -1, 1);
	}
	}
}

// Draws from entry line_offset on until the next row would pass list_h; a negative offset starts
// at the first entry. An entry is as high as its last drawn row requires: with a font height of
// 10, one that fills rows 0 to 2 moves y by 30.
void mission_log_scrollback(int line_offset, int list_x, int list_y, int list_w, int list_h)
{
	const int font_h = gr_get_font_height();
	int y = 0;
	for (int i = std::max(line_offset, 0); i < static_cast<int>(Log_scrollback_vec.size()); ++i) {
		if (y + font_h > list_h) {
			break;
		}
		const log_line_complete& line = Log_scrollback_vec[i];

		gr_set_color_fast(&Color_text_normal);
		gr_print_timestamp(list_x + 10, list_y + y, line.timestamp, GR_RESIZE_MENU);

		char objective[256];
		strcpy_s(objective, line.objective.text.c_str());
		font::force_fit_string(objective, sizeof(objective) - 1, Objective_width);
		gr_set_color_fast(log_line_get_color(line.objective.color));
		gr_string(list_x + line.objective.x, list_y + y, objective, GR_RESIZE_MENU);

		int rows = 0;
		for (const auto& seg : line.segments) {
			// Segments are stored in row order, so the first one that falls below the list ends
			// this entry.
			if (y + font_h * (seg.line_offset + 1) > list_h) {
				break;
			}
			char text[512];
			strcpy_s(text, seg.text.c_str());
			font::force_fit_string(text, sizeof(text) - 1, list_w - seg.x);
			gr_set_color_fast(log_line_get_color(seg.color));
			gr_string(list_x + seg.x, list_y + y + font_h * seg.line_offset, text, GR_RESIZE_MENU);
			rows = std::max(rows, seg.line_offset);
		}

		if (line.objective.flags & (LOG_SEG_GOAL_FAILED | LOG_SEG_GOAL_SATISFIED)) {
			// The goal marker sits left of the timestamp, with m at the middle of the entry's
			// first row: a circle around list_x + 4, red for failed and green for satisfied, and
			// four short bright strokes around its center.
			const int m = list_y + y + font_h / 2;
			gr_set_color_fast((line.objective.flags & LOG_SEG_GOAL_FAILED) ? &Color_bright_red : &Color_bright_green);
			gr_circle(list_x + 4, m - 1, 10, GR_RESIZE_MENU);
			gr_set_color_fast(&Color_bright);
			gr_line(list_x, m - 1, list_x + 2, m - 1, GR_RESIZE_MENU);
			gr_line(list_x + 4, m - 5, list_x + 4, m - 3, GR_RESIZE_MENU);
			gr_line(list_x + 6, m - 1, list_x + 8, m - 1, GR_RESIZE_MENU);
			gr_line(list_x + 4, m + 1, list_x + 4, m + 3, GR_RESIZE_MENU);
		}
		y += font_h * (rows + 1);
	}
}
