// Old single-player pilots (".pl2", versions 142 and 242) read front to back and written as
// binary pilot files; binary pilots then written again as JSON.

#include "pilotfile/pilotfile_convert.h"
#include "pilotfile/convert_io.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "localization/localize.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"

using namespace convert_io;

namespace {

// Upper limit on binary pilots that the retail pass works towards: convert_retail_pilot_files
// subtracts the .plr files already present from it to get the number it may still add.
constexpr int MAX_PILOTS = 20;
// The section framing of binary pilot files is read back at version 3, which still carries the
// old binding list: the reader then keeps it as the pilot's own control preset.
constexpr ubyte CONVERTED_PLR_VERSION = 3;

// The file list of the engine does not descend into sub-folders, so the old folders are read
// here: names without their extension, sorted.
TQX_vector<TQX_string> list_old_files(bool skarvel, const char* ext)
{
	TQX_vector<TQX_string> names;
	TQX_string dir;
	if (!cf_create_default_path_string(dir, CF_TYPE_PLAYERS_SINGLE, nullptr, PLAYERS_ROOTS)) {
		return names;
	}
	std::filesystem::path folder(dir);
	// With skarvel set, the search moves to that sub-folder of the single-player folder; the two
	// are never listed together in one call.
	if (skarvel) {
		folder /= "skarvel";
	}
	// The error_code overloads report through ec instead of throwing. If the folder does not
	// exist, ec is set by the constructor and the loop body never runs.
	std::error_code ec;
	for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
		const auto& path = it->path();
		// The extension is compared without regard to case, so "Alpha.PL2" matches ".pl2". The
		// stem drops only the last extension: "Alpha.Main.cs2" is listed as "Alpha.Main", which
		// the campaign matching in convert_retail_pilot_files relies on.
		if (it->is_regular_file(ec) && stricmp(path.extension().string().c_str(), ext) == 0) {
			names.push_back(path.stem().string());
		}
	}
	// Directory iteration has no defined order. Sorting makes it repeatable which pilots are
	// converted first when only some of them fit under the limit.
	std::sort(names.begin(), names.end());
	return names;
}

} // namespace

pilotfile_convert::pilotfile_convert() = default;

pilotfile_convert::~pilotfile_convert()
{
	// A non-null cfp here means a file was left open partway. Code that hands cfp a file closed
	// elsewhere must therefore reset it to null, as the export in plr_convert does.
	if (cfp != nullptr) {
		cfclose(cfp);
	}
}

// Writes the id and a zero in place of the size, then remembers where the body begins. The size is
// unknown until the body is written, so every call needs a matching endSection. There is one
// m_size_offset for the whole object, so sections cannot be nested.
void pilotfile_convert::startSection(int id)
{
	cfwrite_ushort(static_cast<ushort>(id), cfp);
	cfwrite_int(0, cfp);
	m_size_offset = static_cast<size_t>(cftell(cfp));
}

void pilotfile_convert::endSection()
{
	// The size counts the body only, without the id or the size field. If the body starts at 100
	// and writing has reached 158, the value 58 goes to offset 96, the four bytes just before the
	// body.
	const size_t pos = static_cast<size_t>(cftell(cfp));
	if (pos > m_size_offset) {
		cfseek(cfp, static_cast<int>(m_size_offset) - 4, CF_SEEK_SET);
		cfwrite_int(static_cast<int>(pos - m_size_offset), cfp);
		// Returns to the end of the body; otherwise the next section would overwrite this one.
		cfseek(cfp, static_cast<int>(pos), CF_SEEK_SET);
	}
}

// ---- Import -----------------------------------------------------------------------------------

void pilotfile_convert::plr_import_controls()
{
	const int count = cfread_ubyte(cfp);
	if (count > 118) {
		throw std::runtime_error("Data check failure in controls!");
	}
	for (int i = 0; i < count; ++i) {
		short key = cfread_short(cfp);
		short joy = cfread_short(cfp);
		// The old files mark an unbound key or button with 255, while the rest of this code uses
		// -1. plr_export_controls later writes the -1 out.
		if (key == 255) {
			key = -1;
		}
		if (joy == 255) {
			joy = -1;
		}
		CCI con;
		con.take(CC_bind(CID_KEYBOARD, key), 0);
		con.take(CC_bind(CID_JOY0, joy), 1);
		plr->controls.push_back(con);
	}
}

