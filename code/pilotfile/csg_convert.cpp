// Old campaign saves (".cs2", version 15) of a converted pilot, checked strictly against the
// current tables and written as current campaign saves.

#include <cstring>
#include <stdexcept>

#include "cutscene/cutscenes.h"
#include "menuui/techmenu.h"
#include "pilotfile/convert_io.h"
#include "pilotfile/pilotfile.h"
#include "pilotfile/pilotfile_convert.h"
#include "ship/ship.h"
#include "stats/medals.h"
#include "weapon/weapon.h"

using namespace convert_io;

namespace {

// A save must open with this exact signature and version, since csg_import refuses the rest. The
// two block sizes are the bytes one mission's statistics take in the two supported layouts.
constexpr uint CS2_SIGNATURE = 0xBEEFCAFEu;
constexpr uint CS2_VERSION = 15;
constexpr size_t STATS_BLOCK = 1808;
constexpr size_t STATS_BLOCK_SKARVEL = 3248;

// Assembles a little-endian int byte by byte, so neither the host's byte order nor the alignment
// of the offset matters. The bytes 2C 01 00 00 give 300, for instance. The index is not range
// checked, so at + 3 must lie inside the block.
int block_int(const TQX_vector<ubyte>& block, size_t at)
{
	// Widening to unsigned first keeps the shift by 24 from running into the sign bit of an int.
	return static_cast<int>(static_cast<uint>(block[at]) | static_cast<uint>(block[at + 1]) << 8 |
	                        static_cast<uint>(block[at + 2]) << 16 | static_cast<uint>(block[at + 3]) << 24);
}

TQX_string read_name(CFILE* cfp, int size = 35)
{
	// The buffer starts zeroed, and the size handed to the reader is capped at 52 whatever the
	// caller asks for. The largest literal request here is 50, from the loadout.
	char buf[52] = {};
	cfread_string_len(buf, std::min<int>(size, sizeof(buf)), cfp);
	return buf;
}

// Shared by the mission and campaign variables, so a change of field order here alters both
// sections.
void write_vars(CFILE* cfp, const TQX_vector<sexp_variable>& vars)
{
	cfwrite_int(static_cast<int>(vars.size()), cfp);
	for (const auto& v : vars) {
		cfwrite_int(v.type, cfp);
		cfwrite_string_len(v.text, cfp);
		cfwrite_string_len(v.variable_name, cfp);
	}
}

// The order here differs from the old file, which alternates the p and s counters: here all three
// p values come before the s values. Missions and campaign totals both use it.
void write_stats_numbers(CFILE* cfp, const scoring_special_t& s)
{
	cfwrite_int(s.score, cfp);
	cfwrite_int(s.rank, cfp);
	cfwrite_int(s.assists, cfp);
	cfwrite_int(s.kill_count, cfp);
	cfwrite_int(s.kill_count_ok, cfp);
	cfwrite_int(s.bonehead_kills, cfp);
	cfwrite_uint(s.p_shots_fired, cfp);
	cfwrite_uint(s.p_shots_hit, cfp);
	cfwrite_uint(s.p_bonehead_hits, cfp);
	cfwrite_uint(s.s_shots_fired, cfp);
	cfwrite_uint(s.s_shots_hit, cfp);
	cfwrite_uint(s.s_bonehead_hits, cfp);
}

// Only the values are written, without a count or names. A reader can match them only by position,
// so the list must keep the length and order of the matching name list in the Info section.
void write_counts(CFILE* cfp, const TQX_vector<index_list_t>& list)
{
	for (const auto& e : list) {
		cfwrite_int(e.val, cfp);
	}
}

// The campaign name part of "callsign.campaign" may be longer than a callsign, but obeys the
// same rules.
bool save_name_is_safe(const char* fname)
{
	// The first dot is the divider, so "Alpha.main" is checked as "Alpha" and "main". A null name
	// or one without a dot is refused.
	const char* dot = fname != nullptr ? strchr(fname, '.') : nullptr;
	if (dot == nullptr) {
		return false;
	}
	const TQX_string callsign(fname, dot);
	// The length limit leaves room for the four characters of ".csg" and the terminator: the
	// longest accepted name has MAX_FILENAME_LEN - 5 characters.
	return pilotfile_name_is_safe(callsign.c_str()) && pilotfile_name_is_safe(dot + 1) &&
	       strlen(fname) < MAX_FILENAME_LEN - 4;
}

} // namespace

