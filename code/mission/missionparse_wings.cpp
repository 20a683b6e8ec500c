// The #Wings section and the creation of a wing's waves from its parse objects.

#include <cstring>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/systemvars.h"
#include "hud/hudwingmanstatus.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionparse_cues.h"
#include "mission/missionparse_sections.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/shipfx.h"

// The goals' count of ships of a class's type.
void add_ship_type_count(int ship_class, int n)
{
	// A class number outside Ship_info, such as -1, counts for nothing, so callers need not test
	// it first.
	if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
		return;
	}
	// Not every class has a type with a counter, so the type is range-checked too. n may be
	// negative: parse_wing_create_ships passes -1 to take back a member that will not be created.
	const int type = Ship_info[static_cast<size_t>(ship_class)].class_type;
	if (type >= 0 && type < static_cast<int>(Ship_type_counts.size())) {
		Ship_type_counts[static_cast<size_t>(type)].total += n;
	}
}

namespace {

using PF = Mission::Parse_Object_Flags;
using WF = Ship::Wing_Flags;

// The mission file's flag words and the wing flags they set. parse_wing compares them without
// regard to case and warns about a word with no row here.
const struct {
	const char* name;
	WF flag;
} Parse_wing_flags[] = {
	{"ignore-count", WF::Ignore_count},
	{"reinforcement", WF::Reinforcement},
	{"no-arrival-music", WF::No_arrival_music},
	{"no-arrival-message", WF::No_arrival_message},
	{"no-first-wave-message", WF::No_first_wave_message},
	{"no-arrival-warp", WF::No_arrival_warp},
	{"no-departure-warp", WF::No_departure_warp},
	{"no-dynamic", WF::No_dynamic},
	{"nav-carry-status", WF::Nav_carry},
	{"same-arrival-warp-when-docked", WF::Same_arrival_warp_when_docked},
	{"same-departure-warp-when-docked", WF::Same_departure_warp_when_docked},
};

bool mission_running()
{
	return (Game_mode & GM_IN_MISSION) != 0;
}

bool wing_anchor_logged(LogType type, const char* name)
{
	// Only the existence of the entry matters here, so the second name and the time are passed as
	// null.
	return mission_log_get_time(type, name, nullptr, nullptr);
}

// A wing's orders live on the wing until its ships exist: each ship it brings in takes a copy.
void parse_copy_wing_ai_to_ship(const wing* wingp, ai_info* aip)
{
	// Empty goal slots are skipped; the others are copied, so the wing keeps its own list for the
	// ships of later waves.
	for (const ai_goal& goal : wingp->ai_goals) {
		if (goal.ai_mode != AI_GOAL_NONE) {
			ai_copy_mission_wing_goal(&goal, aip);
		}
	}
	if (wingp->flags[WF::No_dynamic]) {
		aip->ai_flags.set(AI::AI_Flags::No_dynamic);
	}
}

} // namespace

// The wave timer: after a wave is created it is invalid until the next try sets it.
void mission_parse_reset_wave_state()
{
	// An immediate timestamp lets the first wing arrival start its music; parse_wing_create_ships
	// then moves the time a minute ahead after each play.
	Allow_arrival_music_timestamp = TIMESTAMP::immediate();
}

int find_wing_name(const char* name)
{
	// The search covers only the first Num_wings slots and ignores case; the first match wins and
	// -1 means none. parse_wings raises Num_wings before it parses a wing, so a wing being parsed
	// is already inside the range.
	for (int i = 0; i < Num_wings; ++i) {
		if (!stricmp(Wings[i].name, name)) {
			return i;
		}
	}
	return -1;
}

