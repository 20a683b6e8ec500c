// The campaign save: header, section framing, the load, save, reset and rank flows and every
// section. Stored table rows are names in the Info section; indices elsewhere are positions in
// those saved lists, matched to the loaded tables by name on reading.

#include "pilotfile/pilotfile.h"

#include <algorithm>
#include <cstring>

#include "ai/ai_profiles.h"
#include "controlconfig/controlsconfig.h"
#include "controlconfig/controlsconfig_screen.h"
#include "cutscene/cutscenes.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/mouse.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "options/OptionsManager.h"
#include "mission/missionload.h"
#include "missionui/missionscreencommon.h"
#include "missionui/redalert.h"
#include "pilotfile/hudprefs.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "stats/medals.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

// Every open of a campaign save in this file passes this same location mask, so the full load and
// the rank query search the same places.
constexpr uint32_t Csg_locations = CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT;
// Mission slots outside 0 to 99 are neither written by csg_write_missions nor accepted by
// csg_read_missions, so both sides must keep using this one limit.
constexpr int Max_mission_slots = 100;

// Linear, case-insensitive search that returns the first match. The -1 for an unknown medal has
// the same meaning as in the other index lists: the name stays in the list but its values are
// dropped.
int medal_lookup(const char* name)
{
	for (size_t i = 0; i < Medals.size(); ++i) {
		if (!stricmp(Medals[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// The campaign name without folder and without extension; empty when it has an extension.
TQX_string campaign_base_name(const char* campaign)
{
	// Both slash styles count as separators, and the last one wins. A name ending in
	// CAMPAIGN_FILE_EXT, in any letter case, is returned with those characters cut off, because
	// callers append ".csg" or the campaign extension themselves.
	const char* base = campaign;
	for (const char* c = campaign; *c != '\0'; ++c) {
		if (*c == '/' || *c == '\\') {
			base = c + 1;
		}
	}
	TQX_string name = base;
	// Compares exactly the last four characters, so the extension constant has to be four
	// characters long with its dot. Names shorter than four skip the test, since size() - 4 would
	// wrap around.
	const size_t ext = name.size() >= 4 ? name.size() - 4 : TQX_string::npos;
	if (ext != TQX_string::npos && !stricmp(name.c_str() + ext, CAMPAIGN_FILE_EXT)) {
		mprintf(("The campaign should not have an extension at this point!\n"));
		name.resize(ext);
	}
	return name;
}

// The buffer bounds what one name can hold: a larger size is cut to 64 bytes. The result is an
// owned string, so it outlives the local buffer.
TQX_string read_name(CFILE* fp, size_t size = NAME_LENGTH)
{
	char buf[64];
	cfread_string_len(buf, static_cast<int>(std::min(size, sizeof(buf))), fp);
	return buf;
}

// The position i of a saved list as the loaded table's index; -1 outside the list.
int saved_index(const TQX_vector<index_list_t>& list, int i)
{
	// With saved entries whose indices are {5, -1, 2}, position 0 gives 5, position 1 gives -1 for
	// a name the tables no longer have, and position 3 gives -1 as out of range. Callers cannot
	// tell the last two apart.
	return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].index : -1;
}

} // namespace

// Counts from the current file position to m_section_end, which the section loop sets before it
// calls a reader. A position at or beyond the end gives 0 and not a wrapped difference.
size_t pilotfile::csg_bytes_left() const
{
	const size_t pos = static_cast<size_t>(cftell(cfp));
	return m_section_end > pos ? m_section_end - pos : 0;
}

// A count read from the file, refused when its elements could not fit in what the section holds.
size_t pilotfile::csg_count(int count, size_t element_size)
{
	// element_size is the smallest an element can be on disk, so this is a lower bound and not an
	// exact fit. With 100 bytes left and 12 per element, 8 passes (96) and 9 is refused (108). The
	// sign is tested first, because the cast would turn a negative count into a huge one.
	if (count < 0 || static_cast<size_t>(count) * element_size > csg_bytes_left()) {
		throw "Invalid count in CSG!";
	}
	return static_cast<size_t>(count);
}

// Writes the section id and a zero length, then remembers where the payload starts so that
// endSection can fill the length in. There is one remembered offset, so sections cannot be nested.
void pilotfile::startSection(Section id)
{
	Assertion(cfp != nullptr, "cfp != nullptr");
	cfwrite_ushort(static_cast<ushort>(id), cfp);
	cfwrite_int(0, cfp);
	m_size_offset = static_cast<size_t>(cftell(cfp));
}

void pilotfile::endSection()
{
	Assertion(cfp != nullptr, "cfp != nullptr");
	const size_t pos = static_cast<size_t>(cftell(cfp));
	Assertion(pos >= m_size_offset, "pos >= m_size_offset");
	const size_t length = pos - m_size_offset;
	// The placeholder already says zero, so an empty section needs no patching.
	if (length == 0) {
		return;
	}
	// The length field is the four bytes just before the payload. For the Flags section, first
	// after the 5-byte file header, the id is at 5, the length at 7 and the payload from 11 to 16:
	// the 5 goes to offset 7, and the position returns to 16 for the next section.
	cfseek(cfp, static_cast<int>(m_size_offset) - 4, CF_SEEK_SET);
	cfwrite_int(static_cast<int>(length), cfp);
	cfseek(cfp, static_cast<int>(pos), CF_SEEK_SET);
}

// ---- Sections ---------------------------------------------------------------------------------

void pilotfile::csg_read_flags()
{
	// From version 5 the rank is here as well as in Scoring, which lets get_csg_rank stop after
	// this small section. In a full load csg_read_stats reads the rank again and, being later in
	// the file, has the last word.
	p->tips = cfread_ubyte(cfp);
	if (csg_ver >= 5) {
		p->stats.rank = cfread_int(cfp);
	}
}

void pilotfile::csg_write_flags()
{
	startSection(Section::Flags);
	cfwrite_ubyte(static_cast<ubyte>(p->tips), cfp);
	cfwrite_int(p->stats.rank, cfp);
	endSection();
}

void pilotfile::csg_read_info()
{
	// Flags must come before Info, and Info before each section that refers to saved class or
	// medal positions. The thrown text is caught in load_savefile, which gives up the load.
	if (!m_have_flags) {
		throw "Info before Flags!";
	}
	for (int list = 0; list < 4; ++list) {
		// The order ships, weapons, intel, medals is the file format and has to match
		// csg_write_info. A stored name takes at least the four bytes of its length, hence the 4
		// in the count check.
		auto& out = list == 0 ? ship_list : list == 1 ? weapon_list : list == 2 ? intel_list : medals_list;
		const size_t count = csg_count(cfread_int(cfp), 4);
		for (size_t i = 0; i < count; ++i) {
			index_list_t entry;
			entry.name = read_name(cfp);
			const char* n = entry.name.c_str();
			entry.index = list == 0   ? ship_info_lookup(n)
			              : list == 1 ? weapon_info_lookup(n)
			              : list == 2 ? intel_info_lookup(n)
			                          : medal_lookup(n);
			// A name the tables do not know is kept with index -1. Leaving it out would shift all
			// later positions, and the other sections would then attach their values to the wrong
			// classes.
			out.push_back(std::move(entry));
		}
	}
	const int last = cfread_int(cfp);
	if (last == -1) {
		p->last_ship_flown_si_index = -1;
	} else if (last >= 0 && static_cast<size_t>(last) < ship_list.size()) {
		// The stored number is a place in the saved ship list, not a table index. If 2 is stored
		// and the third saved ship is now table entry 7, the result is 7; if that ship is gone, it
		// is -1.
		p->last_ship_flown_si_index = ship_list[static_cast<size_t>(last)].index;
	} else {
		mprintf(("Campaign file contains an incorrect value for the last flown ship class. No data in ship_list for "
		         "ship number %d.\n",
		         last));
	}
	Campaign.prev_mission = cfread_int(cfp);
	Campaign.next_mission = cfread_int(cfp);
	Campaign.loop_reentry = cfread_int(cfp);
	Campaign.loop_enabled = cfread_int(cfp);
	Campaign.num_missions_completed = cfread_int(cfp);
	// Valid mission indices run from 0 to num_missions - 1, so with ten missions a saved 10 is
	// refused. The failure is only flagged here, and the throw comes after the remaining fields
	// are read. A campaign with no missions loaded is not checked.
	if (Campaign.num_missions > 0 && Campaign.next_mission >= Campaign.num_missions) {
		Campaign.next_mission = 0;
		m_data_invalid = true;
	}
	for (int list = 0; list < 2; ++list) {
		const auto& names = list == 0 ? ship_list : weapon_list;
		auto& allowed = list == 0 ? Campaign.ships_allowed : Campaign.weapons_allowed;
		for (const auto& entry : names) {
			// The byte is consumed before the entry is judged, because there is one for each saved
			// name, known or not. Skipping the read for an unknown class would put all later bytes
			// out of step.
			if (cfread_ubyte(cfp) == 0) {
				continue;
			}
			if (entry.index < 0) {
				if (list == 0) {
					mprintf(("Found invalid ship \"%s\" in campaign save file. Skipping...\n", entry.name.c_str()));
				} else {
					mprintf(("Found invalid weapon \"%s\" in campaign save file. Skipping...\n", entry.name.c_str()));
				}
				continue;
			}
			allowed.insert(entry.index);
		}
	}
	// Squad fields exist from version 2 on. Older files leave the player's values as they were,
	// and load_savefile fills an empty squad file name afterwards.
	if (csg_ver >= 2) {
		cfread_string_len(p->s_squad_name, NAME_LENGTH, cfp);
		cfread_string_len(p->s_squad_filename, NAME_LENGTH, cfp);
	}
	if (m_data_invalid) {
		throw "Invalid data for CSG!";
	}
}

void pilotfile::csg_write_info()
{
	startSection(Section::Info);
	// The whole tables are written in table order, so at save time a position in the file equals
	// the table index. That is why this and later sections can store raw indices and still be
	// mapped by name on reading.
	cfwrite_int(static_cast<int>(Ship_info.size()), cfp);
	for (const auto& si : Ship_info) {
		cfwrite_string_len(si.name, cfp);
	}
	cfwrite_int(static_cast<int>(Weapon_info.size()), cfp);
	for (const auto& wi : Weapon_info) {
		cfwrite_string_len(wi.name, cfp);
	}
	cfwrite_int(static_cast<int>(Intel_info.size()), cfp);
	for (const auto& ii : Intel_info) {
		cfwrite_string_len(ii.name, cfp);
	}
	cfwrite_int(static_cast<int>(Medals.size()), cfp);
	for (const auto& m : Medals) {
		cfwrite_string_len(m.name, cfp);
	}
	cfwrite_int(p->last_ship_flown_si_index, cfp);
	cfwrite_int(Campaign.prev_mission, cfp);
	cfwrite_int(Campaign.next_mission, cfp);
	cfwrite_int(Campaign.loop_reentry, cfp);
	cfwrite_int(Campaign.loop_enabled, cfp);
	// This number is also the record count of the Missions section, which carries none of its own.
	// It has to equal the number of completed slots that csg_write_missions writes.
	cfwrite_int(Campaign.num_missions_completed, cfp);
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		// One byte per table entry, in the order of the names above, including the classes that
		// are not allowed. The reader depends on that full length.
		cfwrite_ubyte(Campaign.ships_allowed.count(static_cast<int>(i)) ? 1 : 0, cfp);
	}
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		cfwrite_ubyte(Campaign.weapons_allowed.count(static_cast<int>(i)) ? 1 : 0, cfp);
	}
	cfwrite_string_len(p->s_squad_name, cfp);
	cfwrite_string_len(p->s_squad_filename, cfp);
	endSection();
}

namespace {

// The kills and medal counts of a statistics record, one value per entry of the saved lists.
void read_class_counts(CFILE* fp, scoring_struct& stats, const TQX_vector<index_list_t>& ships,
                       const TQX_vector<index_list_t>& medals)
{
	// The arrays only grow here. Entries for classes that the save does not mention keep whatever
	// value they had, zero if newly added.
	stats.kills.resize(std::max(stats.kills.size(), Ship_info.size()), 0);
	stats.medal_counts.resize(std::max(stats.medal_counts.size(), Medals.size()), 0);
	for (const auto& s : ships) {
		// Each saved entry has a value in the file even when its class is unknown, so it is read
		// first and dropped afterwards if there is nowhere to put it.
		const int v = cfread_int(fp);
		if (s.index >= 0 && static_cast<size_t>(s.index) < stats.kills.size()) {
			stats.kills[static_cast<size_t>(s.index)] = v;
		}
	}
	for (const auto& m : medals) {
		const int v = cfread_int(fp);
		if (m.index >= 0 && static_cast<size_t>(m.index) < stats.medal_counts.size()) {
			stats.medal_counts[static_cast<size_t>(m.index)] = v;
		}
	}
}

void write_class_counts(CFILE* fp, const scoring_struct& stats)
{
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		// A record can have fewer counters than the table has rows, for example one that was never
		// filled. Missing ones are written as 0 so that the number of values always matches the
		// name list in Info.
		cfwrite_int(i < stats.kills.size() ? stats.kills[i] : 0, fp);
	}
	for (size_t i = 0; i < Medals.size(); ++i) {
		cfwrite_int(i < stats.medal_counts.size() ? stats.medal_counts[i] : 0, fp);
	}
}

void read_mission_stats(CFILE* fp, scoring_struct& s)
{
	// The fields have no tags, so order and width are the format and must stay the same as in
	// write_mission_stats. Both the per-mission records and the pilot's totals start with this
	// block.
	s.score = cfread_int(fp);
	s.rank = cfread_int(fp);
	s.assists = cfread_int(fp);
	s.kill_count = cfread_int(fp);
	s.kill_count_ok = cfread_int(fp);
	s.bonehead_kills = cfread_int(fp);
	s.p_shots_fired = cfread_uint(fp);
	s.p_shots_hit = cfread_uint(fp);
	s.p_bonehead_hits = cfread_uint(fp);
	s.s_shots_fired = cfread_uint(fp);
	s.s_shots_hit = cfread_uint(fp);
	s.s_bonehead_hits = cfread_uint(fp);
}

void write_mission_stats(CFILE* fp, const scoring_struct& s)
{
	cfwrite_int(s.score, fp);
	cfwrite_int(s.rank, fp);
	cfwrite_int(s.assists, fp);
	cfwrite_int(s.kill_count, fp);
	cfwrite_int(s.kill_count_ok, fp);
	cfwrite_int(s.bonehead_kills, fp);
	cfwrite_uint(s.p_shots_fired, fp);
	cfwrite_uint(s.p_shots_hit, fp);
	cfwrite_uint(s.p_bonehead_hits, fp);
	cfwrite_uint(s.s_shots_fired, fp);
	cfwrite_uint(s.s_shots_hit, fp);
	cfwrite_uint(s.s_bonehead_hits, fp);
}

} // namespace

