#include "species_defs/species_defs.h"

#include <algorithm>

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "iff_defs/iff_defs.h"
#include "parse/parselo.h"
#include "ship/ship.h"

TQX_vector<species_info> Species_info;
int Species_initted = 0;

species_info::species_info()
{
	std::fill(std::begin(bii_indices), std::end(bii_indices), -1);
}

namespace {

// Empty, "none" and "<none>" name no animation.
void stuff_anim_name(generic_anim* anim)
{
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	if (name[0] == '\0' || !stricmp(name, "none") || !stricmp(name, "<none>")) {
		generic_anim_init(anim);
	} else {
		generic_anim_init(anim, name);
	}
}

void stuff_bitmap_name(generic_bitmap* bitmap)
{
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	generic_bitmap_init(bitmap, name);
}

const char* team0_name()
{
	return Iff_info.empty() ? "" : Iff_info[0].iff_name;
}

int species_for_borrowing(const char* tag, const char* this_species)
{
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	const int index = species_info_lookup(name);
	if (index < 0) {
		Warning(LOCATION,
		        "Species %s for '%s' in Species %s is either invalid or not yet parsed.The Species doing the "
		        "borrowing must be defined after the Species it is borrowing from\n",
		        name, tag, this_species);
	}
	return index;
}

void parse_species_entry()
{
	species_info fresh;
	species_info* species = &fresh;

	required_string("$Species_Name:");
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);

	bool no_create = false;
	bool keep = true;
	if (optional_string("+nocreate")) {
		no_create = true;
		const int existing = species_info_lookup(name);
		if (existing >= 0) {
			species = &Species_info[existing];
		} else {
			keep = false;
		}
		// Changing an existing record, or reading into a throwaway one: nothing is appended.
		keep = false;
	} else {
		strcpy_s(species->species_name, name);
	}
	const char* label = no_create && species == &fresh ? name : species->species_name;

	if (optional_string("$Default IFF:")) {
		char team[NAME_LENGTH];
		stuff_string(team, STRING_TYPE_NAME, NAME_LENGTH);
		species->default_iff = iff_lookup(team);
		if (species->default_iff < 0) {
			species->default_iff = 0;
			Warning(LOCATION, "Species %s default IFF %s not found in iff_defs.tbl!  Defaulting to %s.\n", label,
			        team, team0_name());
		}
	} else if (!no_create) {
		species->default_iff = 0;
		Warning(LOCATION, "$Default IFF not specified for species %s in species_defs.tbl!  Defaulting to %s.\n",
		        label, team0_name());
	}

	if (optional_string_either("$QUIM Color:", "$QUIM Colour:") >= 0) {
		stuff_int_list(species->quim_color.a1d, 3, RAW_INTEGER_TYPE);
	} else if (!no_create) {
		struct by_name {
			const char* name;
			int r, g, b;
		};
		const by_name colours[] = {{"Terran", 0, 0, 192}, {"Merenti", 0, 128, 0},  {"Xarthi", 192, 0, 0},
		                           {"Ancients", 192, 0, 192}, {"Ancient", 192, 0, 192}};
		species->quim_color.rgb = {0, 0, 0};
		for (const auto& c : colours) {
			if (!stricmp(label, c.name)) {
				species->quim_color.rgb = {c.r, c.g, c.b};
			}
		}
		Warning(LOCATION, "$QUIM Color not specified for species %s in species_defs.tbl!  Defaulting to (%d, %d, %d).\n",
		        label, species->quim_color.rgb.r, species->quim_color.rgb.g, species->quim_color.rgb.b);
	}

	optional_string("$MiscAnims:");
	if (no_create ? optional_string("+Debris_Texture:") : required_string("+Debris_Texture:")) {
		stuff_bitmap_name(&species->debris_texture);
	}
	if (optional_string("+Shield_Hit_ani:")) {
		char anim[NAME_LENGTH];
		stuff_string(anim, STRING_TYPE_NAME, NAME_LENGTH);
		generic_anim_init(&species->shield_anim, anim);
	} else if (!no_create) {
		generic_anim_init(&species->shield_anim);
	}

	parse_thrust_anims(species, no_create);
	parse_thrust_glows(species, no_create);

	if (optional_string("$AwacsMultiplier:")) {
		stuff_float(&species->awacs_multiplier);
	} else if (!no_create) {
		species->awacs_multiplier = !stricmp(label, "Merenti") ? 1.25f : !stricmp(label, "Xarthi") ? 1.5f : 1.0f;
		Warning(LOCATION, "$AwacsMultiplier not specified for species %s in species_defs.tbl!  Defaulting to %.2f.\n",
		        label, species->awacs_multiplier);
	}