void parse_wing(mission* pm, wing* wingp)
{
	(void)pm;
	// The slot number comes from the pointer's place in Wings. It also bounds the searches below
	// to the wings parsed earlier.
	const int wingnum = static_cast<int>(wingp - Wings);
	required_string("$Name:");
	stuff_string(wingp->name, STRING_TYPE_NAME, NAME_LENGTH);
	for (int i = 0; i < wingnum; ++i) {
		if (!stricmp(Wings[i].name, wingp->name)) {
			error_display(0, "Redundant wing name: %s\n", wingp->name);
		}
	}
	// Without an explicit display name, the part before the first '#' serves: "Alpha#2" shows as
	// "Alpha". A "$Display Name:" entry read next replaces it.
	if (const char* hash = strchr(wingp->name, '#')) {
		wingp->display_name.assign(wingp->name, static_cast<size_t>(hash - wingp->name));
		wingp->flags.set(WF::Has_display_name);
	}
	if (optional_string("$Display Name:")) {
		stuff_string(wingp->display_name, STRING_TYPE_NAME);
		wingp->flags.set(WF::Has_display_name);
	}
	if (optional_string("+Squad Logo:")) {
		stuff_string(wingp->wing_squad_filename, STRING_TYPE_FILE_NAME, MAX_FILENAME_LEN);
		// Wings of one squadron share one insignia bitmap.
		const wing* same = nullptr;
		for (int i = 0; i < wingnum && same == nullptr; ++i) {
			if (Wings[i].wing_insignia_texture >= 0 && !stricmp(Wings[i].wing_squad_filename, wingp->wing_squad_filename)) {
				same = &Wings[i];
			}
		}
		if (same != nullptr) {
			wingp->wing_insignia_texture = same->wing_insignia_texture;
		} else {
			wing_load_squad_bitmap(wingp);
		}
	}
	required_string("$Waves:");
	stuff_int(&wingp->num_waves);
	// The creation code works out the waves still to come from num_waves and compares it with the
	// current wave, so it must be at least one.
	if (wingp->num_waves < 1) {
		parse_warning_or_record("Wing %s has %d waves; it gets one.", wingp->name, wingp->num_waves);
		wingp->num_waves = 1;
	}
	required_string("$Wave Threshold:");
	stuff_int(&wingp->threshold);
	required_string("$Special Ship:");
	stuff_int(&wingp->special_ship);
	if (optional_string("+Formation:")) {
		char formation[NAME_LENGTH];
		stuff_string(formation, STRING_TYPE_NAME, NAME_LENGTH);
		// No formation table yet: every named formation is unknown.
		Warning(LOCATION, "Invalid Formation %s.", formation);
	}
	if (optional_string("+Formation Scale:")) {
		stuff_float(&wingp->formation_scale);
	}

	parse_arrival_departure(*wingp, {"Arrival distance for wing %s cannot be %d \xe2\x80\x94 corrected to 1.", "+Arrival delay:",
	                                 "Arrival delay on wing %s cannot be negative \xe2\x80\x94 corrected to 0.", "+Departure delay:",
	                                 "Departure delay on wing %s cannot be negative \xe2\x80\x94 corrected to 0."});

	required_string("$Ships:");
	// The extra row lets the check below tell a list that is exactly full from one that is too
	// long.
	char ship_names[MAX_SHIPS_PER_WING + 1][NAME_LENGTH];
	const size_t listed = stuff_string_list(ship_names, MAX_SHIPS_PER_WING + 1);
	if (listed > MAX_SHIPS_PER_WING) {
		parse_warning_or_record("Wing %s lists more than %d ships; the rest are left out.", wingp->name, MAX_SHIPS_PER_WING);
	}
	wingp->wave_count = static_cast<int>(std::min<size_t>(listed, MAX_SHIPS_PER_WING));

	if (optional_string("$AI Goals:")) {
		// The first node of the list is its head operator, so the walk starts at the node after
		// it. A goal that is not an order is reported and passed over; the loop header still moves
		// on to the next.
		const int goals = get_sexp_main();
		for (int goal = CDR_or_none(goals); goal >= 0; goal = CDR_or_none(goal)) {
			if (!ai_goal_sexp_is_order(goal)) {
				error_display(0, "An AI goal of wing %s is not an order; it is left out.", wingp->name);
				continue;
			}
			ai_add_wing_goal_sexp(goal, ai_goal_type::EVENT_WING, wingp);
		}
		// The goals now live on the wing, so the expression nodes go back to the pool.
		if (goals >= 0) {
			free_sexp2(goals);
		}
	}
	if (optional_string("+Hotkey:")) {
		stuff_int(&wingp->hotkey);
		// Valid hotkeys are 0 to 9, with -1 for none; other values fall back to -1.
		if (wingp->hotkey < -1 || wingp->hotkey > 9) {
			parse_warning_or_record("Hotkey %d for wing %s is out of range; the wing gets none.", wingp->hotkey, wingp->name);
			wingp->hotkey = -1;
		}
	}
	if (optional_string("+Flags:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& name : names) {
			bool found = false;
			for (const auto& row : Parse_wing_flags) {
				if (!stricmp(row.name, name.c_str())) {
					wingp->flags.set(row.flag);
					found = true;
				}
			}
			if (!found) {
				Warning(LOCATION, "Unknown wing flag '%s', skipping!", name.c_str());
			}
		}
	}
	if (optional_string("+Wave Delay Min:")) {
		stuff_int(&wingp->wave_delay_min);
	}
	if (optional_string("+Wave Delay Max:")) {
		stuff_int(&wingp->wave_delay_max);
	}

	if (Game_mode & GM_MULTIPLAYER) {
		wingp->net_signature = multi_assign_network_signature(MULTI_SIG_SHIP);
	}

	// The wing's ships in the order of "$Ships:", within the parse objects.
	TQX_vector<int> indices(static_cast<size_t>(wingp->wave_count));
	// Each name must resolve before the sort below, which uses its lookups as table positions
	// without checking them. One missing ship ends the parse of this wing before any object is
	// moved or assigned.
	for (int i = 0; i < wingp->wave_count; ++i) {
		indices[static_cast<size_t>(i)] = mission_parse_lookup_parse_object_index(ship_names[i]);
		if (indices[static_cast<size_t>(i)] < 0) {
			error_display(1, "Cannot load mission -- for wing %s, ship %s is not present in #Objects section.\n", wingp->name,
			              ship_names[i]);
			return;
		}
	}
	// Puts the wing's parse objects in table order to match "$Ships:", because creation walks the
	// table from front to back. Each swap restarts the scan, since positions are looked up anew by
	// name. With A, B, C at 7, 5, 6, the first swap gives 7 to B and 5 to A, the second gives 6 to
	// B and 7 to C, and the third scan finds nothing to do. A name listed twice compares equal and
	// cannot loop forever.
	for (bool swapped = true; swapped;) {
		swapped = false;
		for (int i = 1; i < wingp->wave_count && !swapped; ++i) {
			const int a = mission_parse_lookup_parse_object_index(ship_names[i - 1]);
			const int b = mission_parse_lookup_parse_object_index(ship_names[i]);
			if (b < a) {
				p_object& pa = Parse_objects[static_cast<size_t>(a)];
				p_object& pb = Parse_objects[static_cast<size_t>(b)];
				std::swap(pa, pb);
				// The whole-object swap above also moved the signatures; swapping them back keeps
				// each signature with its table position.
				std::swap(pa.net_signature, pb.net_signature);
				swapped = true;
			}
		}
	}
	for (int i = 0; i < wingp->wave_count; ++i) {
		p_object* p = mission_parse_get_parse_object(ship_names[i]);
		// An object belongs to one wing at most. This also catches a name listed twice in the same
		// wing, as its first mention has already set wingnum.
		if (p->wingnum >= 0) {
			error_display(1, "Cannot load mission -- tried to assign ship %s to wing %s but it was already assigned to wing %s.\n",
			              p->name, wingp->name, p->wingnum < Num_wings + 1 ? Wings[p->wingnum].name : "<out of range wingnum>");
			return;
		}
		p->wingnum = wingnum;
		p->pos_in_wing = i;
		if (i == 0) {
			wingp->special_ship_ship_info_index = p->ship_class;
		}
		// The delay is held as negative seconds until its timer starts, hence the minus sign in
		// the message. A wing with a player start may not wait, so its delay is dropped.
		if (p->flags[PF::OF_Player_start] && wingp->arrival_delay != 0) {
			parse_warning_or_record("Wing %s specifies an arrival delay of %ds, but it also contains a player \xe2\x80\x94 corrected to 0.",
			                        wingp->name, -wingp->arrival_delay);
			wingp->arrival_delay = 0;
		}
	}
}