void pilotfile::csg_read_missions()
{
	// The kill and medal counters in each record are sized by the lists from Info; without them
	// the first record would end too early and the next would start in its middle.
	if (!m_have_info) {
		throw "Missions before Info!";
	}
	for (int n = 0; n < Campaign.num_missions_completed; ++n) {
		const int slot = cfread_int(cfp);
		// A slot the campaign does not have is read into a scratch record and dropped.
		cmission scratch;
		const bool valid = slot >= 0 && slot < Max_mission_slots && static_cast<size_t>(slot) < Campaign.missions.size();
		cmission& cm = valid ? Campaign.missions[static_cast<size_t>(slot)] : scratch;
		// No completion flag is stored, because the writer puts only completed missions in the
		// file. The presence of a record is what marks the slot as done.
		cm.completed = 1;
		cm.flags = cfread_int(cfp);
		// The three lists are emptied before filling, so a slot that already holds data, or
		// appears twice in the file, ends up with the last record and not a mixture.
		cm.goals.clear();
		// Five bytes is the least a goal can take: four for the length of an empty name and one
		// for the status. Events have the same shape.
		size_t count = csg_count(cfread_int(cfp), 5);
		for (size_t i = 0; i < count; ++i) {
			mgoal g;
			cfread_string_len(g.name, NAME_LENGTH, cfp);
			g.status = static_cast<signed char>(cfread_char(cfp));
			cm.goals.push_back(g);
		}
		cm.events.clear();
		count = csg_count(cfread_int(cfp), 5);
		for (size_t i = 0; i < count; ++i) {
			mevent e;
			cfread_string_len(e.name, NAME_LENGTH, cfp);
			e.status = static_cast<EventStatus>(cfread_char(cfp));
			cm.events.push_back(e);
		}
		cm.variables.clear();
		// A variable takes at least twelve bytes: four for the type and four for the length of
		// each of its two strings.
		count = csg_count(cfread_int(cfp), 12);
		for (size_t i = 0; i < count; ++i) {
			sexp_variable v;
			v.type = cfread_int(cfp);
			cfread_string_len(v.text, TOKEN_LENGTH, cfp);
			cfread_string_len(v.variable_name, TOKEN_LENGTH, cfp);
			cm.variables.push_back(v);
		}
		read_mission_stats(cfp, cm.stats);
		read_class_counts(cfp, cm.stats, ship_list, medals_list);
	}
}