// ---- Import -----------------------------------------------------------------------------------

void pilotfile_convert::csg_import_ships_weapons()
{
	// Both counts come before either list, so they have to be read together here.
	const int ships = cfread_int(cfp);
	const int weapons = cfread_int(cfp);
	check_count(cfp, ships, 5, "Data check failure (ship size)!");
	check_count(cfp, weapons, 5, "Data check failure (weapon size)!");
	// Ships and weapons share one record layout: a flag byte, then a name. The first pass fills
	// the ship lists and the second the weapon lists.
	for (int pass = 0; pass < 2; ++pass) {
		for (int i = 0; i < (pass == 0 ? ships : weapons); ++i) {
			const bool allowed = cfread_ubyte(cfp) != 0;
			index_list_t entry;
			entry.name = read_name(cfp);
			// The entry keeps its position from the file and stores the current table index beside
			// it. Later parts of the save refer to the position in these lists, so they must not
			// be sorted or thinned out.
			entry.index = pass == 0 ? ship_info_lookup(entry.name.c_str()) : weapon_info_lookup(entry.name.c_str());
			// One unknown name abandons the whole save, because dropping the entry would shift the
			// positions that all later data relies on.
			if (entry.index < 0) {
				throw std::runtime_error(TQX_string(pass == 0 ? "Data mismatch (ship lookup: " : "Data mismatch (weapon lookup: ") +
				                         entry.name + ")!");
			}
			(pass == 0 ? csg->ships_allowed : csg->weapons_allowed).push_back(allowed);
			(pass == 0 ? csg->ship_list : csg->weapon_list).push_back(std::move(entry));
		}
	}
	// The result is a position in the save's own ship list, not a table index. The name comes from
	// the pilot converted earlier and must match exactly, including case.
	for (size_t i = 0; i < csg->ship_list.size(); ++i) {
		if (csg->ship_list[i].name == plr->last_ship_flown) {
			csg->last_ship_flown_index = static_cast<int>(i);
			break;
		}
	}
	if (csg->last_ship_flown_index < 0) {
		throw std::runtime_error("Data mismatch (player ship: -1)!");
	}
	// The save has no medal or intel names, so both lists come from the current tables with zero
	// counts. Statistics later copy the medal list as their template.
	for (size_t i = 0; i < Medals.size(); ++i) {
		csg->medals_list.push_back({Medals[i].name, static_cast<int>(i), 0});
	}
	for (size_t i = 0; i < Intel_info.size(); ++i) {
		csg->intel_list.push_back({Intel_info[i].name, static_cast<int>(i), 0});
	}
}

