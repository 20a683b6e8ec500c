// The render frame: where the camera of the frame sits for each view, the order in which the 3D
// scene, the cockpit, the HUD, the overlays and the screen effects are drawn, and the flip.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "anim/animplay.h"
#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "nebula/neblightning.h"
#include "network/multi.h"
#include "network/stand_gui.h"
#include "object/object.h"
#include "object/objectsort.h"
#include "parse/sexp.h"
#include "particle/particle.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "ai/ai.h"
#include "render/3d.h"
#include "scripting/render_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "starfield/starfield.h"
#include "starfield/supernova.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

// Created on the first call of game_render_frame_setup and then reused. Its stored position is
// still last frame's until set_position runs, and chase_view_eye depends on that.
camid Main_camera;
// An invalid stamp means that no death popup is pending. enter_blew_up arms it, and
// game_do_full_frame clears it as it fires.
UI_TIMESTAMP Player_died_popup_wait;
vec3d Dead_camera_pos = vmd_zero_vector;
vec3d Original_vec_to_deader = vmd_zero_vector;
vec3d Dead_player_last_vel = vmd_zero_vector;
// Compared by address in say_view_target. Null until a first view has been recorded, which is why
// the first view brings no message.
object* Last_view_target = nullptr;
// Set once a view other than the player's own has been announced, so that "Viewing from self"
// appears on a return and not at the start.
int Show_viewing_from_self = 0;
// Zero when a script override took the place of the built-in HUD. It also decides whether
// game_do_full_frame draws the flash over the VR panel.
int Scripting_didnt_draw_hud = 1;
char transfer_text[128] = "";

namespace {

int Last_viewer_mode = 0;
int Last_game_mode = 0;
// Holds either a plain number or the camera's other form of field of view, so readers must ask
// with get_if before they compare.
fov Last_fov = Sexp_fov;

constexpr float Dead_camera_max_dist = 50.0f;
constexpr float Dead_camera_backoff_speed = 16.0f;
constexpr float Dead_camera_max_speed = 25.0f;
constexpr float Dead_drift_decay = 0.99f;

// Returns null when there is no AI, when the index is negative or past the object table, and when
// the slot is marked OBJ_NONE, so callers need just one test.
object* player_target()
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	object* target = &Objects[Player_ai->target_objnum];
	return target->type != OBJ_NONE ? target : nullptr;
}

// Without an up vector, the roll of the result is left to vm_vector_2_matrix. Views that must bank
// with a ship pass that ship's up vector.
void look_at(matrix* orient, const vec3d& from, const vec3d& to, const vec3d* up = nullptr)
{
	vec3d dir;
	vm_vec_normalized_dir(&dir, &to, &from);
	vm_vector_2_matrix(orient, &dir, up, nullptr);
}

bool is_network_observer()
{
	return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER);
}

// While time compression is locked the view effects run on real time.
float view_frametime()
{
	return Time_compression_locked ? flRealframetime : flFrametime;
}

// Must be paired with end_scene_matrices. game_render_frame closes and reopens the pair around the
// cockpit.
void set_scene_matrices()
{
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
}

void end_scene_matrices()
{
	gr_end_proj_matrix();
	gr_end_view_matrix();
}

