// The close-up of a briefing map icon: the clicked icon's ship class, or the model standing for an
// asteroid field, an unknown ship or a jump node, turning in a small framed window.

#include "missionui/missionbrief.h"
#include "missionui/missionbrief_internal.h"

#include <cmath>

#include "asteroid/asteroid.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/modelload.h"
#include "model/modelrender.h"
#include "hud/hud.h"
#include "render/3d.h"
#include "ship/ship.h"

// A click on the map goes through brief_check_for_anim, which finds the icon under the pointer and
// hands it to brief_setup_closeup; that picks a model, camera and label and, unless a script
// draws, loads the model. From then on brief_render_closeup turns and draws it each time it is
// called, until brief_turn_off_closeup_icon frees the model instance and clears the selection. The
// link between these calls is Closeup_icon, where null means that nothing is open. With api_access
// set, no model is loaded and no sound played, so the Closeup_ variables hold what a script needs
// to draw the view itself.
char Closeup_type_name[32] = {};
vec3d Closeup_cam_pos = vmd_zero_vector;
float Closeup_zoom = 0.5f;
angles Closeup_angles = {0.0f, 0.0f, PI};
int Closeup_one_revolution_time = 6;

namespace {

// Points into the icons vector of a briefing stage and does not own the icon, so that vector must
// not be resized or emptied while a close-up is open.
brief_icon* Closeup_icon = nullptr;
matrix Closeup_orient = vmd_identity_matrix;
vec3d Closeup_pos = vmd_zero_vector;

// Each row is x, y, width and height of the window, the first row for GR_640 and the second for
// larger screens.
const int Closeup_region[2][4] = {{211, 158, 215, 157}, {337, 253, 345, 252}};

// Resetting the number to -1 after the delete makes a second call on the same icon harmless.
void delete_closeup_instance(brief_icon* bi)
{
	if (bi != nullptr && bi->model_instance_num >= 0) {
		model_delete_instance(bi->model_instance_num);
		bi->model_instance_num = -1;
	}
}

} // namespace

brief_icon* brief_get_closeup_icon()
{
	return Closeup_icon;
}