// Needs the ship and medal lists from csg_import_ships_weapons, as each mission's statistics start
// as copies of them. Once all missions are read, their variables are merged into the campaign's.
void pilotfile_convert::csg_import_missions(bool skarvel)
{
	// The layouts differ in how many kill slots the block reserves, 130 or 250, and that moves
	// each field behind the kills.
	const size_t block_size = skarvel ? STATS_BLOCK_SKARVEL : STATS_BLOCK;
	const size_t kills = skarvel ? 250 : 130;
	const int count = cfread_int(cfp);
	check_count(cfp, count, 16 + block_size, "Data check failure (missions)!");
	for (int m = 0; m < count; ++m) {
		cmission_conv_t mission;
		mission.index = cfread_int(cfp);
		for (int pass = 0; pass < 2; ++pass) {
			const int n = cfread_int(cfp);
			check_count(cfp, n, 5, pass == 0 ? "Data check failure (goals)!" : "Data check failure (events)!");
			for (int i = 0; i < n; ++i) {
				TQX_string name = read_name(cfp, NAME_LENGTH);
				const char status = cfread_char(cfp);
				(pass == 0 ? mission.goals : mission.events).emplace_back(std::move(name), status);
			}
		}
		const int vars = cfread_int(cfp);
		check_count(cfp, vars, 12, "Data check failure (variables)!");
		for (int i = 0; i < vars; ++i) {
			sexp_variable v;
			v.type = cfread_int(cfp);
			read_string(cfp, v.text, sizeof(v.text));
			read_string(cfp, v.variable_name, sizeof(v.variable_name));
			mission.variables.push_back(v);
		}
		// The block is read whole, so the file position ends up right behind it even though only
		// some of its fields are picked out.
		TQX_vector<ubyte> block(block_size);
		if (cfread(block.data(), 1, static_cast<int>(block_size), cfp) != static_cast<int>(block_size)) {
			throw std::runtime_error("Data check failure (mission stats)!");
		}
		scoring_special_t& s = mission.stats;
		s.score = block_int(block, 4);
		s.rank = block_int(block, 8);
		// The kills start at byte 84 with four bytes each, so the next field is at 84 + 4 * 130 =
		// 604, or at 84 + 4 * 250 = 1084 in the larger layout.
		const size_t after_kills = 84 + 4 * kills;
		s.assists = block_int(block, after_kills);
		s.kill_count = block_int(block, after_kills + 4);
		s.kill_count_ok = block_int(block, after_kills + 8);
		s.p_shots_fired = static_cast<uint>(block_int(block, after_kills + 12));
		s.s_shots_fired = static_cast<uint>(block_int(block, after_kills + 16));
		s.p_shots_hit = static_cast<uint>(block_int(block, after_kills + 20));
		s.s_shots_hit = static_cast<uint>(block_int(block, after_kills + 24));
		s.p_bonehead_hits = static_cast<uint>(block_int(block, after_kills + 28));
		s.s_bonehead_hits = static_cast<uint>(block_int(block, after_kills + 32));
		s.bonehead_kills = block_int(block, after_kills + 36);
		s.ship_kills = csg->ship_list;
		s.medals_earned = csg->medals_list;
		// The block holds kills for its first K ships only; the others keep 0.
		for (size_t i = 0; i < s.ship_kills.size() && i < kills; ++i) {
			s.ship_kills[i].val = block_int(block, 84 + 4 * i);
		}
		// Eighteen medal slots fill bytes 12 to 83, right up to the kills at 84. Further medals in
		// the current table keep their zero.
		for (size_t i = 0; i < s.medals_earned.size() && i < 18; ++i) {
			s.medals_earned[i].val = block_int(block, 12 + 4 * i);
		}
		mission.flags = cfread_int(cfp);
		csg->missions.push_back(std::move(mission));
	}

	// Missions are merged in file order and names compared without regard to case, so the value
	// from the last mission that has a variable wins.
	for (const auto& mission : csg->missions) {
		for (const auto& v : mission.variables) {
			auto it = std::find_if(csg->variables.begin(), csg->variables.end(), [&v](const sexp_variable& c) {
				return stricmp(c.variable_name, v.variable_name) == 0;
			});
			if (it != csg->variables.end()) {
				*it = v;
			} else {
				csg->variables.push_back(v);
			}
		}
	}
}

void pilotfile_convert::csg_import_red_alert()
{
	const int count = cfread_int(cfp);
	// With no ships the part ends after its count. Not even the mission name follows, so reading
	// on would take bytes of the techroom.
	if (count < 1) {
		return;
	}
	// Smallest size of one ship: a terminator for an empty name, hull, class, 76 floats and seven
	// index and ammo pairs, which makes 369 bytes.
	constexpr size_t entry_min = 1 + 4 + 4 + 76 * 4 + 14 * 4;
	check_count(cfp, count, entry_min, "Data failure (RedAlert-ship)!");
	char buf[35];
	cfread_string(buf, sizeof(buf), cfp);
	csg->precursor_mission = buf;
	const int weapons = static_cast<int>(csg->weapon_list.size());
	for (int r = 0; r < count; ++r) {
		red_alert_conv_t ras;
		cfread_string(buf, sizeof(buf), cfp);
		ras.name = buf;
		ras.hull = cfread_float(cfp);
		ras.ship_class = cfread_int(cfp);
		if (ras.ship_class >= static_cast<int>(csg->ship_list.size())) {
			throw std::runtime_error("Data failure (RedAlert-ship)!");
		}
		for (float& f : ras.subsys_current_hits) {
			f = cfread_float(cfp);
		}
		for (float& f : ras.subsys_aggregate_current_hits) {
			f = cfread_float(cfp);
		}
		// The first three pairs are primary weapons and the other four secondary.
		for (int w = 0; w < 7; ++w) {
			const int index = cfread_int(cfp);
			const int ammo = cfread_int(cfp);
			if (index < -1 || index >= weapons) {
				throw std::runtime_error("Data check failure (RedAlert-weapon)!");
			}
			// An index of -1 marks an empty slot, which is dropped. Slots 4, -1, 7 therefore
			// become a list of two, and the export writes the list's real length.
			if (index >= 0) {
				(w < 3 ? ras.primary_weapons : ras.secondary_weapons).emplace_back(index, ammo);
			}
		}
		csg->wingman_status.push_back(std::move(ras));
	}
}