// With a target, the dead player watches it or looks out from it, and the drifting camera stands
// still. Without one, the camera backs away from the wreck and follows its drift. Both paths need
// Player_obj, which the caller has checked.
void dead_view_eye(vec3d* eye_pos, matrix* eye_orient)
{
	Viewer_mode |= VM_DEAD_VIEW;
	object* target = player_target();
	if (target != nullptr) {
		if (Viewer_mode & VM_OTHER_SHIP) {
			Viewer_obj = target;
			object_get_eye(eye_pos, eye_orient, Viewer_obj, true);
		}
		// Without the other-ship view this is still last frame's viewer.
		// Replaced, not stacked: it is set every frame outside any hook.
		Script_system.RemHookVar("Viewer");
		if (Viewer_obj != nullptr) {
			Script_system.SetHookVar("Viewer", 'o', Viewer_obj);
		}
		if (!(Viewer_mode & VM_OTHER_SHIP)) {
			// Cleared after the hook variable has been set, because the script is meant to get the
			// viewer of the last frame.
			Viewer_obj = nullptr;
			*eye_pos = Player_obj->pos;
			look_at(eye_orient, *eye_pos, target->pos);
		}
		return;
	}

	// The camera backs away from the wreck along the line it already looks on.
	const vec3d& player_pos = Player_obj->pos;
	float dist = vm_vec_dist(&Dead_camera_pos, &player_pos);
	// The limit is tested before the step, so the last step may pass it: at 49.9 with a frame of
	// 0.1 s the distance becomes 49.9 + 1.6 = 51.5, and from then on nothing more is added here.
	if (dist < Dead_camera_max_dist) {
		dist += flFrametime * Dead_camera_backoff_speed;
	}
	vec3d away;
	vm_vec_normalized_dir(&away, &Dead_camera_pos, &player_pos);
	vm_vec_scale_add(&Dead_camera_pos, &player_pos, &away, dist);

	// Until the ship blows up its velocity is copied each frame, so the drift in the other branch
	// starts from the last speed the ship really had.
	if (!(Game_mode & GM_DEAD_BLEW_UP)) {
		Viewer_mode &= ~(VM_EXTERNAL | VM_CHASE);
		vm_vec_scale_add2(&Dead_camera_pos, &Original_vec_to_deader, Dead_camera_max_speed * flFrametime);
		Dead_player_last_vel = Player_obj->phys_info.vel;
	} else {
		vm_vec_scale_add2(&Player_obj->pos, &Dead_player_last_vel, flFrametime);
		// The decay is applied once per frame. A drift of 40 becomes 39.6 and the camera still
		// moves at its cap of 25; a drift of 10 becomes 9.9 and the camera moves at 9.9.
		vm_vec_scale(&Dead_player_last_vel, Dead_drift_decay);
		const float speed = std::min(Dead_camera_max_speed, vm_vec_mag(&Dead_player_last_vel));
		vm_vec_scale_add2(&Dead_camera_pos, &Original_vec_to_deader, speed * flFrametime);
	}
	*eye_pos = Dead_camera_pos;
	look_at(eye_orient, *eye_pos, Player_obj->pos);
	Viewer_obj = nullptr;
}

// Turns the view angles into a rotation relative to the viewed object, puts the eye out along the
// forward axis of the combined rotation, and looks back at the object with the object's own up
// vector, so the view banks with it.
void external_view_eye(vec3d* eye_pos, matrix* eye_orient)
{
	matrix view_rot;
	vm_angles_2_matrix(&view_rot, &Viewer_external_info.angles);
	const float dist = cam_get_bbox_dist(Viewer_obj, Viewer_external_info.preferred_distance, &view_rot);
	Viewer_external_info.current_distance = dist;

	matrix combined;
	vm_matrix_x_matrix(&combined, &Viewer_obj->orient, &view_rot);
	vm_vec_scale_add(eye_pos, &Viewer_obj->pos, &combined.vec.fvec, dist);
	look_at(eye_orient, *eye_pos, Viewer_obj->pos, &Viewer_obj->orient.vec.uvec);
	// Cleared after the last read of its position and orientation. game_render_frame_setup assigns
	// the viewer again next frame.
	Viewer_obj = nullptr;
	compute_slew_matrix(eye_orient, &Viewer_slew_angles);
}