void parse_wings(mission* pm)
{
	required_string("#Wings");
	// Result 2 is "$Name:", another wing; either section heading ends the loop and is left for the
	// next parser.
	while (required_string_one_of(3, "#Events", "#Props", "$Name:") == 2) {
		if (Num_wings >= MAX_WINGS) {
			Warning(LOCATION, "Too many wings in the mission; the table holds %d. The rest are left out.", MAX_WINGS);
			wing spare;
			parse_wing(pm, &spare);
			continue;
		}
		wing* wingp = &Wings[Num_wings];
		// parse_wing writes optional fields only when the text has them, so the slot must be
		// emptied first.
		wingp->clear();
		++Num_wings;
		parse_wing(pm, wingp);
	}
}

void mission_parse_mark_non_arrival(wing* wingp)
{
	const int wingnum = static_cast<int>(wingp - Wings);
	// The arrival list is circular, with Ship_arrival_list itself as its end mark. A null link
	// means it has not been set up, and walking it would follow null.
	if (Ship_arrival_list.next == nullptr) {
		return;
	}
	for (p_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
		if (p->wingnum == wingnum) {
			p->flags.set(PF::SF_Cannot_arrive);
		}
	}
}

// Present ships first: close the gaps, keeping the leader with its ship.
void wing_close_ship_gaps(wing* wingp)
{
	// Remembers the leader by ship number, since its slot may change below. An out-of-range
	// special_ship or an empty slot gives -1 and leaves special_ship as it was.
	const int leader_ship = (wingp->special_ship >= 0 && wingp->special_ship < MAX_SHIPS_PER_WING)
	                            ? wingp->ship_index[wingp->special_ship]
	                            : -1;
	// The write position never passes the read position, so packing in place loses nothing. Slots
	// 7, -1, 9 with leader slot 2 become 7, 9, -1 with leader slot 1.
	int out = 0;
	for (int i = 0; i < MAX_SHIPS_PER_WING; ++i) {
		if (wingp->ship_index[i] >= 0) {
			wingp->ship_index[out++] = wingp->ship_index[i];
		}
	}
	for (int i = out; i < MAX_SHIPS_PER_WING; ++i) {
		wingp->ship_index[i] = -1;
	}
	if (leader_ship >= 0) {
		for (int i = 0; i < out; ++i) {
			if (wingp->ship_index[i] == leader_ship) {
				wingp->special_ship = i;
			}
		}
	}
}