void pilotfile_convert::csg_import_techroom()
{
	// Only the intel count is stored. The ship and weapon flags take their lengths from the lists
	// read earlier, and csg_import later compares the intel count with the current table.
	const int intel = cfread_int(cfp);
	check_count(cfp, intel, 1, "Data check failure (intel size)!");
	const struct {
		size_t count;
		TQX_vector<bool>* out;
		const char* message;
	} lists[] = {
		{csg->ship_list.size(), &csg->ships_techroom, "Data check failure (techroom-ship)!"},
		{csg->weapon_list.size(), &csg->weapons_techroom, "Data check failure (techroom-weapon)!"},
		{static_cast<size_t>(intel), &csg->intel_techroom, "Data check failure (techroom-intel)!"},
	};
	for (const auto& list : lists) {
		for (size_t i = 0; i < list.count; ++i) {
			const ubyte v = cfread_ubyte(cfp);
			// A flag is stored as 0 or 1, so a larger value shows that the data does not fit the
			// expected layout.
			if (v > 1) {
				throw std::runtime_error(list.message);
			}
			list.out->push_back(v == 1);
		}
	}
}

void pilotfile_convert::csg_import_loadout()
{
	loadout_conv_t& l = csg->loadout;
	l.filename = read_name(cfp, 50);
	l.last_modified = read_name(cfp, 50);
	// The pools carry no counts of their own: there is one int for each ship, then one for each
	// weapon, in list order.
	for (size_t i = 0; i < csg->ship_list.size(); ++i) {
		l.ship_pool.push_back(cfread_int(cfp));
	}
	for (size_t i = 0; i < csg->weapon_list.size(); ++i) {
		l.weapon_pool.push_back(cfread_int(cfp));
	}
	for (auto& slot : l.slot) {
		slot.ship_index = cfread_int(cfp);
		// All seven weapons stay in one array here. The export splits them into three and four.
		for (int w = 0; w < 7; ++w) {
			slot.wep[w] = cfread_int(cfp);
			slot.wep_count[w] = cfread_int(cfp);
		}
	}
}

void pilotfile_convert::csg_import_stats()
{
	scoring_special_t& s = csg->stats;
	s.score = cfread_int(cfp);
	s.rank = cfread_int(cfp);
	s.assists = cfread_int(cfp);
	s.medals_earned = csg->medals_list;
	// No medal count is stored, so one int is read for each medal in the current table.
	for (auto& m : s.medals_earned) {
		m.val = cfread_int(cfp);
	}
	const int n = cfread_int(cfp);
	// The save may list fewer kill counts than ships, and the remaining ships keep the value
	// copied from the ship list. More would write past the end of the copy.
	if (n < 0 || static_cast<size_t>(n) > csg->ship_list.size()) {
		throw std::runtime_error("Data check failure (kills size)!");
	}
	s.ship_kills = csg->ship_list;
	// Kill counts are 16 bits wide here, unlike the four-byte ones in the mission blocks.
	for (int i = 0; i < n; ++i) {
		s.ship_kills[static_cast<size_t>(i)].val = cfread_ushort(cfp);
	}
	s.kill_count = cfread_int(cfp);
	s.kill_count_ok = cfread_int(cfp);
	s.p_shots_fired = cfread_uint(cfp);
	s.s_shots_fired = cfread_uint(cfp);
	s.p_shots_hit = cfread_uint(cfp);
	s.s_shots_hit = cfread_uint(cfp);
	s.p_bonehead_hits = cfread_uint(cfp);
	s.s_bonehead_hits = cfread_uint(cfp);
	s.bonehead_kills = static_cast<int>(cfread_uint(cfp));
}