// Needs a viewer of type OBJ_SHIP, because the ship is dereferenced without a test; the caller
// sends other types to object_get_eye. The ideal eye position is found first, then pulled back
// towards the old one to make the lag.
void chase_view_eye(bool camera_cut, vec3d* eye_pos, matrix* eye_orient)
{
	object* viewer = Viewer_obj;
	const ship* shipp = ship_of(viewer);
	const ship_info* sip = ship_info_of(viewer);

	vec3d unused;
	object_get_eye(&unused, eye_orient, viewer, false);
	*eye_pos = viewer->pos;
	vec3d aim;
	// Looking at a point 100 radii ahead, 2000 units for a radius of 20, makes the camera face
	// where the ship points and not the ship itself.
	vm_vec_scale_add(&aim, &viewer->pos, &viewer->orient.vec.fvec, viewer->radius * 100.0f);

	vec3d offset = sip != nullptr ? sip->chase_view_offset : vmd_zero_vector;
	// A near-zero offset counts as none given, and the radius supplies one. For a radius of 20 the
	// player's own ship gets (0, 12.5, -42.5) and another ship (0, 15, -50).
	if (vm_vec_mag(&offset) < 0.001f) {
		const float r = viewer->radius;
		offset = viewer == Player_obj ? vm_vec_new(0.0f, 0.625f * r, -2.125f * r) : vm_vec_new(0.0f, 0.75f * r, -2.5f * r);
	}
	vec3d world_offset;
	// The offset is in the ship's axes and has to be turned into world axes before it is added to
	// a position.
	vm_vec_unrotate(&world_offset, &offset, &viewer->orient);
	*eye_pos += world_offset;
	const float dist = Viewer_chase_info.distance;
	// The chosen distance moves the eye back and also lifts it by 0.35 of the same amount: 10
	// units back give 3.5 up.
	vm_vec_scale_add2(eye_pos, &eye_orient->vec.fvec, -dist);
	vm_vec_scale_add2(eye_pos, &eye_orient->vec.uvec, 0.35f * dist);

	// The camera lags behind the ship's motion, less so while it turns hard.
	const bool hyperspace_departure = shipp->flags[Ship::Ship_Flags::Depart_warp] && dynamic_cast<const WE_Hyperspace*>(shipp->warpout_effect.get()) != nullptr;
	vec3d prev;
	// After a cut the stored camera position belongs to another view, and lag measured from it
	// would sweep the camera across the scene. Starting at the new eye leaves just the velocity
	// part.
	if (camera_cut || hyperspace_departure) {
		prev = *eye_pos;
	} else {
		Main_camera.getCamera()->get_info(&prev, nullptr);
	}
	const physics_info& pi = viewer->phys_info;
	vec3d vel;
	// The acceleration weighs less the faster the ship turns: the factor is -5 at no rotation and
	// -5 / (2 * 2 + 1) = -1 at a rotation speed of 2.
	vm_vec_scale_add(&vel, &pi.vel, &pi.acceleration, -5.0f / (2.0f * vm_vec_mag(&pi.rotvel) + 1.0f) * flFrametime);
	vm_vec_scale_add2(&prev, &vel, flFrametime);
	vec3d lag = *eye_pos - prev;
	const float rigidity = sip != nullptr ? sip->chase_view_rigidity : 5.0f;
	// The exponential makes the lag independent of frame length. With a rigidity of 5, one frame
	// of 0.02 s keeps about 0.905 of it, the same as two frames of 0.01 s at 0.951 each.
	vm_vec_scale(&lag, std::exp(-rigidity * flFrametime));
	*eye_pos -= lag;

	vec3d up;
	vm_vec_scale_add(&up, &eye_orient->vec.uvec, &eye_orient->vec.rvec, 0.00001f);
	look_at(eye_orient, *eye_pos, aim, &up);
	Viewer_obj = nullptr;
	compute_slew_matrix(eye_orient, &Viewer_slew_angles);
}

// Looks at the warp effect when the player's ship has one, and at the player's own position
// otherwise.
void warp_chase_eye(vec3d* eye_pos, matrix* eye_orient)
{
	Warp_camera.get_info(eye_pos, nullptr);
	vec3d warp_pos = Player_obj->pos;
	if (Player_ship != nullptr && Player_ship->warpout_effect) {
		Player_ship->warpout_effect->getWarpPosition(&warp_pos);
	}
	look_at(eye_orient, *eye_pos, warp_pos, &Player_obj->orient.vec.uvec);
	Viewer_obj = nullptr;
}

// The offset and the angles are both in world axes, so the picture does not turn with the ship.
// Without an offset in the ship class the eye sits 25 radii up, 500 units for a radius of 20.
void topdown_eye(vec3d* eye_pos, matrix* eye_orient)
{
	const ship_info* sip = ship_info_of(Viewer_obj);
	if (sip != nullptr && sip->topdown_offset_def) {
		*eye_pos = Viewer_obj->pos + sip->topdown_offset;
	} else {
		*eye_pos = Viewer_obj->pos + vm_vec_new(0.0f, Viewer_obj->radius * 25.0f, 0.0f);
	}
	const angles straight_down = {1.5707964f, 0.0f, 0.0f};
	vm_angles_2_matrix(eye_orient, &straight_down);
	Viewer_obj = nullptr;
}

void run_camera_set_up_hook(camid cam)
{
	if (scripting::hooks::OnCameraSetUp->isActive()) {
		scripting::hooks::OnCameraSetUp->run(scripting::hook_param_list(scripting::hook_param("Camera", 'c', cam)));
	}
}