void pilotfile_convert::plr_import_hud()
{
	plr->hud_show_flags = cfread_int(cfp);
	plr->hud_show_flags2 = cfread_int(cfp);
	plr->hud_popup_flags = cfread_int(cfp);
	plr->hud_popup_flags2 = cfread_int(cfp);
	plr->hud_num_lines = cfread_ubyte(cfp);
	plr->hud_rp_flags = cfread_int(cfp);
	plr->hud_rp_dist = cfread_int(cfp);
	// Each colour is stored as a 28-byte record, of which only bytes 4 to 7 are kept. The other
	// fields checked below serve to detect a reader that has lost its place in the file.
	for (auto& colour : plr->hud_colors) {
		ubyte rec[28] = {};
		if (cfread(rec, 1, sizeof(rec), cfp) != static_cast<int>(sizeof(rec))) {
			throw std::runtime_error("Data check failure in hud!");
		}
		memcpy(colour, rec + 4, 4);
		// Assembles a little-endian int from single bytes, independent of the host's byte order
		// and alignment. Bytes 01 00 00 00 give 1, and FF FF FF FF give -1, the two values
		// demanded below.
		const auto le = [&rec](int at) {
			return static_cast<int>(static_cast<uint>(rec[at]) | static_cast<uint>(rec[at + 1]) << 8 |
			                        static_cast<uint>(rec[at + 2]) << 16 | static_cast<uint>(rec[at + 3]) << 24);
		};
		const int is_alphacolor = le(12);
		const int ac_type = le(20);
		if (is_alphacolor != 1 || ac_type != -1) {
			throw std::runtime_error("Data check failure in hud!");
		}
	}
}

void pilotfile_convert::plr_import_detail()
{
	// The order of this table is the order of the values in the old file. plr_export_settings
	// writes the same twelve in the same order.
	int* fields[12] = {&plr->detail_setting,      &plr->detail_nebula,         &plr->detail_distance,
	                   &plr->detail_hardware_textures, &plr->detail_num_debris, &plr->detail_num_particles,
	                   &plr->detail_num_stars,     &plr->detail_shield_effects, &plr->detail_lighting,
	                   &plr->detail_targetview_model, &plr->detail_planets_suns, &plr->detail_weapon_extras};
	for (int i = 0; i < 12; ++i) {
		*fields[i] = cfread_int(cfp);
		// Ranges depend on the position: the first value may be -1 to 4, the next eight 0 to 4,
		// and the last three 0 or 1. A value of 2 is thus fine at index 8 but rejected at index 9.
		const int lo = i == 0 ? -1 : 0;
		const int hi = i < 9 ? 4 : 1;
		if (*fields[i] < lo || *fields[i] > hi) {
			throw std::runtime_error("Data check failure in details!");
		}
	}
}

// Old all-time statistics: read past; the converted pilot starts its totals empty.
void pilotfile_convert::plr_import_stats()
{
	// Nothing is stored here, yet each read must match the file's layout in width and number,
	// because the skill level that plr_import reads next starts right after this block.
	for (int i = 0; i < 3 + 18; ++i) {
		cfread_int(cfp);
	}
	const int count = cfread_int(cfp);
	check_count(cfp, count, 6, "Data check failure in stats!");
	for (int i = 0; i < count; ++i) {
		cfread_ushort(cfp);
		skip_string(cfp);
	}
	cfread_int(cfp);
	cfread_int(cfp);
	for (int i = 0; i < 7; ++i) {
		cfread_uint(cfp);
	}
}

