// The sky of a running mission as formulas change it: the full nebula and the subspace tunnel,
// stored backgrounds, background bitmaps and suns, the storm, pattern, fog colour, sensor range and
// poofs of the nebula, the volumetric nebula, the motion debris, and the render overrides.

#include <algorithm>
#include <cstdio>

#include "graphics/post_processing.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "nebula/neblightning.h"
#include "nebula/volumetrics.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "starfield/starfield.h"
#include "vantor2/vantor2.h"

namespace {

// Reads formula arguments and applies them to the sky and nebula of the running mission, through
// engine globals or calls into the starfield and nebula code. A handler that reads numbers changes
// nothing when one of them is not usable, and each handler returns true whether or not it did
// anything. Storm, pattern and fog colour also need the full nebula flag. Where an old and a new
// operator share a handler, it asks for the operator constant to learn the argument order or how
// to treat the angles. The table at the end binds operators to handlers.
int op_mission_set_nebula(int node, int, int)
{
	bool nan = false, forever = false;
	int on = 0, range = 0;
	eval_nums(node, nan, forever, on, range);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	stars_set_nebula(on > 0, static_cast<float>(range));
	return SEXP_TRUE;
}

int op_mission_set_subspace(int node, int, int)
{
	bool nan = false, forever = false;
	const int value = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Any value of 1 or more means on; zero and negatives mean off.
	const int on = value < 1 ? 0 : 1;
	// Stopping here when nothing changes keeps the ambient sound from being started or stopped a
	// second time.
	if (on == Game_subspace_effect) {
		return SEXP_TRUE;
	}
	// The effect switch, the sound, the environment and the mission flag change together, so a new
	// step for subspace belongs in this group.
	Game_subspace_effect = on;
	if (on) {
		game_start_subspace_ambient_sound();
	} else {
		game_stop_subspace_ambient_sound();
	}
	stars_set_dynamic_environment(on != 0);
	The_mission.flags.set(Mission::Mission_Flags::Subspace, on != 0);
	return SEXP_TRUE;
}

int op_change_background(int node, int, int)
{
	bool nan = false, forever = false;
	const int number = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Formulas count backgrounds from 1, so 1 loads index 0. Numbers outside the list, 0 included,
	// do nothing.
	const int index = number - 1;
	if (index >= 0 && static_cast<size_t>(index) < Backgrounds.size()) {
		stars_load_background(index);
	}
	return SEXP_TRUE;
}

// Serves four operators: the constant picks sun or background bitmap, and whether the angles are
// corrected or used as given. The arguments are a name, the angles, the size and, optionally, a
// number variable that receives the slot of the new entry.
int op_add_background_bitmap(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	const bool is_sun = op == OP_ADD_SUN_BITMAP || op == OP_ADD_SUN_BITMAP_NEW;
	const bool correct_angles = op == OP_ADD_BACKGROUND_BITMAP_NEW || op == OP_ADD_SUN_BITMAP_NEW;
	const char* kind = is_sun ? "sun" : "background";

	starfield_list_entry sle;
	strncpy(sle.filename, CTEXT(node), sizeof(sle.filename) - 1);
	if ((is_sun ? stars_find_sun(sle.filename) : stars_find_bitmap(sle.filename)) < 0) {
		Warning(LOCATION, "sexp-add-%s-bitmap: '%s' not found!", kind, sle.filename);
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	eval_angles(&sle.ang, node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Only the two older operators have their angles corrected, with a separate correction for
	// suns and bitmaps.
	if (!correct_angles) {
		if (is_sun) {
			stars_correct_background_sun_angles(&sle.ang);
		} else {
			stars_correct_background_bitmap_angles(&sle.ang);
		}
	}
	// A sun has one percentage for both axes: 250 gives 2.5, while 5 gives 0.05, which is raised
	// to 0.1.
	if (is_sun) {
		const int percent = eval_num(node, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		node = CDR_or_none(node);
		sle.scale_x = sle.scale_y = std::clamp(static_cast<float>(percent) / 100.0f, 0.1f, 50.0f);
		sle.div_x = sle.div_y = 1;
	} else {
		int v[4];
		// A bitmap needs all four numbers, two scales and two divisions; with fewer, nothing is
		// added. Scales stop at 18 here, not at 50 as for suns: 3000 percent gives 30 and is cut
		// to 18.
		if (eval_array(v, node, nan, forever) < 4 || nan || forever) {
			return SEXP_TRUE;
		}
		sle.scale_x = std::clamp(static_cast<float>(v[0]) / 100.0f, 0.1f, 18.0f);
		sle.scale_y = std::clamp(static_cast<float>(v[1]) / 100.0f, 0.1f, 18.0f);
		sle.div_x = std::clamp(v[2], 1, 5);
		sle.div_y = std::clamp(v[3], 1, 5);
	}

	// Without a variable the slot has nowhere to go, so the entry is added and its number ignored.
	if (node < 0) {
		if (is_sun) {
			stars_add_sun_entry(&sle);
		} else {
			stars_add_bitmap_entry(&sle);
		}
		return SEXP_TRUE;
	}
	// The variable is checked before the entry is added, so a missing or non-number variable
	// leaves the sky unchanged.
	const int sexp_var = sexp_get_variable_index(node);
	if (sexp_var < 0) {
		Warning(LOCATION, "sexp-add-%s-bitmap: Variable %s does not exist!", kind, CTEXT(node));
		return SEXP_TRUE;
	}
	if (!(Sexp_variables[sexp_var].type & SEXP_VARIABLE_NUMBER)) {
		Warning(LOCATION, "sexp-add-%s-bitmap: Variable %s must be a number variable!", kind,
		        Sexp_variables[sexp_var].variable_name);
		return SEXP_TRUE;
	}
	int slot = is_sun ? stars_add_sun_entry(&sle) : stars_add_bitmap_entry(&sle);
	if (slot < 0) {
		Warning(LOCATION, "Unable to add %s: '%s'!", is_sun ? "sun" : "starfield bitmap", sle.filename);
		slot = 0;
	}
	// The variable is set from text, so the slot is written out as decimal digits first.
	char text[TOKEN_LENGTH];
	snprintf(text, sizeof(text), "%d", slot);
	sexp_modify_variable(text, sexp_var, true);
	return SEXP_TRUE;
}

// Takes the kind of slot number that op_add_background_bitmap stores in a variable; suns and
// bitmaps are counted apart.
int op_remove_background_bitmap(int node, int op_node, int)
{
	const bool is_sun = get_operator_const(op_node) == OP_REMOVE_SUN_BITMAP;
	bool nan = false, forever = false;
	const int slot = eval_num(node, nan, forever);
	if (nan || forever || slot < 0) {
		return SEXP_TRUE;
	}
	// Slots run from 0 to count - 1: with three entries, 2 is accepted and 3 only warns. Negative
	// slots have already returned without a warning.
	const int count = stars_get_num_entries(is_sun, false);
	if (slot < count) {
		stars_mark_instance_unused(slot, is_sun);
	} else {
		Warning(LOCATION, "remove-%s-bitmap: slot %d does not exist. Slot must be less than %d.",
		        is_sun ? "sun" : "background", slot, count);
	}
	return SEXP_TRUE;
}

// The condition for the storm, pattern and fog colour handlers; without the flag they do nothing.
bool full_nebula()
{
	return The_mission.flags[Mission::Mission_Flags::Fullneb];
}

int op_nebula_change_storm(int node, int, int)
{
	if (full_nebula()) {
		nebl_set_storm(CTEXT(node));
	}
	return SEXP_TRUE;
}

int op_nebula_change_pattern(int node, int, int)
{
	if (!full_nebula()) {
		return SEXP_TRUE;
	}
	strncpy(Neb2_texture_name, CTEXT(node), sizeof(Neb2_texture_name) - 1);
	// strncpy adds no terminator when the name fills the space it is given, so the last byte is
	// set by hand.
	Neb2_texture_name[sizeof(Neb2_texture_name) - 1] = '\0';
	// Takes back the flag op_nebula_change_fog_color sets, so a colour given earlier does not
	// count as an override under the new pattern.
	The_mission.flags.remove(Mission::Mission_Flags::Neb2_fog_color_override);
	neb2_post_level_init(false);
	return SEXP_TRUE;
}

int op_nebula_change_fog_color(int node, int, int)
{
	if (!full_nebula()) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	int rgb[3] = {0, 0, 0};
	eval_nums(node, nan, forever, rgb[0], rgb[1], rgb[2]);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Each part is held to a byte's range: 300 becomes 255 and -5 becomes 0.
	for (int i = 0; i < 3; ++i) {
		Neb2_fog_color[i] = std::clamp(rgb[i], 0, 255);
	}
	The_mission.flags.set(Mission::Mission_Flags::Neb2_fog_color_override);
	return SEXP_TRUE;
}

int op_nebula_set_range(int node, int, int)
{
	bool nan = false, forever = false;
	const int range = eval_num(node, nan, forever);
	// Zero and negative ranges are ignored, and the full nebula flag is not asked for here.
	if (!nan && !forever && range > 0) {
		Neb2_awacs = static_cast<float>(range);
	}
	return SEXP_TRUE;
}

int op_set_motion_debris_type(int node, int, int)
{
	const char* name = CTEXT(node);
	if (!stricmp(name, "<none>")) {
		Motion_debris_override = true;
		return SEXP_TRUE;
	}
	Motion_debris_override = false;
	stars_load_debris(false, name);
	return SEXP_TRUE;
}

int op_set_motion_debris_override(int node, int, int)
{
	// The switch counts only while there is a motion debris set; with a null pointer the override
	// keeps its value.
	if (Motion_debris_ptr != nullptr) {
		Motion_debris_override = is_sexp_true(node);
	}
	return SEXP_TRUE;
}

int op_set_lightshafts_override(int node, int, int)
{
	Lightshafts_override = is_sexp_true(node);
	return SEXP_TRUE;
}

// Applies `act` to each named poof type (names that are no poof type are skipped), or to every
// poof type when the chain is empty.
template <typename Act>
void for_named_poofs(int names, const Act& act)
{
	if (names < 0) {
		for (size_t i = 0; i < Poof_info.size(); ++i) {
			act(i);
		}
		return;
	}
	for (int n = names; n >= 0; n = CDR_or_none(n)) {
		const int idx = neb2_get_poof_index(CTEXT(n));
		if (idx >= 0) {
			act(static_cast<size_t>(idx));
		}
	}
}

// The old form names one poof type, then the switch; the new form gives the switch first and
// any number of names, none meaning every type.
int op_nebula_set_poofs(int node, int op_node, int)
{
	const bool legacy = get_operator_const(op_node) == OP_NEBULA_TOGGLE_POOF;
	// The switch is the second argument in the old form and the first in the new one.
	const bool on = is_sexp_true(legacy ? CDR_or_none(node) : node);
	if (legacy) {
		const int idx = neb2_get_poof_index(CTEXT(node));
		if (idx >= 0) {
			neb2_toggle_poof(static_cast<size_t>(idx), on);
		}
	} else {
		for_named_poofs(CDR_or_none(node), [on](size_t i) { neb2_toggle_poof(i, on); });
	}
	// Called once after the last toggle rather than per type, and also when no name matched.
	neb2_toggle_poof_finalize();
	return SEXP_TRUE;
}

// Old form: name, time, direction; new form: direction, time, names.
int op_nebula_fade_poofs(int node, int op_node, int)
{
	const bool legacy = get_operator_const(op_node) == OP_NEBULA_FADE_POOF;
	// The time is second in both forms, so it can be read before the forms part ways.
	const int time_node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int time_ms = eval_num(time_node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const bool fade_in = is_sexp_true(legacy ? CDR_or_none(time_node) : node);
	if (legacy) {
		const int idx = neb2_get_poof_index(CTEXT(node));
		if (idx >= 0) {
			neb2_fade_poof(static_cast<size_t>(idx), time_ms, fade_in);
		}
	} else {
		for_named_poofs(CDR_or_none(time_node), [time_ms, fade_in](size_t i) { neb2_fade_poof(i, time_ms, fade_in); });
	}
	return SEXP_TRUE;
}

int op_volumetrics_toggle(int node, int, int)
{
	// A mission may have no volumetric nebula, and then there is nothing to switch.
	if (The_mission.volumetrics) {
		The_mission.volumetrics->set_enabled(is_sexp_true(node));
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_MISSION_SET_NEBULA, op_mission_set_nebula},
	{OP_MISSION_SET_SUBSPACE, op_mission_set_subspace},
	{OP_CHANGE_BACKGROUND, op_change_background},
	{OP_ADD_BACKGROUND_BITMAP, op_add_background_bitmap},
	{OP_ADD_BACKGROUND_BITMAP_NEW, op_add_background_bitmap},
	{OP_ADD_SUN_BITMAP, op_add_background_bitmap},
	{OP_ADD_SUN_BITMAP_NEW, op_add_background_bitmap},
	{OP_REMOVE_BACKGROUND_BITMAP, op_remove_background_bitmap},
	{OP_REMOVE_SUN_BITMAP, op_remove_background_bitmap},
	{OP_NEBULA_CHANGE_STORM, op_nebula_change_storm},
	{OP_NEBULA_CHANGE_PATTERN, op_nebula_change_pattern},
	{OP_NEBULA_CHANGE_FOG_COLOR, op_nebula_change_fog_color},
	{OP_NEBULA_SET_RANGE, op_nebula_set_range},
	{OP_SET_MOTION_DEBRIS, op_set_motion_debris_type},
	{OP_SET_MOTION_DEBRIS_OVERRIDE, op_set_motion_debris_override},
	{OP_SET_LIGHTSHAFTS_OVERRIDE, op_set_lightshafts_override},
	{OP_NEBULA_TOGGLE_POOF, op_nebula_set_poofs},
	{OP_NEBULA_SET_POOFS, op_nebula_set_poofs},
	{OP_NEBULA_FADE_POOF, op_nebula_fade_poofs},
	{OP_NEBULA_FADE_POOFS, op_nebula_fade_poofs},
	{OP_VOLUMETRICS_TOGGLE, op_volumetrics_toggle},
};

// Initialising this constant is what registers the rows; nothing reads it afterwards, hence the
// attribute.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
