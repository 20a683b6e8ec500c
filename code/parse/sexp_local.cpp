// The small functions operators hand to shared routines: number converters, and what the
// strength operators do with each hull, simulated hull, shield or subsystem an argument names.

#include <algorithm>

#include "mod_table/mod_table.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"

// A value outside 0 to 255 is replaced by 255, not by the nearer end: -5 and 300 both give 255,
// with a warning. sexp_clamp_color_component() turns the same two into 0 and 255 silently.
int sexp_change_iff_color_component(int value)
{
	if (value < 0 || value > 255) {
		Warning(LOCATION, "Invalid argument for iff color in sexp-change-iff-color. Valid range is 0 to 255.\n");
		return 255;
	}
	return value;
}

int sexp_clamp_color_component(int value)
{
	return std::clamp(value, 0, 255);
}

// Pixel positions pass through unchanged; otherwise the value is held to -100 to 100, so 250
// becomes 100.
int sexp_subtitle_position(int value)
{
	return Show_subtitle_uses_pixels ? value : std::clamp(value, -100, 100);
}

// Scales 0 to 255 onto 0.0 to 1.0 and clamps after dividing: 51 gives 0.2, 510 gives 1.0.
float sexp_post_effect_color_component(int value)
{
	return std::clamp(static_cast<float>(value) / 255.0f, 0.0f, 1.0f);
}

// Out of range gives -1 instead of a clamped value, so the caller can tell a bad component from a
// real one.
int sexp_fade_color_component(int value)
{
	return (value >= 0 && value <= 255) ? value : -1;
}

namespace {

// Null for a null ship or an object number outside the Objects array; the three functions below
// then return without touching anything.
object* object_of(ship* shipp)
{
	return (shipp != nullptr && shipp->objnum >= 0 && shipp->objnum < MAX_OBJECTS) ? &Objects[shipp->objnum] : nullptr;
}

// The share is taken from the maximum, not from what is left: with a maximum of 400, 25 percent is
// 100 however damaged the ship is.
float share_of_max_hull(const ship* shipp, int percent)
{
	return shipp->ship_max_hull_strength * static_cast<float>(percent) / 100.0f;
}

} // namespace

void sexp_sabotage_subsystem_part(ship* shipp, ProcessSubsystemType type, ship_subsys* ss, int percent)
{
	object* objp = object_of(shipp);
	if (objp == nullptr) {
		return;
	}
	switch (type) {
	case ProcessSubsystemType::HULL:
		objp->hull_strength -= share_of_max_hull(shipp, percent);
		// Hull that reaches zero or less has to start the ship's destruction here; lowering the
		// number alone would not request it. The simulated hull below has no such step.
		if (objp->hull_strength <= 0.0f) {
			ship_self_destruct(objp);
		}
		break;
	case ProcessSubsystemType::SIM_HULL:
		objp->sim_hull_strength -= share_of_max_hull(shipp, percent);
		break;
	case ProcessSubsystemType::SHIELDS:
		Warning(LOCATION, "sabotage-subsystem does not support Shields");
		break;
	case ProcessSubsystemType::SUBSYSTEM:
		// Of the three numbers, the unused ones are -1: sabotage fills the third, repair the
		// second and setting the first.
		set_subsys_strength_and_maybe_ancestors(shipp, ss, -1, -1, percent, true, true);
		break;
	}
}

void sexp_repair_subsystem_part(ship* shipp, ProcessSubsystemType type, ship_subsys* ss, int percent,
                                bool repair_submodels, bool repair_ancestors)
{
	object* objp = object_of(shipp);
	if (objp == nullptr) {
		return;
	}
	switch (type) {
	case ProcessSubsystemType::HULL:
		// Capped at the maximum: 350 of 400 plus 25 percent would be 450, and is stored as 400.
		objp->hull_strength = std::min(objp->hull_strength + share_of_max_hull(shipp, percent), shipp->ship_max_hull_strength);
		break;
	case ProcessSubsystemType::SIM_HULL:
		objp->sim_hull_strength =
		    std::min(objp->sim_hull_strength + share_of_max_hull(shipp, percent), shipp->ship_max_hull_strength);
		break;
	case ProcessSubsystemType::SHIELDS:
		Warning(LOCATION, "repair-subsystem does not support Shields");
		break;
	case ProcessSubsystemType::SUBSYSTEM:
		set_subsys_strength_and_maybe_ancestors(shipp, ss, -1, percent, -1, repair_submodels, repair_ancestors);
		break;
	}
}

void sexp_set_subsystem_strength_part(ship* shipp, ProcessSubsystemType type, ship_subsys* ss, int percent,
                                      bool repair_submodels, bool repair_ancestors)
{
	object* objp = object_of(shipp);
	if (objp == nullptr) {
		return;
	}
	switch (type) {
	case ProcessSubsystemType::HULL:
		// Zero percent destroys the ship instead of storing a hull of 0. Other values replace the
		// strength outright, whatever it was before.
		if (percent == 0) {
			ship_self_destruct(objp);
		} else {
			objp->hull_strength = share_of_max_hull(shipp, percent);
		}
		break;
	case ProcessSubsystemType::SIM_HULL:
		objp->sim_hull_strength = share_of_max_hull(shipp, percent);
		break;
	case ProcessSubsystemType::SHIELDS:
		Warning(LOCATION, "set-subsystem-strength does not support Shields");
		break;
	case ProcessSubsystemType::SUBSYSTEM:
		set_subsys_strength_and_maybe_ancestors(shipp, ss, percent, -1, -1, repair_submodels, repair_ancestors);
		break;
	}
}
