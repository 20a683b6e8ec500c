// The #Background bitmaps and #Asteroid Fields sections: star count, ambient light, nebulae,
// backgrounds with their suns and bitmaps, and the mission's one asteroid or debris field.

#include <algorithm>
#include <cstring>

#include "asteroid/asteroid.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "nebula/neb.h"
#include "parse/parselo.h"
#include "starfield/starfield.h"

namespace {

void stuff_angles(angles* a)
{
	stuff_float(&a->p);
	stuff_float(&a->b);
	stuff_float(&a->h);
}

// -1 when the name is none of the list's (any case).
int index_of(const char* name, const char* const* list, int count)
{
	for (int i = 0; i < count; ++i) {
		if (!stricmp(name, list[i])) {
			return i;
		}
	}
	return -1;
}

void parse_full_nebula(mission* pm)
{
	// Starts with all poofs on, then lets the file narrow them. A texture or a colour has to be
	// given before "+Neb2Flags:" or "+Neb2 Poofs List:" is looked for; with neither, the method
	// returns and the poofs stay on.
	for (size_t i = 0; i < Poof_info.size(); ++i) {
		neb2_toggle_poof(i, true);
	}
	bool given = false;
	if (optional_string("+Neb2:")) {
		stuff_string(Neb2_texture_name, STRING_TYPE_NAME, sizeof(Neb2_texture_name));
		given = true;
	}
	if (optional_string("+Neb2Color:")) {
		for (int& c : Neb2_fog_color) {
			stuff_int(&c);
			c = std::clamp(c, 0, 255);
		}
		pm->flags.set(Mission::Mission_Flags::Neb2_fog_color_override);
		given = true;
	}
	if (!given) {
		return;
	}
	if (optional_string("+Neb2Flags:")) {
		int bits = 0;
		stuff_int(&bits);
		for (size_t i = 0; i < Poof_info.size(); ++i) {
			// Bit i switches poof i: the number 5 (binary 101) leaves poofs 0 and 2 on and puts 1
			// off. The test i < 32 comes first because a shift by 32 or more is undefined for this
			// type; poofs from 32 on are switched off.
			neb2_toggle_poof(i, i < 32 && (static_cast<uint>(bits) & (1u << i)) != 0);
		}
	}
	if (optional_string("+Neb2 Poofs List:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		neb2_set_poof_bits(names);
	}
}

// A mission with a full nebula closes the old one and returns before its keys are read. Otherwise
// nebula_init runs whether or not "+Nebula:" was found, taking the four globals with the values
// they hold then.
void parse_old_nebula(mission* pm)
{
	if (pm->flags[Mission::Mission_Flags::Fullneb]) {
		nebula_close();
		return;
	}
	if (optional_string("+Nebula:")) {
		char name[NAME_LENGTH] = {};
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		// An unknown name leaves -1 here, which goes on to nebula_init after the warning. An
		// unknown colour further down is treated differently: Mission_palette keeps its earlier
		// value.
		Nebula_index = index_of(name, Nebula_filenames, NUM_NEBULAS);
		if (Nebula_index < 0) {
			Warning(LOCATION, "Mission %s\nUnknown nebula %s!", pm->name.c_str(), name);
		}
		if (optional_string("+Color:")) {
			char colour[NAME_LENGTH] = {};
			stuff_string(colour, STRING_TYPE_NAME, sizeof(colour));
			const int palette = index_of(colour, Nebula_colors, NUM_NEBULA_COLORS);
			if (palette < 0) {
				Warning(LOCATION, "Mission %s\nUnknown nebula color %s!", pm->name.c_str(), colour);
			} else {
				Mission_palette = palette;
			}
		}
		// The angles are globals, so they are zeroed before their optional keys are tried;
		// otherwise a key left out would keep an earlier angle.
		Nebula_pitch = 0;
		Nebula_bank = 0;
		Nebula_heading = 0;
		if (optional_string("+Pitch:")) {
			stuff_int(&Nebula_pitch);
		}
		if (optional_string("+Bank:")) {
			stuff_int(&Nebula_bank);
		}
		if (optional_string("+Heading:")) {
			stuff_int(&Nebula_heading);
		}
	}
	nebula_init(Nebula_index, Nebula_pitch, Nebula_bank, Nebula_heading);
}

void parse_sun(background_t& background)
{
	starfield_list_entry sun;
	stuff_string(sun.filename, STRING_TYPE_NAME, sizeof(sun.filename));
	required_string("+Angles:");
	stuff_angles(&sun.ang);
	// Angles are converted unless the background says they are already corrected, so its "+Flags:"
	// must be read before its first sun. The bank of a converted sun is dropped to 0.
	if (!background.flags[Starfield::Background_Flags::Corrected_angles_in_mission_file]) {
		stars_correct_background_sun_angles(&sun.ang);
		sun.ang.b = 0.0f;
	}
	required_string("+Scale:");
	stuff_float(&sun.scale_x);
	sun.scale_y = sun.scale_x;
	sun.div_x = 1;
	sun.div_y = 1;
	if (optional_string("+AngularSize:")) {
		float size = 0.0f;
		stuff_float(&size);
		sun.angular_size = stars_check_angular_size(size, "+AngularSize:", sun.filename);
	}
	background.suns.push_back(sun);
}

void parse_starbitmap(background_t& background)
{
	starfield_list_entry bitmap;
	stuff_string(bitmap.filename, STRING_TYPE_NAME, sizeof(bitmap.filename));
	required_string("+Angles:");
	stuff_angles(&bitmap.ang);
	if (!background.flags[Starfield::Background_Flags::Corrected_angles_in_mission_file]) {
		stars_correct_background_bitmap_angles(&bitmap.ang);
	}
	// The scale comes in two forms: one "+Scale:" for both axes with divisions of 1 by 1, or four
	// required keys in the fixed order ScaleX, ScaleY, DivX, DivY.
	if (optional_string("+Scale:")) {
		stuff_float(&bitmap.scale_x);
		bitmap.scale_y = bitmap.scale_x;
		bitmap.div_x = 1;
		bitmap.div_y = 1;
	} else {
		required_string("+ScaleX:");
		stuff_float(&bitmap.scale_x);
		required_string("+ScaleY:");
		stuff_float(&bitmap.scale_y);
		required_string("+DivX:");
		stuff_int(&bitmap.div_x);
		required_string("+DivY:");
		stuff_int(&bitmap.div_y);
	}
	background.bitmaps.push_back(bitmap);
}

} // namespace

void parse_one_background(background_t* background)
{
	if (optional_string("+Flags:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		// Names beyond the fourth are cut off before the search, so "corrected angles" in fifth
		// place has no effect.
		names.resize(std::min<size_t>(names.size(), 4));
		for (const auto& name : names) {
			if (!stricmp(name.c_str(), "corrected angles")) {
				background->flags.set(Starfield::Background_Flags::Corrected_angles_in_mission_file);
			}
		}
	}
	for (;;) {
		if (optional_string("$Sun:")) {
			parse_sun(*background);
		} else if (optional_string("$Starbitmap:")) {
			parse_starbitmap(*background);
		} else {
			return;
		}
	}
}

void parse_bitmaps(mission* pm)
{
	required_string("#Background bitmaps");
	required_string("$Num stars:");
	stuff_int(&Num_stars);
	Num_stars = std::clamp(Num_stars, 0, MAX_STARS);
	// Written by every editor, but missions made by hand often leave it out: they get the default.
	if (optional_string("$Ambient light level:")) {
		stuff_int(&pm->ambient_light_level);
	}
	// A light level of 0 counts as not given, even when the file writes 0, and the default
	// replaces it.
	if (pm->ambient_light_level == 0) {
		pm->ambient_light_level = 0x787878;
	}

	parse_full_nebula(pm);
	parse_old_nebula(pm);

	// Files written before background lists hold one background with no list key.
	for (;;) {
		const bool listed = optional_string("$Bitmap List:") != 0;
		// check_for_string looks without taking the key, so parse_one_background can still read
		// it. A file with suns first and one "$Bitmap List:" after them gives two backgrounds: the
		// first pass ends at the list key and the second takes it.
		if (!listed && !check_for_string("$Sun:") && !check_for_string("$Starbitmap:")) {
			break;
		}
		stars_add_blank_background(false);
		parse_one_background(&Backgrounds.back());
	}

	if (optional_string("$Environment Map:")) {
		stuff_string(pm->envmap_name, STRING_TYPE_NAME, sizeof(pm->envmap_name));
	}
	mission_parse_skip_to_next_section();
}

namespace {

// The position carries the meaning: entry i is the colour for type number i and for row i of
// Asteroid_info, so the order cannot change on its own.
const char* const Asteroid_colours[] = {"Brown", "Blue", "Orange"};
constexpr int Max_field_types = 3;

// Reads up to three types by number, then more by name. A name that is not found is dropped with a
// warning, while a number past the table's end stays in the list as -1: with 10 entries in
// Asteroid_info, 9 is kept and 10 becomes -1.
void read_debris_types(mission* pm, asteroid_field& field)
{
	for (int i = 0; i < Max_field_types && optional_string("+Field Debris Type:"); ++i) {
		int kind = -1;
		stuff_int(&kind);
		field.field_debris_type.push_back(kind);
	}
	while (optional_string("+Field Debris Type Name:")) {
		char name[NAME_LENGTH] = {};
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		const int kind = get_asteroid_index(name);
		if (kind < 0) {
			Warning(LOCATION, "Mission %s\n Invalid asteroid debris %s!", pm->name.c_str(), name);
		} else {
			field.field_debris_type.push_back(kind);
		}
	}
	bool invalid = false;
	for (int& kind : field.field_debris_type) {
		if (kind >= static_cast<int>(Asteroid_info.size())) {
			kind = -1;
			invalid = true;
		}
	}
	if (invalid) {
		Warning(LOCATION, "The Asteroid field contains invalid entries!");
	}
}

// Builds a list of colour names without duplicates, from type numbers 0-2 and then from names. A
// rejected number still uses up one of the three tries, since the loop counter advances on
// continue.
void read_asteroid_types(mission* pm, asteroid_field& field)
{
	const auto add = [&field](const TQX_string& colour) {
		if (std::find(field.field_asteroid_type.begin(), field.field_asteroid_type.end(), colour) ==
		    field.field_asteroid_type.end()) {
			field.field_asteroid_type.push_back(colour);
		}
	};
	for (int i = 0; i < Max_field_types && optional_string("+Field Debris Type:"); ++i) {
		int subtype = -1;
		stuff_int(&subtype);
		if (subtype < 0 || subtype >= Max_field_types) {
			Warning(LOCATION, "Invalid +Field Debris Type value %d in asteroid field (must be 0-%d); ignoring.", subtype,
			        Max_field_types - 1);
			continue;
		}
		add(Asteroid_colours[subtype]);
	}
	const TQX_vector<TQX_string> valid = get_list_valid_asteroid_subtypes();
	while (optional_string("+Field Debris Type Name:")) {
		char name[NAME_LENGTH] = {};
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		TQX_string subtype = name;
		// The first three table entries stand for the three colours.
		for (size_t i = 0; i < std::min<size_t>(Asteroid_info.size(), Max_field_types); ++i) {
			if (!stricmp(name, Asteroid_info[i].name)) {
				subtype = Asteroid_colours[i];
			}
		}
		const bool known = std::any_of(valid.begin(), valid.end(), [&subtype](const TQX_string& v) {
			return !stricmp(v.c_str(), subtype.c_str());
		});
		if (known) {
			add(subtype);
		} else {
			Warning(LOCATION, "Mission %s\n Invalid asteroid %s!", pm->name.c_str(), name);
		}
	}
	// An asteroid field is left with at least one type, also when its type keys were missing or
	// invalid.
	if (field.field_asteroid_type.empty()) {
		field.field_asteroid_type.push_back("Brown");
	}
}

void read_bounds(vec3d* mn, vec3d* mx)
{
	required_string("$Minimum:");
	stuff_vec3d(mn);
	required_string("$Maximum:");
	stuff_vec3d(mx);
}

// The genre has to be known before the types are read: "+Field Debris Type:" is a table index for
// debris and a colour number for asteroids.
void parse_asteroid_field(mission* pm, asteroid_field& field)
{
	required_string("$Density:");
	float density = 0.0f;
	stuff_float(&density);
	field.num_initial_asteroids = std::clamp(static_cast<int>(density), 0, MAX_ASTEROIDS);

	int type = FT_ACTIVE;
	if (optional_string("+Field Type:")) {
		stuff_int(&type);
	}
	field.field_type = type == FT_PASSIVE ? FT_PASSIVE : FT_ACTIVE;
	int genre = DG_ASTEROID;
	if (optional_string("+Debris Genre:")) {
		stuff_int(&genre);
	}
	field.debris_genre = genre == DG_DEBRIS ? DG_DEBRIS : DG_ASTEROID;
	// The field can be the global one, filled earlier, so both lists are emptied and the genre
	// then decides which of them is filled.
	field.field_debris_type.clear();
	field.field_asteroid_type.clear();
	if (field.debris_genre == DG_DEBRIS) {
		read_debris_types(pm, field);
	} else {
		read_asteroid_types(pm, field);
	}

	required_string("$Average Speed:");
	stuff_float(&field.speed);
	vm_vec_rand_vec(&field.vel);
	vm_vec_scale(&field.vel, field.speed);

	read_bounds(&field.min_bound, &field.max_bound);
	vec3d diagonal;
	vm_vec_sub(&diagonal, &field.max_bound, &field.min_bound);
	// Half the box diagonal, with a floor of 3000. A box from -1000 to 1000 on each axis has a
	// diagonal of about 3464 and a half of 1732, so 3000 is used; from -5000 to 5000 the half is
	// about 8660 and is kept.
	field.bound_rad = std::max(3000.0f, vm_vec_mag(&diagonal) / 2.0f);

	field.has_inner_bound = optional_string("+Inner Bound:") != 0;
	if (field.has_inner_bound) {
		read_bounds(&field.inner_min_bound, &field.inner_max_bound);
	}
	field.enhanced_visibility_checks = optional_string("+Use Enhanced Checks") != 0;
	field.target_names.clear();
	if (optional_string("$Asteroid Targets:")) {
		stuff_string_list(field.target_names);
	}
}

} // namespace

void parse_asteroid_fields(mission* pm)
{
	if (!optional_string("#Asteroid Fields")) {
		return;
	}
	// The mission holds one field: a later one is read for the file's sake and dropped, so the
	// sections after it are read in place.
	bool have_field = false;
	while (required_string_either("#", "$density:", false) == 1) {
		if (!have_field) {
			parse_asteroid_field(pm, Asteroid_field);
			have_field = true;
		} else {
			asteroid_field extra;
			Warning(LOCATION, "Mission %s\nOnly one asteroid field is supported; the later ones are ignored.",
			        pm->name.c_str());
			parse_asteroid_field(pm, extra);
		}
	}
}

// Leaves Mp on a '#' that has nothing but blanks before it, or at the end of the text. A '#' after
// other text on a line is passed over with that line, and a null Mp is left as it is.
void mission_parse_skip_to_next_section()
{
	while (Mp != nullptr && *Mp != '\0') {
		ignore_white_space();
		if (*Mp == '#' || *Mp == '\0') {
			return;
		}
		advance_to_eoln(nullptr);
	}
}