// Reads past the loadout block of version 142 without keeping any of it. Both counts come before
// both lists, so they are read and checked together.
void pilotfile_convert::plr_import_loadout()
{
	skip_string(cfp, 52);
	skip_string(cfp, 52);
	const int ships = cfread_int(cfp);
	const int weapons = cfread_int(cfp);
	check_count(cfp, ships, 8, "Data check failure in loadout!");
	check_count(cfp, weapons, 8, "Data check failure in loadout!");
	// The first pass goes over the ship entries and the second over the weapon entries; both have
	// the same layout, a number and a name.
	for (int pass = 0; pass < 2; ++pass) {
		for (int i = 0; i < (pass == 0 ? ships : weapons); ++i) {
			cfread_int(cfp);
			skip_string(cfp, 52);
		}
	}
	// The slot table has a fixed size: twelve slots, each with its own number and name followed by
	// twelve weapon entries, whether or not they are in use.
	for (int slot = 0; slot < 12; ++slot) {
		cfread_int(cfp);
		skip_string(cfp, 52);
		for (int w = 0; w < 12; ++w) {
			cfread_int(cfp);
			cfread_int(cfp);
			skip_string(cfp, 52);
		}
	}
}

// Takes the fields in file order without range checks. The network protocol is not part of this
// block; plr_import reads it later, although the export puts it into the Multiplayer section.
void pilotfile_convert::plr_import_multiplayer()
{
	plr->multi_squad_set = cfread_ubyte(cfp);
	plr->multi_endgame_set = cfread_ubyte(cfp);
	plr->multi_flags = cfread_int(cfp);
	plr->multi_respawn = cfread_uint(cfp);
	plr->multi_max_observers = cfread_ubyte(cfp);
	plr->multi_skill_level = cfread_ubyte(cfp);
	plr->multi_voice_qos = cfread_ubyte(cfp);
	plr->multi_voice_token_wait = cfread_int(cfp);
	plr->multi_voice_record_time = cfread_int(cfp);
	plr->multi_time_limit = cfread_int(cfp);
	plr->multi_kill_limit = cfread_int(cfp);
	plr->multi_local_flags = cfread_int(cfp);
	plr->multi_local_update_level = cfread_int(cfp);
}

// Old red-alert status: read past; the campaign saves carry their own.
void pilotfile_convert::plr_import_red_alert()
{
	const int count = cfread_int(cfp);
	// The count is read from the file and drives the loop, so it is limited to 0 to 31 before any
	// entry is read.
	if (count < 0 || count > 31) {
		throw std::runtime_error("Data check failure in red-alert!");
	}
	for (int i = 0; i < count; ++i) {
		char name[35];
		cfread_string(name, sizeof(name), cfp);
		cfread_float(cfp);
		skip_string(cfp);
		// Each entry carries 76 floats in a row, then twelve pairs of a name and a number. They
		// are read one by one only to advance the file position.
		for (int f = 0; f < 64 + 12; ++f) {
			cfread_float(cfp);
		}
		for (int w = 0; w < 12; ++w) {
			skip_string(cfp);
			cfread_int(cfp);
		}
	}
}

void pilotfile_convert::plr_import_variables()
{
	const int count = cfread_int(cfp);
	if (count < 0 || count > 99) {
		throw std::runtime_error("Data check failure in variables!");
	}
	for (int i = 0; i < count; ++i) {
		sexp_variable v;
		v.type = cfread_int(cfp);
		read_string(cfp, v.text, sizeof(v.text));
		read_string(cfp, v.variable_name, sizeof(v.variable_name));
		plr->variables.push_back(v);
	}
}