	if (optional_string("$Countermeasure type:")) {
		stuff_string(species->cmeasure_name, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Support ship:")) {
		stuff_string(species->support_ship_name, STRING_TYPE_NAME, NAME_LENGTH);
	}

	if (optional_string("$Borrows Briefing Icons from:")) {
		const int from = species_for_borrowing("$Borrows Briefing Icons from", label);
		if (from >= 0) {
			species->borrows_bii_index_species = from;
		}
	}
	if (optional_string("$Borrows Flyby Sounds from:")) {
		const int from = species_for_borrowing("$Borrows Flyby Sounds from", label);
		if (from >= 0) {
			species->borrows_flyby_sounds_species = from;
		}
	}

	species->warpin_params_index =
	    parse_warp_params(species->warpin_params_index, WarpDirection::WARP_IN, "Species", label);
	species->warpout_params_index =
	    parse_warp_params(species->warpout_params_index, WarpDirection::WARP_OUT, "Species", label);

	if (keep) {
		Species_info.push_back(fresh);
	}
}

} // namespace

void parse_thrust_anims(species_info* species, bool no_create)
{
	if (no_create) {
		if (!optional_string("$ThrustAnims:")) {
			return;
		}
	} else {
		required_string("$ThrustAnims:");
		generic_anim_init(&species->thruster_info.flames.normal);
		generic_anim_init(&species->thruster_info.flames.afterburn);
		for (auto* pair : {&species->thruster_secondary_glow_info, &species->thruster_tertiary_glow_info,
		                   &species->thruster_distortion_info}) {
			generic_bitmap_init(&pair->normal);
			generic_bitmap_init(&pair->afterburn);
		}
	}

	if (optional_string("+Pri_Normal:") || (no_create ? optional_string("+Normal:") : required_string("+Normal:"))) {
		stuff_anim_name(&species->thruster_info.flames.normal);
	}
	if (optional_string("+Pri_Afterburn:") || optional_string("+Afterburn:")) {
		stuff_anim_name(&species->thruster_info.flames.afterburn);
	}

	struct glow_tag {
		const char* tag;
		generic_bitmap* target;
	};
	const glow_tag glows[] = {
		{"+Sec_Normal:", &species->thruster_secondary_glow_info.normal},
		{"+Sec_Afterburn:", &species->thruster_secondary_glow_info.afterburn},
		{"+Ter_Normal:", &species->thruster_tertiary_glow_info.normal},
		{"+Ter_Afterburn:", &species->thruster_tertiary_glow_info.afterburn},
		{"+Dist_Normal:", &species->thruster_distortion_info.normal},
		{"+Dist_Afterburn:", &species->thruster_distortion_info.afterburn},
	};
	for (const auto& g : glows) {
		if (optional_string(g.tag)) {
			stuff_bitmap_name(g.target);
		}
	}
}

void parse_thrust_glows(species_info* species, bool no_create)
{
	if (no_create) {
		if (!optional_string("$ThrustGlows:")) {
			return;
		}
	} else {
		required_string("$ThrustGlows:");
		generic_anim_init(&species->thruster_info.glow.normal);
		generic_anim_init(&species->thruster_info.glow.afterburn);
	}
	if (no_create ? optional_string("+Normal:") : required_string("+Normal:")) {
		stuff_anim_name(&species->thruster_info.glow.normal);
	}
	if (no_create ? optional_string("+Afterburn:") : required_string("+Afterburn:")) {
		stuff_anim_name(&species->thruster_info.glow.afterburn);
	}
}

void parse_species_tbl(const char* filename)
{
	try {
		if (filename == nullptr) {
			read_file_text_from_default(defaults_get_file("species_defs.tbl"));
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		reset_parse();

		required_string("#SPECIES DEFS");
		if (optional_string("$NumSpecies:")) {
			int ignored = 0;
			stuff_int(&ignored);
		}
		while (required_string_either("#END", "$Species_Name:", false) == 1) {
			parse_species_entry();
		}
		required_string("#END");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n",
		         filename != nullptr ? filename : "<default species_defs.tbl>", e.what()));
	}
}

void species_init()
{
	if (Species_initted) {
		return;
	}
	Species_info.clear();

	if (cf_exists_full("species_defs.tbl", CF_TYPE_TABLES)) {
		parse_species_tbl("species_defs.tbl");
	} else {
		parse_species_tbl(nullptr);
	}
	parse_modular_table("*-sdf.tbm", parse_species_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);

	Species_initted = 1;
}

int species_info_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Species_info.size(); ++i) {
		if (!stricmp(Species_info[i].species_name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
