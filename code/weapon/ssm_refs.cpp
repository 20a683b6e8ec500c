// Weapon entries name artillery strikes before the strike table is read; the names and numbers
// are held here and resolved once it is.

#include "weapon/weapon.h"

#include "hud/hudartillery.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

// The vector beside each map fixes the order in which weapons are handled, which an unordered map
// can't give. A name that has no record in its map is skipped.
TQX_unordered_map<TQX_string, delayed_ssm_data> Delayed_SSM_data;
TQX_vector<TQX_string> Delayed_SSM_names;
TQX_unordered_map<TQX_string, delayed_ssm_index_data> Delayed_SSM_indices_data;
TQX_vector<TQX_string> Delayed_SSM_indices;

namespace {

// Gives nullptr for an unknown weapon even where the assertion is compiled out, so callers have to
// test the result.
weapon_info* held_class(const TQX_string& name)
{
	const int index = weapon_info_lookup(name.c_str());
	Assertion(index >= 0, "Trying to validate non-existant weapon '%s'; get a coder!\n", name.c_str());
	return index >= 0 ? &Weapon_info[static_cast<size_t>(index)] : nullptr;
}

} // namespace

// Needs both the weapons and the strikes loaded: with Ssm_info still empty it would warn about the
// held names and reset valid numbers to -1. The first pass looks names up and overwrites
// SSM_index, the second only range-checks the number already there. Each pass empties its own
// pair, so another call finds nothing to do.
void validate_SSM_entries()
{
	for (const TQX_string& name : Delayed_SSM_names) {
		weapon_info* wip = held_class(name);
		const auto held = Delayed_SSM_data.find(name);
		if (wip == nullptr || held == Delayed_SSM_data.end()) {
			continue;
		}
		const delayed_ssm_data& d = held->second;
		nprintf(("parse", "Starting validation of '%s' [wip->name is '%s'], currently has an SSM_index of %d.\n",
		         name.c_str(), wip->name, wip->SSM_index));
		// A failed lookup leaves its negative result in the weapon, which the code treats as
		// having no strike.
		wip->SSM_index = ssm_info_lookup(d.ssm_entry.c_str());
		if (wip->SSM_index < 0) {
			if (Ssm_info.empty()) {
				os::dialogs::Warning(LOCATION,
				                     "SSM entry '%s' in specification for %s (%s:line %d), despite no SSM strikes being "
				                     "defined.\n",
				                     d.ssm_entry.c_str(), name.c_str(), d.filename.c_str(), d.linenum);
			} else {
				os::dialogs::Warning(LOCATION, "Unknown SSM entry '%s' in specification for %s (%s:line %d).\n",
				                     d.ssm_entry.c_str(), name.c_str(), d.filename.c_str(), d.linenum);
			}
		}
		nprintf(("parse", "Validation complete, SSM_index is %d.\n", wip->SSM_index));
	}
	Delayed_SSM_data.clear();
	Delayed_SSM_names.clear();

	for (const TQX_string& name : Delayed_SSM_indices) {
		weapon_info* wip = held_class(name);
		const auto held = Delayed_SSM_indices_data.find(name);
		if (wip == nullptr || held == Delayed_SSM_indices_data.end()) {
			continue;
		}
		// The number itself sits in the weapon; this record only supplies the file and line for
		// the warnings.
		const delayed_ssm_index_data& d = held->second;
		nprintf(("parse", "Starting validation of '%s' [wip->name is '%s'], currently has an SSM_index of %d.\n",
		         name.c_str(), wip->name, wip->SSM_index));
		// -1 is the table's own way of saying "no strike".
		if (wip->SSM_index < -1 || wip->SSM_index >= static_cast<int>(Ssm_info.size())) {
			if (Ssm_info.empty()) {
				os::dialogs::Warning(LOCATION,
				                     "SSM index '%d' in specification for %s (%s:line %d), despite no SSM strikes being "
				                     "defined.\n",
				                     wip->SSM_index, name.c_str(), d.filename.c_str(), d.linenum);
			} else {
				// The list isn't empty in this branch, so size() - 1 can't wrap round. With three
				// strikes, 0 to 2 pass and 3 is reported as outside 0-2.
				os::dialogs::Warning(LOCATION, "Invalid SSM index '%d' (should be 0-%zu) in specification for %s (%s:line %d).\n",
				                     wip->SSM_index, Ssm_info.size() - 1, name.c_str(), d.filename.c_str(), d.linenum);
			}
			// Reset only after the warnings, which print the bad number.
			wip->SSM_index = -1;
		}
		nprintf(("parse", "Validation complete, SSM-index is %d.\n", wip->SSM_index));
	}
	Delayed_SSM_indices.clear();
	Delayed_SSM_indices_data.clear();
}