// Reads the whole old file in one forward pass into plr. There are no section markers to find
// again, so the order of the reads is the format itself: one field too many or too few shifts
// everything after it. Bad values throw, and plr_convert catches that and gives up on the pilot.
void pilotfile_convert::plr_import()
{
	char sig[4] = {};
	if (cfread(sig, 1, 4, cfp) != 4 || memcmp(sig, "VTPF", 4) != 0) {
		throw std::runtime_error("Invalid file signature!");
	}
	fver = cfread_uint(cfp);
	if (fver != 142 && fver != 242) {
		throw std::runtime_error("Unsupported file version!");
	}
	// Version 142 has five parts that 242 lacks: a byte after the rank, an int after the HUD data,
	// the statistics, the loadout and the red-alert status. Each is read only when this flag is
	// set.
	const bool old = fver == 142;

	plr->is_multi = cfread_ubyte(cfp);
	plr->rank = cfread_int(cfp);
	if (old) {
		cfread_ubyte(cfp);
	}
	plr->tips = cfread_int(cfp);
	// The limit to 0 or 1 also lets plr_export_flags narrow this int to a byte without loss.
	if (plr->tips < 0 || plr->tips > 1) {
		throw std::runtime_error("Data check failure!");
	}
	read_string(cfp, plr->image_filename, sizeof(plr->image_filename));
	read_string(cfp, plr->squad_name, sizeof(plr->squad_name));
	read_string(cfp, plr->squad_filename, sizeof(plr->squad_filename));
	read_string(cfp, plr->current_campaign, sizeof(plr->current_campaign));
	// This field is kept in plr, but plr_export_info does not write it to the pilot file.
	read_string(cfp, plr->last_ship_flown, sizeof(plr->last_ship_flown));

	plr_import_controls();
	plr_import_hud();
	if (old) {
		cfread_int(cfp);
	}
	plr->sound_volume = cfread_float(cfp);
	plr->music_volume = cfread_float(cfp);
	plr->voice_volume = cfread_float(cfp);
	plr_import_detail();

	// The list of recent entries is skipped, not converted.
	const int recent = cfread_int(cfp);
	check_count(cfp, recent, 4, "Data check failure!");
	for (int i = 0; i < recent; ++i) {
		skip_string(cfp);
	}
	if (old) {
		plr_import_stats();
	}
	plr->skill_level = cfread_int(cfp);
	if (plr->skill_level < 0 || plr->skill_level > 4) {
		throw std::runtime_error("Data check failure!");
	}
	for (int i = 0; i < 5; ++i) {
		plr->joy_axis_map_to[i] = cfread_int(cfp);
		plr->joy_invert_axis[i] = cfread_int(cfp);
	}
	plr->save_flags = cfread_int(cfp);
	if (old) {
		plr_import_loadout();
	}
	plr_import_multiplayer();
	plr->readyroom_listing_mode = cfread_int(cfp);
	// Any non-zero value becomes 1, so this field cannot fail the import, unlike the neighbouring
	// ones.
	plr->voice_enabled = cfread_int(cfp) != 0 ? 1 : 0;
	plr->net_protocol = cfread_int(cfp);
	// Zero is accepted and turned into 1; values 1 to 3 are kept, and anything else rejects the
	// file.
	if (plr->net_protocol == 0) {
		plr->net_protocol = 1;
	} else if (plr->net_protocol < 0 || plr->net_protocol > 3) {
		throw std::runtime_error("Data check failure!");
	}
	if (old) {
		plr_import_red_alert();
	}
	plr->auto_advance = cfread_int(cfp);
	if (plr->auto_advance < 0 || plr->auto_advance > 1) {
		throw std::runtime_error("Data check failure!");
	}
	plr->Use_mouse_to_fly = cfread_int(cfp);
	plr->Mouse_sensitivity = cfread_int(cfp);
	plr->Joy_sensitivity = cfread_int(cfp);
	plr->Dead_zone_size = cfread_int(cfp);
	plr_import_variables();
}

// ---- Export -----------------------------------------------------------------------------------

void pilotfile_convert::plr_export_flags()
{
	startSection(static_cast<int>(Section::Flags));
	cfwrite_ubyte(static_cast<ubyte>(plr->tips), cfp);
	cfwrite_int(plr->save_flags, cfp);
	cfwrite_int(plr->readyroom_listing_mode, cfp);
	cfwrite_int(plr->auto_advance, cfp);
	cfwrite_int(plr->rank, cfp);
	cfwrite_int(plr->is_multi, cfp);
	cfwrite_string_len(plr->language, cfp);
	endSection();
}

void pilotfile_convert::plr_export_info()
{
	startSection(static_cast<int>(Section::Info));
	cfwrite_string_len(plr->image_filename, cfp);
	cfwrite_string_len(plr->squad_name, cfp);
	cfwrite_string_len(plr->squad_filename, cfp);
	cfwrite_string_len(plr->current_campaign, cfp);
	endSection();
}

// Writes one set of statistics without section framing, so that it can be used for both scoring
// sections; the caller must have opened a section first.
void pilotfile_convert::export_stats(const scoring_special_t& s)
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
	cfwrite_uint(s.flight_time, cfp);
	cfwrite_uint(s.missions_flown, cfp);
	cfwrite_int(s.last_flown, cfp);
	cfwrite_int(s.last_backup, cfp);
	// Kills and medals share one layout: the number of entries, then a name and a value for each.
	// Kills come first.
	for (const auto* list : {&s.ship_kills, &s.medals_earned}) {
		cfwrite_int(static_cast<int>(list->size()), cfp);
		for (const auto& e : *list) {
			cfwrite_string_len(e.name.c_str(), cfp);
			cfwrite_int(e.val, cfp);
		}
	}
}

