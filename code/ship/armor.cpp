// Armor types: per damage type, a short program of arithmetic steps that turns the damage of a
// hit into the damage applied.

#include <algorithm>
#include <cmath>
#include <random>

#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

// armor_type_get_idx hands out positions in this list, so entries must keep their order once
// loaded.
TQX_vector<ArmorType> Armor_types;
TQX_vector<DamageTypeStruct> Damage_types;
bool Armor_inited = false;

namespace {

// The order must match TypeNames, because calculation_type_get returns a name's position as the
// enum value.
enum ArmorCalc {
	AT_TYPE_ADDITIVE,
	AT_TYPE_MULTIPLICATIVE,
	AT_TYPE_EXPONENTIAL,
	AT_TYPE_EXPONENTIAL_BASE,
	AT_TYPE_CUTOFF,
	AT_TYPE_REVERSE_CUTOFF,
	AT_TYPE_INSTANT_CUTOFF,
	AT_TYPE_INSTANT_REVERSE_CUTOFF,
	AT_TYPE_CAP,
	AT_TYPE_INSTANT_CAP,
	AT_TYPE_SET,
	AT_TYPE_LOAD,
	AT_TYPE_STORE,
	AT_TYPE_RANDOM,
	NUM_ARMOR_CALCULATION_TYPES
};

const char* const TypeNames[NUM_ARMOR_CALCULATION_TYPES] = {"additive",
                                                            "multiplicative",
                                                            "exponential",
                                                            "exponential base",
                                                            "cutoff",
                                                            "reverse cutoff",
                                                            "instant cutoff",
                                                            "instant reverse cutoff",
                                                            "cap",
                                                            "instant cap",
                                                            "set",
                                                            "load",
                                                            "store",
                                                            "random"};

struct named_value {
	const char* name;
	int value;
};
// The codes are negative because they share altArguments with the slot numbers 0 to 7. There -1
// marks a literal value and -2 is the answer for an unknown name, so the constants start at -3.
const named_value ArmorTypeConstants[] = {
    {"base damage", -3}, {"current damage", -4}, {"difficulty factor", -5}, {"random", -6}, {"pi", -7}};
const named_value PiercingTypes[] = {
    {"none", SADTF_PIERCING_NONE}, {"default", SADTF_PIERCING_DEFAULT}, {"retail", SADTF_PIERCING_RETAIL}};
const named_value DifficultyScaleTypes[] = {
    {"first", ADT_DIFF_SCALE_FIRST}, {"last", ADT_DIFF_SCALE_LAST}, {"manual", ADT_DIFF_SCALE_MANUAL}};
const flag_def_list Armor_flags[] = {{"ignore subsystem armor", SAF_IGNORE_SS_ARMOR, 0}};

constexpr int AT_NUM_STORAGE_LOCATIONS = 8;
constexpr float AT_CONSTANT_PI = 3.1415927f;

// Beam steps are tuned for the frame rate the tables were written for.
constexpr bool step_scales_with_frame(int calc)
{
	// Multiplicative and exponential steps stay unscaled, and so do load and store, whose argument
	// is a slot number that scaling would change.
	return calc == AT_TYPE_ADDITIVE || calc == AT_TYPE_CUTOFF || calc == AT_TYPE_REVERSE_CUTOFF ||
	       calc == AT_TYPE_INSTANT_CUTOFF || calc == AT_TYPE_INSTANT_REVERSE_CUTOFF || calc == AT_TYPE_CAP ||
	       calc == AT_TYPE_INSTANT_CAP || calc == AT_TYPE_SET || calc == AT_TYPE_RANDOM;
}

float random_unit()
{
	util::RandomBits bits;
	return std::uniform_real_distribution<float>(0.0f, 1.0f)(bits);
}

// The argument key of one step: a slot, a constant or a literal value.
void read_step_argument(int& alt, float& literal)
{
	if (optional_string("+Stored Value:")) {
		int slot = 0;
		stuff_int(&slot);
		if (slot < 0 || slot >= AT_NUM_STORAGE_LOCATIONS) {
			Error(LOCATION, "+Stored Value: is out of range. Should be between 0 and %i. Read: %i, Using value 0.",
			      AT_NUM_STORAGE_LOCATIONS - 1, slot);
			// With the zero literal set below, -1 makes the step use the value 0, as the message
			// says.
			slot = -1;
		}
		alt = slot;
		literal = 0.0f;
	} else if (optional_string("+Constant:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const auto value = static_cast<int>(armor_type_constants_get(name));
		if (value == -2) {
			Error(LOCATION, "Invalid +Constant: name, '%s'. Using value 0.", name);
			alt = -1;
		} else {
			alt = value;
		}
		literal = 0.0f;
	} else {
		required_string("+Value:");
		stuff_float(&literal);
		alt = -1;
	}
}

// The type is appended only after it has parsed completely, so a parse exception midway leaves no
// partial entry in Armor_types.
void parse_armor_type()
{
	required_string("$Name:");
	// Larger than a stored name, so that an overlong one reaches the constructor, which warns and
	// shortens it.
	char name[NAME_LENGTH * 4];
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	ArmorType armor(name);
	armor.ParseData();
	if (optional_string("$Flags:")) {
		parse_string_flag_list(armor.flags, Armor_flags, sizeof(Armor_flags) / sizeof(Armor_flags[0]));
	}
	Armor_types.push_back(std::move(armor));
}

} // namespace

// The piercing and difficulty fields are left alone; ParseData gives each of them a default before
// it looks for the key.
void ArmorDamageType::clear()
{
	DamageTypeIndex = -1;
	Calculations.clear();
	Arguments.clear();
	altArguments.clear();
}

ArmorType::ArmorType(const char* in_name)
{
	const size_t len = strlen(in_name);
	if (len >= NAME_LENGTH) {
		table_warning("Armor name %s is %zu characters too long, and will be truncated", in_name,
		              len - (NAME_LENGTH - 1));
	}
	strncpy(Name, in_name, NAME_LENGTH - 1);
	// strncpy adds no terminator when the name fills the whole limit.
	Name[NAME_LENGTH - 1] = '\0';
}

// The first matching entry wins, so a second block for the same damage type within one armor has
// no effect. A negative index finds nothing.
const ArmorDamageType* ArmorType::find(int damage_type_idx) const
{
	if (damage_type_idx < 0) {
		return nullptr;
	}
	for (const auto& adt : DamageTypes) {
		if (adt.DamageTypeIndex == damage_type_idx) {
			return &adt;
		}
	}
	return nullptr;
}

float ArmorType::GetDamage(float damage_applied, int in_damage_type_idx, float diff_dmg_scale, bool is_beam) const
{
	const ArmorDamageType* adt = find(in_damage_type_idx);
	if (adt == nullptr) {
		return damage_applied * diff_dmg_scale;
	}

	// The slots start at zero for each call, so nothing carries over from one hit to the next.
	float slots[AT_NUM_STORAGE_LOCATIONS] = {};
	float damage = damage_applied;
	// The manual type matches neither this test nor the one after the loop; the scale then counts
	// only where a step names the constant "difficulty factor".
	if (adt->difficulty_scale_type == ADT_DIFF_SCALE_FIRST) {
		damage *= diff_dmg_scale;
	}
	// Taken after the scaling, so "base damage" is 50 for a hit of 100 scaled first by 0.5.
	const float base_damage = damage;

	// The three lists are parallel; the shortest length keeps the index valid in each of them.
	const size_t steps = std::min({adt->Calculations.size(), adt->Arguments.size(), adt->altArguments.size()});
	for (size_t i = 0; i < steps; ++i) {
		const int calc = adt->Calculations[i];
		const int alt = adt->altArguments[i];
		bool uses_stored_or_constant = true;
		float arg = 0.0f;
		if (alt >= 0 && alt < AT_NUM_STORAGE_LOCATIONS) {
			arg = slots[alt];
		} else if (alt == -1) {
			arg = adt->Arguments[i];
			uses_stored_or_constant = false;
		} else if (alt == -3) {
			arg = base_damage;
		} else if (alt == -4) {
			// Read when the step runs, so a multiplicative step with this constant squares the
			// damage: 5 becomes 25.
			arg = damage;
		} else if (alt == -5) {
			arg = diff_dmg_scale;
		} else if (alt == -6) {
			arg = random_unit();
		} else if (alt == -7) {
			arg = AT_CONSTANT_PI;
		} else {
			// A code outside the known set leaves the argument at 0.
			uses_stored_or_constant = false;
		}
		// A frame of 170 ms leaves the argument as written; at 17 ms an argument of 10 becomes 1.
		// Values from slots and constants are scaled in the same way as literals.
		if (is_beam && step_scales_with_frame(calc)) {
			arg = arg * (1000.0f * flFrametime) / 170.0f;
		}

		// A break inside the switch leaves only the switch, so the instant steps need this flag to
		// end the loop.
		bool stop = false;
		switch (calc) {
		case AT_TYPE_ADDITIVE: damage += arg; break;
		case AT_TYPE_MULTIPLICATIVE: damage *= arg; break;
		case AT_TYPE_EXPONENTIAL: damage = std::pow(damage, arg); break;
		case AT_TYPE_EXPONENTIAL_BASE: damage = std::pow(arg, damage); break;
		// Damage equal to the limit survives: with a cutoff of 10, damage 9 becomes 0 and 10
		// stays.
		case AT_TYPE_CUTOFF:
			if (arg > damage) {
				damage = 0.0f;
			}
			break;
		case AT_TYPE_REVERSE_CUTOFF:
			if (damage > arg) {
				damage = 0.0f;
			}
			break;
		case AT_TYPE_INSTANT_CUTOFF:
			if (arg > damage) {
				damage = 0.0f;
				stop = true;
			}
			break;
		case AT_TYPE_INSTANT_REVERSE_CUTOFF:
			if (damage > arg) {
				damage = 0.0f;
				stop = true;
			}
			break;
		case AT_TYPE_CAP:
			if (damage > arg) {
				damage = arg;
			}
			break;
		// With a limit of 50, damage 80 becomes 50 and a following additive 20 is not applied;
		// damage 30 goes on to that step and becomes 50.
		case AT_TYPE_INSTANT_CAP:
			if (damage > arg) {
				damage = arg;
				stop = true;
			}
			break;
		case AT_TYPE_SET: damage = arg; break;
		// Both take the slot number from a literal. Load copies the damage into the slot, and
		// store copies the slot into the damage. A refused step warns and leaves the damage as it
		// is, and the next step still runs.
		case AT_TYPE_LOAD:
		case AT_TYPE_STORE: {
			const bool load = calc == AT_TYPE_LOAD;
			if (uses_stored_or_constant) {
				Warning(LOCATION, load ? "Cannot use +Stored Value: or +Constant: with +Store:, that would be bad. "
				                         "Skipping calculation."
				                       : "Cannot use +Stored Value: or +Constant: with +Load:, that would be bad. "
				                         "Skipping calculation.");
				break;
			}
			// Rounding down turns -0.5 into -1, which is refused; a plain cast would turn it into
			// slot 0.
			const int k = static_cast<int>(std::floor(arg));
			if (k < 0 || k >= AT_NUM_STORAGE_LOCATIONS) {
				Warning(LOCATION,
				        load ? "+Value: for +Store: calculation out of range. Should be between 0 and %i. Read: %i, "
				               "Skipping calculation."
				             : "+Value: for +Load: calculation out of range. Should be between 0 and %i. Read: %i, "
				               "Skipping calculation.",
				        AT_NUM_STORAGE_LOCATIONS, k);
				break;
			}
			if (load) {
				slots[k] = damage;
			} else {
				damage = slots[k];
			}
			break;
		}
		case AT_TYPE_RANDOM: {
			// Ordering the bounds lets the argument lie on either side of the damage: 40 with an
			// argument of 100 and a draw of 0.5 gives 70.
			const float lo = std::min(damage, arg);
			const float hi = std::max(damage, arg);
			damage = lo + (hi - lo) * random_unit();
			break;
		}
		default: break;
		}
		if (stop) {
			break;
		}
	}

	// Also reached after an instant step, which ends the loop but not the method.
	if (adt->difficulty_scale_type == ADT_DIFF_SCALE_LAST) {
		damage *= diff_dmg_scale;
	}
	// The damage may go below zero between steps, so an additive step can bring it back up; only
	// the final result is raised to 0.
	return damage < 0.0f ? 0.0f : damage;
}

float ArmorType::GetShieldPiercePCT(int damage_type_idx) const
{
	const ArmorDamageType* adt = find(damage_type_idx);
	return adt != nullptr ? adt->shieldpierce_pct : 0.0f;
}

// No entry gives 0, while an entry without a piercing type key gives -1, so a caller can meet both
// values.
int ArmorType::GetPiercingType(int damage_type_idx) const
{
	const ArmorDamageType* adt = find(damage_type_idx);
	return adt != nullptr ? adt->piercing_type : 0;
}

float ArmorType::GetPiercingLimit(int damage_type_idx) const
{
	const ArmorDamageType* adt = find(damage_type_idx);
	return adt != nullptr ? adt->piercing_start_pct : 0.0f;
}

// Reads one or more damage type blocks. The optional keys of a block are tried one after another,
// so they must stand in the table in the order used here.
void ArmorType::ParseData()
{
	required_string("$Damage Type:");
	do {
		char dt_name[NAME_LENGTH * 4];
		stuff_string(dt_name, STRING_TYPE_NAME, sizeof(dt_name));
		ArmorDamageType adt;
		adt.clear();
		// The name is registered even if the block proves empty and is dropped below.
		adt.DamageTypeIndex = damage_type_add(dt_name);
		bool empty = true;

		while (optional_string("+Calculation:")) {
			char calc_name[NAME_LENGTH];
			stuff_string(calc_name, STRING_TYPE_NAME, NAME_LENGTH);
			const int calc = calculation_type_get(calc_name);
			int alt = -1;
			float literal = 0.0f;
			if (calc < 0) {
				table_warning("Armor '%s': Armor calculation type '%s' is invalid, and has been skipped", Name,
				              calc_name);
				// The argument belongs to the skipped step.
				if (optional_string("+Stored Value:")) {
					int ignored = 0;
					stuff_int(&ignored);
				} else if (optional_string("+Constant:")) {
					char ignored[NAME_LENGTH];
					stuff_string(ignored, STRING_TYPE_NAME, NAME_LENGTH);
				} else {
					required_string("+Value:");
					stuff_float(&literal);
				}
				// Nothing has been pushed for this step yet, so the three lists keep equal
				// lengths.
				continue;
			}
			adt.Calculations.push_back(calc);
			read_step_argument(alt, literal);
			adt.altArguments.push_back(alt);
			adt.Arguments.push_back(literal);
			empty = false;
		}

		adt.shieldpierce_pct = 0.0f;
		if (optional_string("+Shield Piercing Percentage:")) {
			stuff_float(&adt.shieldpierce_pct);
			// Written in the table as a fraction from 0 to 1, unlike the start limit below, which
			// is a percentage: 25 there is stored as 0.25.
			adt.shieldpierce_pct = std::clamp(adt.shieldpierce_pct, 0.0f, 1.0f);
			empty = false;
		}
		// This default is stored as it stands, without the division by 100 that a table value
		// gets.
		adt.piercing_start_pct = Shield_percent_skips_damage;
		adt.piercing_type = -1;
		if (optional_string("+Weapon Piercing Effect Start Limit:")) {
			stuff_float(&adt.piercing_start_pct);
			adt.piercing_start_pct = std::clamp(adt.piercing_start_pct, 0.0f, 100.0f) / 100.0f;
			empty = false;
		}
		if (optional_string("+Weapon Piercing Type:")) {
			char type_name[NAME_LENGTH];
			stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
			adt.piercing_type = piercing_type_get(type_name);
			empty = false;
		}
		adt.difficulty_scale_type = ADT_DIFF_SCALE_FIRST;
		if (optional_string("+Difficulty Scale Type:")) {
			char type_name[NAME_LENGTH];
			stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
			const int type = difficulty_scale_type_get(type_name);
			if (type < 0) {
				Error(LOCATION, "Invalid +Difficulty Scale Type: name: '%s'. Reverting to default behavior.",
				      type_name);
				adt.difficulty_scale_type = ADT_DIFF_SCALE_FIRST;
			} else {
				adt.difficulty_scale_type = type;
			}
			empty = false;
		}

		// In a do-while loop, continue jumps to the condition, which looks for the next damage
		// type, so an empty block is dropped without ending the parse.
		if (empty) {
			continue;
		}
		if (adt.Calculations.size() != adt.Arguments.size()) {
			table_warning(
			    "Armor '%s', damage type %zu: Armor has a different number of calculation types than arguments "
			    "(%zu, %zu)",
			    Name, DamageTypes.size(), adt.Calculations.size(), adt.Arguments.size());
		}
		DamageTypes.push_back(adt);
	} while (optional_string("$Damage Type:"));
}

// A parse error is logged and ends this table only; the armor types completed before it stay
// loaded.
void armor_parse_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		while (optional_string("#Armor Type")) {
			while (required_string_either("#End", "$Name:", false) != 0) {
				parse_armor_type();
			}
			required_string("#End");
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// The guard matters because parsing appends: a second run would add the types again.
void armor_init()
{
	if (Armor_inited) {
		return;
	}
	if (cf_exists_full("armor.tbl", CF_TYPE_TABLES)) {
		armor_parse_table("armor.tbl");
	}
	// Parsed after armor.tbl, so types from these tables get higher indices than those from the
	// main one.
	parse_modular_table("*-amr.tbm", armor_parse_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	Armor_inited = true;
}

// The first match is returned, so of two types with the same name the one parsed earlier is found.
int armor_type_get_idx(const char* name)
{
	for (size_t i = 0; i < Armor_types.size(); ++i) {
		if (Armor_types[i].IsName(name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int damage_type_get_idx(const char* name)
{
	for (size_t i = 0; i < Damage_types.size(); ++i) {
		if (!stricmp(Damage_types[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// A name already listed, compared without regard to case, gives its existing index; otherwise the
// new entry's position is returned.
int damage_type_add(const char* name)
{
	const int existing = damage_type_get_idx(name);
	if (existing >= 0) {
		return existing;
	}
	DamageTypeStruct dts;
	strncpy(dts.name, name, NAME_LENGTH - 1);
	if (strlen(name) >= NAME_LENGTH) {
		table_warning("Damage type name '%s' is too long and has been truncated to '%s'", name, dts.name);
	}
	Damage_types.push_back(dts);
	return static_cast<int>(Damage_types.size()) - 1;
}

int calculation_type_get(const char* name)
{
	for (int i = 0; i < NUM_ARMOR_CALCULATION_TYPES; ++i) {
		if (!stricmp(name, TypeNames[i])) {
			return i;
		}
	}
	return -1;
}

// Returns -2 for an unknown name, since -1 already stands for a literal argument.
float armor_type_constants_get(const char* name)
{
	for (const auto& c : ArmorTypeConstants) {
		if (!stricmp(name, c.name)) {
			return static_cast<float>(c.value);
		}
	}
	return -2.0f;
}

// An unknown name gives the retail type with no sign of failure, unlike difficulty_scale_type_get,
// whose -1 lets ParseData report the name.
int piercing_type_get(const char* name)
{
	for (const auto& p : PiercingTypes) {
		if (!stricmp(name, p.name)) {
			return p.value;
		}
	}
	return SADTF_PIERCING_RETAIL;
}

int difficulty_scale_type_get(const char* name)
{
	for (const auto& d : DifficultyScaleTypes) {
		if (!stricmp(name, d.name)) {
			return d.value;
		}
	}
	return -1;
}