// Reads the save strictly front to back. The order of the calls is the file layout, and the ship
// and weapon lists must come first because later steps take their lengths and limits from them.
// Any mismatch throws, and csg_convert then discards everything read.
void pilotfile_convert::csg_import(bool skarvel)
{
	if (cfread_uint(cfp) != CS2_SIGNATURE) {
		throw std::runtime_error("Invalid file signature!");
	}
	fver = cfread_uint(cfp);
	if (fver != CS2_VERSION) {
		throw std::runtime_error("Unsupported file version!");
	}
	csg->sig = cfread_int(cfp);
	// The string is not kept, but has to be read to reach the fields behind it.
	read_name(cfp);
	csg->prev_mission = cfread_int(cfp);
	csg->next_mission = cfread_int(cfp);
	csg->loop_reentry = cfread_int(cfp);
	csg->loop_enabled = cfread_int(cfp);
	csg_import_ships_weapons();
	csg_import_missions(skarvel);
	// The old format stores a number in one byte and the new one uses text, so 2 becomes "2".
	csg->main_hall = std::to_string(cfread_ubyte(cfp));
	csg_import_red_alert();
	csg_import_techroom();
	csg_import_loadout();
	csg_import_stats();
	csg->cutscenes = cfread_int(cfp);

	// The flags are exported without counts, so each flag list must be exactly as long as its name
	// list.
	if (csg->ship_list.size() != csg->ships_allowed.size() || csg->ship_list.size() != csg->ships_techroom.size()) {
		throw std::runtime_error("Data check failure (ship size)!");
	}
	if (csg->weapon_list.size() != csg->weapons_allowed.size() ||
	    csg->weapon_list.size() != csg->weapons_techroom.size()) {
		throw std::runtime_error("Data check failure (weapon size)!");
	}
	// The intel names come from the current table and the flags from the save. They are paired by
	// position, which only works if the lengths agree.
	if (Intel_info.size() != csg->intel_techroom.size()) {
		throw std::runtime_error("Data check failure (intel size)!");
	}
}

// ---- Export -----------------------------------------------------------------------------------

void pilotfile_convert::csg_export_flags()
{
	startSection(static_cast<int>(Section::Flags));
	cfwrite_ubyte(static_cast<ubyte>(plr->tips), cfp);
	cfwrite_int(csg->stats.rank, cfp);
	endSection();
}

void pilotfile_convert::csg_export_info()
{
	startSection(static_cast<int>(Section::Info));
	// These four lists fix the order of every flag and count written without a name in the later
	// sections.
	for (const auto* list : {&csg->ship_list, &csg->weapon_list, &csg->intel_list, &csg->stats.medals_earned}) {
		cfwrite_int(static_cast<int>(list->size()), cfp);
		for (const auto& e : *list) {
			cfwrite_string_len(e.name.c_str(), cfp);
		}
	}
	cfwrite_int(csg->last_ship_flown_index, cfp);
	cfwrite_int(csg->prev_mission, cfp);
	cfwrite_int(csg->next_mission, cfp);
	cfwrite_int(csg->loop_reentry, cfp);
	cfwrite_int(csg->loop_enabled, cfp);
	// The mission count is stored here, and the Missions section does not repeat it.
	cfwrite_int(static_cast<int>(csg->missions.size()), cfp);
	for (const auto* list : {&csg->ships_allowed, &csg->weapons_allowed}) {
		for (bool b : *list) {
			cfwrite_ubyte(b ? 1 : 0, cfp);
		}
	}
	cfwrite_string_len(plr->squad_name, cfp);
	cfwrite_string_len(plr->squad_filename, cfp);
	endSection();
}

