// The pilot file: header, versions, the ten sections and the three entry points.

#include "pilotfile/pilotfile.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

#include "ai/ai_profiles.h"
#include "cfile/cfile_forget.h"
#include "controlconfig/controlsconfig.h"
#include "controlconfig/controlsconfig_screen.h"
#include "controlconfig/presets.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "menuui/techmenu.h"
#include "network/multi.h"
#include "options/OptionsManager.h"
#include "pilotfile/hudprefs.h"
#include "pilotfile/pilotfile_hooks.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "stats/medals.h"
#include "vantor2/vantor2.h"

// Holds the scoring totals of both modes between a load and the next save: plr_close drops the
// player, the file name and the handler but leaves those totals in place.
pilotfile Pilot;

namespace {

// Kept with the pilot until the briefing voice setting has an owner of its own.
int Plr_briefing_voice_enabled = 1;

// Ignores case and takes the first match. The -1 for an unknown medal is kept in the entry, and
// plr_read_stats skips it when it fills the counts.
int medal_lookup(const char* name)
{
	for (size_t i = 0; i < Medals.size(); ++i) {
		if (!stricmp(Medals[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// One row ties a file key to its clamp label, its option key and the int in Detail, so reading and
// writing can share one table and cannot drift apart.
struct detail_field {
	const char* key;
	const char* clamp_name;
	const char* option;
	int* field;
};

// The detail levels the settings section keeps, with their clamp names and option keys.
const detail_field (&detail_fields())[8]
{
	// Built on the first call and then shared. The pointers lead straight into Detail, so writing
	// through a row changes the live setting. A new row needs the size 8 raised both here and in
	// the return type.
	static const detail_field fields[8] = {
		{"nebula_detail", "Nebula Detail", "Graphics.NebulaDetail", &Detail.nebula_detail},
		{"detail_distance", "Model Detail", "Graphics.Detail", &Detail.detail_distance},
		{"hardware_textures", "3D Hardware Textures", "Graphics.Texture", &Detail.hardware_textures},
		{"num_small_debris", "Impact Effects", "Graphics.SmallDebris", &Detail.num_small_debris},
		{"num_particles", "Particles", "Graphics.Particles", &Detail.num_particles},
		{"num_stars", "Stars", "Graphics.Stars", &Detail.num_stars},
		{"shield_effects", "Shield Hit Effects", "Graphics.ShieldEffects", &Detail.shield_effects},
		{"lighting", "Lighting", "Graphics.Lighting", &Detail.lighting},
	};
	return fields;
}

// The old controls layout: 124 button actions, then the five axis actions.
constexpr size_t First_axis_action = 124;
// Together with the 124 above this puts the axis actions at indexes 124 to 128 of the bindings.
constexpr size_t Num_axis_actions = 5;

bool is_multi()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// A null argument means the current pilot, Players[Player_num]; only in that case does Player_num
// have to be in range.
player* local_player(player* given)
{
	if (given != nullptr) {
		return given;
	}
	Assertion(Player_num >= 0 && Player_num < MAX_PILOT_RECORDS, "Player_num out of range");
	return &Players[Player_num];
}

void copy_cut(char* dest, size_t size, const char* text)
{
	// Copies at most size - 1 characters and ends the text by hand, because strncpy leaves a cut
	// copy without a terminator. With size 4, "Alpha" becomes "Alp".
	strncpy(dest, text, size - 1);
	dest[size - 1] = '\0';
}

} // namespace

// Decides whether a callsign may become part of a file name. Null, empty and overlong names fail,
// as do names with "..", a control character or one of the listed path and wildcard characters.
// "Ann.B" passes, "a/b" does not.
bool pilotfile_name_is_safe(const char* name)
{
	if (name == nullptr) {
		return false;
	}
	const size_t len = strlen(name);
	if (len == 0 || len > CALLSIGN_LEN - 1 || strstr(name, "..") != nullptr) {
		return false;
	}
	for (const char* c = name; *c != '\0'; ++c) {
		// Without the cast, bytes above 0x7F could be negative where char is signed and would fall
		// under the 0x20 limit, so names with accented letters would be refused.
		const unsigned char u = static_cast<unsigned char>(*c);
		if (u < 0x20 || strchr("/\\:*?\"<>|", u) != nullptr) {
			return false;
		}
	}
	return true;
}

// Writes to a temporary file beside the target and renames it over the target only after
// everything has succeeded. Until that rename the old file stays as it was. The callback gets the
// open file and returns whether its content is complete.
bool pilotfile_write_replacing(const char* name, int dir_type, const std::function<bool(CFILE*)>& write)
{
	constexpr uint32_t where = CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT;
	TQX_string final_path, temp_path;
	// "Ann.json" is first written as "Ann.json.tmp". Both paths are built with the same directory
	// type and locations, since rename replaces a file in one step only within one file system.
	const TQX_string temp_name = TQX_string(name) + ".tmp";
	if (!cf_create_default_path_string(final_path, dir_type, name, where, true) ||
	    !cf_create_default_path_string(temp_path, dir_type, temp_name.c_str(), where, true)) {
		return false;
	}
	// The directory may not exist yet on a first save, and cfopen below could not create the file
	// in it.
	cf_create_directory(dir_type, where);
	// A full path: the file name was checked when the caller built it.
	CFILE* fp = cfopen(temp_path.c_str(), "wb");
	if (fp == nullptr) {
		return false;
	}
	bool ok = write(fp);
	if (ok && cf_is_valid(fp)) {
		// A write that failed on the way (a full disk) must not replace the old file.
		ok = cflush(fp) == 0 && ferror(fp->fp) == 0 && fsync(fileno(fp->fp)) == 0;
	}
	// The callback may have closed the file itself, so its state is asked again before closing.
	if (cf_is_valid(fp)) {
		cfclose(fp);
	}
	// When ok is false the rename is not tried. In either kind of failure the temporary file is
	// removed, so no stale copy stays behind.
	if (!ok || rename(temp_path.c_str(), final_path.c_str()) != 0) {
		remove(temp_path.c_str());
		cf_forget_lookups();
		return false;
	}
	// The set of files in the directory has changed, so remembered lookups are dropped here, as on
	// the failure path above.
	cf_forget_lookups();
	return true;
}

pilotfile::~pilotfile()
{
	if (cfp != nullptr) {
		cfclose(cfp);
	}
}

// Forces *value into min to max and adds a line to clamped_range_warnings for each change; the
// caller shows the collected text. A value equal to a limit is left alone. With limits 0 and 9, 12
// becomes 9 and -1 becomes 0.
template <typename T>
void pilotfile::clamp_value_with_warn(T* value, T min, T max, const char* name)
{
	char buf[256];
	bool not_a_number = false;
	if constexpr (std::is_floating_point_v<T>) {
		// A damaged file can hold a NaN, which no comparison catches: reset it like a low value.
		not_a_number = std::isnan(*value);
	}
	if (not_a_number || *value < min) {
		// The branch is chosen at compile time because the format differs: %f needs a double, %d
		// an int. A long name is cut to the buffer by snprintf.
		if constexpr (std::is_floating_point_v<T>) {
			snprintf(buf, sizeof(buf), "%s: too low (%f). Will reset to minimum (%f)\n", name, static_cast<double>(*value),
			         static_cast<double>(min));
		} else {
			snprintf(buf, sizeof(buf), "%s: too low (%d). Will reset to minimum (%d)\n", name, *value, min);
		}
		clamped_range_warnings += buf;
		*value = min;
	} else if (*value > max) {
		if constexpr (std::is_floating_point_v<T>) {
			snprintf(buf, sizeof(buf), "%s: too high (%f). Will reset to maximum (%f)\n", name,
			         static_cast<double>(*value), static_cast<double>(max));
		} else {
			snprintf(buf, sizeof(buf), "%s: too high (%d). Will reset to maximum (%d)\n", name, *value, max);
		}
		clamped_range_warnings += buf;
		*value = max;
	}
}
// The template body lives in this file, so the two types in use are instantiated here for code
// that sees just the declaration.
template void pilotfile::clamp_value_with_warn<int>(int*, int, int, const char*);
template void pilotfile::clamp_value_with_warn<float>(float*, float, float, const char*);

// With reset_all false only the three markers are cleared, which is what verify needs: it must not
// disturb the live controls or the tech room. With true, p must already be set.
void pilotfile::plr_reset_data(bool reset_all)
{
	m_have_flags = false;
	m_have_info = false;
	m_data_invalid = false;
	if (!reset_all) {
		return;
	}
	Assertion(p != nullptr, "player pointer is null during data reset!");
	// Controls and tech room are global state rather than part of the player record, so a full
	// reset also affects the running game.
	control_config_clear();
	p->stats.init();
	all_time_stats = scoring_special_t();
	multi_stats = scoring_special_t();
	p->variables.clear();
	p->containers.clear();
	tech_reset_to_default();
}

// Returns the object to its idle state. The entry points call it before they start and on their
// way out, so nothing of one pilot's file leaks into the next call. It may be called when nothing
// is open.
void pilotfile::plr_close()
{
	if (cfp != nullptr) {
		cfclose(cfp);
		cfp = nullptr;
	}
	handler.reset();
	// The player belongs to the caller and is merely forgotten here. Code that needs the record
	// after closing has to keep its own pointer, as save_player does with pl.
	p = nullptr;
	filename.clear();
	ship_list.clear();
	weapon_list.clear();
	intel_list.clear();
	medals_list.clear();
	m_have_flags = false;
	m_have_info = false;
	plr_ver = PLR_VERSION_INVALID;
}

// An older file sets the pre-current flag and asks for the controls notice; a newer one sets the
// "is lower" flag. Equal versions set nothing, and PLR_VERSION_INVALID is kept from counting as
// newer.
void pilotfile::set_version_flags(player* pl) const
{
	if (plr_ver < PLR_VERSION) {
		pl->flags |= PLAYER_FLAGS_PLR_VER_PRE_CURRENT;
		pl->save_flags |= PLAYER_FLAGS_PLR_VER_CONTROLS_NOTICE;
	} else if (plr_ver > PLR_VERSION && plr_ver != PLR_VERSION_INVALID) {
		pl->flags |= PLAYER_FLAGS_PLR_VER_IS_LOWER;
	}
}

// ---- Sections ---------------------------------------------------------------------------------

void pilotfile::plr_read_flags()
{
	p->tips = handler->readUByte("tips");
	p->save_flags = handler->readInt("save_flags");
	p->readyroom_listing_mode = handler->readInt("readyroom_listing_mode");
	p->auto_advance = handler->readInt("auto_advance");
	// This is a provisional rank: the multiplayer one goes into the record here, and load_player
	// replaces it if the section for the current mode was read. verify relies on it as its default
	// rank.
	p->stats.rank = handler->readInt("multi_rank");
	// The field came with version 1 and the language with version 2. Older files get 0 and the
	// current language instead of a read that would fail.
	p->player_was_multi = plr_ver >= 1 ? handler->readInt("was_multi") : 0;
	if (plr_ver >= 2) {
		handler->readString("language", p->language, sizeof(p->language));
	} else {
		lcl_get_language_name(p->language);
	}
}

void pilotfile::plr_write_flags()
{
	handler->startSectionWrite(Section::Flags);
	handler->writeUByte("tips", static_cast<uint8_t>(p->tips));
	handler->writeInt("save_flags", p->save_flags);
	handler->writeInt("readyroom_listing_mode", p->readyroom_listing_mode);
	handler->writeInt("auto_advance", p->auto_advance);
	// Taken from multi_stats and not from p->stats, which may hold the single player rank at the
	// time of saving.
	handler->writeInt("multi_rank", multi_stats.rank);
	handler->writeInt("was_multi", p->player_was_multi);
	handler->writeString("language", p->language);
	handler->endSectionWrite();
}

void pilotfile::plr_read_info()
{
	// The length limits the copy to the record's buffer, so an overlong name in the file cannot
	// run past it.
	handler->readString("image_filename", p->image_filename, NAME_LENGTH);
	handler->readString("squad_name", p->m_squad_name, NAME_LENGTH);
	handler->readString("squad_filename", p->m_squad_filename, NAME_LENGTH);
	handler->readString("current_campaign", p->current_campaign, NAME_LENGTH);
}

void pilotfile::plr_write_info()
{
	handler->startSectionWrite(Section::Info);
	handler->writeString("image_filename", p->image_filename);
	handler->writeString("squad_name", p->m_squad_name);
	handler->writeString("squad_filename", p->m_squad_filename);
	handler->writeString("current_campaign", p->current_campaign);
	handler->endSectionWrite();
}

// Fills the totals of one mode from the file. If that is the mode the game is in, the same numbers
// are then copied into p->stats, the record the game works with.
void pilotfile::plr_read_stats(bool multi)
{
	scoring_special_t& s = multi ? multi_stats : all_time_stats;
	// Starts from empty totals, so a second section of the same kind replaces the first instead of
	// adding to its lists.
	s = scoring_special_t();
	s.score = handler->readInt("score");
	s.rank = handler->readInt("rank");
	s.assists = handler->readInt("assists");
	s.kill_count = handler->readInt("kill_count");
	s.kill_count_ok = handler->readInt("kill_count_ok");
	s.bonehead_kills = handler->readInt("bonehead_kills");
	s.p_shots_fired = handler->readUInt("p_shots_fired");
	s.p_shots_hit = handler->readUInt("p_shots_hit");
	s.p_bonehead_hits = handler->readUInt("p_bonehead_hits");
	s.s_shots_fired = handler->readUInt("s_shots_fired");
	s.s_shots_hit = handler->readUInt("s_shots_hit");
	s.s_bonehead_hits = handler->readUInt("s_bonehead_hits");
	s.flight_time = handler->readUInt("flight_time");
	s.missions_flown = handler->readUInt("missions_flown");
	s.last_flown = handler->readInt("last_flown");
	s.last_backup = handler->readInt("last_backup");

	// The two lists have the same shape, so one loop reads both: pass 0 the ship kills, pass 1 the
	// medals.
	for (int pass = 0; pass < 2; ++pass) {
		const char* array = pass == 0 ? "kills" : "medals";
		auto& list = pass == 0 ? s.ship_kills : s.medals_earned;
		const size_t count = handler->startArrayRead(array, false);
		for (size_t i = 0; i < count; ++i) {
			index_list_t entry;
			entry.name = handler->readString("name");
			// The file stores names because indexes depend on the loaded tables. A name these
			// tables lack gets a negative index but stays in the list, so the next save writes it
			// back with its count.
			entry.index = pass == 0 ? ship_info_lookup(entry.name.c_str()) : medal_lookup(entry.name.c_str());
			entry.val = handler->readInt("val");
			list.push_back(std::move(entry));
			handler->nextArraySection();
		}
		handler->endArrayRead();
	}

	// A multiplayer section read during single player ends here: its totals are kept for the next
	// save, but the active record does not take them.
	if (multi != is_multi()) {
		return;
	}
	// Tells load_player that the rank of this mode is known and outranks the copy in the flags
	// section.
	m_have_mode_stats = true;
	scoring_struct& st = p->stats;
	st.score = s.score;
	st.rank = s.rank;
	st.assists = s.assists;
	st.kill_count = s.kill_count;
	st.kill_count_ok = s.kill_count_ok;
	st.bonehead_kills = s.bonehead_kills;
	st.p_shots_fired = s.p_shots_fired;
	st.p_shots_hit = s.p_shots_hit;
	st.p_bonehead_hits = s.p_bonehead_hits;
	st.s_shots_fired = s.s_shots_fired;
	st.s_shots_hit = s.s_shots_hit;
	st.s_bonehead_hits = s.s_bonehead_hits;
	st.missions_flown = s.missions_flown;
	st.flight_time = s.flight_time;
	st.last_flown = s.last_flown;
	st.last_backup = s.last_backup;
	// Sized by the tables loaded now, with zero for whatever the file does not mention.
	st.kills.assign(Ship_info.size(), 0);
	st.medal_counts.assign(Medals.size(), 0);
	for (const auto& k : s.ship_kills) {
		// Leaves out names that were not found. The value is assigned and not added, so of two
		// entries for one ship the later one counts.
		if (k.index >= 0 && static_cast<size_t>(k.index) < st.kills.size()) {
			st.kills[static_cast<size_t>(k.index)] = k.val;
		}
	}
	for (const auto& m : s.medals_earned) {
		if (m.index >= 0 && static_cast<size_t>(m.index) < st.medal_counts.size()) {
			st.medal_counts[static_cast<size_t>(m.index)] = m.val;
		}
	}
}

// Writes the stored totals of one mode and does not look at p->stats. Results held in that record
// alone therefore do not reach the file; they have to be in all_time_stats or multi_stats
// beforehand.
void pilotfile::plr_write_stats(bool multi)
{
	const scoring_special_t& s = multi ? multi_stats : all_time_stats;
	handler->startSectionWrite(multi ? Section::ScoringMulti : Section::Scoring);
	handler->writeInt("score", s.score);
	handler->writeInt("rank", s.rank);
	handler->writeInt("assists", s.assists);
	handler->writeInt("kill_count", s.kill_count);
	handler->writeInt("kill_count_ok", s.kill_count_ok);
	handler->writeInt("bonehead_kills", s.bonehead_kills);
	handler->writeUInt("p_shots_fired", s.p_shots_fired);
	handler->writeUInt("p_shots_hit", s.p_shots_hit);
	handler->writeUInt("p_bonehead_hits", s.p_bonehead_hits);
	handler->writeUInt("s_shots_fired", s.s_shots_fired);
	handler->writeUInt("s_shots_hit", s.s_shots_hit);
	handler->writeUInt("s_bonehead_hits", s.s_bonehead_hits);
	handler->writeUInt("flight_time", s.flight_time);
	handler->writeUInt("missions_flown", s.missions_flown);
	handler->writeInt("last_flown", s.last_flown);
	handler->writeInt("last_backup", s.last_backup);
	for (int pass = 0; pass < 2; ++pass) {
		const auto& list = pass == 0 ? s.ship_kills : s.medals_earned;
		handler->startArrayWrite(pass == 0 ? "kills" : "medals", list.size(), false);
		for (const auto& entry : list) {
			handler->startSectionWrite(Section::Unnamed);
			// The index is left out on purpose of the format: plr_read_stats looks the name up
			// again in whatever tables are loaded then.
			handler->writeString("name", entry.name.c_str());
			handler->writeInt("val", entry.val);
			handler->endSectionWrite();
		}
		handler->endArrayWrite();
	}
	handler->endSectionWrite();
}

void pilotfile::plr_read_hud()
{
	const auto& mappings = HC_gauge_mappings::get_instance();
	int flags[4];
	// Order matters for the index arithmetic below: two words of visibility bits, then two words
	// of popup bits.
	flags[0] = handler->readInt("show_flags");
	flags[1] = handler->readInt("show_flags2");
	flags[2] = handler->readInt("popup_flags");
	flags[3] = handler->readInt("popup_flags2");
	for (int pass = 0; pass < 2; ++pass) {
		for (int i = 0; i < 64; ++i) {
			const TQX_string id = mappings.get_string_id_from_numeric_id(i);
			// A number without a gauge is skipped; its bit has no meaning.
			if (id.empty()) {
				continue;
			}
			// Pass picks the pair, i / 32 the word and i % 32 the bit. Popup of gauge 37 is pass
			// 1: word 1 * 2 + 1 = 3, bit 5. The cast to unsigned keeps the shift from dragging the
			// sign bit along.
			const bool on = (static_cast<uint>(flags[pass * 2 + i / 32]) >> (i % 32)) & 1u;
			if (pass == 0) {
				HUD_config.set_gauge_visibility(id, on);
			} else {
				HUD_config.set_gauge_popup(id, on);
			}
		}
	}
	// These two fields are still part of the layout but have no setting behind them: the values
	// are dropped here and plr_write_hud writes 0.
	handler->readUByte("num_msg_window_lines");
	handler->readInt("rp_flags");
	int strikes = 0;
	HUD_config.rp_dist = handler->readInt("rp_dist");
	// Each of the three values below is replaced by a default when out of range and counted in
	// strikes. A bad value is thus repaired and does not fail the load.
	if (HUD_config.rp_dist < 0 || HUD_config.rp_dist >= RR_MAX_RANGES) {
		ReleaseWarning(LOCATION, "Player file has invalid radar range %d, setting to default.\n", HUD_config.rp_dist);
		HUD_config.rp_dist = RR_MAX_RANGES - 1;
		++strikes;
	}
	HUD_config.main_color = handler->readInt("main_color");
	if (HUD_config.main_color < 0 || HUD_config.main_color >= HC_NUM_COLORS) {
		ReleaseWarning(LOCATION, "Player file has invalid main color selection %i, setting to default.\n",
		               HUD_config.main_color);
		HUD_config.main_color = 0;
		++strikes;
	}
	HUD_color_alpha = handler->readInt("color_alpha");
	// Valid values run from 3 to 13, so 2 and 14 both become 8.
	if (HUD_color_alpha < 3 || HUD_color_alpha > 13) {
		ReleaseWarning(LOCATION, "Player file has invalid alpha color %i, setting to default.\n", HUD_color_alpha);
		HUD_color_alpha = 8;
		++strikes;
	}
	// Reached only when all three were wrong, which points to a damaged section and not to one odd
	// setting.
	if (strikes == 3) {
		ReleaseWarning(LOCATION, "Player file has too many hud config errors, and is likely corrupted. Please verify and "
		                         "save your settings in the hud config menu.");
	}
	const size_t count = handler->startArrayRead("hud_gauges", false);
	for (size_t i = 0; i < count; ++i) {
		const int r = handler->readUByte("red");
		const int g = handler->readUByte("green");
		const int b = handler->readUByte("blue");
		const int a = handler->readUByte("alpha");
		// The position in the array is the gauge number, and 39 is the count plr_write_hud uses.
		// Entries beyond it are read to keep the array in step, then dropped.
		const TQX_string id = i < 39 ? mappings.get_string_id_from_numeric_id(static_cast<int>(i)) : TQX_string();
		if (!id.empty()) {
			color clr;
			gr_init_alphacolor(&clr, r, g, b, a, AC_TYPE_HUD);
			HUD_config.set_gauge_color(id, clr);
		}
		handler->nextArraySection();
	}
	handler->endArrayRead();
}

void pilotfile::plr_write_hud()
{
	const auto& mappings = HC_gauge_mappings::get_instance();
	uint flags[4];
	// Fills the four words in the order plr_read_hud takes them apart: two for visibility, two for
	// popups.
	hud_config_gauge_flags(flags);
	handler->startSectionWrite(Section::HUD);
	handler->writeInt("show_flags", static_cast<int>(flags[0]));
	handler->writeInt("show_flags2", static_cast<int>(flags[1]));
	handler->writeInt("popup_flags", static_cast<int>(flags[2]));
	handler->writeInt("popup_flags2", static_cast<int>(flags[3]));
	handler->writeUByte("num_msg_window_lines", 0);
	handler->writeInt("rp_flags", 0);
	handler->writeInt("rp_dist", HUD_config.rp_dist);
	handler->writeInt("main_color", HUD_config.main_color);
	handler->writeInt("color_alpha", HUD_color_alpha);
	// The entries carry no name, so their order is the format: entry i belongs to numeric id i.
	// Leaving one out would shift the colors of those behind it.
	handler->startArrayWrite("hud_gauges", 39, false);
	for (int i = 0; i < 39; ++i) {
		const color clr = HUD_config.get_gauge_color(mappings.get_string_id_from_numeric_id(i));
		handler->startSectionWrite(Section::Unnamed);
		handler->writeUByte("red", clr.red);
		handler->writeUByte("green", clr.green);
		handler->writeUByte("blue", clr.blue);
		handler->writeUByte("alpha", clr.alpha);
		handler->endSectionWrite();
	}
	handler->endArrayWrite();
	handler->endSectionWrite();
}

void pilotfile::plr_read_variables()
{
	const size_t count = handler->startArrayRead("variables", false);
	for (size_t i = 0; i < count; ++i) {
		sexp_variable v;
		v.type = handler->readInt("type");
		handler->readString("text", v.text, TOKEN_LENGTH);
		handler->readString("variable_name", v.variable_name, TOKEN_LENGTH);
		// A variable without the player file bit is read to the end, so the array stays in step,
		// but is not kept.
		if (v.type & SEXP_VARIABLE_SAVE_TO_PLAYER_FILE) {
			p->variables.push_back(v);
		}
		handler->nextArraySection();
	}
	handler->endArrayRead();
}

// Writes the whole list without testing the type bit; a variable that lacks it would be dropped
// again by plr_read_variables.
void pilotfile::plr_write_variables()
{
	handler->startSectionWrite(Section::Variables);
	handler->startArrayWrite("variables", p->variables.size(), false);
	for (const auto& v : p->variables) {
		handler->startSectionWrite(Section::Unnamed);
		handler->writeInt("type", v.type);
		handler->writeString("text", v.text);
		handler->writeString("variable_name", v.variable_name);
		handler->endSectionWrite();
	}
	handler->endArrayWrite();
	handler->endSectionWrite();
}

void pilotfile::plr_read_containers()
{
	const size_t count = handler->startArrayRead("containers", false);
	for (size_t i = 0; i < count; ++i) {
		sexp_container c;
		c.container_name = handler->readString("container_name");
		// The stored int is taken as raw bits, by way of uint32_t, and tested right below.
		c.type = static_cast<ContainerType>(static_cast<uint32_t>(handler->readInt("type")));
		c.opf_type = handler->readInt("opf_type");
		const int size = handler->readInt("size");
		if (!c.is_list() && !c.is_map()) {
			char buf[64];
			snprintf(buf, sizeof(buf), "Unknown container type %d", static_cast<int>(c.type));
			// Neither list nor map means the entries could not be interpreted. The exception
			// passes through read_plr_sections, which ends the load as failed.
			throw pilot::data_error(buf);
		}
		// Each entry is looked up by name, so a wrong size fails before anything is reserved.
		for (int j = 0; j < size; ++j) {
			char key[32];
			// A list holds "data_0", "data_1" and so on; a map has "key_0" beside "data_0" for the
			// same entry.
			snprintf(key, sizeof(key), "data_%d", j);
			if (c.is_list()) {
				c.list_data.push_back(handler->readString(key));
			} else {
				char kkey[32];
				snprintf(kkey, sizeof(kkey), "key_%d", j);
				TQX_string k = handler->readString(kkey);
				// If a key occurs twice in the file, the later value replaces the earlier one.
				c.map_data[k] = handler->readString(key);
			}
		}
		// Other containers are read but not kept, in the same way as variables without the player
		// file bit.
		if (c.is_eternal()) {
			p->containers.push_back(std::move(c));
		}
		handler->nextArraySection();
	}
	handler->endArrayRead();
}

void pilotfile::plr_write_containers()
{
	handler->startSectionWrite(Section::Containers);
	handler->startArrayWrite("containers", p->containers.size(), false);
	for (const auto& c : p->containers) {
		Assertion(c.is_list() || c.is_map(), "Unknown container type %d", static_cast<int>(c.type));
		handler->startSectionWrite(Section::Unnamed);
		handler->writeString("container_name", c.container_name.c_str());
		handler->writeInt("type", static_cast<int>(c.type));
		handler->writeInt("opf_type", c.opf_type);
		// The reader takes exactly this many entries, so for a map the number must count pairs and
		// not strings.
		handler->writeInt("size", c.size());
		int j = 0;
		char key[32];
		if (c.is_list()) {
			for (const auto& v : c.list_data) {
				snprintf(key, sizeof(key), "data_%d", j++);
				handler->writeString(key, v.c_str());
			}
		} else {
			for (const auto& kv : c.map_data) {
				snprintf(key, sizeof(key), "key_%d", j);
				handler->writeString(key, kv.first.c_str());
				// j moves on only here, after the pair is complete, so key and value share a
				// number: "key_0" and "data_0", then "key_1" and "data_1".
				snprintf(key, sizeof(key), "data_%d", j++);
				handler->writeString(key, kv.second.c_str());
			}
		}
		handler->endSectionWrite();
	}
	handler->endArrayWrite();
	handler->endSectionWrite();
}

void pilotfile::plr_read_multiplayer()
{
	multi_server_options& so = p->m_server_options;
	so.squad_set = handler->readUByte("squad_set");
	so.endgame_set = handler->readUByte("endgame_set");
	so.flags = handler->readInt("server_flags");
	so.respawn = handler->readUInt("respawn");
	so.max_observers = handler->readUByte("max_observers");
	so.skill_level = handler->readUByte("skill_level");
	so.voice_qos = handler->readUByte("voice_qos");
	so.voice_token_wait = handler->readInt("voice_token_wait");
	so.voice_record_time = handler->readInt("voice_record_time");
	so.mission_time_limit = handler->readInt("mission_time_limit");
	so.kill_limit = handler->readInt("kill_limit");
	p->m_local_options.flags = handler->readInt("local_flags");
	p->m_local_options.obj_update_level = handler->readInt("obj_update_level");
	auto* options = options::OptionsManager::instance();
	// The three local bits are also passed to the options system, so that its switches show what
	// the pilot has stored.
	const int local = p->m_local_options.flags;
	options->set_ingame_binary_option("Multi.LocalBroadcast", (local & MLO_FLAG_LOCAL_BROADCAST) != 0);
	options->set_ingame_binary_option("Multi.FlushCache", (local & MLO_FLAG_FLUSH_CACHE) != 0);
	options->set_ingame_binary_option("Multi.TransferMissions", (local & MLO_FLAG_XFER_MULTIDATA) != 0);
	const int protocol = handler->readInt("protocol");
	// Whatever number was stored, the protocol becomes 1; a stored 3 additionally turns kvn on.
	// plr_write_multiplayer does the reverse and writes 3 while kvn is on.
	Multi_options_g.protocol = 1;
	if (protocol == 3) {
		Multi_options_g.kvn = true;
		options->set_ingame_binary_option("Multi.ToggleKVN", true);
	}
}

void pilotfile::plr_write_multiplayer()
{
	const multi_server_options& so = p->m_server_options;
	handler->startSectionWrite(Section::Multiplayer);
	handler->writeUByte("squad_set", so.squad_set);
	handler->writeUByte("endgame_set", so.endgame_set);
	handler->writeInt("server_flags", so.flags);
	handler->writeUInt("respawn", so.respawn);
	handler->writeUByte("max_observers", so.max_observers);
	handler->writeUByte("skill_level", so.skill_level);
	handler->writeUByte("voice_qos", so.voice_qos);
	handler->writeInt("voice_token_wait", so.voice_token_wait);
	handler->writeInt("voice_record_time", so.voice_record_time);
	handler->writeInt("mission_time_limit", so.mission_time_limit);
	handler->writeInt("kill_limit", so.kill_limit);
	handler->writeInt("local_flags", p->m_local_options.flags);
	handler->writeInt("obj_update_level", p->m_local_options.obj_update_level);
	handler->writeInt("protocol", Multi_options_g.kvn ? 3 : Multi_options_g.protocol);
	handler->endSectionWrite();
}

// Saves the live bindings under the given name, unless they already match a known preset; repeated
// loads of an old file therefore do not pile up copies.
void pilotfile::keep_bindings_as_preset(const TQX_string& name, bool overwrite)
{
	// Without the control table there are no bindings to keep.
	if (Control_config.size() < CCFG_MAX || control_config_get_current_preset(true) != Control_config_presets.end()) {
		return;
	}
	CC_preset preset(name, Preset_t::pst);
	for (const CCI& action : Control_config) {
		preset.bindings.push_back(action);
	}
	// The preset joins the list before the file is written, so if writing fails it is still there
	// for this session. push_back may move the list, so earlier pointers or iterators into it no
	// longer hold.
	Control_config_presets.push_back(preset);
	if (!save_preset_file(preset, overwrite)) {
		ReleaseWarning(LOCATION, "Could not save controls preset file (%s)", name.c_str());
	}
}

void pilotfile::plr_read_controls()
{
	// Files before version 4 carry the bindings themselves. They are applied one by one to
	// Control_config and then kept as a preset, the form later versions refer to by name.
	if (plr_ver < 4) {
		const size_t count = handler->startArrayRead("controls", true);
		for (size_t i = 0; i < count; ++i) {
			const short key = handler->readShort("key");
			const short joy = handler->readShort("joystick");
			// Read and dropped: the old layout has a mouse column, but no binding is made from it.
			handler->readShort("mouse");
			// Entries beyond the control table are still read, so the array ends where it should.
			if (i < Control_config.size()) {
				Control_config[i].take(CC_bind(CID_KEYBOARD, key), 0);
				Control_config[i].take(CC_bind(CID_JOY0, joy), 1);
			}
			handler->nextArraySection();
		}
		handler->endArrayRead();
		const size_t axes = handler->startArrayRead("axes", false);
		for (size_t i = 0; i < axes; ++i) {
			const int axis = handler->readInt("axis_map");
			const bool inverted = handler->readInt("invert_axis") != 0;
			// Axis entry 2 belongs to action 124 + 2 = 126. The test below lets just five entries
			// through and also guards against a shorter control table.
			const size_t action = First_axis_action + i;
			if (i < Num_axis_actions && action < Control_config.size()) {
				Control_config[action].take(CC_bind(CID_JOY0, static_cast<short>(axis), CCF_AXIS), 0);
				Control_config[action].invert(inverted);
			}
			handler->nextArraySection();
		}
		handler->endArrayRead();
		// The preset takes the pilot's file name without its ending: "Ann.plr" gives "Ann".
		// Passing false asks that an existing preset file not be overwritten.
		const size_t dot = filename.rfind('.');
		keep_bindings_as_preset(dot == TQX_string::npos ? filename : filename.substr(0, dot), false);
		return;
	}
	// From version 4 on the name alone decides. The "controls" and "axes" arrays that
	// plr_write_controls still writes are not looked at.
	const TQX_string name = handler->readString("preset");
	// With no presets there is nothing to choose from or fall back on, so the bindings stay as
	// they are.
	if (Control_config_presets.empty()) {
		return;
	}
	const CC_preset* found = nullptr;
	for (const auto& preset : Control_config_presets) {
		if (preset.name == name) {
			found = &preset;
			break;
		}
	}
	if (found == nullptr) {
		mprintf(("Could not find preset %s, using defaults\n", name.c_str()));
		// The first preset serves as the default, so a pilot whose preset file is gone still gets
		// working controls. plr_write_controls relies on the same position.
		found = &Control_config_presets.front();
	}
	control_config_use_preset(*found);
}

void pilotfile::plr_write_controls()
{
	handler->startSectionWrite(Section::Controls);
	// The default preset, for readers of the old layout; the bindings in force travel as "preset".
	const CC_preset* dflt = Control_config_presets.empty() ? nullptr : &Control_config_presets.front();
	// Limited to 124 so that axis actions do not slip into the button array; a shorter preset
	// writes fewer entries, and no preset at all writes an empty array.
	const size_t actions = dflt != nullptr ? std::min<size_t>(First_axis_action, dflt->bindings.size()) : 0;
	handler->startArrayWrite("controls", actions, true);
	for (size_t i = 0; i < actions; ++i) {
		handler->startSectionWrite(Section::Unnamed);
		handler->writeShort("key", dflt->bindings[i].get_btn(CID_KEYBOARD));
		handler->writeShort("joystick", dflt->bindings[i].get_btn(CID_JOY0));
		// Fills the mouse column of the old layout with a fixed -1.
		handler->writeShort("mouse", -1);
		handler->endSectionWrite();
	}
	handler->endArrayWrite();
	// All five axes or none: 124 + 5 = 129 bindings are needed before the loop below may index up
	// to 128.
	const size_t axes =
		dflt != nullptr && dflt->bindings.size() >= First_axis_action + Num_axis_actions ? Num_axis_actions : 0;
	handler->startArrayWrite("axes", axes, false);
	for (size_t i = 0; i < axes; ++i) {
		const CCB& b = dflt->bindings[First_axis_action + i];
		short axis = b.get_btn(CID_JOY0);
		// A negative button number means there is no joystick binding, so the mouse binding is
		// written in its place.
		if (axis < 0) {
			axis = b.get_btn(CID_MOUSE);
		}
		handler->startSectionWrite(Section::Unnamed);
		handler->writeInt("axis_map", axis);
		handler->writeInt("invert_axis", (b.first.is_inverted() || b.second.is_inverted()) ? 1 : 0);
		handler->endSectionWrite();
	}
	handler->endArrayWrite();
	TQX_string name;
	if (!Control_config_presets.empty()) {
		auto it = control_config_get_current_preset(false);
		// Bindings that match no preset are stored under the name of the first one, so a later
		// load returns to the defaults. Without presets the name stays empty.
		name = it != Control_config_presets.end() ? it->name : Control_config_presets.front().name;
	}
	handler->writeString("preset", name.c_str());
	handler->endSectionWrite();
}

// Settings are global to the game, so each one is read, clamped, put into force and reported to
// the options system, in that order. The options thus see the corrected value.
void pilotfile::plr_read_settings()
{
	// Text left from an earlier run would otherwise turn up in the warning at the end.
	clamped_range_warnings.clear();
	auto* options = options::OptionsManager::instance();
	float f = handler->readFloat("master_sound_volume");
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Effects Volume");
	snd_set_effects_volume(f);
	options->set_ingame_range_option("Audio.Effects", f);
	f = handler->readFloat("master_event_music_volume");
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Music Volume");
	event_music_set_volume(f);
	options->set_ingame_range_option("Audio.Music", f);
	// Reader and writer have to use this key letter for letter, since the value is found by its
	// name.
	f = handler->readFloat("aster_voice_volume");
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Voice Volume");
	snd_set_voice_volume(f);
	options->set_ingame_range_option("Audio.Voice", f);
	Plr_briefing_voice_enabled = handler->readInt("briefing_voice_enabled") != 0;
	options->set_ingame_binary_option("Audio.BriefingVoice", Plr_briefing_voice_enabled != 0);
	int i = handler->readInt("game_skill_level");
	// Clamped before use because the level has to stay within 0 to NUM_SKILL_LEVELS - 1.
	clamp_value_with_warn(&i, 0, NUM_SKILL_LEVELS - 1, "Skill Level");
	Game_skill_level = i;
	options->set_ingame_range_option("Game.SkillLevel", i);
	Use_mouse_to_fly = handler->readInt("use_mouse_to_fly") != 0;
	options->set_ingame_binary_option("Input.UseMouse", Use_mouse_to_fly);
	i = handler->readInt("mouse_sensitivity");
	clamp_value_with_warn(&i, 0, 9, "Mouse Sensitivity");
	Mouse_sensitivity = i;
	options->set_ingame_range_option("Input.MouseSensitivity", i);
	i = handler->readInt("joy_sensitivity");
	clamp_value_with_warn(&i, 0, 9, "Joystick Sensitivity");
	Joy_sensitivity = i;
	options->set_ingame_range_option("Input.JoystickSensitivity", i);
	i = handler->readInt("joy_dead_zone_size");
	clamp_value_with_warn(&i, 0, 45, "Joystick Deadzone");
	Joy_dead_zone_size = i;
	options->set_ingame_range_option("Input.JoystickDeadZone", i);
	i = handler->readInt("setting");
	// -1 is a legal value here, unlike in the single detail levels below, which run from 0 to 4.
	clamp_value_with_warn(&i, -1, 3, "Detail Level Preset");
	Detail.setting = static_cast<DefaultDetailPreset>(i);
	// Comes after the preset number, and the single levels are applied as stored; the preset does
	// not override them.
	for (const auto& d : detail_fields()) {
		i = handler->readInt(d.key);
		clamp_value_with_warn(&i, 0, 4, d.clamp_name);
		*d.field = i;
		options->set_ingame_multi_option(d.option, i);
	}
	Detail.targetview_model = handler->readInt("targetview_model") != 0;
	Detail.planets_suns = handler->readInt("planets_suns") != 0;
	Detail.weapon_extras = handler->readInt("weapon_extras") != 0;
	// One message for the whole section, however many values were corrected.
	if (!clamped_range_warnings.empty()) {
		ReleaseWarning(LOCATION,
		               "The following values in the pilot file were out of bounds and were automatically reset:\n%s\nPlease "
		               "check your settings!\n",
		               clamped_range_warnings.c_str());
		clamped_range_warnings.clear();
	}
}

void pilotfile::plr_write_settings()
{
	clamped_range_warnings.clear();
	handler->startSectionWrite(Section::Settings);
	// The volumes are clamped in a local copy, so saving corrects the file but not the running
	// game. The integer settings below are clamped in place and do change.
	float f = Master_sound_volume;
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Effects Volume");
	handler->writeFloat("master_sound_volume", f);
	f = Master_event_music_volume;
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Music Volume");
	handler->writeFloat("master_event_music_volume", f);
	f = Master_voice_volume;
	clamp_value_with_warn(&f, 0.0f, 1.0f, "Voice Volume");
	handler->writeFloat("aster_voice_volume", f);
	handler->writeInt("briefing_voice_enabled", Plr_briefing_voice_enabled ? 1 : 0);
	clamp_value_with_warn(&Game_skill_level, 0, NUM_SKILL_LEVELS - 1, "Skill Level");
	handler->writeInt("game_skill_level", Game_skill_level);
	handler->writeInt("use_mouse_to_fly", Use_mouse_to_fly ? 1 : 0);
	clamp_value_with_warn(&Mouse_sensitivity, 0, 9, "Mouse Sensitivity");
	handler->writeInt("mouse_sensitivity", Mouse_sensitivity);
	clamp_value_with_warn(&Joy_sensitivity, 0, 9, "Joystick Sensitivity");
	handler->writeInt("joy_sensitivity", Joy_sensitivity);
	clamp_value_with_warn(&Joy_dead_zone_size, 0, 45, "Joystick Deadzone");
	handler->writeInt("joy_dead_zone_size", Joy_dead_zone_size);
	// Taken out into an int because the clamp works on an int pointer, then put back so that
	// memory and file agree.
	int setting = static_cast<int>(Detail.setting);
	clamp_value_with_warn(&setting, -1, 3, "Detail Level Preset");
	Detail.setting = static_cast<DefaultDetailPreset>(setting);
	handler->writeInt("setting", setting);
	for (const auto& d : detail_fields()) {
		clamp_value_with_warn(d.field, 0, 4, d.clamp_name);
		handler->writeInt(d.key, *d.field);
	}
	handler->writeInt("targetview_model", Detail.targetview_model ? 1 : 0);
	handler->writeInt("planets_suns", Detail.planets_suns ? 1 : 0);
	handler->writeInt("weapon_extras", Detail.weapon_extras ? 1 : 0);
	handler->endSectionWrite();
	if (!clamped_range_warnings.empty()) {
		ReleaseWarning(LOCATION,
		               "The following values were out of bounds when saving the Pilot file and were automatically "
		               "reset.\n%s\nPlease report this to the maintainers of the program.\n",
		               clamped_range_warnings.c_str());
		clamped_range_warnings.clear();
	}
}

// ---- Entry points -----------------------------------------------------------------------------

// Reads sections until the end (or, verifying, until flags and info are in). False with failed
// set when the file must not count as loaded.
bool pilotfile::read_plr_sections(bool verify_only, bool* failed)
{
	*failed = false;
	// Two levels of error handling: a pilot::data_error from any section ends the whole read as
	// failed, while a cfile::max_read_length costs just the section it came from.
	try {
		handler->beginSectionRead();
		// When verifying, the loop stops as soon as both sections have been seen, wherever they
		// stand in the file. A file that lacks one is read to its end and still does not fail.
		while ((!verify_only || !m_have_flags || !m_have_info) && handler->hasMoreSections()) {
			const Section id = handler->nextSection();
			try {
				switch (id) {
				case Section::Flags:
					mprintf(("PLR => Parsing:  Flags...\n"));
					// Set before the read, so a section that breaks off with max_read_length still
					// counts as seen.
					m_have_flags = true;
					plr_read_flags();
					break;
				case Section::Info:
					mprintf(("PLR => Parsing:  Info...\n"));
					m_have_info = true;
					plr_read_info();
					break;
				// An invalid id gives no way to go on with the sections behind it, so the load
				// counts as failed.
				case Section::Invalid:
					*failed = true;
					return false;
				default:
					if (verify_only) {
						// Leaves the switch only. The sections that change global state, such as
						// controls and settings, are thereby left alone during verify.
						break;
					}
					switch (id) {
					case Section::Scoring:
						mprintf(("PLR => Parsing:  Scoring...\n"));
						plr_read_stats(false);
						break;
					case Section::ScoringMulti:
						mprintf(("PLR => Parsing:  ScoringMulti...\n"));
						plr_read_stats(true);
						break;
					case Section::HUD:
						mprintf(("PLR => Parsing:  HUD...\n"));
						plr_read_hud();
						break;
					case Section::Variables:
						mprintf(("PLR => Parsing:  Variables...\n"));
						plr_read_variables();
						break;
					case Section::Containers:
						mprintf(("PLR => Parsing:  Containers...\n"));
						plr_read_containers();
						break;
					case Section::Multiplayer:
						mprintf(("PLR => Parsing:  Multiplayer...\n"));
						plr_read_multiplayer();
						break;
					case Section::Controls:
						mprintf(("PLR => Parsing:  Controls...\n"));
						plr_read_controls();
						break;
					case Section::Settings:
						mprintf(("PLR => Parsing:  Settings...\n"));
						plr_read_settings();
						break;
					default:
						// An id this code does not know is logged and passed over, so a file with
						// additional sections can still load.
						mprintf(("PLR => Skipping unknown section 0x%04x!\n", static_cast<int>(id)));
						break;
					}
				}
			} catch (const cfile::max_read_length& e) {
				// Values read before the break stay in the record, and the loop goes on with the
				// next section.
				mprintf(("PLR => (0x%04x) %s\n", static_cast<int>(id), e.what()));
			}
		}
		handler->endSectionRead();
	} catch (const pilot::data_error& e) {
		mprintf(("PLR => ERROR: %s in '%s'\n", e.what(), filename.c_str()));
		*failed = true;
		return false;
	} catch (const char* text) {
		mprintf(("PLR => ERROR: %s\n", text));
		*failed = true;
		return false;
	}
	return true;
}

bool pilotfile::load_player(const char* callsign, player* _p, bool force_binary)
{
	// A standalone server has no pilot file. It gets a fixed callsign in the current slot and
	// reports success without touching the disk.
	if ((Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_STANDALONE_SERVER)) {
		player* sp = local_player(nullptr);
		copy_cut(sp->callsign, sizeof(sp->callsign), "Standalone");
		sp->insignia_texture = -1;
		return true;
	}
	plr_close();
	p = local_player(_p);
	// Built before the name is tested so that the log message has something to show; nothing is
	// opened until the test below has passed.
	filename = TQX_string(callsign != nullptr ? callsign : "") + (force_binary ? ".plr" : ".json");
	if (!pilotfile_name_is_safe(callsign)) {
		mprintf(("PLR => Invalid filename '%s'!\n", filename.c_str()));
		plr_close();
		return false;
	}
	CFILE* fp = cfopen(filename.c_str(), "rb", CF_TYPE_PLAYERS, false,
	                   CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
	if (fp == nullptr) {
		mprintf(("PLR => Unable to open '%s' for reading!\n", filename.c_str()));
		plr_close();
		return false;
	}
	try {
		// The caller chooses the format, and the file ending above follows the same choice. From
		// here on the sections are read through the common handler interface.
		if (force_binary) {
			handler = std::make_unique<pilot::BinaryFileHandler>(fp);
		} else {
			handler = std::make_unique<pilot::JSONFileHandler>(fp, true);
		}
	} catch (const std::exception& e) {
		mprintf(("PLR => Failed to parse JSON: %s\n", e.what()));
		plr_close();
		return false;
	}
	try {
		// Signature and version come before the reset below, so a foreign file is turned away with
		// the player record still intact.
		if (handler->readUInt("signature") != PLR_FILE_ID) {
			mprintf(("PLR => Invalid header id for '%s'!\n", filename.c_str()));
			plr_close();
			return false;
		}
		plr_ver = handler->readUByte("version");
	} catch (const pilot::data_error& e) {
		mprintf(("PLR => ERROR: %s in '%s'\n", e.what(), filename.c_str()));
		plr_close();
		return false;
	}
	mprintf(("PLR => Loading '%s' with version %d...\n", filename.c_str(), plr_ver));
	player* pl = p;
	// From here on the old data is gone. A failure in a later section returns false with the
	// record reset and partly filled.
	plr_reset_data(true);
	// Notes whose totals are now in memory; save_player compares it to decide whether they may be
	// written.
	m_stats_callsign = callsign;
	bool failed = false;
	// Cleared for this load, because the mark left by an earlier pilot would make the rank below
	// come from empty totals.
	m_have_mode_stats = false;
	read_plr_sections(false, &failed);
	if (failed) {
		plr_close();
		return false;
	}
	// The current mode's own rank wins over the flags' copy, whichever came first in the file.
	if (m_have_mode_stats) {
		pl->stats.rank = (is_multi() ? multi_stats : all_time_stats).rank;
	}
	mprintf(("HUDPREFS => Loading extended player HUD preferences...\n"));
	// Comes after the sections, so these preferences are applied on top of the HUD settings from
	// the pilot file.
	hud_config_load_player_prefs(callsign);
	// The callsign is taken from the argument, that is from the file name; the sections do not
	// store it.
	copy_cut(pl->callsign, sizeof(pl->callsign), callsign);
	player_set_squad_bitmap(pl, pl->m_squad_filename, true);
	set_version_flags(pl);
	mprintf(("PLR => Loading complete!\n"));
	if (scripting::hooks::OnPlayerLoaded->isActive()) {
		// Scripts get a slot number, which exists only for a record inside Players: &Players[2]
		// gives 2, a record kept elsewhere gives -1.
		const bool in_slots = pl >= Players && pl < Players + MAX_PILOT_RECORDS;
		scripting::hooks::OnPlayerLoaded->run(scripting::hook_param_list(
			scripting::hook_param("Player", 'i', in_slots ? static_cast<int>(pl - Players) : -1)));
	}
	// Comes after the hook, so a script that starts another load or save from there works on this
	// same object before it is closed.
	plr_close();
	return true;
}

bool pilotfile::save_player(player* _p)
{
	if ((Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_STANDALONE_SERVER)) {
		return false;
	}
	player* pl = local_player(_p);
	// An unused record has an empty callsign and no file to go to.
	if (pl->callsign[0] == '\0') {
		return false;
	}
	plr_close();
	p = pl;
	// Case is ignored, so "Ann" and "ANN" count as the same pilot and keep their totals.
	if (stricmp(m_stats_callsign.c_str(), pl->callsign) != 0) {
		// A pilot saved before any load of its file, a new one: it has no totals yet.
		all_time_stats = scoring_special_t();
		multi_stats = scoring_special_t();
		m_stats_callsign = pl->callsign;
	}
	filename = TQX_string(pl->callsign) + ".json";
	if (!pilotfile_name_is_safe(pl->callsign)) {
		mprintf(("PLR => Invalid filename '%s'!\n", filename.c_str()));
		plr_close();
		return false;
	}
	const TQX_string name = filename;
	// The sections are written inside the callback, so a false result leaves the previous pilot
	// file in place.
	const bool ok = pilotfile_write_replacing(name.c_str(), CF_TYPE_PLAYERS, [this](CFILE* fp) {
		auto json = std::make_unique<pilot::JSONFileHandler>(fp, false);
		// The handler member takes over ownership, but flushed_ok and releaseFile are called on
		// the JSON class itself, hence the plain pointer. It is valid until handler.reset() below.
		pilot::JSONFileHandler* out = json.get();
		handler = std::move(json);
		// Signature and version have to precede the sections, as load_player and verify read them
		// first.
		handler->writeInt("signature", static_cast<int>(PLR_FILE_ID));
		handler->writeUByte("version", PLR_VERSION);
		mprintf(("PLR => Saving '%s' with version %d...\n", filename.c_str(), PLR_VERSION));
		handler->beginWritingSections();
		mprintf(("PLR => Saving:  Flags...\n"));
		plr_write_flags();
		mprintf(("PLR => Saving:  Info...\n"));
		plr_write_info();
		mprintf(("PLR => Saving:  Scoring...\n"));
		plr_write_stats(false);
		mprintf(("PLR => Saving:  ScoringMulti...\n"));
		plr_write_stats(true);
		mprintf(("PLR => Saving:  HUD...\n"));
		plr_write_hud();
		mprintf(("PLR => Saving:  Variables...\n"));
		plr_write_variables();
		mprintf(("PLR => Saving:  Containers...\n"));
		plr_write_containers();
		mprintf(("PLR => Saving:  Multiplayer...\n"));
		plr_write_multiplayer();
		mprintf(("PLR => Saving:  Controls...\n"));
		plr_write_controls();
		mprintf(("PLR => Saving:  Settings...\n"));
		plr_write_settings();
		handler->endWritingSections();
		handler->flush();
		// Asked after the flush and before the file is handed back; this result decides whether
		// the new file may replace the old one.
		const bool flushed = out->flushed_ok();
		// Gives the open file back to pilotfile_write_replacing, which still has to flush, sync
		// and close it after the handler is gone.
		out->releaseFile();
		handler.reset();
		return flushed;
	});
	handler.reset();
	if (!ok) {
		mprintf(("PLR => Unable to open '%s' for saving!\n", name.c_str()));
		plr_close();
		return false;
	}
	mprintf(("HUDPREFS => Saving player HUD preferences (testing)...\n"));
	// Written to their own place, and only after the pilot file itself has been replaced.
	hud_config_save_player_prefs(pl->callsign);
	mprintf(("PLR => Saving complete!\n"));
	plr_close();
	return true;
}

bool pilotfile::verify(const char* fname, int* rank, char* valid_language, int* flags)
{
	// Reading goes into a throwaway record, so looking through pilot files does not change the
	// active player. p points at it, so plr_close has to run before this function returns.
	player scratch;
	plr_close();
	p = &scratch;
	filename = fname != nullptr ? fname : "";
	const size_t dot = filename.rfind('.');
	// "Ann.json" gives "Ann". The name test is meant for callsigns, so it is applied without the
	// ending, and the stem is used again for the campaign save below.
	const TQX_string stem = dot == TQX_string::npos ? filename : filename.substr(0, dot);
	if (!pilotfile_name_is_safe(stem.c_str())) {
		mprintf(("PLR => Invalid filename '%s'!\n", filename.c_str()));
		plr_close();
		return false;
	}
	CFILE* fp = cfopen(filename.c_str(), "rb", CF_TYPE_PLAYERS, false,
	                   CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
	if (fp == nullptr) {
		mprintf(("PLR => Unable to open '%s'!\n", filename.c_str()));
		plr_close();
		return false;
	}
	try {
		// Only JSON files can be verified; a binary file fails to parse here and yields false.
		handler = std::make_unique<pilot::JSONFileHandler>(fp, true);
		if (handler->readUInt("signature") != PLR_FILE_ID) {
			mprintf(("PLR => Invalid header id for '%s'!\n", filename.c_str()));
			plr_close();
			return false;
		}
		plr_ver = handler->readUByte("version");
	} catch (const pilot::data_error& e) {
		mprintf(("PLR => ERROR: %s in '%s'\n", e.what(), filename.c_str()));
		plr_close();
		return false;
	} catch (const std::exception& e) {
		mprintf(("PLR => Failed to parse JSON: %s\n", e.what()));
		plr_close();
		return false;
	}
	mprintf(("PLR => Verifying '%s' with version %d...\n", filename.c_str(), plr_ver));
	// The small reset is enough, since scratch is new and the controls and tech room belong to the
	// running game.
	plr_reset_data(false);
	bool failed = false;
	read_plr_sections(true, &failed);
	if (failed) {
		plr_close();
		return false;
	}
	// Works on scratch, so the caller learns through flags whether the file is older or newer than
	// this version.
	set_version_flags(&scratch);
	if (valid_language != nullptr) {
		// Up to 33 bytes including the terminator are written, so the caller's buffer must hold
		// that many.
		copy_cut(valid_language, 33, scratch.language);
	}
	if (flags != nullptr) {
		*flags = scratch.flags;
	}
	// Closed before the rank lookup because closing clears filename, which is set anew for the
	// campaign save below.
	plr_close();
	if (rank != nullptr) {
		*rank = scratch.stats.rank;
		// In single player the rank in the campaign save is preferred over the multiplayer rank
		// from the flags section. The campaign name comes from the file, so it has to pass the
		// same name test before it becomes part of a path.
		if (!is_multi() && pilotfile_name_is_safe(scratch.current_campaign)) {
			// For stem "Ann" and campaign "first" this gives "Ann.first.csg". get_csg_rank takes
			// no name, so it is handed over in the member.
			filename = stem + "." + scratch.current_campaign + ".csg";
			int csg_rank = 0;
			// If the campaign save gives no rank, the one from the pilot file stands and the
			// verification still succeeds.
			if (get_csg_rank(&csg_rank)) {
				*rank = csg_rank;
			}
		}
	}
	mprintf(("PLR => Verifying complete!\n"));
	return true;
}