void pilotfile_convert::plr_export_stats()
{
	startSection(static_cast<int>(Section::Scoring));
	export_stats(all_time_stats);
	endSection();
}

void pilotfile_convert::plr_export_stats_multi()
{
	startSection(static_cast<int>(Section::ScoringMulti));
	export_stats(multi_stats);
	endSection();
}

// The HUD section: the same in the pilot file and the campaign save.
void pilotfile_convert::export_hud()
{
	startSection(static_cast<int>(Section::HUD));
	cfwrite_int(plr->hud_show_flags, cfp);
	cfwrite_int(plr->hud_show_flags2, cfp);
	cfwrite_int(plr->hud_popup_flags, cfp);
	cfwrite_int(plr->hud_popup_flags2, cfp);
	cfwrite_ubyte(plr->hud_num_lines, cfp);
	cfwrite_int(plr->hud_rp_flags, cfp);
	cfwrite_int(plr->hud_rp_dist, cfp);
	cfwrite_int(0, cfp);
	cfwrite_int(8, cfp);
	cfwrite_int(39, cfp);
	for (const auto& colour : plr->hud_colors) {
		// Writes the colour bytes in the order in which plr_import_hud copied them from the old
		// record.
		for (ubyte c : colour) {
			cfwrite_ubyte(c, cfp);
		}
	}
	endSection();
}

void pilotfile_convert::plr_export_variables()
{
	startSection(static_cast<int>(Section::Variables));
	cfwrite_int(static_cast<int>(plr->variables.size()), cfp);
	for (const auto& v : plr->variables) {
		cfwrite_int(v.type, cfp);
		cfwrite_string_len(v.text, cfp);
		cfwrite_string_len(v.variable_name, cfp);
	}
	endSection();
}

void pilotfile_convert::plr_export_multiplayer()
{
	startSection(static_cast<int>(Section::Multiplayer));
	cfwrite_ubyte(plr->multi_squad_set, cfp);
	cfwrite_ubyte(plr->multi_endgame_set, cfp);
	cfwrite_int(plr->multi_flags, cfp);
	cfwrite_uint(plr->multi_respawn, cfp);
	cfwrite_ubyte(plr->multi_max_observers, cfp);
	cfwrite_ubyte(plr->multi_skill_level, cfp);
	cfwrite_ubyte(plr->multi_voice_qos, cfp);
	cfwrite_int(plr->multi_voice_token_wait, cfp);
	cfwrite_int(plr->multi_voice_record_time, cfp);
	cfwrite_int(plr->multi_time_limit, cfp);
	cfwrite_int(plr->multi_kill_limit, cfp);
	cfwrite_int(plr->multi_local_flags, cfp);
	cfwrite_int(plr->multi_local_update_level, cfp);
	cfwrite_int(plr->net_protocol, cfp);
	endSection();
}

// With two controls the body takes 58 bytes: 2 for the count, 2 times 6 for the bindings, 4 for
// the axis count and 5 times 8 for the axis pairs.
void pilotfile_convert::plr_export_controls()
{
	startSection(static_cast<int>(Section::Controls));
	cfwrite_ushort(static_cast<ushort>(plr->controls.size()), cfp);
	for (const auto& con : plr->controls) {
		// Each binding takes three shorts: keyboard, joystick and a third that the old files have
		// no value for, written as -1.
		cfwrite_short(con.get_btn(CID_KEYBOARD), cfp);
		cfwrite_short(con.get_btn(CID_JOY0), cfp);
		cfwrite_short(-1, cfp);
	}
	cfwrite_int(5, cfp);
	for (int i = 0; i < 5; ++i) {
		cfwrite_int(plr->joy_axis_map_to[i], cfp);
		cfwrite_int(plr->joy_invert_axis[i], cfp);
	}
	endSection();
}