void pilotfile::csg_write_missions()
{
	startSection(Section::Missions);
	for (size_t slot = 0; slot < Campaign.missions.size() && slot < Max_mission_slots; ++slot) {
		const cmission& cm = Campaign.missions[slot];
		// Records are sparse, so the slot number is written in front of each. With slots 0 and 3
		// completed, the section holds two records, numbered 0 and 3.
		if (!cm.completed) {
			continue;
		}
		cfwrite_int(static_cast<int>(slot), cfp);
		cfwrite_int(cm.flags, cfp);
		cfwrite_int(static_cast<int>(cm.goals.size()), cfp);
		for (const auto& g : cm.goals) {
			cfwrite_string_len(g.name, cfp);
			cfwrite_char(g.status, cfp);
		}
		cfwrite_int(static_cast<int>(cm.events.size()), cfp);
		for (const auto& e : cm.events) {
			cfwrite_string_len(e.name, cfp);
			cfwrite_char(static_cast<char>(e.status), cfp);
		}
		cfwrite_int(static_cast<int>(cm.variables.size()), cfp);
		for (const auto& v : cm.variables) {
			cfwrite_int(v.type, cfp);
			cfwrite_string_len(v.text, cfp);
			cfwrite_string_len(v.variable_name, cfp);
		}
		write_mission_stats(cfp, cm.stats);
		write_class_counts(cfp, cm.stats);
	}
	endSection();
}

void pilotfile::csg_read_techroom()
{
	if (!m_have_info) {
		throw "Techroom before Info!";
	}
	for (int list = 0; list < 3; ++list) {
		const auto& names = list == 0 ? ship_list : list == 1 ? weapon_list : intel_list;
		for (const auto& entry : names) {
			const int state = cfread_ubyte(cfp);
			// Zero means "as the table has it", not "hidden". This works because csg_reset_data
			// has put the tech room back to its defaults before any section is read.
			if (state == 0) {
				continue;
			}
			if (entry.index < 0) {
				const char* kind = list == 0 ? "ship" : list == 1 ? "weapon" : "intel entry";
				mprintf(("Found invalid %s \"%s\" in campaign save file. Skipping...\n", kind, entry.name.c_str()));
				continue;
			}
			if (state != 1 && state != 2) {
				mprintf(("Unrecognized techroom state: %d\n", state));
				continue;
			}
			// 1 adds the entry to the database and 2 takes it out. Other values were skipped above
			// with a log line, so nothing but 2 can reach the false case.
			const bool on = state == 1;
			const size_t i = static_cast<size_t>(entry.index);
			if (list == 0 && i < Ship_info.size()) {
				Ship_info[i].flags.set(Ship::Info_Flags::In_tech_database, on);
			} else if (list == 1 && i < Weapon_info.size()) {
				Weapon_info[i].wi_flags.set(Weapon::Info_Flags::In_tech_database, on);
			} else if (list == 2 && i < Intel_info.size()) {
				Intel_info[i].flags = on ? (Intel_info[i].flags | IIF_IN_TECH_DATABASE)
				                         : (Intel_info[i].flags & ~IIF_IN_TECH_DATABASE);
			}
		}
	}
	if (m_data_invalid) {
		throw "Invalid data for CSG!";
	}
}

void pilotfile::csg_write_techroom()
{
	// Only a difference from the table's default is stored: an entry in the database by default
	// but currently absent gives 2, one absent by default but now present gives 1, and agreement
	// gives 0. Entries the player never changed therefore follow a later change of the table's
	// defaults.
	auto state = [](bool in, bool dflt) -> ubyte { return in == dflt ? 0 : (in ? 1 : 2); };
	startSection(Section::Techroom);
	for (const auto& si : Ship_info) {
		cfwrite_ubyte(state(si.flags[Ship::Info_Flags::In_tech_database],
		                    si.flags[Ship::Info_Flags::Default_in_tech_database]),
		              cfp);
	}
	for (const auto& wi : Weapon_info) {
		cfwrite_ubyte(state(wi.wi_flags[Weapon::Info_Flags::In_tech_database],
		                    wi.wi_flags[Weapon::Info_Flags::Default_in_tech_database]),
		              cfp);
	}
	for (const auto& ii : Intel_info) {
		cfwrite_ubyte(state((ii.flags & IIF_IN_TECH_DATABASE) != 0, (ii.flags & IIF_DEFAULT_IN_TECH_DATABASE) != 0), cfp);
	}
	endSection();
}

// The loadout the player committed last: the mission it was for, the pools by class (-1 for a
// class not in the pool) and the twelve slots. Classes are stored by their place in the file's
// own class lists, so a table that changed since is mapped by name; unknown classes drop out.
void pilotfile::csg_read_loadout()
{
	if (!m_have_info) {
		throw "Loadout before Info!";
	}
	// Starts from a fresh loadout so that pools, slots and banks the file does not mention hold
	// defaults and nothing from an earlier pilot.
	Player_loadout = loadout_data();
	cfread_string_len(Player_loadout.filename, NAME_LENGTH, cfp);
	const TQX_string modified = read_name(cfp, 48);
	strncpy(Player_loadout.last_modified, modified.c_str(), sizeof(Player_loadout.last_modified) - 1);
	auto class_of = [](const TQX_vector<index_list_t>& list, int stored) {
		return stored >= 0 && static_cast<size_t>(stored) < list.size() ? list[static_cast<size_t>(stored)].index : -1;
	};
	// Ships and weapons follow each other without a gap, so one loop covers both. With 3 saved
	// ships and 5 saved weapons, i = 4 is the second weapon, weapon_list[1].
	for (size_t i = 0; i < ship_list.size() + weapon_list.size(); ++i) {
		const int count = cfread_int(cfp);
		const bool ship = i < ship_list.size();
		const int cls = ship ? ship_list[i].index : weapon_list[i - ship_list.size()].index;
		// A negative count means the class was not in the pool, so no entry is made. Zero does
		// make one: the class is in the pool with none left.
		if (cls >= 0 && count >= 0) {
			(ship ? Player_loadout.ship_pool : Player_loadout.weapon_pool)[cls] = count;
		}
	}
	// The 12 covers an empty slot: the ship class and the counts of its two bank groups, four
	// bytes each.
	const size_t slots = csg_count(cfread_ushort(cfp), 12);
	for (size_t s = 0; s < slots; ++s) {
		wss_unit unit;
		unit.ship_class = class_of(ship_list, cfread_int(cfp));
		for (int group = 0; group < 2; ++group) {
			const size_t n = csg_count(cfread_int(cfp), 8);
			// Both groups share one array, primaries first and secondaries from
			// MAX_SHIP_PRIMARY_BANKS on. The file stores each group's own count, so a file with a
			// different number of banks still reads in step.
			const int first = group == 0 ? 0 : MAX_SHIP_PRIMARY_BANKS;
			const int room = group == 0 ? MAX_SHIP_PRIMARY_BANKS : MAX_SHIP_SECONDARY_BANKS;
			for (size_t i = 0; i < n; ++i) {
				const int wep = class_of(weapon_list, cfread_int(cfp));
				const int count = cfread_int(cfp);
				// Banks beyond the room in this build have been read and are dropped here. Without
				// the test, a surplus primary would land in the first secondary bank.
				if (static_cast<int>(i) < room) {
					const int bank = first + static_cast<int>(i);
					unit.wep[bank] = wep;
					// A bank whose weapon is unknown must not keep ammunition: 20 becomes 0, while
					// a negative count such as -1 stays as it is.
					unit.wep_count[bank] = wep >= 0 ? count : std::min(count, 0);
				}
			}
		}
		// Surplus slots are still read in full, so the section position stays right, but they are
		// not stored.
		if (s < static_cast<size_t>(MAX_WSS_SLOTS)) {
			Player_loadout.unit_data[s] = unit;
		}
	}
}

