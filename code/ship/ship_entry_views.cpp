// Ship entry key group about how the interface shows a class: close-up cameras, chase and top-down
// views, icons and selection animations, briefing icons and the score.

#include <cmath>

#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "mission/missionbriefcommon.h"
#include "model/model.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "ship/ship_class_model.h"

namespace {

constexpr float Pi = 3.14159265f;

bool valid_fname(const char* name)
{
	return name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// A zoom of 0 or below would put the camera inside the model: the default takes over.
void stuff_zoom(const char* key, float* field, const char* class_name)
{
	stuff_float(field);
	// The rejected value is logged before it is overwritten, so the message shows what the table
	// held.
	if (*field <= 0.0f) {
		mprintf(("Warning!  Ship '%s' has a %s value that is less than or equal to 0 (%f). Setting to default "
		         "value.\n",
		         class_name, key, *field));
		*field = 0.5f;
	}
}

// Looks far enough back to show the whole length of the model.
void default_closeup_pos(ship_info* sip)
{
	const int model = model_load(sip->qmf_file, nullptr, ErrorType::NONE);
	// A class whose model fails to load keeps the position it had. The null test on pm below
	// covers a failed load that this branch lets through.
	if (model < 0 && ship_class_model_missing(sip)) {
		return;
	}
	const polymodel* pm = model >= 0 ? model_get(model) : nullptr;
	if (pm == nullptr) {
		return;
	}
	// The farther end counts, since the origin need not lie in the middle: with a nose at 10 and a
	// tail at -14 the camera goes to -28. x and y are left as they were.
	const float z = std::max(std::fabs(pm->maxs.xyz.z), std::fabs(pm->mins.xyz.z));
	sip->closeup_pos.xyz.z = -2.0f * z;
	// Balances the model_load above, which was needed for the bounds alone.
	model_unload(model);
}

void parse_model_icon_direction(ship_info* sip)
{
	struct direction {
		const char* word;
		angles a; // pitch, bank, heading
	};
	// Angles are in radians. Top and bottom share one pitch and differ by half a turn of bank,
	// while the other four are pure headings.
	static const direction directions[] = {
	    {"top", {-Pi / 2, 0.0f, 0.0f}},  {"bottom", {-Pi / 2, Pi, 0.0f}}, {"front", {0.0f, 0.0f, Pi}},
	    {"back", {0.0f, 0.0f, 2 * Pi}}, {"left", {0.0f, 0.0f, -Pi / 2}}, {"right", {0.0f, 0.0f, Pi / 2}},
	};
	char word[NAME_LENGTH];
	stuff_string(word, STRING_TYPE_NAME, NAME_LENGTH);
	// A word that matches no entry falls through to the warning and leaves model_icon_angles as it
	// was.
	for (const direction& d : directions) {
		if (!stricmp(word, d.word)) {
			sip->model_icon_angles = d.a;
			return;
		}
	}
	table_warning("Unrecognized value \"%s\" passed to $Model Icon Direction, ignoring...", word);
}

// The override is stored only if the animation has exactly two frames. Any other outcome warns and
// leaves wingmen_status_dot_override unchanged.
void parse_wingmen_dot_override(ship_info* sip)
{
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	int frames = 0;
	const int handle = bm_load_animation(name, &frames);
	if (handle < 0) {
		table_warning(
		        "Error loading '%s' animation for $Wingmen Gauge Dot Override, ignoring and using default dot "
		        "animation from HUD table.",
		        name);
		// Sends a failed load into the rejection below whatever count was left behind, so the
		// negative handle is not stored.
		frames = 0;
	}
	if (frames != 2) {
		table_warning(
		        "Error, number of frames in '%s' animation for $Wingmen Gauge Dot Override is %i and not 2, ignoring "
		        "and using default dot animation from HUD table.",
		        name, frames);
		if (handle >= 0) {
			bm_release(handle);
		}
		return;
	}
	sip->wingmen_status_dot_override = handle;
}

// An absent key leaves the field alone, so an index from an earlier pass over the class stays.
void briefing_icon_key(const char* key, int* field)
{
	if (optional_string(key)) {
		*field = parse_and_add_briefing_icon_info();
	}
}

} // namespace

int parse_and_add_briefing_icon_info()
{
	char regular[NAME_LENGTH], fade[NAME_LENGTH], highlight[NAME_LENGTH];
	required_string("+Regular:");
	stuff_string(regular, STRING_TYPE_NAME, NAME_LENGTH);
	required_string("+Fade:");
	stuff_string(fade, STRING_TYPE_NAME, NAME_LENGTH);
	required_string("+Highlight:");
	stuff_string(highlight, STRING_TYPE_NAME, NAME_LENGTH);

	// Entries with the same three file names are shared, so classes with equal icons get one
	// index. The index is all the caller keeps, so entries must not be removed or reordered later.
	for (size_t i = 0; i < Briefing_icon_info.size(); ++i) {
		const briefing_icon_info& bii = Briefing_icon_info[i];
		if (!stricmp(bii.regular.filename, regular) && !stricmp(bii.fade.filename, fade) &&
		    !stricmp(bii.highlight.filename, highlight)) {
			return static_cast<int>(i);
		}
	}
	briefing_icon_info bii;
	generic_anim_init(&bii.regular, regular);
	hud_anim_init(&bii.fade, 0, 0, fade);
	hud_anim_init(&bii.highlight, 0, 0, highlight);
	Briefing_icon_info.push_back(bii);
	return static_cast<int>(Briefing_icon_info.size()) - 1;
}

void init_path_metadata(path_metadata& metadata)
{
	metadata = path_metadata{};
}

// Each key is tried once, in this order. On a later pass, when ctx.first_time is false, only
// fields whose keys are present change; the defaults apply to the first pass alone.
void parse_ship_views_and_icons(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Closeup_pos:")) {
		stuff_vec3d(&sip->closeup_pos);
	} else if (ctx.first_time && valid_fname(sip->qmf_file)) {
		default_closeup_pos(sip);
	}
	if (optional_string("$Closeup_zoom:")) {
		stuff_zoom("$Closeup_zoom:", &sip->closeup_zoom, sip->name);
	}
	if (optional_string("$Icon_closeup_pos:")) {
		vec3d pos;
		stuff_vec3d(&pos);
		sip->icon_closeup_pos = pos;
	}
	if (optional_string("$Icon_closeup_zoom:")) {
		float zoom = 0.0f;
		stuff_float(&zoom);
		// A bad zoom empties the optional instead of storing a default, which also drops a value
		// from an earlier pass.
		if (zoom <= 0.0f) {
			mprintf(("Warning!  Ship '%s' has a $Icon_closeup_zoom value that is less than or equal to 0 (%f). "
			         "Ignoring value.\n",
			         sip->name, zoom));
			sip->icon_closeup_zoom.reset();
		} else {
			sip->icon_closeup_zoom = zoom;
		}
	}
	if (optional_string("$Closeup_pos_targetbox:")) {
		stuff_vec3d(&sip->closeup_pos_targetbox);
	} else if (ctx.first_time) {
		// Relies on $Closeup_pos being settled above, whether read or derived from the model. The
		// zoom below follows the same rule.
		sip->closeup_pos_targetbox = sip->closeup_pos;
	}
	if (optional_string("$Closeup_zoom_targetbox:")) {
		stuff_zoom("$Closeup_zoom_targetbox:", &sip->closeup_zoom_targetbox, sip->name);
	} else if (ctx.first_time) {
		sip->closeup_zoom_targetbox = sip->closeup_zoom;
	}
	if (optional_string("$Topdown offset:")) {
		stuff_vec3d(&sip->topdown_offset);
		// Records that an offset was given, which a zero vector by itself could not show.
		sip->topdown_offset_def = true;
	}
	if (optional_string("$Chase View Offset:")) {
		stuff_vec3d(&sip->chase_view_offset);
	}
	if (optional_string("$Chase View Rigidity:")) {
		stuff_float(&sip->chase_view_rigidity);
		if (sip->chase_view_rigidity <= 0.0f) {
			table_warning("Ship '%s' must have a Chase View Rigidity greater than 0.", sip->name);
			sip->chase_view_rigidity = 5.0f;
		}
	}
	if (optional_string("$Shield_icon:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		hud_shield_assign_info(sip, name);
	}
	if (optional_string("$Ship_icon:")) {
		stuff_string(sip->icon_filename, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Model Icon Direction:")) {
		parse_model_icon_direction(sip);
	}
	if (optional_string("$Ship_anim:")) {
		stuff_string(sip->anim_filename, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Ship_overhead:")) {
		stuff_string(sip->overhead_filename, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Wingmen Gauge Dot Override:")) {
		parse_wingmen_dot_override(sip);
	}
	briefing_icon_key("$Briefing icon:", &sip->bii_index_ship);
	briefing_icon_key("$Briefing icon with cargo:", &sip->bii_index_ship_with_cargo);
	briefing_icon_key("$Briefing wing icon:", &sip->bii_index_wing);
	briefing_icon_key("$Briefing wing icon with cargo:", &sip->bii_index_wing_with_cargo);
	// The three optional icons have to fit together: wing-with-cargo needs both others, and having
	// both others calls for it. With wing 3, ship-with-cargo 4 and wing-with-cargo -1 the second
	// warning appears. Nothing is rejected, and indices from an earlier pass count too.
	if (sip->bii_index_wing_with_cargo >= 0) {
		if (sip->bii_index_wing < 0 || sip->bii_index_ship_with_cargo < 0) {
			table_warning(
			        "%s '%s' has a wing-with-cargo briefing icon but is missing a wing briefing icon or a "
			        "ship-with-cargo briefing icon!",
			        ctx.info_type_name, sip->name);
		}
	} else if (sip->bii_index_wing >= 0 && sip->bii_index_ship_with_cargo >= 0) {
		table_warning(
		        "%s '%s' has both a wing briefing icon and a ship-with-cargo briefing icon but does not have a "
		        "wing-with-cargo briefing icon!",
		        ctx.info_type_name, sip->name);
	}
	if (optional_string("$Score:")) {
		stuff_int(&sip->score);
	}
}