void pilotfile_convert::plr_export_settings()
{
	startSection(static_cast<int>(Section::Settings));
	cfwrite_float(plr->sound_volume, cfp);
	cfwrite_float(plr->music_volume, cfp);
	cfwrite_float(plr->voice_volume, cfp);
	cfwrite_int(plr->voice_enabled, cfp);
	cfwrite_int(plr->skill_level, cfp);
	cfwrite_int(plr->Use_mouse_to_fly, cfp);
	cfwrite_int(plr->Mouse_sensitivity, cfp);
	cfwrite_int(plr->Joy_sensitivity, cfp);
	cfwrite_int(plr->Dead_zone_size, cfp);
	for (int v : {plr->detail_setting, plr->detail_nebula, plr->detail_distance, plr->detail_hardware_textures,
	              plr->detail_num_debris, plr->detail_num_particles, plr->detail_num_stars, plr->detail_shield_effects,
	              plr->detail_lighting, plr->detail_targetview_model, plr->detail_planets_suns,
	              plr->detail_weapon_extras}) {
		cfwrite_int(v, cfp);
	}
	endSection();
}

// Writes the file id and version, which stand outside any section, then the sections one after
// another. cfp must already be open for writing and plr filled by plr_import.
void pilotfile_convert::plr_export()
{
	cfwrite_uint(PLR_FILE_ID, cfp);
	cfwrite_ubyte(CONVERTED_PLR_VERSION, cfp);
	plr_export_flags();
	plr_export_info();
	plr_export_stats();
	plr_export_stats_multi();
	export_hud();
	plr_export_variables();
	plr_export_multiplayer();
	plr_export_controls();
	plr_export_settings();
}

// ---- One pilot --------------------------------------------------------------------------------

bool pilotfile_convert::plr_convert(const char* fname, bool skarvel)
{
	// The name becomes part of both the input and the output path, so it is checked before either
	// is built. A null name is logged as an empty string.
	if (!pilotfile_name_is_safe(fname)) {
		mprintf(("  PL2 => Unable to open '%s' for import!\n", fname != nullptr ? fname : ""));
		return false;
	}
	if (!plr) {
		plr = std::make_unique<plr_data>();
	}
	*plr = plr_data();
	// The old file holds no language, so the current one is used. It has to be set after the reset
	// above, which would clear it.
	lcl_get_language_name(plr->language);

	TQX_string path;
	if (!old_path(path, fname, skarvel, ".pl2")) {
		mprintf(("  PL2 => Unable to open '%s' for import!\n", fname));
		return false;
	}
	mprintf(("  PL2 => Converting '%s'...\n", path.c_str()));
	cfp = cfopen(path.c_str(), "rb");
	if (cfp == nullptr) {
		mprintf(("  PL2 => Unable to open '%s' for import!\n", fname));
		return false;
	}
	// The outcome is kept in a flag so that the file is closed in one place, whether the import
	// succeeded or threw.
	bool ok = true;
	try {
		plr_import();
	} catch (const std::exception& e) {
		mprintf(("  PL2 => Import ERROR: %s\n", e.what()));
		ok = false;
	}
	cfclose(cfp);
	cfp = nullptr;
	if (!ok) {
		return false;
	}

	// Written beside the final name and renamed once complete: a failed write leaves nothing that
	// would count the pilot as converted, so the next start tries again.
	const TQX_string out = TQX_string(fname) + ".plr";
	// Carries the message of a failed export out of the callback, where it also selects which of
	// the two log lines is printed.
	TQX_string error;
	ok = pilotfile_write_replacing(out.c_str(), CF_TYPE_PLAYERS, [&](CFILE* fp) {
		cfp = fp;
		try {
			plr_export();
		} catch (const std::exception& e) {
			error = e.what();
		}
		// The file belongs to pilotfile_write_replacing, not to this object. Without the reset,
		// the destructor would close it a second time.
		cfp = nullptr;
		return error.empty();
	});
	if (!ok) {
		if (error.empty()) {
			mprintf(("  PLR => Unable to open '%s' for export!\n", out.c_str()));
		} else {
			mprintf(("  PLR => Export ERROR: %s\n", error.c_str()));
		}
		return false;
	}
	mprintf(("  PLR => Conversion complete!\n"));
	return true;
}

// ---- The passes -------------------------------------------------------------------------------