// Has a side effect on the view: for weapons, debris and jump nodes it clears VM_OTHER_SHIP, since
// these are looked at and not looked out from. An empty name tells the caller to print nothing.
const char* view_target_name(object* view_target)
{
	switch (view_target->type) {
	case OBJ_SHIP: {
		const ship* shipp = ship_of(view_target);
		return shipp->flags[Ship::Ship_Flags::Hide_ship_name] ? XSTR("targeted ship", -1) : ship_get_display_name(shipp);
	}
	case OBJ_WEAPON: {
		Viewer_mode &= ~VM_OTHER_SHIP;
		const int wi = Weapons[view_target->instance].weapon_info_index;
		return wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? Weapon_info[wi].name : "";
	}
	case OBJ_DEBRIS:
		Viewer_mode &= ~VM_OTHER_SHIP;
		return XSTR("Debris", -1);
	case OBJ_JUMP_NODE:
		Viewer_mode &= ~VM_OTHER_SHIP;
		return XSTR("jump node", 184);
	default:
		Error(LOCATION, "Trying to view an invalid object %d!", view_target->type);
		return "";
	}
}

} // namespace

// Announces a changed view, and repeats the message each frame while the player is blown up. It
// must run before the eye is chosen, because naming the target can change Viewer_mode.
void say_view_target()
{
	object* target = player_target();
	object* view_target = (Viewer_mode & VM_OTHER_SHIP) && target != nullptr ? target : Player_obj;
	// A dead player with a target watches that target in dead_view_eye, so the message names it
	// even without the other-ship view.
	if ((Game_mode & GM_DEAD) && target != nullptr) {
		view_target = target;
	}

	const bool changed = Last_view_target != nullptr && Last_view_target != view_target;
	if (view_target != nullptr && !(Game_mode & GM_DEAD_DIED) && ((Game_mode & GM_DEAD_BLEW_UP) || changed)) {
		color green;
		gr_init_color(&green, 0, 255, 0);
		if (view_target == Player_obj) {
			if (is_network_observer() && Player_obj->type == OBJ_OBSERVER) {
				HUD_fixed_printf(2.0f, green, "%s", XSTR("Viewing from observer\n", 187));
				Show_viewing_from_self = 1;
			} else if (Show_viewing_from_self) {
				HUD_fixed_printf(2.0f, green, "%s", XSTR("Viewing from self\n", 188));
			}
		} else {
			const char* name = view_target_name(view_target);
			if (name != nullptr && *name != '\0') {
				hud_set_iff_color(view_target, 1);
				const int team = obj_team(view_target);
				const int seen_from = Player_ship != nullptr ? Player_ship->team : 0;
				const int teams = static_cast<int>(Iff_info.size());
				// Both team numbers index the IFF table, so either one out of range falls back to
				// plain green.
				const color* iff = team >= 0 && team < teams && seen_from >= 0 && seen_from < teams
				                       ? iff_get_color_by_team_and_object(team, seen_from, 1, view_target)
				                       : nullptr;
				// The mode is read after view_target_name has run, so a missile is announced as
				// "Viewing" and a ship seen from its own eye as "Viewing from".
				HUD_fixed_printf(0.0f, iff != nullptr ? *iff : green, XSTR("Viewing %s%s\n", 185),
				                 (Viewer_mode & VM_OTHER_SHIP) ? XSTR("from ", 186) : "", name);
				Show_viewing_from_self = 1;
			}
		}
	}
	Last_view_target = view_target;
}