void pilotfile::csg_write_loadout()
{
	startSection(Section::Loadout);
	cfwrite_string_len(Player_loadout.filename, cfp);
	cfwrite_string_len(Player_loadout.last_modified, cfp);
	// The -1 keeps "not in the pool" apart from a class that is in it with a count of zero; the
	// reader relies on that difference.
	auto count_in = [](const loadout_pool& pool, int cls) {
		auto it = pool.find(cls);
		return it == pool.end() ? -1 : it->second;
	};
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		cfwrite_int(count_in(Player_loadout.ship_pool, static_cast<int>(i)), cfp);
	}
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		cfwrite_int(count_in(Player_loadout.weapon_pool, static_cast<int>(i)), cfp);
	}
	cfwrite_ushort(MAX_WSS_SLOTS, cfp);
	for (const wss_unit& unit : Player_loadout.unit_data) {
		cfwrite_int(unit.ship_class, cfp);
		// The bank counts are written although they are constants here, since the reader takes the
		// group sizes from the file and not from its own limits.
		cfwrite_int(MAX_SHIP_PRIMARY_BANKS, cfp);
		for (int b = 0; b < MAX_SHIP_PRIMARY_BANKS; ++b) {
			cfwrite_int(unit.wep[b], cfp);
			cfwrite_int(unit.wep_count[b], cfp);
		}
		cfwrite_int(MAX_SHIP_SECONDARY_BANKS, cfp);
		for (int b = MAX_SHIP_PRIMARY_BANKS; b < MAX_SHIP_WEAPONS; ++b) {
			cfwrite_int(unit.wep[b], cfp);
			cfwrite_int(unit.wep_count[b], cfp);
		}
	}
	endSection();
}

void pilotfile::csg_read_stats()
{
	if (!m_have_info) {
		throw "Stats before Info!";
	}
	scoring_struct& s = p->stats;
	// Sets the rank a second time after csg_read_flags. For files older than version 5 this is the
	// only place the rank comes from.
	read_mission_stats(cfp, s);
	s.flight_time = cfread_uint(cfp);
	s.missions_flown = cfread_uint(cfp);
	s.last_flown = cfread_int(cfp);
	s.last_backup = cfread_int(cfp);
	read_class_counts(cfp, s, ship_list, medals_list);
}

void pilotfile::csg_write_stats()
{
	const scoring_struct& s = p->stats;
	startSection(Section::Scoring);
	write_mission_stats(cfp, s);
	cfwrite_uint(s.flight_time, cfp);
	cfwrite_uint(s.missions_flown, cfp);
	cfwrite_int(s.last_flown, cfp);
	cfwrite_int(s.last_backup, cfp);
	write_class_counts(cfp, s);
	endSection();
}

// The red-alert carry-over: the ship and wing records of the mission that ended under red alert.
// Classes and weapons are saved as positions in the file's own class lists.
void pilotfile::csg_read_redalert()
{
	if (!m_have_info) {
		throw "RedAlert before Info!";
	}
	red_alert_clear();
	const size_t ships = csg_count(cfread_int(cfp), 20);
	// The precursor mission's name is in the file only when at least one ship is.
	// csg_write_redalert has the same condition, and changing one side alone would shift
	// everything that follows.
	if (ships > 0) {
		Red_alert_precursor_mission = read_name(cfp);
	}
	for (size_t s = 0; s < ships; ++s) {
		red_alert_ship_status ras;
		ras.name = read_name(cfp);
		ras.hull = cfread_float(cfp);
		ras.ship_class = cfread_int(cfp);
		// A negative class is kept as stored. A non-negative one is mapped by name, and if that
		// fails it becomes the table size, one past the last valid index: with 50 ships, 50.
		if (ras.ship_class >= 0) {
			const int cls = saved_index(ship_list, ras.ship_class);
			if (cls < 0) {
				mprintf(("Campaign file has an unknown red-alert ship class for %s\n", ras.name.c_str()));
			}
			// An unknown class stays invalid, so the mission keeps its own class for the ship.
			ras.ship_class = cls >= 0 ? cls : ship_info_size();
		}
		for (auto* list : {&ras.subsys_current_hits, &ras.subsys_aggregate_current_hits}) {
			const size_t n = csg_count(cfread_int(cfp), 4);
			for (size_t i = 0; i < n; ++i) {
				list->push_back(cfread_float(cfp));
			}
		}
		for (auto* list : {&ras.primary_weapons, &ras.secondary_weapons}) {
			const size_t n = csg_count(cfread_int(cfp), 8);
			for (size_t i = 0; i < n; ++i) {
				const int saved = cfread_int(cfp);
				const int count = cfread_int(cfp);
				const int weapon = saved_index(weapon_list, saved);
				// An entry whose weapon is unknown has had both its numbers read and is then left
				// out, so the list can come out shorter than it was saved.
				if (weapon >= 0) {
					list->push_back({weapon, count});
				} else {
					mprintf(("Campaign file has an unknown red-alert weapon for %s\n", ras.name.c_str()));
				}
			}
		}
		// Ships beyond the limit are read completely and then discarded, because the next record,
		// and after it the wing data, can only be found by reading through them.
		if (Red_alert_ship_status.size() < static_cast<size_t>(MAX_SHIPS)) {
			Red_alert_ship_status.push_back(std::move(ras));
		}
	}
	// Wing records were added in version 8; older files end after the ships. A wing takes at least
	// 28 bytes, four for the name's length and six numbers of four.
	if (csg_ver >= 8) {
		const size_t wings = csg_count(cfread_int(cfp), 28);
		for (size_t w = 0; w < wings; ++w) {
			red_alert_wing_status rws;
			rws.name = read_name(cfp);
			rws.latest_wave = cfread_int(cfp);
			rws.wave_count = cfread_int(cfp);
			rws.total_arrived_count = cfread_int(cfp);
			rws.total_departed = cfread_int(cfp);
			rws.total_destroyed = cfread_int(cfp);
			rws.total_vanished = cfread_int(cfp);
			if (Red_alert_wing_status.size() < static_cast<size_t>(MAX_WINGS)) {
				Red_alert_wing_status.push_back(std::move(rws));
			}
		}
	}
}

void pilotfile::csg_write_redalert()
{
	startSection(Section::RedAlert);
	cfwrite_int(static_cast<int>(Red_alert_ship_status.size()), cfp);
	if (!Red_alert_ship_status.empty()) {
		cfwrite_string_len(Red_alert_precursor_mission.c_str(), cfp);
	}
	for (const auto& ras : Red_alert_ship_status) {
		cfwrite_string_len(ras.name.c_str(), cfp);
		cfwrite_float(ras.hull, cfp);
		cfwrite_int(ras.ship_class, cfp);
		for (const auto* list : {&ras.subsys_current_hits, &ras.subsys_aggregate_current_hits}) {
			cfwrite_int(static_cast<int>(list->size()), cfp);
			for (float f : *list) {
				cfwrite_float(f, cfp);
			}
		}
		for (const auto* list : {&ras.primary_weapons, &ras.secondary_weapons}) {
			cfwrite_int(static_cast<int>(list->size()), cfp);
			for (const wep_t& w : *list) {
				// These are plain table indices. They are good as positions on reading because
				// Info saved the complete weapon table in the same order.
				cfwrite_int(w.index, cfp);
				cfwrite_int(w.count, cfp);
			}
		}
	}
	cfwrite_int(static_cast<int>(Red_alert_wing_status.size()), cfp);
	for (const auto& rws : Red_alert_wing_status) {
		cfwrite_string_len(rws.name.c_str(), cfp);
		for (int v : {rws.latest_wave, rws.wave_count, rws.total_arrived_count, rws.total_departed,
		              rws.total_destroyed, rws.total_vanished}) {
			cfwrite_int(v, cfp);
		}
	}
	endSection();
}