// Returns 0 when the close-up is open and -1 when the icon has none to show, in which case
// Closeup_icon is null again.
int brief_setup_closeup(brief_icon* bi, bool api_access)
{
	// The old instance has to go before the fields below are reset: if the same icon is clicked
	// twice, setting model_instance_num to -1 first would lose the instance.
	if (Closeup_icon != nullptr) {
		delete_closeup_instance(Closeup_icon);
	}
	Closeup_icon = bi;
	bi->modelnum = -1;
	bi->model_instance_num = -1;
	// Set back here because a jump node raises it to 18 and the next icon must not inherit that
	// slow turn.
	Closeup_one_revolution_time = 6;

	const char* model_file = nullptr;
	switch (bi->type) {
	case ICON_PLANET:
		Closeup_icon = nullptr;
		return -1;
	case ICON_ASTEROID_FIELD:
		if (Asteroid_icon_closeup_model[0] == '\0') {
			Warning(LOCATION, "Tried to display an asteroid field icon, but no asteroids are available.");
			Closeup_icon = nullptr;
			return -1;
		}
		model_file = Asteroid_icon_closeup_model;
		Closeup_cam_pos = Asteroid_icon_closeup_position;
		Closeup_zoom = Asteroid_icon_closeup_zoom;
		// A label that came with the icon is kept; an empty one is filled in and stays in the
		// icon, so later close-ups find it set.
		if (bi->closeup_label[0] == '\0') {
			strcpy_s(bi->closeup_label, XSTR("Asteroid", 431));
		}
		break;
	case ICON_UNKNOWN:
	case ICON_UNKNOWN_WING:
		model_file = "unknownship.qmf";
		Closeup_cam_pos = vm_vec_new(0.0f, 0.0f, -22.0f);
		Closeup_zoom = 0.5f;
		if (bi->closeup_label[0] == '\0') {
			strcpy_s(bi->closeup_label, XSTR("Unknown", 433));
		}
		break;
	case ICON_JUMP_NODE:
		model_file = "subspacenode.qmf";
		Closeup_cam_pos = vm_vec_new(0.0f, 0.0f, -2700.0f);
		Closeup_zoom = 0.5f;
		Closeup_one_revolution_time = 18;
		if (bi->closeup_label[0] == '\0') {
			strcpy_s(bi->closeup_label, XSTR("Jump Node", 432));
		}
		break;
	default: {
		Assertion(bi->ship_class >= 0 && bi->ship_class < ship_info_size(), "Briefing icon without a ship class");
		if (bi->ship_class < 0 || bi->ship_class >= ship_info_size()) {
			Closeup_icon = nullptr;
			return -1;
		}
		ship_info* sip = &Ship_info[static_cast<size_t>(bi->ship_class)];
		strcpy_s(Closeup_type_name, sip->name);
		if (bi->closeup_label[0] == '\0') {
			strcpy_s(bi->closeup_label, sip->get_display_name());
			const bool no_class_display = sip->class_type >= 0 &&
			                              sip->class_type < static_cast<int>(Ship_types.size()) &&
			                              Ship_types[static_cast<size_t>(sip->class_type)].flags[Ship::Type_Info_Flags::No_class_display];
			// The suffix goes to ships and sentry guns whose type allows it, so a ship shown as
			// "Orion" would be labelled "Orion class", while other classes keep the bare name.
			if (!no_class_display && (sip->is_small_ship() || sip->is_big_ship() || sip->is_huge_ship() ||
			                          sip->flags[Ship::Info_Flags::Sentrygun])) {
				strcat_s(bi->closeup_label, XSTR(" class", 434));
			}
		}
		Closeup_cam_pos = sip->closeup_pos;
		Closeup_zoom = sip->closeup_zoom;
		break;
	}
	}
	// A null model_file marks the ship class case, which has already copied the class name; the
	// special icons use their model's file name instead.
	if (model_file != nullptr) {
		strcpy_s(Closeup_type_name, model_file);
	}

	if (!api_access && bi->modelnum < 0) {
		if (model_file == nullptr) {
			ship_info* sip = &Ship_info[static_cast<size_t>(bi->ship_class)];
			bi->modelnum = model_load(sip, false);
			if (bi->modelnum >= 0) {
				// Only ship classes get an instance. The special models are drawn with
				// model_instance_num still at -1.
				bi->model_instance_num = model_create_instance(-1, bi->modelnum);
				model_set_up_techroom_instance(sip, bi->model_instance_num);
			}
		} else {
			bi->modelnum = model_load(model_file);
		}
		if (bi->modelnum >= 0) {
			bi->radius = model_get_radius(bi->modelnum);
		}
		Closeup_pos = vmd_zero_vector;
		Closeup_angles = {0.0f, 0.0f, PI};
	}
	return 0;
}

void brief_turn_off_closeup_icon(bool api_access)
{
	if (Closeup_icon == nullptr) {
		return;
	}
	// Must run while Closeup_icon still points at the icon, since the instance number is stored
	// there.
	delete_closeup_instance(Closeup_icon);
	if (!api_access) {
		gamesnd_play_iface(InterfaceSounds::BRIEF_ICON_SELECT);
	}
	Closeup_icon = nullptr;
	Closeup_type_name[0] = '\0';
	brief_closeup_button_show(false);
}

void brief_update_closeup_icon(int /*mode*/)
{
	brief_turn_off_closeup_icon(false);
}

// Both edges count as hits. An icon 20 wide at x 100 with a scale of 1.5 and a global factor of 1
// becomes 30 wide and is hit from 100 to 130.
bool brief_point_hits_icon(const brief_icon& bi, int px, int py)
{
	int w = 0, h = 0;
	brief_common_get_icon_dimensions(&w, &h, &bi);
	if (bi.scale_factor != 1.0f || Briefing_Icon_Scale_Factor != 1.0f) {
		w = static_cast<int>(w * bi.scale_factor * Briefing_Icon_Scale_Factor);
		h = static_cast<int>(h * bi.scale_factor * Briefing_Icon_Scale_Factor);
	}
	return bi.x <= px && px <= bi.x + w && bi.y <= py && py <= bi.y + h;
}