// Chooses the viewer and the eye for the coming frame and returns the camera that holds them, or
// an invalid id when none could be created. It has to run before game_render_frame, which reads
// the Viewer_obj and Viewer_mode it leaves behind.
camid game_render_frame_setup()
{
	if (!Main_camera.isValid()) {
		Main_camera = cam_create("Main camera");
	}
	camera* main_cam = Main_camera.getCamera();
	if (main_cam == nullptr) {
		Error(LOCATION, "Unable to generate main camera");
		return camid();
	}

	vec3d eye_pos = vmd_zero_vector;
	matrix eye_orient = vmd_identity_matrix;

	const float* last_plain_fov = std::get_if<float>(&Last_fov);
	// An operator value of zero or less means that none is set. A null pointer here means the last
	// view used the camera's other form, so setting a plain number counts as a change.
	const bool fov_changed = Sexp_fov > 0.0f && (last_plain_fov == nullptr || *last_plain_fov != Sexp_fov);

	// A 2D mission falls back to the top-down view when no mode bit other than the camera lock is
	// set. It comes before the comparisons below so that the switch counts as a change of view.
	if (The_mission.flags[Mission::Mission_Flags::Mission_2d] && !(Viewer_mode & ~VM_CAMERA_LOCKED)) {
		Viewer_mode = VM_TOPDOWN;
	}
	if (Viewer_mode != Last_viewer_mode) {
		gr_reset_temporal_history();
	}

	bool camera_cut = false;
	// The free camera counts as a cut in each frame, since a script may have moved it anywhere.
	if (Viewer_mode != Last_viewer_mode || Game_mode != Last_game_mode || fov_changed ||
	    (Viewer_mode & VM_FREECAMERA)) {
		Last_viewer_mode = Viewer_mode;
		Last_game_mode = Game_mode;
		// The operator's field of view is what the view shows, so it is what a change is measured
		// against; the camera's own would count the same setting as a change every frame.
		Last_fov = Sexp_fov > 0.0f ? fov(Sexp_fov) : main_cam->get_fov();
		stars_camera_cut();
		camera_cut = true;
	}

	say_view_target();
	if (Viewer_mode & VM_PADLOCK_ANY) {
		player_display_padlock_view();
	}

	const bool dead = (Game_mode & GM_DEAD) != 0;
	if (dead && Player_obj != nullptr) {
		dead_view_eye(&eye_pos, &eye_orient);
	}

	// Tested after the dead view and overwrites its eye, so a supernova takes the camera from a
	// dead player too.
	if (supernova_camera_cut()) {
		Viewer_obj = nullptr;
		Viewer_mode |= VM_DEAD_VIEW;
		supernova_get_eye(&eye_pos, &eye_orient);
	} else if (!dead) {
		Viewer_mode &= ~VM_DEAD_VIEW;
		if (!(Viewer_mode & VM_FREECAMERA)) {
			// Several view functions clear the viewer when they finish, so it is set anew before
			// the mode is looked at.
			Viewer_obj = Player_obj;
		}
		if (Viewer_mode & VM_OTHER_SHIP) {
			object* target = player_target();
			if (target != nullptr) {
				Viewer_obj = target;
			} else {
				// The target is gone, so the bit is dropped and the view returns to the player's
				// ship.
				Viewer_mode &= ~VM_OTHER_SHIP;
			}
		}

		// A script owns the current camera: it is returned as it is, and Main_camera keeps the
		// place it had.
		if (Viewer_mode & VM_FREECAMERA) {
			Viewer_obj = nullptr;
			const camid current = cam_get_current();
			run_camera_set_up_hook(current);
			return current;
		}
		if (Viewer_obj != nullptr) {
			// Several mode bits can be set together, and the order of these tests ranks them:
			// external, chase, warp chase, top-down, then the cockpit eye.
			if (Viewer_mode & VM_EXTERNAL) {
				external_view_eye(&eye_pos, &eye_orient);
			} else if (Viewer_mode & VM_CHASE) {
				if (Viewer_obj->type == OBJ_SHIP) {
					chase_view_eye(camera_cut, &eye_pos, &eye_orient);
				} else {
					object_get_eye(&eye_pos, &eye_orient, Viewer_obj, false);
				}
			} else if (Viewer_mode & VM_WARP_CHASE) {
				warp_chase_eye(&eye_pos, &eye_orient);
			} else if (Viewer_mode & VM_TOPDOWN) {
				topdown_eye(&eye_pos, &eye_orient);
			} else {
				object_get_eye(&eye_pos, &eye_orient, Viewer_obj, true);
			}
		}
	}

	main_cam->set_position(&eye_pos);
	main_cam->set_rotation(&eye_orient);
	run_camera_set_up_hook(Main_camera);
	neb2_render_setup(Main_camera);
	return Main_camera;
}