void pilotfile::csg_read_hud()
{
	const auto& mappings = HC_gauge_mappings::get_instance();
	int flags[4];
	for (int& f : flags) {
		f = cfread_int(cfp);
	}
	for (int i = 0; i < 64; ++i) {
		const TQX_string id = mappings.get_string_id_from_numeric_id(i);
		if (!id.empty()) {
			// Words 0 and 1 hold visibility and words 2 and 3 the popup state, one bit per gauge.
			// Gauge 40 is bit 8 of word 1 for visibility and bit 8 of word 3 for popup. The cast
			// to unsigned keeps the shift well defined for bit 31.
			HUD_config.set_gauge_visibility(id, (static_cast<uint>(flags[i / 32]) >> (i % 32)) & 1u);
			HUD_config.set_gauge_popup(id, (static_cast<uint>(flags[2 + i / 32]) >> (i % 32)) & 1u);
		}
	}
	// One byte and one integer are part of the layout but are not used. csg_write_hud writes zeros
	// in their place, and both reads are needed to reach the radar range.
	cfread_ubyte(cfp);
	cfread_int(cfp);
	int strikes = 0;
	HUD_config.rp_dist = cfread_int(cfp);
	if (HUD_config.rp_dist < 0 || HUD_config.rp_dist >= RR_MAX_RANGES) {
		ReleaseWarning(LOCATION, "Campaign file has invalid radar range %d, setting to default.\n", HUD_config.rp_dist);
		// Bad HUD values are replaced one by one and do not fail the load. The stronger message
		// below appears only when range, colour and alpha were all out of bounds.
		HUD_config.rp_dist = RR_MAX_RANGES - 1;
		++strikes;
	}
	HUD_config.main_color = cfread_int(cfp);
	if (HUD_config.main_color < 0 || HUD_config.main_color >= HC_NUM_COLORS) {
		ReleaseWarning(LOCATION, "Campaign file has invalid main color selection %i, setting to default.\n",
		               HUD_config.main_color);
		HUD_config.main_color = 0;
		++strikes;
	}
	HUD_color_alpha = cfread_int(cfp);
	if (HUD_color_alpha < 3 || HUD_color_alpha > 13) {
		ReleaseWarning(LOCATION, "Campaign file has invalid alpha color %i, setting to default.\n", HUD_color_alpha);
		HUD_color_alpha = 8;
		++strikes;
	}
	if (strikes == 3) {
		ReleaseWarning(LOCATION, "Campaign file has too many hud config errors, and is likely corrupted. Please verify "
		                         "and save your settings in the hud config menu.");
	}
	const size_t count = csg_count(cfread_int(cfp), 4);
	for (size_t i = 0; i < count; ++i) {
		const int r = cfread_ubyte(cfp), g = cfread_ubyte(cfp), b = cfread_ubyte(cfp), a = cfread_ubyte(cfp);
		// Numeric gauge ids run up to 38 here. Further colours in the file are read and ignored,
		// as are ids without a gauge name.
		const TQX_string id = i < 39 ? mappings.get_string_id_from_numeric_id(static_cast<int>(i)) : TQX_string();
		if (!id.empty()) {
			color clr;
			gr_init_alphacolor(&clr, r, g, b, a, AC_TYPE_HUD);
			HUD_config.set_gauge_color(id, clr);
		}
	}
}

void pilotfile::csg_write_hud()
{
	const auto& mappings = HC_gauge_mappings::get_instance();
	uint flags[4];
	hud_config_gauge_flags(flags);
	startSection(Section::HUD);
	for (uint f : flags) {
		cfwrite_int(static_cast<int>(f), cfp);
	}
	cfwrite_ubyte(0, cfp);
	cfwrite_int(0, cfp);
	cfwrite_int(HUD_config.rp_dist, cfp);
	cfwrite_int(HUD_config.main_color, cfp);
	cfwrite_int(HUD_color_alpha, cfp);
	cfwrite_int(39, cfp);
	for (int i = 0; i < 39; ++i) {
		// Writes a colour for each of the 39 ids, in id order, since a colour has no name in the
		// file and is recognised by its position alone.
		const color clr = HUD_config.get_gauge_color(mappings.get_string_id_from_numeric_id(i));
		cfwrite_ubyte(clr.red, cfp);
		cfwrite_ubyte(clr.green, cfp);
		cfwrite_ubyte(clr.blue, cfp);
		cfwrite_ubyte(clr.alpha, cfp);
	}
	endSection();
}

void pilotfile::csg_read_variables()
{
	auto read_list = [this](TQX_vector<sexp_variable>& out, bool drop_eternal) {
		const size_t count = csg_count(cfread_int(cfp), 12);
		for (size_t i = 0; i < count; ++i) {
			sexp_variable v;
			v.type = cfread_int(cfp);
			cfread_string_len(v.text, TOKEN_LENGTH, cfp);
			cfread_string_len(v.variable_name, TOKEN_LENGTH, cfp);
			// A variable flagged for the player file is kept with the pilot, so it is left out of
			// the campaign's persistent list. The red-alert list is read without this filter
			// because it has to restore the exact state between two missions.
			if (!drop_eternal || !(v.type & SEXP_VARIABLE_SAVE_TO_PLAYER_FILE)) {
				out.push_back(v);
			}
		}
	};
	read_list(Campaign.persistent_variables, true);
	Campaign.red_alert_variables.clear();
	if (csg_ver >= 4) {
		read_list(Campaign.red_alert_variables, false);
	} else {
		// Before version 4 there was only one list, so the red-alert state starts as a copy of it,
		// after the player-file variables have been dropped.
		Campaign.red_alert_variables = Campaign.persistent_variables;
	}
}

void pilotfile::csg_write_variables()
{
	startSection(Section::Variables);
	// Both lists are always written, persistent first, even when empty. The reader takes the
	// second count without asking whether there is one.
	for (const auto* list : {&Campaign.persistent_variables, &Campaign.red_alert_variables}) {
		cfwrite_int(static_cast<int>(list->size()), cfp);
		for (const auto& v : *list) {
			cfwrite_int(v.type, cfp);
			cfwrite_string_len(v.text, cfp);
			cfwrite_string_len(v.variable_name, cfp);
		}
	}
	endSection();
}

void pilotfile::csg_read_settings()
{
	// The clamping calls collect their messages in this shared string. It is cleared first so that
	// the single warning at the end reports only what this section corrected.
	clamped_range_warnings.clear();
	auto* options = options::OptionsManager::instance();
	float f = cfread_float(cfp);
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Effects Volume");
	snd_set_effects_volume(f);
	// Each value goes to two places, the engine variable or setter and the in-game options.
	// Updating just one would let the options menu show something other than what is in effect.
	options->set_ingame_range_option("Audio.Effects", f);
	f = cfread_float(cfp);
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Music Volume");
	event_music_set_volume(f);
	options->set_ingame_range_option("Audio.Music", f);
	f = cfread_float(cfp);
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Voice Volume");
	snd_set_voice_volume(f);
	options->set_ingame_range_option("Audio.Voice", f);
	// The briefing voice is kept with the pilot until it has an owner of its own.
	options->set_ingame_binary_option("Audio.BriefingVoice", cfread_int(cfp) != 0);
	int i = cfread_int(cfp);
	clamp_value_with_warn(&i, 0, NUM_SKILL_LEVELS - 1, "Game Skill Level");
	Game_skill_level = i;
	options->set_ingame_range_option("Game.SkillLevel", i);
	Use_mouse_to_fly = cfread_int(cfp) != 0;
	options->set_ingame_binary_option("Input.UseMouse", Use_mouse_to_fly);
	i = cfread_int(cfp);
	clamp_value_with_warn(&i, 0, 9, "Mouse Sensitivity");
	Mouse_sensitivity = i;
	options->set_ingame_range_option("Input.MouseSensitivity", i);
	i = cfread_int(cfp);
	clamp_value_with_warn(&i, 0, 9, "Joystick Sensitivity");
	Joy_sensitivity = i;
	options->set_ingame_range_option("Input.JoystickSensitivity", i);
	i = cfread_int(cfp);
	clamp_value_with_warn(&i, 0, 45, "Joystick Deadzone");
	Joy_dead_zone_size = i;
	options->set_ingame_range_option("Input.JoystickDeadZone", i);
	// Files before version 3 have twelve more integers at the end. They are read and dropped so
	// that the section ends where its length says and no short-read warning is logged.
	if (csg_ver < 3) {
		for (int n = 0; n < 12; ++n) {
			cfread_int(cfp);
		}
	}
	if (!clamped_range_warnings.empty()) {
		ReleaseWarning(LOCATION,
		               "The following values in the campaign save file were out of bounds and were automatically "
		               "reset:\n%s\nPlease check your settings!\n",
		               clamped_range_warnings.c_str());
		clamped_range_warnings.clear();
	}
}