void pilotfile_convert::csg_export_missions()
{
	startSection(static_cast<int>(Section::Missions));
	for (const auto& m : csg->missions) {
		cfwrite_int(m.index, cfp);
		cfwrite_int(m.flags, cfp);
		for (const auto* list : {&m.goals, &m.events}) {
			cfwrite_int(static_cast<int>(list->size()), cfp);
			for (const auto& g : *list) {
				cfwrite_string_len(g.first.c_str(), cfp);
				cfwrite_char(g.second, cfp);
			}
		}
		write_vars(cfp, m.variables);
		write_stats_numbers(cfp, m.stats);
		write_counts(cfp, m.stats.ship_kills);
		write_counts(cfp, m.stats.medals_earned);
	}
	endSection();
}

void pilotfile_convert::csg_export_techroom()
{
	startSection(static_cast<int>(Section::Techroom));
	for (const auto* list : {&csg->ships_techroom, &csg->weapons_techroom, &csg->intel_techroom}) {
		for (bool b : *list) {
			cfwrite_ubyte(b ? 1 : 0, cfp);
		}
	}
	endSection();
}

void pilotfile_convert::csg_export_loadout()
{
	const loadout_conv_t& l = csg->loadout;
	startSection(static_cast<int>(Section::Loadout));
	cfwrite_string_len(l.filename.c_str(), cfp);
	cfwrite_string_len(l.last_modified.c_str(), cfp);
	for (int v : l.ship_pool) {
		cfwrite_int(v, cfp);
	}
	for (int v : l.weapon_pool) {
		cfwrite_int(v, cfp);
	}
	// The slot count is a fixed number and must stay equal to the size of the slot array written
	// below.
	cfwrite_ushort(12, cfp);
	for (const auto& slot : l.slot) {
		cfwrite_int(slot.ship_index, cfp);
		// Each weapon group is preceded by its own count: entries 0 to 2 form the first and 3 to 6
		// the second.
		cfwrite_int(3, cfp);
		for (int w = 0; w < 3; ++w) {
			cfwrite_int(slot.wep[w], cfp);
			cfwrite_int(slot.wep_count[w], cfp);
		}
		cfwrite_int(4, cfp);
		for (int w = 3; w < 7; ++w) {
			cfwrite_int(slot.wep[w], cfp);
			cfwrite_int(slot.wep_count[w], cfp);
		}
	}
	endSection();
}

void pilotfile_convert::csg_export_stats()
{
	startSection(static_cast<int>(Section::Scoring));
	write_stats_numbers(cfp, csg->stats);
	cfwrite_uint(0, cfp);
	cfwrite_uint(0, cfp);
	cfwrite_int(0, cfp);
	cfwrite_int(0, cfp);
	write_counts(cfp, csg->stats.ship_kills);
	write_counts(cfp, csg->stats.medals_earned);
	endSection();
}

void pilotfile_convert::csg_export_redalert()
{
	startSection(static_cast<int>(Section::RedAlert));
	cfwrite_int(static_cast<int>(csg->wingman_status.size()), cfp);
	// The mission name is present only when at least one ship follows, as in the old save.
	if (!csg->wingman_status.empty()) {
		cfwrite_string_len(csg->precursor_mission.c_str(), cfp);
	}
	for (const auto& ras : csg->wingman_status) {
		cfwrite_string_len(ras.name.c_str(), cfp);
		cfwrite_float(ras.hull, cfp);
		cfwrite_int(ras.ship_class, cfp);
		// The fixed counts 64 and 12 must match the sizes of the two arrays, which together make
		// the 76 floats read for each ship on import.
		cfwrite_int(64, cfp);
		for (float f : ras.subsys_current_hits) {
			cfwrite_float(f, cfp);
		}
		cfwrite_int(12, cfp);
		for (float f : ras.subsys_aggregate_current_hits) {
			cfwrite_float(f, cfp);
		}
		for (const auto* list : {&ras.primary_weapons, &ras.secondary_weapons}) {
			cfwrite_int(static_cast<int>(list->size()), cfp);
			for (const auto& w : *list) {
				cfwrite_int(w.first, cfp);
				cfwrite_int(w.second, cfp);
			}
		}
	}
	cfwrite_int(0, cfp);
	endSection();
}