// Draws the 3D scene for one eye. The offset, the rotation and the field of view may each be null,
// which means the camera's own values are used.
void game_render_frame(camid cid, const vec3d* offset, const matrix* rot_offset, const fov* fov_override)
{
	graphics::DebugScope main_scope("Main Frame");
	tracing::complete::ScopedCompleteEvent trace(tracing::RenderMainFrame);

	g3_start_frame(game_zbuffer);

	camera* cam = cid.getCamera();
	if (cam != nullptr) {
		vec3d eye_pos;
		matrix eye_orient;
		cam->get_info(&eye_pos, &eye_orient);
		if (offset != nullptr) {
			vec3d world_offset;
			// The offset is given in the camera's axes, so it is turned into the world before it
			// is added.
			vm_vec_unrotate(&world_offset, offset, &eye_orient);
			eye_pos += world_offset;
		}
		if (rot_offset != nullptr) {
			const matrix base = eye_orient;
			vm_matrix_x_matrix(&eye_orient, rot_offset, &base);
		}
		if (!(Viewer_mode & VM_FREECAMERA)) {
			apply_view_shake(&eye_orient);
			// The shake does not build up from frame to frame, because game_render_frame_setup
			// sets the rotation afresh.
			cam->set_rotation(&eye_orient);
		} else if (Game_shudder_everywhere) {
			// Scripted cameras are the script's own: shake the view, never the camera.
			apply_view_shake(&eye_orient);
		}
		// The caller's override wins, then the operator's value if above zero, then the camera's
		// own.
		const fov view_fov = fov_override != nullptr ? *fov_override : Sexp_fov <= 0.0f ? cam->get_fov() : fov(Sexp_fov);
		g3_set_view_matrix(&eye_pos, &eye_orient, view_fov);
	} else {
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix,
		                   fov_override != nullptr ? *fov_override : fov(VIEWER_ZOOM_DEFAULT));
	}

	if (!(Game_mode & GM_LAB)) {
		HUD_set_offsets();
	}
	if (MULTIPLAYER_CLIENT) {
		shield_point_multi_setup();
	}
	if (Cmdline_env) {
		stars_setup_environment_mapping(cid);
	}

	gr_zbuffer_clear(1);
	gr_scene_texture_begin();
	neb2_render_setup(cid);
	set_scene_matrices();
	gr_capture_scene_camera();

	if (Game_subspace_effect) {
		stars_draw(0, 0, 0, 1, 0, true);
	} else {
		stars_draw(1, 1, 1, 0, 0, true);
	}

	shadows_render_all(Proj_fov, &Eye_matrix, &Eye_position, offset, rot_offset, fov_override);

	obj_render_queue_all();
	for (object* objp : effect_ships) {
		obj_render(objp);
	}
	// Emptied once drawn, so the next frame does not draw the same ships again.
	effect_ships.clear();

	render_shields();
	if (!Trail_render_override) {
		trail_render_all();
	}
	particle::render_all();
	beam_render_all();
	nebl_render_all();
	neb2_render_poofs();
	batching_render_all(false);
	// Copied between the two batch passes, so the copy holds what the first pass drew and nothing
	// of the second.
	gr_copy_effect_texture();
	batching_render_all(true);

	Shadow_override = true;
	const ship* viewer_ship = ship_of(Viewer_obj);
	// The ship must point back at the viewer object; otherwise the two do not belong together and
	// no cockpit is drawn.
	if (viewer_ship != nullptr && viewer_ship->objnum == OBJ_INDEX(Viewer_obj)) {
		// The scene's matrices are closed around the cockpit and set again afterwards for the
		// debug drawing and the sun glare.
		end_scene_matrices();
		gr_override_fog(true);
		{
			graphics::DebugScope cockpit_scope("Render Cockpit");
			ship_render_player_ship(Viewer_obj, offset, rot_offset, fov_override);
		}
		gr_override_fog(false);
		set_scene_matrices();
	}

	debug_sphere::render();
	ai_debug_render_stuff();
	snd_spew_debug_info();
	game_sunspot_process(flFrametime);

	end_scene_matrices();
	Shadow_override = false;
	gr_scene_texture_end();

	if (Multi_display_netinfo) {
		multi_display_netinfo();
	}
	game_tst_frame_pre();
	do_timing_test(flFrametime);
	multi_rate_display(OO_update_index, gr_screen.center_offset_x + 375, gr_screen.center_offset_y);

	g3_end_frame();
}