void pilotfile::csg_write_settings()
{
	clamped_range_warnings.clear();
	startSection(Section::Settings);
	// The volumes are clamped in a local copy, so the running sound settings stay untouched. The
	// integer settings below are clamped in place, so saving also corrects the live values.
	float f = Master_sound_volume;
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Effects Volume");
	cfwrite_float(f, cfp);
	f = Master_event_music_volume;
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Music Volume");
	cfwrite_float(f, cfp);
	f = Master_voice_volume;
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Voice Volume");
	cfwrite_float(f, cfp);
	cfwrite_int(1, cfp);
	clamp_value_with_warn(&Game_skill_level, 0, NUM_SKILL_LEVELS - 1, "Game Skill Level");
	cfwrite_int(Game_skill_level, cfp);
	cfwrite_int(Use_mouse_to_fly ? 1 : 0, cfp);
	clamp_value_with_warn(&Mouse_sensitivity, 0, 9, "Mouse Sensitivity");
	cfwrite_int(Mouse_sensitivity, cfp);
	clamp_value_with_warn(&Joy_sensitivity, 0, 9, "Joystick Sensitivity");
	cfwrite_int(Joy_sensitivity, cfp);
	clamp_value_with_warn(&Joy_dead_zone_size, 0, 45, "Joystick Deadzone");
	cfwrite_int(Joy_dead_zone_size, cfp);
	endSection();
	if (!clamped_range_warnings.empty()) {
		ReleaseWarning(LOCATION,
		               "The following values were out of bounds when saving the campaign file and were automatically "
		               "reset.\n%s\nPlease report this to the maintainers of the program.\n",
		               clamped_range_warnings.c_str());
		clamped_range_warnings.clear();
	}
}

void pilotfile::csg_read_controls()
{
	// Older files store the bindings themselves, three shorts for each control, while version 7
	// and later store only a preset's name. The third short is read and not used.
	if (csg_ver < 7) {
		const size_t count = csg_count(cfread_ushort(cfp), 6);
		for (size_t i = 0; i < count; ++i) {
			const short key = cfread_short(cfp);
			const short joy = cfread_short(cfp);
			cfread_short(cfp);
			// Controls beyond the current table are read but not applied, so a file with more
			// bindings than this build still loads.
			if (i < CCFG_MAX && i < Control_config.size()) {
				Control_config[i].take(CC_bind(CID_KEYBOARD, key), 0);
				Control_config[i].take(CC_bind(CID_JOY0, joy), 1);
			}
		}
		// The old bindings are kept as a preset named after the save file, for example
		// "pilot.campaign" from "pilot.campaign.csg". rfind cuts only the last dot, so the
		// campaign part of the name survives.
		const size_t dot = filename.rfind('.');
		keep_bindings_as_preset(dot == TQX_string::npos ? filename : filename.substr(0, dot), true);
		return;
	}
	char name[32] = {};
	cfread_string(name, sizeof(name), cfp);
	name[sizeof(name) - 1] = '\0';
	if (Control_config_presets.empty()) {
		mprintf(("[CSG] Error reading CSG! Control_config_presets empty; Get a coder!\n"));
		return;
	}
	// The first preset is the fallback when no name matches, such as when the preset was deleted
	// after the save. The name comparison is exact and case-sensitive.
	const CC_preset* found = &Control_config_presets.front();
	for (const auto& preset : Control_config_presets) {
		if (preset.name == name) {
			found = &preset;
			break;
		}
	}
	control_config_use_preset(*found);
}

void pilotfile::csg_write_controls()
{
	startSection(Section::Controls);
	TQX_string name;
	if (Control_config_presets.empty()) {
		mprintf(("[CSG] Error saving CSG! Control_config_presets empty; Get a coder!\n"));
	} else {
		auto it = control_config_get_current_preset(false);
		// If the current bindings match no preset, the name of the first one is stored, which is
		// also what the reader falls back to.
		name = it != Control_config_presets.end() ? it->name : Control_config_presets.front().name;
	}
	cfwrite_string(name.c_str(), cfp);
	endSection();
}

void pilotfile::csg_read_cutscenes()
{
	const size_t count = csg_count(static_cast<int>(cfread_uint(cfp)), 4);
	for (size_t i = 0; i < count; ++i) {
		// Cutscenes are stored by file name and not by position, so this section does not depend
		// on Info. It only marks entries as viewable and never hides one.
		cutscene_mark_viewable(read_name(cfp).c_str());
	}
}

void pilotfile::csg_write_cutscenes()
{
	startSection(Section::Cutscenes);
	// The count precedes the names in the file, so a first pass has to find it. Both passes must
	// use the same condition, or the count and the names would disagree.
	uint count = 0;
	for (const auto& cs : Cutscenes) {
		count += cs.flags[Cutscene::Cutscene_Flags::Viewable] ? 1 : 0;
	}
	cfwrite_uint(count, cfp);
	for (const auto& cs : Cutscenes) {
		if (cs.flags[Cutscene::Cutscene_Flags::Viewable]) {
			cfwrite_string_len(cs.filename, cfp);
		}
	}
	endSection();
}

void pilotfile::csg_read_lastmissions()
{
	const size_t count = csg_count(cfread_int(cfp), 4);
	Num_recent_missions = 0;
	for (size_t i = 0; i < count; ++i) {
		TQX_string name = read_name(cfp);
		// Names beyond the limit are read and skipped. Leaving the loop early would end the
		// section short and log a warning about lost information.
		if (Num_recent_missions >= MAX_RECENT_MISSIONS) {
			continue;
		}
		// Cuts at the first dot, so "a.b.c" becomes "a". The list holds mission names without an
		// extension.
		const size_t dot = name.find('.');
		if (dot != TQX_string::npos) {
			name.resize(dot);
		}
		strncpy(Recent_missions[Num_recent_missions], name.c_str(), NAME_LENGTH - 1);
		Recent_missions[Num_recent_missions][NAME_LENGTH - 1] = '\0';
		++Num_recent_missions;
	}
}

void pilotfile::csg_write_lastmissions()
{
	startSection(Section::LastMissions);
	const int count = std::clamp(Num_recent_missions, 0, MAX_RECENT_MISSIONS);
	cfwrite_int(count, cfp);
	for (int i = 0; i < count; ++i) {
		cfwrite_string_len(Recent_missions[i], cfp);
	}
	endSection();
}

void pilotfile::csg_read_container(TQX_vector<sexp_container>& list)
{
	sexp_container c;
	c.container_name = read_name(cfp);
	c.type = static_cast<ContainerType>(static_cast<uint32_t>(cfread_int(cfp)));
	c.opf_type = cfread_int(cfp);
	// The type has to be known before the size is read, because it decides both the minimum
	// element size and how the elements are laid out. A type that is neither list nor map cannot
	// be skipped, so the whole load is refused.
	if (!c.is_list() && !c.is_map()) {
		throw "Unknown container type in CSG!";
	}
	const size_t size = csg_count(cfread_int(cfp), c.is_map() ? 8 : 4);
	for (size_t i = 0; i < size; ++i) {
		if (c.is_list()) {
			c.list_data.push_back(read_name(cfp));
		} else {
			// The key gets its own statement because it precedes the value in the file; both reads
			// in one expression could run in the wrong order. When a key appears twice, the later
			// value replaces the earlier one.
			TQX_string key = read_name(cfp);
			c.map_data[key] = read_name(cfp);
		}
	}
	list.push_back(std::move(c));
}

void pilotfile::csg_write_container(const sexp_container& c)
{
	// Checked on writing because csg_read_container refuses such a type, and a file holding one
	// could not be loaded again.
	Assertion(c.is_list() || c.is_map(), "Unknown container type %d", static_cast<int>(c.type));
	cfwrite_string_len(c.container_name.c_str(), cfp);
	cfwrite_int(static_cast<int>(c.type), cfp);
	cfwrite_int(c.opf_type, cfp);
	cfwrite_int(c.size(), cfp);
	if (c.is_list()) {
		for (const auto& v : c.list_data) {
			cfwrite_string_len(v.c_str(), cfp);
		}
	} else {
		for (const auto& kv : c.map_data) {
			cfwrite_string_len(kv.first.c_str(), cfp);
			cfwrite_string_len(kv.second.c_str(), cfp);
		}
	}
}