int parse_wing_create_ships(wing* wingp, int num_to_create, bool force_create, bool force_arrival, int specific_instance)
{
	(void)specific_instance;
	const int wingnum = static_cast<int>(wingp - Wings);
	const int pre_create_count = wingp->total_arrived_count;
	// force_create skips every arrival test in this block, while force_arrival skips only the cue.
	// A return of 0 from here means no ship came on this try.
	if (!force_create) {
		if (!force_arrival && !eval_sexp(wingp->arrival_cue)) {
			return 0;
		}
		// Zero or less is a delay not yet started; the call replaces it with a running timestamp,
		// so later tries skip this step. A stored -5 becomes a timestamp 5000 ms ahead.
		if (wingp->arrival_delay <= 0) {
			wingp->arrival_delay = timestamp(-wingp->arrival_delay * 1000);
		}
		if (!timestamp_elapsed(wingp->arrival_delay)) {
			return 0;
		}
		if (wingp->arrival_location == ArrivalLocation::FROM_DOCK_BAY) {
			const ship_registry_entry* entry =
				(wingp->arrival_anchor.isValid() && !(wingp->arrival_anchor.value() & ANCHOR_SPECIAL_ARRIVAL))
					? ship_registry_get(wingp->arrival_anchor.value())
					: nullptr;
			// Without a registry entry, or with a carrier still to come, the wing waits and
			// nothing about it changes.
			if (entry == nullptr || entry->status == ShipStatus::NOT_YET_PRESENT) {
				return 0;
			}
			// The carrier has been in the mission and is gone, so the wing is written off. With
			// three waves of four and one wave in, (3 - 1) * 4 = 8 ships count as arrived, and the
			// log decides whether the same 8 count as destroyed, departed or vanished.
			if (!entry->has_shipp()) {
				wingp->flags.set(WF::Gone);
				const int remaining = (wingp->num_waves - wingp->current_wave) * wingp->wave_count;
				wingp->total_arrived_count += remaining;
				wingp->current_wave = wingp->num_waves;
				if (wing_anchor_logged(LOG_SHIP_DESTROYED, entry->name) || wing_anchor_logged(LOG_SELF_DESTRUCTED, entry->name)) {
					wingp->total_destroyed += remaining;
				} else if (wing_anchor_logged(LOG_SHIP_DEPARTED, entry->name)) {
					wingp->total_departed += remaining;
				} else {
					wingp->total_vanished += remaining;
				}
				mission_parse_mark_non_arrival(wingp);
				WarningEx(LOCATION, "Warning: Wing %s cannot arrive from docking bay of destroyed or departed %s.\n",
				          wingp->name, entry->name);
				return 0;
			}
			bool any_bay = false, bay_alive = false;
			for (ship_subsys& ss : entry->shipp()->subsys_list) {
				if (ship_subsys_is_fighterbay(&ss)) {
					any_bay = true;
					bay_alive = bay_alive || ss.current_hits > 0.0f;
				}
			}
			// One working bay is enough, and a carrier without any bay subsystem is not held back.
			// With all bays destroyed the wing is not written off: the next try looks again.
			if (any_bay && !bay_alive) {
				WarningEx(LOCATION, "Warning: Wing %s cannot arrive from destroyed docking bay of %s.\n", wingp->name,
				          entry->name);
				return 0;
			}
		}
		// A call for no ships may start the arrival delay above, but must not start the wave delay
		// below.
		if (num_to_create == 0) {
			return 0;
		}
		// An invalid timestamp means this wave has no delay yet. With a range of 10 to 20 and a
		// random 0.5 it is set to 15 seconds, or 22 in multiplayer, and the wing waits for a later
		// try. Without a range the timer is tested at once.
		if (!wingp->wave_delay_timestamp.isValid()) {
			const int extra = (Game_mode & GM_MULTIPLAYER) ? 7 : 0;
			if (wingp->wave_delay_min > 0 || wingp->wave_delay_max > 0) {
				const int seconds = wingp->wave_delay_min +
				                    static_cast<int>(frand() * static_cast<float>(wingp->wave_delay_max - wingp->wave_delay_min));
				wingp->wave_delay_timestamp = _timestamp((seconds + extra) * 1000);
				return 0;
			}
			wingp->wave_delay_timestamp = _timestamp(extra * 1000);
		}
		if (!timestamp_elapsed(wingp->wave_delay_timestamp)) {
			return 0;
		}
	}
	// A forced call has skipped the test above, and the wave number must not rise for no ships.
	if (num_to_create == 0) {
		return 0;
	}

	++wingp->current_wave;
	// The return value starts at the number asked for and drops for each skipped or failed member;
	// made counts the ships really created.
	int created = num_to_create;
	int made = 0;
	for (auto& p : Parse_objects) {
		if (num_to_create <= 0) {
			break;
		}
		if (p.wingnum != wingnum) {
			continue;
		}
		const bool on_list = p.next != nullptr && p.prev != nullptr;
		const bool red_alert_deleted = on_list && p.flags[PF::Red_alert_deleted];
		// This member is not to appear in this wave. It leaves the type totals, but
		// red_alert_skipped_ships keeps the numbering: if the second of three is skipped, the
		// third is still number 2 + 1 = 3. Clearing the flag lets a later wave use the object.
		if (p.destroy_before_mission_time >= 0 || red_alert_deleted) {
			--num_to_create;
			--created;
			add_ship_type_count(p.ship_class, -1);
			++wingp->red_alert_skipped_ships;
			p.flags.remove(PF::Red_alert_deleted);
			continue;
		}
		if (!on_list) {
			continue;
		}
		if (wingp->current_count >= MAX_SHIPS_PER_WING) {
			break;
		}
		++wingp->total_arrived_count;
		if (wingp->num_waves > 1) {
			char old_name[NAME_LENGTH];
			strcpy_s(old_name, p.name);
			wing_bash_ship_name(p.name, wingp->name, wingp->total_arrived_count + wingp->red_alert_skipped_ships);
			if (stricmp(old_name, p.name) != 0) {
				const int old_reg = ship_registry_get_index(old_name);
				// The registry entry is renamed only while it still stands for this object and no
				// ship has come under it. In a later wave the old name belongs to an earlier ship,
				// so that entry stays and the new name gets its own.
				if (old_reg >= 0 && Ship_registry[static_cast<size_t>(old_reg)].status == ShipStatus::NOT_YET_PRESENT &&
				    Ship_registry[static_cast<size_t>(old_reg)].pobj_num == static_cast<int>(&p - Parse_objects.data())) {
					ship_registry_rename(old_reg, p.name, true);
				}
				if (!ship_registry_exists(p.name)) {
					const int reg = ship_registry_add(p.name, ShipStatus::NOT_YET_PRESENT);
					Ship_registry[static_cast<size_t>(reg)].pobj_num = static_cast<int>(&p - Parse_objects.data());
				}
			}
		} else if (wingp->has_display_name()) {
			// A single-wave wing keeps its ships' real names; only the shown name is numbered,
			// built in a copy so the wing's own name stays intact.
			TQX_string display = wingp->display_name;
			wing_bash_ship_name(display, wingp->display_name.c_str(), wingp->total_arrived_count + wingp->red_alert_skipped_ships);
			p.display_name = display;
			p.flags.set(PF::SF_Has_display_name);
		}
		if ((Game_mode & GM_MULTIPLAYER) && wingp->current_wave > 1) {
			// Later waves count on from the wing's signature. With signature 100 and all three
			// ships of wave one arrived, the first ship of wave two gets 100 + 4 - 3 - 1 = 100 and
			// the next 101.
			p.net_signature = static_cast<ushort>(wingp->net_signature + wingp->total_arrived_count - wingp->wave_count - 1);
		}
		const int objnum = parse_create_object(&p, false);
		if (objnum < 0) {
			// This member waits for the next try of its wing.
			--wingp->total_arrived_count;
			warn_creation_failure(&p);
			--created;
			--num_to_create;
			continue;
		}
		const int shipnum = Objects[objnum].instance;
		if (Ships[shipnum].ai_index >= 0) {
			parse_copy_wing_ai_to_ship(wingp, &Ai_info[Ships[shipnum].ai_index]);
		}
		// The first wave uses the listed places, which may leave gaps for skipped members. Later
		// waves append behind the survivors: with two left, the new ships take slots 2, 3 and so
		// on.
		const int place = wingp->current_wave == 1 ? p.pos_in_wing : wingp->current_count;
		if (place >= 0 && place < MAX_SHIPS_PER_WING) {
			wingp->ship_index[place] = shipnum;
		}
		hud_wingman_status_set_index(wingp, &Ships[shipnum], &p);
		++wingp->current_count;
		++made;
		// After the last wave the object is finished with: it leaves the arrival list and its goal
		// nodes are freed, with -1 guarding against a second free. Earlier waves must keep both
		// for the next one.
		if (!p.flags[PF::OF_Player_start] && wingp->current_wave == wingp->num_waves) {
			mission_parse_remove_from_arrival_list(&p);
			if (p.ai_goals >= 0) {
				free_sexp2(p.ai_goals);
				p.ai_goals = -1;
			}
		}
		--num_to_create;
	}

	// Must run before the arrival block below, which takes the ship in slot 0 as the wing's first.
	wing_close_ship_gaps(wingp);

	// Tests made and not created, because slot 0 is read only when a ship really came.
	if (made > 0 && mission_running()) {
		mission_log_add_entry(LOG_WING_ARRIVED, wingp->name, nullptr, wingp->current_wave);
		const ship* first = &Ships[wingp->ship_index[0]];
		if (!first->flags[Ship::Ship_Flags::No_arrival_music] && !wingp->flags[WF::No_arrival_music] &&
		    timestamp_elapsed(Allow_arrival_music_timestamp)) {
			// Arrival music starts at most once in 60 seconds, whichever wing arrives.
			Allow_arrival_music_timestamp = _timestamp(60000);
			event_music_arrival(first->team);
		}
		mission_set_wing_arrival_location(wingp, made);
	}
	(void)pre_create_count;
	// Clearing the timer makes the next wave start a wave delay of its own.
	wingp->wave_delay_timestamp = TIMESTAMP::invalid();
	return created;
}