// The preprocessing needs a camera view and is skipped without a valid camera, while the HUD
// itself is drawn either way. On a VR panel the flash still fades here, but game_do_full_frame
// draws it over the whole view.
void game_render_hud(camid cid)
{
	gr_reset_clip();
	if (cid.isValid()) {
		g3_start_frame(0);
		if (hud_vr_drawing_panel()) {
			hud_vr_set_view();
		} else {
			g3_set_view(cid.getCamera());
		}
		hud_render_preprocess(flFrametime);
		g3_end_frame();
	}
	hud_render_all(flFrametime);
	game_flash_diminish(flFrametime);
	if (!hud_vr_drawing_panel()) {
		game_flash_draw();
	}
}

void game_render_post_frame()
{
	const float frametime = view_frametime();
	subtitles_do_frame(frametime);
	// Order matters: the shade falls over the first subtitle pass, and the second pass is drawn on
	// top of it.
	game_shade_frame(frametime);
	subtitles_do_frame_post_shaded(frametime);
}

int dead_view_letterbox_yborder()
{
	// A quarter at the top and another at the bottom leave the middle half: of 1080 rows, 270 are
	// lost on each side and 540 stay.
	return gr_screen.max_h / 4;
}

void set_dead_view_letterbox_clip()
{
	const int yborder = dead_view_letterbox_yborder();
	gr_set_clip(0, yborder, gr_screen.max_w, gr_screen.max_h - yborder * 2, GR_RESIZE_NONE);
}

void game_set_view_clip(float /*frametime*/)
{
	if ((Game_mode & GM_DEAD) || supernova_stage() >= static_cast<int>(SUPERNOVA_STAGE::HIT)) {
		// Inside a 3D frame the view can still be clipped. Once the frame has ended, as when
		// clip_frame_view calls, the bars are painted over the finished picture.
		if (g3_in_frame()) {
			set_dead_view_letterbox_clip();
		} else {
			const int yborder = dead_view_letterbox_yborder();
			gr_set_color(0, 0, 0);
			gr_rect(0, 0, gr_screen.max_w, yborder, GR_RESIZE_NONE);
			gr_rect(0, gr_screen.max_h - yborder, gr_screen.max_w, yborder, GR_RESIZE_NONE);
		}
	} else if (View_percent < 100) {
		View_percent = std::max(View_percent, 5);
		// The percentage is of the area, so each side shrinks by its square root.
		const int p = std::min(100, static_cast<int>(std::sqrt(static_cast<float>(View_percent) / 100.0f) * 100.0f));
		// At 25 percent p is 50, so a 1920 by 1080 screen gets insets of 480 and 270 and a view of
		// 960 by 540, a quarter of the area.
		const int inset_x = gr_screen.max_w * (100 - p) / 200;
		const int inset_y = gr_screen.max_h * (100 - p) / 200;
		gr_set_clip(inset_x, inset_y, gr_screen.max_w - inset_x * 2, gr_screen.max_h - inset_y * 2, GR_RESIZE_NONE);
	} else {
		gr_reset_clip();
	}
}

void clip_frame_view()
{
	game_set_view_clip(view_frametime());
	bars_do_frame(flRealframetime);
}

void game_flip_page_and_time_it()
{
	// The trace opened by enter_play ends at each flip and a new one begins, so one event spans
	// one frame.
	tracing::async::end(tracing::MainFrame, tracing::MainFrameScope);
	tracing::async::begin(tracing::MainFrame, tracing::MainFrameScope);

	const fix t1 = timer_get_fixed_seconds();
	gr_flip(true);
	const fix t2 = timer_get_fixed_seconds();

	// A flip faster than the clock's step would divide by zero.
	const fix duration = t2 - t1;
	const int kib = gr_screen.max_w * gr_screen.max_h * gr_bytes_per_pixel() / 1024;
	// The duration is in 65536ths of a second. A 1920 by 1080 screen at 4 bytes is 8100 KiB;
	// flipped in 0.01 s, or 655 units, it gives 8100 * 65 / 655, about 803.
	const int rate = duration > 0 ? fixmuldiv(kib, 65, duration) : 0;
	snprintf(transfer_text, sizeof(transfer_text), "%d MB/s", rate);
}