void pilotfile::csg_read_containers()
{
	size_t count = csg_count(cfread_int(cfp), 16);
	for (size_t i = 0; i < count; ++i) {
		csg_read_container(Campaign.persistent_containers);
		// Whether a container belongs to the player file is known only once it is read, so it is
		// appended first and then taken back. The red-alert list keeps such containers, as the
		// variables do.
		if (Campaign.persistent_containers.back().is_eternal()) {
			Campaign.persistent_containers.pop_back();
		}
	}
	Campaign.red_alert_containers.clear();
	count = csg_count(cfread_int(cfp), 16);
	for (size_t i = 0; i < count; ++i) {
		csg_read_container(Campaign.red_alert_containers);
	}
}

void pilotfile::csg_write_containers()
{
	startSection(Section::Containers);
	for (const auto* list : {&Campaign.persistent_containers, &Campaign.red_alert_containers}) {
		cfwrite_int(static_cast<int>(list->size()), cfp);
		for (const auto& c : *list) {
			csg_write_container(c);
		}
	}
	endSection();
}

// ---- Flows ------------------------------------------------------------------------------------

void pilotfile::csg_reset_data(bool reset_ships_and_weapons)
{
	// Returns the campaign's progress and the pilot's statistics to the state that the section
	// readers expect to start from: several of them only append to lists or change single entries.
	// p may be null, and then the statistics are left alone.
	m_have_flags = false;
	m_have_info = false;
	m_data_invalid = false;
	if (p != nullptr) {
		p->stats.init();
	}
	if (reset_ships_and_weapons) {
		Campaign.ships_allowed.clear();
		Campaign.weapons_allowed.clear();
	}
	Campaign.prev_mission = -1;
	Campaign.next_mission = 0;
	Campaign.num_missions_completed = 0;
	// Needed before csg_read_techroom, which stores only differences from the defaults.
	tech_reset_to_default();
	Campaign.persistent_variables.clear();
	Campaign.red_alert_variables.clear();
	Campaign.persistent_containers.clear();
	Campaign.red_alert_containers.clear();
	red_alert_clear();
	for (auto& cm : Campaign.missions) {
		cm.goals.clear();
		cm.events.clear();
		cm.variables.clear();
		cm.stats.init();
	}
}

void pilotfile::csg_close()
{
	if (cfp != nullptr) {
		cfclose(cfp);
		cfp = nullptr;
	}
	// The player is only borrowed, so the pointer is dropped and nothing is freed. m_data_invalid
	// is deliberately absent from this reset: save_savefile calls csg_close first and then tests
	// the flag left by the last load.
	p = nullptr;
	filename.clear();
	ship_list.clear();
	weapon_list.clear();
	intel_list.clear();
	medals_list.clear();
	m_have_flags = false;
	m_have_info = false;
	csg_ver = PLR_VERSION_INVALID;
}

void pilotfile::clear_savefile(bool reset_ships_and_weapons)
{
	if (Game_mode & GM_MULTIPLAYER) {
		return;
	}
	// csg_reset_data works on p, so the current player is lent to it for this one call and taken
	// away again below. Without an active Player, the entry at Player_num is used.
	p = Player != nullptr ? Player : &Players[Player_num];
	csg_reset_data(reset_ships_and_weapons);
	for (auto& cm : Campaign.missions) {
		// csg_reset_data empties the mission records but leaves their completed flags, so a
		// cleared campaign needs this extra pass.
		cm.completed = 0;
	}
	p = nullptr;
}

bool pilotfile::load_savefile(player* _p, const char* campaign)
{
	if ((Game_mode & GM_MULTIPLAYER) || campaign == nullptr || campaign[0] == '\0' || _p == nullptr) {
		return false;
	}
	csg_close();
	p = _p;
	const TQX_string base = campaign_base_name(campaign);
	// Built before the checks so that the log can name the refused file. Both parts are tested
	// separately, since either could carry characters that do not belong in a file name.
	filename = p->callsign + TQX_string(".") + base + ".csg";
	if (!pilotfile_name_is_safe(p->callsign) || !pilotfile_name_is_safe(base.c_str())) {
		mprintf(("PLR => Invalid filename '%s'!\n", filename.c_str()));
		csg_close();
		return false;
	}
	const TQX_string campaign_file = base + CAMPAIGN_FILE_EXT;
	// All checks up to the header come before csg_reset_data, so a missing campaign or save leaves
	// the progress in memory as it was.
	if (!cf_exists_full(campaign_file.c_str(), CF_TYPE_MISSIONS)) {
		mprintf(("CSG => Unable to find campaign file '%s'!\n", campaign_file.c_str()));
		csg_close();
		return false;
	}
	// Each attempt that gets this far starts without the mark of an earlier failure. If the save
	// simply does not exist, the flag stays false and a first save can be made.
	m_data_invalid = false;
	cfp = cfopen(filename.c_str(), "rb", CF_TYPE_PLAYERS, false, Csg_locations);
	if (cfp == nullptr) {
		mprintf(("CSG => Unable to open '%s' for reading!\n", filename.c_str()));
		csg_close();
		return false;
	}
	if (cfread_uint(cfp) != CSG_FILE_ID) {
		mprintf(("CSG => Invalid header id for '%s'!\n", filename.c_str()));
		// The file is someone's progress in a form we cannot read: keep it.
		m_data_invalid = true;
		csg_close();
		return false;
	}
	csg_ver = cfread_ubyte(cfp);
	mprintf(("CSG => Loading '%s' with version %d...\n", filename.c_str(), csg_ver));
	csg_reset_data(true);
	player* pl = p;
	const size_t file_length = static_cast<size_t>(cfilelength(cfp));
	while (cftell(cfp) < static_cast<int>(file_length)) {
		const Section id = static_cast<Section>(cfread_ushort(cfp));
		const size_t length = cfread_uint(cfp);
		const size_t start = static_cast<size_t>(cftell(cfp));
		// The length is compared with the room left and not added to start, which could wrap. In a
		// file of 1000 bytes, a section starting at 990 with length 20 is refused, because 20 is
		// more than 10.
		if (start > file_length || length > file_length - start) {
			mprintf(("CSG => ERROR: section 0x%04x of '%s' runs past the end of the file\n", static_cast<int>(id),
			         filename.c_str()));
			m_data_invalid = true;
			csg_close();
			return false;
		}
		m_section_end = start + length;
		// An empty section holds nothing: its reader must not take the next section's bytes.
		if (length > 0) {
			// Limits reads to this section. A reader that wants more gets cfile::max_read_length
			// and cannot run on into the next section's header.
			cf_set_max_read_len(cfp, length);
			try {
				switch (id) {
				case Section::Flags:
					mprintf(("CSG => Parsing:  Flags...\n"));
					// Set before the reader runs, so a Flags or Info section that ends early still
					// counts as present, and the sections after it are not refused for order.
					m_have_flags = true;
					csg_read_flags();
					break;
				case Section::Info:
					mprintf(("CSG => Parsing:  Info...\n"));
					m_have_info = true;
					csg_read_info();
					break;
				case Section::Loadout:
					mprintf(("CSG => Parsing:  Loadout...\n"));
					csg_read_loadout();
					break;
				case Section::Controls:
					mprintf(("CSG => Parsing:  Controls...\n"));
					csg_read_controls();
					break;
				case Section::Scoring:
					mprintf(("CSG => Parsing:  Scoring...\n"));
					csg_read_stats();
					break;
				case Section::Techroom:
					mprintf(("CSG => Parsing:  Techroom...\n"));
					csg_read_techroom();
					break;
				case Section::HUD:
					mprintf(("CSG => Parsing:  HUD...\n"));
					csg_read_hud();
					break;
				case Section::Settings:
					mprintf(("CSG => Parsing:  Settings...\n"));
					csg_read_settings();
					break;
				case Section::RedAlert:
					mprintf(("CSG => Parsing:  RedAlert...\n"));
					csg_read_redalert();
					break;
				case Section::Variables:
					mprintf(("CSG => Parsing:  Variables...\n"));
					csg_read_variables();
					break;
				case Section::Missions:
					mprintf(("CSG => Parsing:  Missions...\n"));
					csg_read_missions();
					break;
				case Section::Cutscenes:
					mprintf(("CSG => Parsing:  Cutscenes...\n"));
					csg_read_cutscenes();
					break;
				case Section::LastMissions:
					mprintf(("CSG => Parsing:  Last Missions...\n"));
					csg_read_lastmissions();
					break;
				case Section::Containers:
					mprintf(("CSG => Parsing:  Containers...\n"));
					csg_read_containers();
					break;
				default:
					// An unknown id is no error: its payload is left unread, and the position
					// check below moves past it.
					mprintf(("CSG => Skipping unknown section 0x%04x!\n", static_cast<int>(id)));
					break;
				}
			} catch (const cfile::max_read_length& e) {
				// Running out of section data is tolerated. What was read so far stays in effect
				// and loading goes on with the next section, unlike a refusal by text, which ends
				// the load.
				mprintf(("CSG => Warning: (0x%04x) %s\n", static_cast<int>(id), e.what()));
			} catch (const char* text) {
				mprintf(("CSG => ERROR: %s\n", text));
				// Whatever the reader refused, the file stays as it is for the player to keep.
				m_data_invalid = true;
				csg_close();
				return false;
			}
			// The limit has to be lifted before the next id and length are read, as they lie
			// outside this section.
			cf_set_max_read_len(cfp, 0);
		} else if (id == Section::Flags || id == Section::Info) {
			(id == Section::Flags ? m_have_flags : m_have_info) = true;
		}
		if (static_cast<size_t>(cftell(cfp)) != m_section_end) {
			mprintf(("CSG => Warning: (0x%04x) Short read, information may have been lost!\n", static_cast<int>(id)));
			// The stored length decides where the next section begins, whatever the reader
			// consumed. One short or skipped section therefore cannot put the following ones out
			// of step.
			cfseek(cfp, static_cast<int>(m_section_end), CF_SEEK_SET);
		}
	}
	mprintf(("HUDPREFS => Loading extended player HUD preferences...\n"));
	// Runs after all sections, so preferences found for this callsign are applied on top of what
	// the HUD section set.
	hud_config_load_player_prefs(pl->callsign);
	if (pl->s_squad_filename[0] == '\0') {
		// Files before version 2, and pilots with no squad image of their own here, take over
		// m_squad_filename.
		strncpy(pl->s_squad_filename, pl->m_squad_filename, sizeof(pl->s_squad_filename) - 1);
	}
	player_set_squad_bitmap(pl, pl->s_squad_filename, false);
	mprintf(("CSG => Loading complete!\n"));
	csg_close();
	return true;
}