void convert_retail_pilot_files()
{
	TQX_vector<TQX_string> binary;
	cf_get_file_list(binary, CF_TYPE_PLAYERS, "*.plr", CF_SORT_NONE, nullptr, PLAYERS_ROOTS);

	// Names from the skarvel folder are put first and the plain ones appended, so an index below
	// skarvel_count tells which folder a name came from.
	TQX_vector<TQX_string> old = list_old_files(true, ".pl2");
	const size_t skarvel_count = old.size();
	TQX_vector<TQX_string> plain;
	cf_get_file_list(plain, CF_TYPE_PLAYERS_SINGLE, "*.pl2", CF_SORT_NONE, nullptr, PLAYERS_ROOTS);
	old.insert(old.end(), plain.begin(), plain.end());
	if (old.empty()) {
		return;
	}
	size_t blanked = 0;
	for (auto& name : old) {
		for (const auto& b : binary) {
			if (!name.empty() && stricmp(name.c_str(), b.c_str()) == 0) {
				// Pilots that already have a binary file are blanked, not erased: erasing would
				// shift the later names and break the comparison with skarvel_count.
				name.clear();
				++blanked;
				break;
			}
		}
	}
	// With 18 binary pilots present, two more may be converted. The cast to int lets the result go
	// negative, so 23 existing files give -3 and the pass stops here instead of wrapping to a huge
	// number.
	const int allowed = MAX_PILOTS - static_cast<int>(binary.size());
	if (blanked == old.size() || allowed < 1) {
		return;
	}

	mprintf(("PILOT: Beginning pilot file conversion...\n"));
	int converted = 0;
	// Only successful conversions count towards the limit, so a pilot that fails leaves its place
	// to the next one.
	for (size_t i = 0; i < old.size() && converted < allowed; ++i) {
		if (old[i].empty()) {
			continue;
		}
		const bool skarvel = i < skarvel_count;
		pilotfile_convert conv;
		if (!conv.plr_convert(old[i].c_str(), skarvel)) {
			continue;
		}
		++converted;
		// The dot is part of the prefix, so for pilot "Alpha" the save "Alpha.Main" matches but
		// "Alpha2.Main" does not. The length test also drops a save with nothing after the dot.
		const TQX_string prefix = old[i] + ".";
		for (const auto& save : list_old_files(skarvel, ".cs2")) {
			if (save.size() > prefix.size() && save.compare(0, prefix.size(), prefix) == 0) {
				// Uses the same converter that has just read the pilot, and looks in the same
				// folder the pilot came from. The pilot is already counted, whatever becomes of
				// its saves.
				conv.csg_convert(save.c_str(), skarvel);
			}
		}
	}
	mprintf(("PILOT: Pilot file conversion complete!\n"));
}

void convert_binary_pilot_files()
{
	TQX_vector<TQX_string> binary, json;
	cf_get_file_list(binary, CF_TYPE_PLAYERS, "*.plr", CF_SORT_NONE, nullptr, PLAYERS_ROOTS);
	cf_get_file_list(json, CF_TYPE_PLAYERS, "*.json", CF_SORT_NONE, nullptr, PLAYERS_ROOTS);
	for (const auto& name : binary) {
		// A pilot that already has a JSON file is left alone, so repeated starts do not overwrite
		// it from the older binary.
		if (std::find(json.begin(), json.end(), name) != json.end()) {
			continue;
		}
		pilotfile pf;
		// A fresh record: nothing of another pilot reaches this one's JSON file.
		auto pl = std::make_unique<player>();
		if (!pf.load_player(name.c_str(), pl.get(), true)) {
			mprintf(("Failed to load binary pilot '%s'!\n", name.c_str()));
			continue;
		}
		if (pf.save_player(pl.get())) {
			mprintf(("Pilot '%s' was successfully converted to JSON.\n", name.c_str()));
		} else {
			mprintf(("Failed to save JSON pilot '%s'!\n", name.c_str()));
		}
	}
}

// The order matters: the first pass creates .plr files, and the second lists them and turns them
// into JSON in the same run. The second also runs when the first finds nothing to do.
void convert_pilot_files()
{
	convert_retail_pilot_files();
	convert_binary_pilot_files();
}
