// The fireball types: "fireball.tbl", its modular tables, the animation loads and the type lookups.

#include <algorithm>
#include <cstring>
#include <string>

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "utils/Random.h"

// A fireball type is an index into this list. The built-in types hold the first places, so the
// main table has to list them in the order of Builtin_types.
TQX_vector<fireball_info> Fireball_info;
// Set once all tables are read; later calls of fireball_parse_tbl then return at once.
bool fireballs_parsed = false;
bool fireballs_inited = false;

namespace {


// Level names are "<base>_<n>": the base must leave room for the suffix in 32 characters.
constexpr int MAX_LOD_BASE_NAME = 29;

// Defaults for one built-in type: its ID, the key by which a modular table picks it, and its light
// colour. A row's position is its type index, so rows must not be reordered.
struct builtin_type {
	const char* unique_id;
	const char* selector;
	float r, g, b;
};

constexpr builtin_type Builtin_types[NUM_DEFAULT_FIREBALLS] = {
    {"Medium Explosion", "+Explosion_Medium", 1.0f, 0.5f, 0.125f},
    {"Warp Effect", "+Warp_Effect", 0.75f, 0.75f, 1.0f},
    {"Orvath Effect", "+Orvath_Effect", 0.75f, 1.0f, 0.75f},
    {"Asteroid Explosion", "+Asteroid", 1.0f, 0.5f, 0.125f},
    {"Large Explosion 1", "+Explosion_Large1", 1.0f, 0.5f, 0.125f},
    {"Large Explosion 2", "+Explosion_Large2", 1.0f, 0.5f, 0.125f},
};

void fireball_generate_unique_id(char* out, size_t len, int index)
{
	if (index >= 0 && index < NUM_DEFAULT_FIREBALLS) {
		strncpy(out, Builtin_types[index].unique_id, len - 1);
	} else {
		// Numbering of custom types starts at 1: index 6 becomes "Custom Fireball 1".
		snprintf(out, len, "Custom Fireball %d", index - 5);
	}
	// strncpy writes no terminator when the name fills the space, so it is set here.
	out[len - 1] = '\0';
}

void fireball_set_default_color(fireball_info* fd, int index)
{
	if (index >= 0 && index < NUM_DEFAULT_FIREBALLS) {
		fd->exp_color[0] = Builtin_types[index].r;
		fd->exp_color[1] = Builtin_types[index].g;
		fd->exp_color[2] = Builtin_types[index].b;
	} else {
		fd->exp_color[0] = fd->exp_color[1] = fd->exp_color[2] = 1.0f;
	}
}

void fireball_set_default_warp_attributes(fireball_info* fd, int index)
{
	// Other types keep the empty names left by fireball_info_clear, which fireball_load_data takes
	// as no glow or ball.
	if (index != FIREBALL_WARP && index != FIREBALL_ORVATH) {
		return;
	}
	strcpy_s(fd->warp_glow, "warpglow01");
	strcpy_s(fd->warp_ball, "warpball01");
	strcpy_s(fd->warp_model, "warp.qmf");
}

// The existing type a modular entry changes, or -1 for a new one.
int modular_selector()
{
	// A matching selector is consumed, and its row number is returned as the type index. This
	// relies on fireball.tbl having filled those places already.
	for (int i = 0; i < NUM_DEFAULT_FIREBALLS; ++i) {
		if (optional_string(Builtin_types[i].selector)) {
			return i;
		}
	}
	if (optional_string("+Custom_Fireball")) {
		int index = -1;
		stuff_int(&index);
		// The number counts from zero over the whole list, built-in types included.
		if (index < 0 || index >= static_cast<int>(Fireball_info.size())) {
			// An index outside the list would change a record that does not exist: a new type instead.
			error_display(0, "+Custom_Fireball %d names no fireball type; the entry creates a new one.", index);
			return -1;
		}
		return index;
	}
	return -1;
}

// The curve keys are three bare numbers, as the colour key is.
void stuff_three_floats(float* out)
{
	for (int i = 0; i < 3; ++i) {
		stuff_float(&out[i]);
	}
}

void parse_warp_flare_style(fireball_info* fd)
{
	char style[NAME_LENGTH];
	stuff_string(style, STRING_TYPE_NAME, NAME_LENGTH);
	if (!stricmp(style, "classic")) {
		fd->warp_flare_style = warp_style::CLASSIC;
	} else if (!stricmp(style, "enhanced")) {
		fd->warp_flare_style = warp_style::ENHANCED;
	} else if (!stricmp(style, "cinematic")) {
		fd->warp_flare_style = warp_style::CINEMATIC;
	} else {
		// An unknown style is reported and the earlier one stays in force for the ratio chosen
		// below.
		error_display(0, "Invalid warp flare style. Must be classic, enhanced, or cinematic.");
	}
	// A ratio given here wins. Without it, classic and cinematic set their own, even over a
	// "$Flare size ratio:" read before, while enhanced keeps the value already there.
	if (optional_string("+Flare size ratio:")) {
		stuff_float(&fd->flare_size_ratio);
	} else if (fd->warp_flare_style == warp_style::CLASSIC) {
		fd->flare_size_ratio = 1.0f;
	} else if (fd->warp_flare_style == warp_style::CINEMATIC) {
		fd->flare_size_ratio = 5.3f;
	}
}

void parse_warp_model_style(fireball_info* fd)
{
	char style[NAME_LENGTH];
	stuff_string(style, STRING_TYPE_NAME, NAME_LENGTH);
	if (!stricmp(style, "classic")) {
		fd->warp_model_style = warp_style::CLASSIC;
	} else if (!stricmp(style, "cinematic")) {
		fd->warp_model_style = warp_style::CINEMATIC;
	} else {
		error_display(0, "Invalid warp model style. Must be classic or cinematic.");
	}
	// Only the cinematic style has the settings below; for classic they stay untouched.
	if (fd->warp_model_style != warp_style::CINEMATIC) {
		return;
	}
	// For the cinematic style each key left out is set to its default, also when a modular table
	// changes an existing type. Earlier values are not kept.
	if (optional_string("+Warp size ratio:")) {
		stuff_float(&fd->warp_size_ratio);
	} else {
		fd->warp_size_ratio = 1.6f;
	}
	if (optional_string("+Rotation anim:")) {
		stuff_three_floats(fd->rot_anim);
		// Values outside the range are pulled to its edge: "3 -1 2" becomes 2, 0, 2.
		fd->rot_anim[0] = std::clamp(fd->rot_anim[0], 0.0f, 2.0f);
		fd->rot_anim[1] = std::clamp(fd->rot_anim[1], 0.0f, 2.0f);
		fd->rot_anim[2] = std::max(fd->rot_anim[2], 0.0f);
	} else {
		fd->rot_anim[0] = 0.365f;
		fd->rot_anim[1] = 0.083f;
		fd->rot_anim[2] = 2.0f;
	}
	if (optional_string("+Frame anim:")) {
		stuff_three_floats(fd->frame_anim);
		fd->frame_anim[0] = std::clamp(fd->frame_anim[0], 0.0f, 4.0f);
		// The second value has a floor of 1 where the first has 0: "0.5 0.5 -1" becomes 0.5, 1, 0.
		fd->frame_anim[1] = std::clamp(fd->frame_anim[1], 1.0f, 4.0f);
		fd->frame_anim[2] = std::max(fd->frame_anim[2], 0.0f);
	} else {
		fd->frame_anim[0] = 1.0f;
		fd->frame_anim[1] = 1.0f;
		fd->frame_anim[2] = 3.0f;
	}
}

// Adds a type or, in a modular table, changes an existing one. Keys are read in a fixed order. For
// a new type missing keys get defaults, while for an existing one most of them leave the earlier
// value alone.
void parse_fireball_entry()
{
	char unique_id[NAME_LENGTH] = "";
	if (optional_string("$Unique ID:")) {
		stuff_string(unique_id, STRING_TYPE_NAME, NAME_LENGTH);
	}
	required_string("$Name:");
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);

