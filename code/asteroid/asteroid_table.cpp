// The asteroid and debris kinds of "asteroid.tbl" and its modular tables.

#include <algorithm>
#include <cstring>

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "parse/parselo.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

// The final list: given enough entries, the small, medium and large kinds come first and the
// debris kinds after them. Until verify_asteroid_list() runs, parsed entries sit in Asteroid_list
// in file order, so an index into one list need not fit the other.
TQX_vector<asteroid_info> Asteroid_info;
ParticleEffectHandle Asteroid_impact_explosion_ani;
char Asteroid_icon_closeup_model[NAME_LENGTH] = "";
vec3d Asteroid_icon_closeup_position = {{{0.0f, 0.0f, -334.0f}}};
float Asteroid_icon_closeup_zoom = 0.5f;

namespace {

// The table's entries in file order, until the final list is built.
TQX_vector<asteroid_info> Asteroid_list;
// Filled on demand by get_list_valid_asteroid_subtypes().
TQX_vector<TQX_string> Valid_subtypes;

const char* const Size_names[NUM_ASTEROID_SIZES] = {"Small", "Medium", "Large"};
// These replace whatever weight the sized kinds had; the $Spawn Weight: key is accepted for debris
// only.
constexpr float Size_weights[NUM_ASTEROID_SIZES] = {8.0f, 4.0f, 1.0f};
// Each key stands for the subtype name at the same index below, so "$QMF file2:" sets the model of
// Blue.
const char* const Colour_keys[NUM_ASTEROID_POFS] = {"$QMF file1:", "$QMF file2:", "$QMF file3:"};
const char* const Colour_names[NUM_ASTEROID_POFS] = {"Brown", "Blue", "Orange"};

int list_lookup(const char* name)
{
	for (size_t i = 0; i < Asteroid_list.size(); ++i) {
		if (!stricmp(Asteroid_list[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

bool usable_anim_name(const char* name)
{
	return name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// The older impact key: one particle showing the animation, as long as the animation lasts.
ParticleEffectHandle impact_effect_from_anim(const char* anim, float radius)
{
	const int bitmap = bm_load_animation(anim, nullptr, nullptr, nullptr, nullptr, true);
	// An animation that fails to load, or a particle manager not yet running, gives an invalid
	// handle, which asteroid_init() reports as an error unless this is a standalone server.
	if (bitmap < 0 || !particle::ParticleManager::initialized()) {
		return ParticleEffectHandle();
	}
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(1.0f);
	effect.m_duration = particle::ParticleEffect::Duration::ONETIME;
	effect.m_distanceCulled = -1.0f;
	effect.m_lifetime = ::util::UniformFloatRange(-1.0f);
	effect.m_radius = ::util::UniformFloatRange(radius);
	effect.m_bitmap_list = {bitmap};
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

// A name that begins with a species name, in the same case, is shown as that species' debris: with
// a species called Terran, "Terran Hull 2" becomes "Terran debris" before translation. The first
// matching species wins.
void default_display_name(asteroid_info* info)
{
	for (const auto& species : Species_info) {
		const size_t len = strlen(species.species_name);
		if (len > 0 && strncmp(info->name, species.species_name, len) == 0) {
			info->display_name = TQX_string(species.species_name) + " " + XSTR("debris", 348);
			return;
		}
	}
	info->display_name = XSTR("Asteroid", 431);
}

void read_split_counts(asteroid_split_info* split)
{
	if (optional_string("+Min:")) {
		stuff_int(&split->min);
	}
	if (optional_string("+Max:")) {
		stuff_int(&split->max);
	}
}

// Reads one entry, either into a new list element or over the existing one of that name. In a
// modular table an existing entry keeps whatever the new text leaves out. The keys are tried in
// the order written here, apart from the two split forms, which may be mixed.
void parse_asteroid_entry()
{
	required_string("$Name:");
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);

	bool no_create = false;
	if (optional_string("+nocreate")) {
		if (Parsing_modular_table) {
			no_create = true;
		} else {
			error_display(0, "+nocreate flag used for asteroid in non-modular table\n");
		}
	}

	int index = list_lookup(name);
	if (index >= 0 && !Parsing_modular_table) {
		error_display(1, "Error:  Asteroid %s already exists.  All asteroid names must be unique.", name);
	}
	if (index < 0) {
		// With +nocreate, an entry for an unknown name is skipped up to the next $Name: or #end
		// instead of being added.
		if (no_create) {
			if (!skip_to_start_of_string_either("$Name:", "#end")) {
				error_display(1, "Missing [#end] or [$Name] after asteroid %s", name);
			}
			return;
		}
		Asteroid_list.emplace_back();
		index = static_cast<int>(Asteroid_list.size()) - 1;
		strcpy_s(Asteroid_list[index].name, name);
	}
	asteroid_info* info = &Asteroid_list[index];

	if (optional_string("$Display Name:")) {
		stuff_string(info->display_name, STRING_TYPE_NAME);
	}
	if (info->display_name.empty()) {
		default_display_name(info);
	}

	if (optional_string("$Type:")) {
		stuff_int(&info->type);
	}
	if (info->type < ASTEROID_TYPE_DEBRIS || info->type > ASTEROID_TYPE_LARGE) {
		error_display(0, "Unknown asteroid type [%i] found for asteroid %s. Assuming debris", info->type, info->name);
		info->type = ASTEROID_TYPE_DEBRIS;
	}

	for (int c = 0; c < NUM_ASTEROID_POFS; ++c) {
		if (!optional_string(Colour_keys[c])) {
			continue;
		}
		char file[NAME_LENGTH];
		stuff_string(file, STRING_TYPE_NAME, NAME_LENGTH);
		// A subtype of that colour already present gets the new file rather than a twin, so a
		// modular table can swap the model.
		auto it = std::find_if(info->subtypes.begin(), info->subtypes.end(),
		                       [&](const asteroid_subtype_info& s) { return !stricmp(s.type_name.c_str(), Colour_names[c]); });
		if (it == info->subtypes.end()) {
			info->subtypes.emplace_back();
			it = info->subtypes.end() - 1;
			it->type_name = Colour_names[c];
		}
		strcpy_s(it->qmf_filename, file);
		it->model_number = -1;
	}

	// The key is not read for debris, which verify_asteroid_list() cuts down to one subtype
	// anyway.
	if (info->type != ASTEROID_TYPE_DEBRIS) {
		while (optional_string("$Subtype:")) {
			asteroid_subtype_info subtype;
			stuff_string(subtype.type_name, STRING_TYPE_NAME);
			required_string("+QMF file:");
			stuff_string(subtype.qmf_filename, STRING_TYPE_NAME, NAME_LENGTH);
			// Unlike the colour keys, a repeated $Subtype: is reported and dropped, so the earlier
			// file stays. The comparison minds case.
			const bool exists = std::any_of(info->subtypes.begin(), info->subtypes.end(),
			                                [&](const asteroid_subtype_info& s) { return s.type_name == subtype.type_name; });
			if (exists) {
				error_display(0, "Asteroid subtype %s already exists for asteroid %s", subtype.type_name.c_str(),
				              info->name);
			} else {
				info->subtypes.push_back(subtype);
			}
		}
	}

	if (optional_string("$Detail distance:")) {
		info->num_detail_levels =
		    static_cast<int>(stuff_int_list(info->detail_distance, MAX_ASTEROID_DETAIL_LEVELS, RAW_INTEGER_TYPE));
	}
	if (optional_string("$Max Speed:")) {
		stuff_float(&info->max_speed);
	}
	if (optional_string("$Rotational Velocity Multiplier:")) {
		stuff_float(&info->rotational_vel_multiplier);
	}
	if (optional_string("$Damage Type:")) {
		char damage[NAME_LENGTH];
		stuff_string(damage, STRING_TYPE_NAME, NAME_LENGTH);
		info->damage_type_idx_sav = damage_type_add(damage);
		info->damage_type_idx = info->damage_type_idx_sav;
	}

	// With the effect key present, the two older animation keys are not tried.
	if (optional_string("$Explosion Effect:")) {
		info->end_particles = particle::util::parseEffect(info->name);
	} else {
		if (optional_string("$Explosion Animations:")) {
			stuff_fireball_index_list(info->explosion_bitmap_anims, info->name);
		}
		if (optional_string("$Explosion Radius Mult:")) {
			stuff_float(&info->fireball_radius_multiplier);
		}
	}
	if (optional_string("$Breakup Delay:")) {
		float delay = 0.0f;
		stuff_float(&delay);
		info->breakup_delay = delay;
	}
	if (info->end_particles.isValid() && !info->breakup_delay) {
		error_display(0, "Asteroid %s has an explosion effect but no breakup delay!", info->name);
	}

	if (optional_string("$Expl inner rad:")) {
		stuff_float(&info->inner_rad);
	}
	if (optional_string("$Expl outer rad:")) {
		stuff_float(&info->outer_rad);
	}
	if (optional_string("$Expl damage:")) {
		stuff_float(&info->damage);
	}
	if (optional_string("$Expl blast:")) {
		stuff_float(&info->blast);
	}
	if (optional_string("$Hitpoints:")) {
		stuff_float(&info->initial_asteroid_strength);
	}

	// A split by number means a position in the list so far, so it can refer only to entries
	// already read or to this one. Positions change when the final list is built, hence the name
	// is stored as well and verify_asteroid_splits() looks it up again. A split by name is not
	// checked here and may refer to an entry further on.
	while (true) {
		if (optional_string("$Split:")) {
			int split_index = -1;
			stuff_int(&split_index);
			asteroid_split_info split;
			read_split_counts(&split);
			if (split_index < 0 || split_index >= static_cast<int>(Asteroid_list.size())) {
				Warning(LOCATION, "Invalid asteroid reference %i used for $Split in asteroids table, ignoring.",
				        split_index);
				continue;
			}
			// The list may have grown while reading the rule: look the entry up again.
			info = &Asteroid_list[index];
			split.asteroid_type = split_index;
			strcpy_s(split.name, Asteroid_list[split_index].name);
			info->split_info.push_back(split);
		} else if (optional_string("$Split name:")) {
			asteroid_split_info split;
			stuff_string(split.name, STRING_TYPE_NAME, NAME_LENGTH);
			read_split_counts(&split);
			info->split_info.push_back(split);
		} else {
			break;
		}
	}

	if (optional_string("$Spawn Weight:")) {
		float weight = 1.0f;
		stuff_float(&weight);
		if (info->type == ASTEROID_TYPE_DEBRIS) {
			if (weight <= 0.0f) {
				Warning(LOCATION, "Spawn weight for asteroid '%s' must be greater than 0", info->name);
				weight = 1.0f;
			}
			info->spawn_weight = weight;
		} else {
			Warning(LOCATION,
			        "Spawn weight defined for non-debris type asteroid '%s', but can only be defined for debris types.",
			        info->name);
		}
	}
	if (optional_string("$Gravity Const:")) {
		stuff_float(&info->gravity_const);
	}
}

// Runs for asteroid.tbl and for each modular table, all adding to the same Asteroid_list. A parse
// exception ends this one table: it is logged, and entries read before it stay.
void parse_asteroid_tbl(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Asteroid Types");
		// A result of 0 stands for the first string, #End, which is then consumed after the loop.
		while (required_string_either("#End", "$Name:", false) != 0) {
			parse_asteroid_entry();
		}
		required_string("#End");

		if (optional_string("$Impact Explosion Effect:")) {
			Asteroid_impact_explosion_ani = particle::util::parseEffect();
		} else {
			char anim[NAME_LENGTH] = "";
			float radius = 0.0f;
			const bool has_anim = optional_string("$Impact Explosion:");
			if (has_anim) {
				stuff_string(anim, STRING_TYPE_NAME, NAME_LENGTH);
			}
			// The radius is read even when no animation was named, so that the key does not block
			// the ones after it. An animation called none leaves an effect from an earlier table
			// in place.
			if (optional_string("$Impact Explosion Radius:")) {
				stuff_float(&radius);
			}
			if (has_anim && usable_anim_name(anim)) {
				Asteroid_impact_explosion_ani = impact_effect_from_anim(anim, radius);
			}
		}

		if (optional_string("$Briefing Icon Closeup Model:")) {
			stuff_string(Asteroid_icon_closeup_model, STRING_TYPE_NAME, NAME_LENGTH);
		}
		if (optional_string("$Briefing Icon Closeup Position:")) {
			stuff_vec3d(&Asteroid_icon_closeup_position);
		}
		if (optional_string("$Briefing Icon Closeup Zoom:")) {
			stuff_float(&Asteroid_icon_closeup_zoom);
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// Sizes first, in the order the rest of the engine indexes them, then the debris kinds.
void verify_asteroid_list()
{
	for (int size = 0; size < NUM_ASTEROID_SIZES; ++size) {
		// The first entry of the size in list order wins; later ones of the same size become
		// debris below.
		auto it = std::find_if(Asteroid_list.begin(), Asteroid_list.end(),
		                       [&](const asteroid_info& a) { return a.type == size; });
		if (it != Asteroid_list.end()) {
			mprintf(("%s asteroid parsed with name %s\n", Size_names[size], it->name));
		} else if (Asteroid_list.empty()) {
			mprintf(("%s asteroid not found and no fallback available in asteroid_list.\n", Size_names[size]));
			continue;
		} else {
			// The first entry left takes the missing size whatever its own type. With just a large
			// and then a debris kind, the large one becomes Small, the debris becomes Medium, and
			// Large is skipped for want of entries.
			it = Asteroid_list.begin();
			mprintf(("%s asteroid not found. Using asteroid %s\n", Size_names[size], it->name));
			it->type = size;
		}
		it->spawn_weight = Size_weights[size];
		Asteroid_info.push_back(std::move(*it));
		Asteroid_list.erase(it);
	}

	for (auto& info : Asteroid_list) {
		if (info.subtypes.empty()) {
			info.subtypes.emplace_back();
		}
		// Debris keeps just its first subtype, and an empty one is made above if there is none, so
		// only a sized kind can fail the test at the end.
		info.subtypes.resize(1);
		info.subtypes[0].type_name = "Debris";
		if (info.type >= 0 && info.type < NUM_ASTEROID_SIZES) {
			Warning(LOCATION, "Additional %s asteroid type found with name %s. Setting as debris type instead!",
			        Size_names[info.type], info.name);
			info.type = ASTEROID_TYPE_DEBRIS;
		}
		Asteroid_info.push_back(std::move(info));
	}
	Asteroid_list.clear();

	for (const auto& info : Asteroid_info) {
		if (info.subtypes.empty()) {
			Error(LOCATION, "Asteroid %s needs at least one subtype!", info.name);
		}
	}
}

// Turns split names into indices of the final list, so it must follow verify_asteroid_list(). The
// stored asteroid_type is overwritten, since a number taken while parsing refers to the old order.
void verify_asteroid_splits()
{
	for (auto& info : Asteroid_info) {
		auto& rules = info.split_info;
		for (auto it = rules.begin(); it != rules.end();) {
			const int found = get_asteroid_index(it->name);
			if (found < 0) {
				Warning(LOCATION, "Unknown asteroid %s defined as split type for asteroid %s, removing!", it->name,
				        info.name);
				// erase() returns the rule after the removed one, so the loop goes on without a
				// step of its own.
				it = rules.erase(it);
				continue;
			}
			it->asteroid_type = found;
			++it;
		}
	}
}

} // namespace

// Resets the results, reads the main table and then the modular ones, which can change its
// entries, and only then builds the final list and resolves the splits against it. The particle
// manager must be running beforehand if a table uses the older $Impact Explosion: key.
void asteroid_init()
{
	Asteroid_impact_explosion_ani = ParticleEffectHandle();
	Asteroid_icon_closeup_model[0] = '\0';
	Asteroid_icon_closeup_position = vm_vec_new(0.0f, 0.0f, -334.0f);
	Asteroid_icon_closeup_zoom = 0.5f;
	Asteroid_info.clear();
	Asteroid_list.clear();

	if (cf_exists_full("asteroid.tbl", CF_TYPE_TABLES)) {
		parse_asteroid_tbl("asteroid.tbl");
	}
	parse_modular_table("*-ast.tbm", parse_asteroid_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);

	// With no entries at all, the impact effect is not demanded either.
	if (Asteroid_list.empty()) {
		mprintf(("No asteroids defined in asteroid.tbl or any modular tables. Asteroid fields will not function.\n"));
		return;
	}
	verify_asteroid_list();
	verify_asteroid_splits();

	if (!Asteroid_impact_explosion_ani.isValid() && !Is_standalone) {
		Error(LOCATION, "Missing valid asteroid impact explosion definition in asteroid.tbl!");
	}
	// Without a model from the tables, the first subtype of the large kind is used. The size test
	// covers lists that ended short of that index.
	if (Asteroid_icon_closeup_model[0] == '\0' && Asteroid_info.size() > ASTEROID_TYPE_LARGE &&
	    !Asteroid_info[ASTEROID_TYPE_LARGE].subtypes.empty()) {
		strcpy_s(Asteroid_icon_closeup_model, Asteroid_info[ASTEROID_TYPE_LARGE].subtypes[0].qmf_filename);
	}
}

// Case is ignored; null or an unknown name gives -1. The search covers Asteroid_info, so it finds
// nothing until verify_asteroid_list() has filled it.
int get_asteroid_index(const char* asteroid_name)
{
	if (asteroid_name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Asteroid_info.size(); ++i) {
		if (!stricmp(Asteroid_info[i].name, asteroid_name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Matches case exactly, unlike get_asteroid_index(). A bad index gives -1, the same as an unknown
// name.
int get_asteroid_subtype_index_by_name(const TQX_string& name, int asteroid_idx)
{
	if (asteroid_idx < 0 || asteroid_idx >= static_cast<int>(Asteroid_info.size())) {
		return -1;
	}
	const auto& subtypes = Asteroid_info[asteroid_idx].subtypes;
	for (size_t i = 0; i < subtypes.size(); ++i) {
		if (subtypes[i].type_name == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Returns a copy of the subtype names of the kinds other than debris, each once and in the order
// first met. Kinds often share names such as Brown, hence the search before each addition.
TQX_vector<TQX_string> get_list_valid_asteroid_subtypes()
{
	if (Valid_subtypes.empty()) {
		for (const auto& info : Asteroid_info) {
			if (info.type == ASTEROID_TYPE_DEBRIS) {
				continue;
			}
			for (const auto& subtype : info.subtypes) {
				if (std::find(Valid_subtypes.begin(), Valid_subtypes.end(), subtype.type_name) == Valid_subtypes.end()) {
					Valid_subtypes.push_back(subtype.type_name);
				}
			}
		}
	}
	return Valid_subtypes;
}