void pilotfile_convert::csg_export_variables()
{
	startSection(static_cast<int>(Section::Variables));
	write_vars(cfp, csg->variables);
	cfwrite_int(0, cfp);
	endSection();
}

void pilotfile_convert::csg_export_cutscenes()
{
	// Each bit of the old value stands for one entry of the cutscene table, so 5 marks entries 0
	// and 2. An int has 32 bits, hence the limit.
	for (size_t i = 0; i < Cutscenes.size() && i < 32; ++i) {
		if ((static_cast<uint>(csg->cutscenes) >> i) & 1u) {
			Cutscenes[i].flags.set(Cutscene::Cutscene_Flags::Viewable);
		}
	}
	startSection(static_cast<int>(Section::Cutscenes));
	// The count precedes the names, so the table is walked twice with the same test.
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

// Writes to whatever file cfp points at, which csg_convert sets up beforehand. The file id and
// version come first, outside any section.
void pilotfile_convert::csg_export()
{
	cfwrite_uint(CSG_FILE_ID, cfp);
	cfwrite_ubyte(CSG_VERSION, cfp);
	csg_export_flags();
	csg_export_info();
	csg_export_missions();
	csg_export_techroom();
	csg_export_loadout();
	csg_export_stats();
	csg_export_redalert();
	export_hud();
	csg_export_variables();
	csg_export_cutscenes();
}

// ---- One save ---------------------------------------------------------------------------------

bool pilotfile_convert::csg_convert(const char* fname, bool skarvel)
{
	// The pilot is needed on both sides: the import looks up its last ship, and the export writes
	// its tips setting and squad.
	Assertion(plr && !csg, "A campaign save is converted after its pilot, one at a time!");
	if (!plr || csg || !save_name_is_safe(fname)) {
		mprintf(("    CS2 => Unable to open '%s' for import!\n", fname != nullptr ? fname : ""));
		return false;
	}
	// Each way out below has to release this again, or the next call would be refused by the test
	// above.
	csg = std::make_unique<csg_data>();

	TQX_string path;
	if (!old_path(path, fname, skarvel, ".cs2")) {
		mprintf(("    CS2 => Unable to open '%s' for import!\n", fname));
		csg.reset();
		return false;
	}
	mprintf(("    CS2 => Converting '%s'...\n", path.c_str()));
	cfp = cfopen(path.c_str(), "rb");
	if (cfp == nullptr) {
		mprintf(("    CS2 => Unable to open '%s' for import!\n", fname));
		csg.reset();
		return false;
	}
	bool ok = true;
	// The import steps report bad data by throwing. Catching it here lets the file be closed on
	// success and failure alike.
	try {
		csg_import(skarvel);
	} catch (const std::exception& e) {
		mprintf(("    CS2 => Import ERROR: %s\n", e.what()));
		ok = false;
	}
	cfclose(cfp);
	cfp = nullptr;
	if (!ok) {
		csg.reset();
		return false;
	}

	// As for the pilot: nothing under the final name until the save is complete.
	const TQX_string out = TQX_string(fname) + ".csg";
	TQX_string error;
	// The export steps write through cfp, so it is pointed at the supplied file for the duration
	// of the callback and cleared afterwards.
	ok = pilotfile_write_replacing(out.c_str(), CF_TYPE_PLAYERS, [&](CFILE* fp) {
		cfp = fp;
		// The exception ends inside the callback, and its text is kept for the log. Returning
		// false then reports the failure to the writer.
		try {
			csg_export();
		} catch (const std::exception& e) {
			error = e.what();
		}
		cfp = nullptr;
		return error.empty();
	});
	csg.reset();
	if (!ok) {
		// Without a stored message the failure did not come from an exception in csg_export, so it
		// is logged as a problem with the output file.
		if (error.empty()) {
			mprintf(("    CSG => Unable to open '%s' for export!\n", out.c_str()));
		} else {
			mprintf(("    CSG => Export ERROR: %s\n", error.c_str()));
		}
		return false;
	}
	mprintf(("    CSG => Conversion complete!\n"));
	return true;
}