	int index = -1;
	// In the main table each entry makes a new type, so its place in the file decides its index.
	if (Parsing_modular_table) {
		index = modular_selector();
		if (unique_id[0] != '\0') {
			const int found = fireball_info_lookup(unique_id);
			// A known ID overrides the selector's choice. An unknown one leaves that choice
			// standing, and the chosen type then receives the new ID further down.
			if (found >= 0) {
				index = found;
			}
		}
	}

	const bool first_time = index < 0;
	if (first_time) {
		index = static_cast<int>(Fireball_info.size());
		Fireball_info.emplace_back();
		fireball_info* fresh = &Fireball_info.back();
		// The record is zeroed first, as clearing it later would wipe the defaults set below.
		fireball_info_clear(fresh);
		fireball_generate_unique_id(fresh->unique_id, sizeof(fresh->unique_id), index);
		fireball_set_default_color(fresh, index);
		fireball_set_default_warp_attributes(fresh, index);
	}
	// Taken only after the possible growth of the list, which may move the records and invalidate
	// older pointers.
	fireball_info* fd = &Fireball_info[index];

	if (unique_id[0] != '\0') {
		strcpy_s(fd->unique_id, unique_id);
	}
	// The name replaces the level-0 file of an existing type too; the names of the other levels
	// are built from it after all tables are read.
	strcpy_s(fd->lod[0].filename, name);