// Runs one whole frame: camera, scene, clip, HUD, overlays, popups, flip. The time pointers are
// written without a test, so they must not be null, while the last three arguments may be.
void game_do_full_frame(fix* clear_time2, fix* render2_time1, fix* render2_time2, fix* render3_time1,
                        fix* render3_time2, fix* flip_time1, fix* flip_time2, const vec3d* offset,
                        const matrix* rot_offset, const fov* fov_override)
{
	gr_reset_clip();
	if (Game_detail_flags & DETAIL_FLAG_CLEAR) {
		gr_clear();
	}
	*clear_time2 = *render3_time1 = timer_get_fixed_seconds();

	const camid cid = game_render_frame_setup();

	vec3d anchor_pos = vmd_zero_vector;
	matrix anchor_orient = vmd_identity_matrix;
	if (openxr_in_stereo_frame() && cid.isValid()) {
		// Read before game_render_frame turns the camera by the shake and the eye's rotation, so
		// the VR HUD is anchored to the steady view.
		cid.getCamera()->get_info(&anchor_pos, &anchor_orient);
	}

	game_render_frame(cid, offset, rot_offset, fov_override);
	clip_frame_view();

	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && cid.isValid()) {
		cid.getCamera()->get_info(&Net_player->s_info.eye_pos, &Net_player->s_info.eye_orient);
	}

	// A result of 1 means that the HUD is drawn into the panel now, and 2 that the panel is shown
	// without drawing the HUD again. With other values the HUD goes straight to the screen.
	const int vr_hud = hud_vr_begin_maybe(&anchor_pos, &anchor_orient);
	if (vr_hud != 2) {
		Scripting_didnt_draw_hud = 1;
		const scripting::hooks::ObjectDrawConditions conditions{Viewer_obj};
		const auto variables = scripting::hook_param_list(scripting::hook_param("Self", 'o', Viewer_obj),
		                                                  scripting::hook_param("Player", 'o', Player_obj));
		const auto& hud_hook = scripting::hooks::OnHUDDraw;
		// An override suppresses the built-in HUD alone; the hook's normal run below still happens
		// in cockpit views.
		if (hud_hook->isActive() && hud_hook->isOverride(conditions, variables)) {
			Scripting_didnt_draw_hud = 0;
		}
		if (Scripting_didnt_draw_hud) {
			graphics::DebugScope hud_scope("Render HUD");
			tracing::complete::ScopedCompleteEvent trace(tracing::RenderHUD);
			game_render_hud(cid);
		}
		HUD_reset_clip();
		if ((Game_detail_flags & DETAIL_FLAG_HUD) && !is_network_observer()) {
			anim_render_all(0, flFrametime);
		}
		if (!(Viewer_mode & VM_NOT_COCKPIT)) {
			tracing::complete::ScopedCompleteEvent trace(tracing::RenderHUDHook);
			hud_hook->run(conditions, variables);
		}
	}
	if (vr_hud == 1) {
		hud_vr_end();
	}
	if (vr_hud == 1 || vr_hud == 2) {
		hud_vr_draw_panel(fov_override != nullptr ? *fov_override : Proj_fov);
		if (Scripting_didnt_draw_hud) {
			game_flash_draw();
		}
	}

	if (Game_mode & GM_DEAD_BLEW_UP) {
		if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_WARPING_OUT)) {
			multi_handle_sudden_mission_end();
			send_debrief_event();
		} else if (Player_died_popup_wait.isValid() && ui_timestamp_elapsed(Player_died_popup_wait)) {
			// Cleared before the popup starts, so the elapsed stamp cannot start it again next
			// frame.
			Player_died_popup_wait = UI_TIMESTAMP::invalid();
			popupdead_start();
		}
	}

	*render3_time2 = *render2_time1 = timer_get_fixed_seconds();

	gr_reset_clip();
	game_get_framerate();
	game_show_framerate();
	game_show_eye_pos(cid);
	game_show_time_left();
	gr_reset_clip();

	game_render_post_frame();
	photo_mode_maybe_render_hud();
	game_tst_frame();

	*render2_time2 = timer_get_fixed_seconds();

	game_maybe_do_dead_popup(flFrametime);
	// A running popup draws and flips its own screens.
	if (popup_running_state()) {
		return;
	}

	if (fov_override != nullptr) {
		g3_set_fov(*fov_override);
	}
	*flip_time1 = timer_get_fixed_seconds();
	game_flip_page_and_time_it();
	*flip_time2 = timer_get_fixed_seconds();
}

void game_show_standalone_framerate()
{
	// The same ring as the player's display; a server without a measured frame yet reports 30.
	game_get_framerate();
	std_set_standalone_fps(frametotal != 0.0f ? Framerate : 30.0f);
}