bool pilotfile::save_savefile()
{
	if (Game_mode & GM_MULTIPLAYER) {
		return false;
	}
	// Held in a local because csg_close, called next, sets p to null.
	player* pl = Player != nullptr ? Player : &Players[Player_num];
	if (Campaign.filename[0] == '\0') {
		return false;
	}
	csg_close();
	p = pl;
	const TQX_string base = campaign_base_name(Campaign.filename);
	filename = pl->callsign + TQX_string(".") + base + ".csg";
	if (!pilotfile_name_is_safe(pl->callsign) || !pilotfile_name_is_safe(base.c_str())) {
		mprintf(("PLR => Invalid filename '%s'!\n", filename.c_str()));
		csg_close();
		return false;
	}
	if (m_data_invalid) {
		// The last load found the file damaged or unreadable. Writing now would replace it with
		// incomplete progress, so saving stays blocked until a load or a reset clears the flag.
		mprintf(("CSG => Skipping save of '%s' due to invalid data check!\n", filename.c_str()));
		csg_close();
		return false;
	}
	const TQX_string name = filename;
	const bool ok = pilotfile_write_replacing(name.c_str(), CF_TYPE_PLAYERS, [this](CFILE* fp) {
		cfp = fp;
		cfwrite_uint(CSG_FILE_ID, cfp);
		cfwrite_ubyte(CSG_VERSION, cfp);
		mprintf(("CSG => Saving '%s' with version %d...\n", filename.c_str(), CSG_VERSION));
		mprintf(("CSG => Saving:  Flags...\n"));
		// Flags and Info have to be the first two sections in this order, because the readers of
		// later sections refuse to run without them. The other sections do not depend on one
		// another.
		csg_write_flags();
		mprintf(("CSG => Saving:  Info...\n"));
		csg_write_info();
		mprintf(("CSG => Saving:  Missions...\n"));
		csg_write_missions();
		mprintf(("CSG => Saving:  Techroom...\n"));
		csg_write_techroom();
		mprintf(("CSG => Saving:  Loadout...\n"));
		csg_write_loadout();
		mprintf(("CSG => Saving:  Scoring...\n"));
		csg_write_stats();
		mprintf(("CSG => Saving:  RedAlert...\n"));
		csg_write_redalert();
		mprintf(("CSG => Saving:  HUD...\n"));
		csg_write_hud();
		mprintf(("CSG => Saving:  Variables...\n"));
		csg_write_variables();
		mprintf(("CSG => Saving:  Settings...\n"));
		csg_write_settings();
		mprintf(("CSG => Saving:  Controls...\n"));
		csg_write_controls();
		mprintf(("CSG => Saving:  Cutscenes...\n"));
		csg_write_cutscenes();
		mprintf(("CSG => Saving:  Last Missions...\n"));
		csg_write_lastmissions();
		mprintf(("CSG => Saving:  Containers...\n"));
		csg_write_containers();
		// The file belongs to pilotfile_write_replacing. Dropping the pointer keeps the csg_close
		// calls below from closing it a second time.
		cfp = nullptr;
		return true;
	});
	cfp = nullptr;
	if (!ok) {
		mprintf(("CSG => Unable to open '%s' for saving!\n", name.c_str()));
		csg_close();
		return false;
	}
	mprintf(("HUDPREFS => Saving player HUD preferences (testing)...\n"));
	// The HUD preferences are a separate store and are written only once the campaign save has
	// succeeded.
	hud_config_save_player_prefs(pl->callsign);
	mprintf(("CSG => Saving complete!\n"));
	csg_close();
	return true;
}

bool pilotfile::get_csg_rank(int* rank)
{
	// csg_read_flags writes to p, so a throwaway player receives the values and the active pilot
	// is not changed.
	player scratch;
	// The caller has to set filename beforehand. csg_close clears it, so it is carried across the
	// call in a copy.
	const TQX_string name = filename;
	csg_close();
	filename = name;
	p = &scratch;
	cfp = cfopen(filename.c_str(), "rb", CF_TYPE_PLAYERS, false, Csg_locations);
	if (cfp == nullptr) {
		mprintf(("CSG => Unable to open '%s'!\n", filename.c_str()));
		csg_close();
		return false;
	}
	if (cfread_uint(cfp) != CSG_FILE_ID) {
		mprintf(("CSG => Invalid header id for '%s'!\n", filename.c_str()));
		csg_close();
		return false;
	}
	csg_ver = cfread_ubyte(cfp);
	mprintf(("CSG => Get Rank from '%s' with version %d...\n", filename.c_str(), csg_ver));
	const size_t file_length = static_cast<size_t>(cfilelength(cfp));
	// Stops at the first Flags section that has content, usually the first in the file, so the
	// rest is not parsed. Sections before it are passed over by their length.
	while (!m_have_flags && cftell(cfp) < static_cast<int>(file_length)) {
		const Section id = static_cast<Section>(cfread_ushort(cfp));
		const size_t length = cfread_uint(cfp);
		const size_t start = static_cast<size_t>(cftell(cfp));
		if (start > file_length || length > file_length - start) {
			// A section that runs past the end stops the search but is not reported as a failure:
			// the rank then is the one the scratch player holds. m_data_invalid is not touched, so
			// a query cannot block a later save.
			break;
		}
		m_section_end = start + length;
		if (id == Section::Flags && length > 0) {
			mprintf(("CSG => Parsing:  Flags...\n"));
			m_have_flags = true;
			cf_set_max_read_len(cfp, length);
			try {
				csg_read_flags();
			} catch (const cfile::max_read_length& e) {
				mprintf(("CSG => (0x%04x) %s\n", static_cast<int>(id), e.what()));
			}
			cf_set_max_read_len(cfp, 0);
		}
		if (static_cast<size_t>(cftell(cfp)) != m_section_end) {
			// Other sections are skipped on purpose and always end up here, so only an incomplete
			// Flags section is worth a warning.
			if (id == Section::Flags) {
				mprintf(("CSG => Warning: (0x%04x) Short read, information may have been lost!\n", static_cast<int>(id)));
			}
			cfseek(cfp, static_cast<int>(m_section_end), CF_SEEK_SET);
		}
	}
	*rank = scratch.stats.rank;
	mprintf(("CSG => Get Rank complete!\n"));
	csg_close();
	return true;
}