	if (optional_string("$LOD:")) {
		stuff_int(&fd->lod_count);
		// A count of zero is allowed and makes fireball_load_data load no animation for the type.
		fd->lod_count = std::clamp(fd->lod_count, 0, MAX_FIREBALL_LOD);
	} else if (first_time) {
		fd->lod_count = 1;
	}

	if (optional_string("$Light color:")) {
		int rgb[3] = {0, 0, 0};
		for (int& c : rgb) {
			stuff_int(&c);
		}
		for (int i = 0; i < 3; ++i) {
			// Maps 0 to 255 onto 0 to 1: 128 gives about 0.502, and 300 is first cut to 255 and
			// gives 1.0.
			fd->exp_color[i] = static_cast<float>(std::clamp(rgb[i], 0, 255)) / 255.0f;
		}
	}

	if (optional_string("$Warp glow:")) {
		stuff_string(fd->warp_glow, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Warp ball:")) {
		stuff_string(fd->warp_ball, STRING_TYPE_NAME, NAME_LENGTH);
		// Naming a ball turns the flash on. The force key is read afterwards, so it can still turn
		// it off; the warp model and its force key work in the same way.
		fd->warp_flash = true;
	}
	if (optional_string("$Force warp flash:")) {
		stuff_boolean(&fd->warp_flash);
	}
	if (optional_string("$Warp model:")) {
		stuff_string(fd->warp_model, STRING_TYPE_NAME, NAME_LENGTH);
		fd->use_3d_warp = true;
	}
	if (optional_string("$Force 3D Warp:")) {
		stuff_boolean(&fd->use_3d_warp);
	}
	if (optional_string("$Warp size ratio:")) {
		stuff_float(&fd->warp_size_ratio);
	} else if (first_time) {
		// The default depends on use_3d_warp, so this must stay below the keys that set it.
		fd->warp_size_ratio = fd->use_3d_warp ? 0.04f : 1.0f;
	}
	if (optional_string("$Flare size ratio:")) {
		stuff_float(&fd->flare_size_ratio);
	} else if (first_time) {
		fd->flare_size_ratio = 1.0f;
	}
	if (optional_string("$Flicker magnitude:")) {
		stuff_float(&fd->flicker_magnitude);
	} else if (first_time) {
		fd->flicker_magnitude = 0.1f;
	}
	// The style keys come after the general ratio keys because they may replace those ratios.
	if (optional_string("$Warp flare style:")) {
		parse_warp_flare_style(fd);
	} else if (first_time) {
		fd->warp_flare_style = warp_style::CLASSIC;
	}
	if (optional_string("$Warp model style:")) {
		parse_warp_model_style(fd);
	} else if (first_time) {
		fd->warp_model_style = warp_style::CLASSIC;
	}
}

void parse_fireball_tbl(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Start");
		// The call returns 0 for "#End", the first choice, which ends the loop; either of the
		// other two starts an entry.
		while (required_string_one_of(3, "#End", "$Name:", "$Unique ID:") != 0) {
			parse_fireball_entry();
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		// Types added before the error stay in the list, including the one being read at that
		// moment.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// Level j of a type is its level-0 name with "_j"; the names are never read from the table.
void fireball_derive_lod_names()
{
	// Has to run after all tables, since a modular entry may still change a name or a level count.
	// A base of "boom" with three levels gives "boom_1" and "boom_2".
	for (auto& fd : Fireball_info) {
		if (fd.lod_count <= 1) {
			continue;
		}
		if (strlen(fd.lod[0].filename) > static_cast<size_t>(MAX_LOD_BASE_NAME)) {
			Warning(LOCATION,
			        "A fireball base file name may not be longer than %d characters due to the LOD naming "
			        "scheme.\nLODs other than LOD0 will be skipped for fireball %s",
			        MAX_LOD_BASE_NAME, fd.lod[0].filename);
			// With the count cut to 1, the loader does not ask for levels that have no name.
			fd.lod_count = 1;
			continue;
		}
		for (int j = 1; j < fd.lod_count; ++j) {
			const std::string lod_name = std::string(fd.lod[0].filename) + "_" + std::to_string(j);
			strcpy_s(fd.lod[j].filename, lod_name.c_str());
		}
	}
}

// The list must not be empty; both callers check that first.
int pick_from(const TQX_vector<int>& list)
{
	return list[util::Random::next(static_cast<int>(list.size()))];
}

} // namespace

void fireball_info_clear(fireball_info* fd)
{
	// Zeroing the bytes requires the record to stay plain data. Zero would pass for a bitmap in
	// use, so the handles are then set to -1.
	std::memset(fd, 0, sizeof(*fd));
	for (auto& lod : fd->lod) {
		lod.bitmap_id = -1;
	}
	fd->warp_glow_bitmap = -1;
	fd->warp_ball_bitmap = -1;
	fd->warp_model_id = -1;
}

void fireball_parse_tbl()
{
	if (fireballs_parsed) {
		return;
	}
	Fireball_info.clear();
	// The main table goes first because modular entries look up and change the types it creates.
	parse_fireball_tbl("fireball.tbl");
	parse_modular_table("*-fbl.tbm", parse_fireball_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	fireball_derive_lod_names();
	fireballs_parsed = true;
}

// Needs the parsed tables with their derived level names. A missing animation is reported through
// Error, while a glow or ball that fails to load only leaves its handle at -1.
void fireball_load_data()
{
	for (size_t i = 0; i < Fireball_info.size(); ++i) {
		fireball_info* fd = &Fireball_info[i];
		// The ordinary warp hole only ever shows its finest level.
		const int lods = i == FIREBALL_WARP ? std::min(fd->lod_count, 1) : fd->lod_count;
		for (int j = 0; j < lods; ++j) {
			fireball_lod* lod = &fd->lod[j];
			lod->bitmap_id = bm_load_animation(lod->filename, &lod->num_frames, &lod->fps, nullptr, nullptr, true);
			if (lod->bitmap_id < 0) {
				Error(LOCATION, "Could not load %s anim file\n", lod->filename);
			}
		}
		if (fd->warp_glow[0] != '\0') {
			mprintf(("Loading warp glow '%s'\n", fd->warp_glow));
			fd->warp_glow_bitmap = bm_load(fd->warp_glow);
		} else {
			fd->warp_glow_bitmap = -1;
		}
		if (fd->warp_ball[0] != '\0') {
			mprintf(("Loading warp ball '%s'\n", fd->warp_ball));
			fd->warp_ball_bitmap = bm_load(fd->warp_ball);
		} else {
			fd->warp_ball_bitmap = -1;
		}
		// Brings any negative load result to -1, the one value for no bitmap.
		fd->warp_glow_bitmap = std::max(fd->warp_glow_bitmap, -1);
		fd->warp_ball_bitmap = std::max(fd->warp_ball_bitmap, -1);
	}
}

int fireball_info_lookup(const char* unique_id)
{
	// An empty ID matches nothing, not even a record whose own ID is empty.
	if (unique_id == nullptr || unique_id[0] == '\0') {
		return -1;
	}
	for (size_t i = 0; i < Fireball_info.size(); ++i) {
		if (!stricmp(Fireball_info[i].unique_id, unique_id)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void stuff_fireball_index_list(TQX_vector<int>& list, const char* name)
{
	stuff_int_list(list, FIREBALL_INFO_TYPE);
	const int count = static_cast<int>(Fireball_info.size());
	// Valid indices are moved forward in place, and the write position never passes the read
	// position. With 8 types, the list 2, 9, 5 becomes 2, 5 and the leftover tail is cut off.
	auto out = list.begin();
	for (const int index : list) {
		if (index < 0 || index >= count) {
			error_display(0, "Fireball index %d for %s was out of bounds.  Removing this index.", index, name);
			continue;
		}
		*out++ = index;
	}
	list.erase(out, list.end());
}

void fireball_get_color(int fireball_type, float* red, float* green, float* blue)
{
	Assertion(red != nullptr && green != nullptr && blue != nullptr, "fireball_get_color needs three colours");
	if (fireball_type < 0 || fireball_type >= static_cast<int>(Fireball_info.size())) {
		// If execution continues past the assertion, a bad type gives white and no read outside
		// the list.
		Assertion(false, "idx is out of bounds!");
		*red = *green = *blue = 1.0f;
		return;
	}
	const fireball_info& fd = Fireball_info[fireball_type];
	*red = fd.exp_color[0];
	*green = fd.exp_color[1];
	*blue = fd.exp_color[2];
}

int fireball_ship_explosion_type(const ship_info* sip)
{
	Assertion(sip != nullptr, "fireball_ship_explosion_type needs a ship class");
	// The ship class's own list comes first, then that of its ship type, each with a random pick.
	// The result is -1 if neither has entries, so callers must be ready for no type.
	if (!sip->explosion_bitmap_anims.empty()) {
		return pick_from(sip->explosion_bitmap_anims);
	}
	if (sip->class_type >= 0 && sip->class_type < static_cast<int>(Ship_types.size()) &&
	    !Ship_types[sip->class_type].explosion_bitmap_anims.empty()) {
		return pick_from(Ship_types[sip->class_type].explosion_bitmap_anims);
	}
	return -1;
}

int fireball_asteroid_explosion_type(const asteroid_info* aip)
{
	Assertion(aip != nullptr, "fireball_asteroid_explosion_type needs an asteroid class");
	// An empty list has to be caught here because pick_from needs at least one entry.
	if (aip->explosion_bitmap_anims.empty()) {
		return -1;
	}
	return pick_from(aip->explosion_bitmap_anims);
}