void brief_check_for_anim(bool api_access, int x, int y)
{
	if (Briefing == nullptr || Current_brief_stage < 0 || Current_brief_stage >= Briefing->num_stages) {
		if (api_access) {
			brief_turn_off_closeup_icon(true);
		}
		return;
	}
	int mx = x, my = y;
	if (!api_access) {
		mouse_get_pos_unscaled(&mx, &my);
		// A click on a navigation button leaves an open close-up alone here.
		if (brief_point_on_stage_buttons(mx, my)) {
			return;
		}
	}
	const int rx = mx - bscreen.map_x1;
	const int ry = my - bscreen.map_y1;
	// Clicks outside the map change nothing, whereas a click inside it that misses every icon
	// reaches the end of the function and closes the close-up.
	if (rx < 0 || rx > bscreen.map_x2 - bscreen.map_x1 + 1 || ry < 0 || ry > bscreen.map_y2 - bscreen.map_y1 + 1) {
		return;
	}
	brief_stage& stage = Briefing->stages[Current_brief_stage];
	// Where icons overlap, the first one in the stage's list wins.
	for (auto& icon : stage.icons) {
		if (!brief_point_hits_icon(icon, mx, my)) {
			continue;
		}
		const int result = brief_setup_closeup(&icon, api_access);
		if (!api_access) {
			gamesnd_play_iface(result == 0 ? InterfaceSounds::BRIEF_ICON_SELECT : InterfaceSounds::GENERAL_FAIL);
		}
		return;
	}
	brief_turn_off_closeup_icon(api_access);
}

float brief_closeup_turn(float frametime)
{
	float step = 2.0f * PI * frametime / static_cast<float>(Closeup_one_revolution_time);
	// The cap keeps a long frame from making the model jump. At 6 seconds a turn, a frame of 1/60
	// second gives about 0.017 radians, and the cap takes over at about 0.14 seconds. It also
	// means that one subtraction below is enough to wrap the heading.
	if (step > 0.15f) {
		step = 0.15f;
	}
	Closeup_angles.h += step;
	if (Closeup_angles.h > 2.0f * PI) {
		Closeup_angles.h -= 2.0f * PI;
	}
	return step;
}

void brief_render_closeup(int ship_class, float frametime)
{
	// ship_class serves only as a gate here; what is drawn comes from Closeup_icon.
	if (ship_class < 0 || Closeup_icon == nullptr || !brief_closeup_background_loaded()) {
		return;
	}
	brief_closeup_turn(frametime);
	vm_angles_2_matrix(&Closeup_orient, &Closeup_angles);

	const int res = gr_screen.res == GR_640 ? 0 : 1;
	const int* region = Closeup_region[res];
	gr_set_clip(region[0], region[1], region[2], region[3], GR_RESIZE_MENU);
	if (Closeup_icon->modelnum >= 0) {
		g3_start_frame(1);
		g3_set_view_matrix(&Closeup_cam_pos, &vmd_identity_matrix, Closeup_zoom);
		// The mission's full nebula flag is switched off for this one model and put back
		// afterwards, so the close-up is drawn without it and the mission keeps its setting.
		const bool saved_fullneb = The_mission.flags[Mission::Mission_Flags::Fullneb];
		The_mission.flags.set(Mission::Mission_Flags::Fullneb, false);
		model_render_params render_info;
		render_info.set_detail_level_lock(0);
		// A jump node is drawn as an unlit wireframe in the HUD colour, other models with their
		// normal surfaces.
		if (Closeup_icon->type == ICON_JUMP_NODE) {
			hud_set_default_color();
			render_info.set_color(gr_screen.current_color);
			render_info.set_flags(MR_NO_LIGHTING | MR_NO_TEXTURING | MR_SHOW_OUTLINE_WIREFRAME | MR_NO_POLYS | MR_AUTOCENTER_BY_BOUNDS);
		} else {
			render_info.set_flags(MR_AUTOCENTER_BY_BOUNDS);
		}
		model_render_immediate(&render_info, Closeup_icon->modelnum, Closeup_icon->model_instance_num,
		                       &Closeup_orient, &Closeup_pos);
		The_mission.flags.set(Mission::Mission_Flags::Fullneb, saved_fullneb);
		g3_end_frame();
	}
	gr_set_color_fast(&Color_bright_white);
	int w = 0;
	gr_get_string_size(&w, nullptr, Closeup_icon->closeup_label);
	gr_string(region[0] + (region[2] - w) / 2, region[1] + 2, Closeup_icon->closeup_label, GR_RESIZE_MENU);
	brief_closeup_button_show(true);
	gr_reset_clip();
}
