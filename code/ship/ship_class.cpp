// The ship class record: defaults, copies, class predicates, the per-bank allowed weapons and the
// loading of the class's model.

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "cfile/cfile.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "ship/ship_class_model.h"
#include "weapon/weapon.h"

namespace {

// Holds what a ship class answers about itself and finds its model file. The size and role
// predicates test sets of info flags, and the weapon banks keep a small list of flag bits per
// weapon. For the model, the table reader notes the file and line while parsing, and a later
// failed load looks that note up by lower-case class name to say where the missing file was named.
bool any_of(const flagset<Ship::Info_Flags>& flags, std::initializer_list<Ship::Info_Flags> list)
{
	return std::any_of(list.begin(), list.end(), [&](Ship::Info_Flags f) { return flags[f]; });
}

void init_color(color* c, const mod_table_rgb& rgb)
{
	gr_init_color(c, rgb.r, rgb.g, rgb.b);
}

} // namespace

void shockwave_create_info_init(shockwave_create_info* sci)
{
	*sci = shockwave_create_info();
}

ship_info::ship_info()
{
	// Numbered by the classes that exist at this moment: with 12 in Ship_info the name becomes
	// ShipClass12, the index the new class gets if it is appended next.
	snprintf(short_name, sizeof(short_name), "ShipClass%d", static_cast<int>(Ship_info.size()));
	for (auto& patterns : dyn_firing_patterns_allowed) {
		patterns.push_back(FiringPattern::CYCLE_FORWARD);
	}
	// The defaults are read once, at construction, so they must be in place before a class is
	// made; changing them later does not alter this value.
	cmeasure_type = Default_cmeasure_index;
	shockwave_create_info_init(&shockwave);
	selection_effect = Default_ship_select_effect;
	init_color(&vt2_effect_grid_color, Default_vt2_effect_grid_color);
	init_color(&vt2_effect_scanline_color, Default_vt2_effect_scanline_color);
	init_color(&vt2_effect_wireframe_color, Default_vt2_effect_wireframe_color);
	vt2_effect_grid_density = Default_vt2_effect_grid_density;

	const ship_default_particle_effects& defaults = ship_get_default_particle_effects();
	impact_spew = defaults.impact_spew;
	damage_spew = defaults.damage_spew;
	split_particles = defaults.split_particles;
	orvath_end_particles = defaults.orvath_end_particles;
	regular_end_particles = defaults.regular_end_particles;
}

void ship_info::clone(const ship_info& other)
{
	if (this != &other) {
		*this = other;
	}
}

bool ship_info::is_small_ship() const
{
	using F = Ship::Info_Flags;
	// The size groups are separate flag lists and nothing makes them cover every class: cargo,
	// navbuoy and sentrygun appear in none of the three.
	return any_of(flags, {F::Fighter, F::Bomber, F::Support, F::Escapepod});
}

bool ship_info::is_big_ship() const
{
	using F = Ship::Info_Flags;
	return any_of(flags, {F::Cruiser, F::Freighter, F::Transport, F::Corvette, F::Gas_miner, F::Awacs});
}

bool ship_info::is_huge_ship() const
{
	using F = Ship::Info_Flags;
	return any_of(flags, {F::Capital, F::Supercap, F::Drydock, F::Orvath_device});
}

bool ship_info::is_fighter_bomber() const
{
	return any_of(flags, {Ship::Info_Flags::Fighter, Ship::Info_Flags::Bomber});
}

bool ship_info::is_flyable() const
{
	using F = Ship::Info_Flags;
	// Works by exclusion, so a class with no type flag at all counts as flyable.
	return !any_of(flags, {F::Cargo, F::Navbuoy, F::Sentrygun});
}

bool ship_info::has_display_name() const
{
	return flags[Ship::Info_Flags::Has_display_name];
}

const char* ship_info::get_display_name() const
{
	// The pointer refers to the class's own storage and is good only while the class and its name
	// stay unchanged.
	return has_display_name() ? display_name.c_str() : name;
}

int ship_info_size()
{
	return static_cast<int>(Ship_info.size());
}

ubyte allowed_weapon_bank::find_flags(int weapon_info_index) const
{
	for (const auto& pair : m_weapons) {
		if (pair.first == weapon_info_index) {
			return pair.second;
		}
	}
	// An unlisted weapon reads as 0, the same as one with no flags left.
	return 0;
}

// Adds bits to the weapon's existing entry, so a weapon set through here keeps one entry: 1
// followed by 2 gives 3.
void allowed_weapon_bank::set_flag(int weapon_info_index, ubyte flag)
{
	for (auto& pair : m_weapons) {
		if (pair.first == weapon_info_index) {
			pair.second |= flag;
			return;
		}
	}
	m_weapons.emplace_back(weapon_info_index, flag);
}

// A negative index clears the flag from every weapon. Entries left at 0 are dropped: clearing 1
// from 3 leaves 2 and keeps the entry, and clearing 2 next removes it.
void allowed_weapon_bank::clear_flag(int weapon_info_index, ubyte flag)
{
	for (auto& pair : m_weapons) {
		if (weapon_info_index < 0 || pair.first == weapon_info_index) {
			pair.second &= static_cast<ubyte>(~flag);
		}
	}
	m_weapons.erase(std::remove_if(m_weapons.begin(), m_weapons.end(), [](const auto& p) { return p.second == 0; }),
	                m_weapons.end());
}

namespace {
// Class name, lower case, to "ships.tbl line 12".
std::unordered_map<std::string, std::string>& model_origins()
{
	static std::unordered_map<std::string, std::string> origins;
	return origins;
}

std::string lower_name(const char* name)
{
	std::string key = name;
	for (char& c : key) {
		// tolower is undefined for negative values other than EOF, so characters above 127 have to
		// go through unsigned char.
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	}
	return key;
}
} // namespace

// Must run while the parser stands on the model line and after the class name is set, since both
// are read now. A second note for the same name replaces the first.
void ship_class_note_model_origin(const ship_info* sip)
{
	model_origins()[lower_name(sip->name)] = std::string(Current_filename) + " line " + std::to_string(get_line_num());
}

bool ship_class_model_missing(const ship_info* sip)
{
	// A file that exists returns false without a report, which lets callers tell a missing file
	// from an unreadable one.
	if (cf_exists_full(sip->qmf_file, CF_TYPE_ANY) != 0) {
		return false;
	}
	const auto it = model_origins().find(lower_name(sip->name));
	Error(LOCATION, "Can't open model file <%s> of ship class %s%s%s.", sip->qmf_file, sip->name,
	      it == model_origins().end() ? "" : ", named in ", it == model_origins().end() ? "" : it->second.c_str());
	return true;
}

int ship_class_load_model(ship_info* sip)
{
	const int num = model_load(sip->qmf_file, sip, ErrorType::NONE);
	// A file that is there but cannot be read has had its own report; the class cannot be made.
	if (num < 0) {
		// The result is ignored because the negative number already tells the caller of the
		// failure.
		ship_class_model_missing(sip);
	}
	return num;
}
