/*
 * Runs the lab through one manager, created on first use, that holds the displayed object and
 * handles each frame. A frame runs the renderer and UI, turns input into camera moves, object
 * rotation and key commands, then fires the weapons switched on for a displayed ship. Changing the
 * object removes the old one with its test ships before the new one is created, and CurrentObject
 * is -1 when there is none. The constructor starts the game systems and changes globals that
 * close() later puts back. Closing is deferred: a request only sets CloseThis, and onFrame acts on
 * it near its end.
 */
#include "lab/manager/lab_manager.h"

#include <cmath>

#include <imgui.h>

#include "ai/aigoals.h"
#include "ai/aiturret.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/mouse.h"
#include "lab/lab.h"
#include "lighting/lighting_profiles.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "utils/checks.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "particle/particle.h"
#include "graphics/post_processing.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "ship/ship_frame.h"
#include "weapon/weapon_frame.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"

namespace {
std::unique_ptr<LabManager> LMGR;

// About 0.001 below pi, so an angle that was wrapped lies inside both limits and is not wrapped
// again at once.
constexpr float Pi_less = 3.1405928f;
// Seconds for one full automatic turn of the displayed object; onFrame lengthens it for big and
// huge ships.
constexpr float Base_rotation_period = 5.2f;

// The replacements go onto the ship's own model instance, which the model renderer reads.
void apply_replacement_textures(ship* shipp, const TQX_vector<texture_replace>& replacements)
{
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	if (pmi == nullptr || replacements.empty()) {
		return;
	}
	const polymodel* pm = model_get(pmi->model_num);
	// A new table is built on each call and replaces the instance's old one as a whole, so earlier
	// replacements do not linger.
	auto textures = std::make_shared<model_texture_replace>();
	for (const texture_replace& tr : replacements) {
		for (int m = 0; m < pm->n_textures && m < MAX_MODEL_TEXTURES; ++m) {
			// FindTexture gives the kind of texture within map m, or a negative value. The slot is
			// m * TM_NUM_TYPES + kind, so kind 1 of map 2 goes to 2 * TM_NUM_TYPES + 1.
			const int kind = pm->maps[m].FindTexture(tr.old_texture);
			if (kind >= 0) {
				(*textures)[static_cast<size_t>(m * TM_NUM_TYPES + kind)] = tr.new_texture_id;
				break;
			}
		}
	}
	pmi->texture_replace = std::move(textures);
}
} // namespace

// Returns the owning pointer by reference, so that lab_close can reset it. A call after that reset
// builds a new manager and runs the whole constructor again; code that only wants to look must use
// lab_manager_if_alive().
std::unique_ptr<LabManager>& getLabManager()
{
	if (!LMGR) {
		LMGR = std::make_unique<LabManager>();
	}
	return LMGR;
}

LabManager* lab_manager_if_alive()
{
	return LMGR.get();
}

LabManager::LabManager()
{
	The_mission.Reset();

	Renderer = std::make_unique<LabRenderer>();
	labUi = LabUi();

	// The lab loads no mission, so the object, effect, ship, weapon and AI systems are started
	// here, before anything can be displayed.
	obj_init();
	fireball_init();
	debris_init();
	debris_page_in();
	props_level_init();
	asteroid_level_init();
	shockwave_level_init();
	ship_level_init();
	shipfx_flash_init();
	weapon_level_init();
	beam_level_init();
	particle::init();
	init_ai_system();

	// The AI stays paused until changeDisplayedObject has created a ship.
	ai_paused = 1;

	// The value is kept for close() to restore; collisions are off while the lab runs.
	Saved_cmdline_collisions_value = Cmdline_dis_collisions;
	Cmdline_dis_collisions = 1;

	// Every class is offered by the lab, so the one team's loadout holds them all.
	Num_teams = 1;
	team_data& team = Team_data[0];
	team.ship_choices.clear();
	for (int i = 0; i < ship_info_size(); ++i) {
		loadout_entry entry;
		entry.class_index = i;
		entry.count = 1;
		team.ship_choices.push_back(entry);
	}
	team.default_ship = 0;
	team.weapon_choices.clear();
	for (int i = 0; i < weapon_info_size(); ++i) {
		loadout_entry entry;
		entry.class_index = i;
		entry.count = 640;
		team.weapon_choices.push_back(entry);
	}

	Game_mode |= GM_LAB;

	// The graphics values in force at entry. resetGraphicsSettings() hands this set to the
	// renderer, so it must be filled before the user changes any of them.
	graphicsSettings = gfx_options{};
	graphicsSettings.ppcv = lighting_profiles::lab_get_ppc();
	graphicsSettings.ambient_factor = lighting_profiles::lab_get_ambient();
	graphicsSettings.light_factor = lighting_profiles::lab_get_light();
	graphicsSettings.emissive_factor = lighting_profiles::lab_get_emissive();
	graphicsSettings.exposure_level = lighting_profiles::current_exposure();
	graphicsSettings.tonemapper = lighting_profiles::current_tonemapper();
	graphicsSettings.bloom_level = gr_bloom_intensity();
	graphicsSettings.aa_mode = Gr_aa_mode;
}

// Only objects are deleted here; restoring globals and freeing models is done by close().
LabManager::~LabManager()
{
	obj_delete_all();
}

// The renderer runs before the input is read, so a rotation or key command takes effect in the
// next frame's rendering.
void LabManager::onFrame(float frametime)
{
	gr_imgui_begin_frame();

	Renderer->onFrame(frametime);

	// Without a UI frame (no interface context on this screen) the lab runs on its keys alone.
	const bool ui = gr_imgui_frame_active();
	if (ui) {
		labUi.create_ui();
	}

	const int key = game_check_key();
	int dx = 0, dy = 0, dz = 0;
	mouse_get_delta(&dx, &dy);
	mouse_get_wheel_delta(nullptr, &dz);
	int x = 0, y = 0;
	mouse_get_pos(&x, &y);
	const bool lmb_down = mouse_down(MOUSE_LEFT_BUTTON) != 0;
	// A press is the change from up to down and lasts one frame. LastLmbDown is updated even if
	// the UI takes the press below, so holding the button and moving off a window does not count
	// as a new press.
	bool lmb_pressed = lmb_down && !LastLmbDown;
	LastLmbDown = lmb_down;
	if (lmb_pressed && ui && ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow)) {
		lmb_pressed = false;
	}
	const bool rmb_down = mouse_down(MOUSE_RIGHT_BUTTON) != 0;

	auto& camera = Renderer->getCurrentCamera();
	camera->handleInput(dx, dy, dz, lmb_down, lmb_pressed, rmb_down, key_get_shift_status(), x, y);

	// Some cameras place the object themselves; the mouse then must not turn it here as well.
	if (!camera->handlesObjectPlacement()) {
		const bool over_overlay = Renderer->getShowOrientationWidget() && camera->isOverlayHit(x, y);
		if (lmb_down && !over_overlay) {
			angles a;
			vm_extract_angles_matrix_alternate(&a, &CurrentOrientation);
			// The divisor turns mouse counts into radians: a move of 50 gives 0.5 at divisor 100
			// and 0.05 at 1000.
			const float step_x = static_cast<float>(dx) / RotationSpeedDivisor;
			const float step_y = static_cast<float>(dy) / RotationSpeedDivisor;
			switch (RotationMode) {
			case LabRotationMode::Yaw:
				a.h += step_x;
				break;
			case LabRotationMode::Pitch:
				a.p += step_y;
				break;
			case LabRotationMode::Both:
				a.h += step_x;
				a.p += step_y;
				break;
			case LabRotationMode::Roll:
				a.b += step_x;
				break;
			}
			// Passing one limit jumps to just inside the other and drops the excess: 3.2 becomes
			// -3.1405928. An angle within the limits is unchanged.
			const auto wrap = [](float v) {
				if (v < -PI) {
					return Pi_less;
				}
				if (v > PI) {
					return -Pi_less;
				}
				return v;
			};
			a.h = wrap(a.h);
			// Pitch stops at straight up or down instead of wrapping, because beyond it the same
			// direction would be described by a different heading and bank.
			a.p = std::clamp(a.p, -PI_2, PI_2);
			a.b = wrap(a.b);
			vm_angles_2_matrix(&CurrentOrientation, &a);
		}
	}

	Lab_thrust_afterburn = CurrentMode == LabMode::Ship && check_control(AFTERBURNER, -1) != 0;
	// The afterburner control and the turning switch hold whether or not the render options are
	// shown.
	Renderer->setRenderFlag(LabRenderFlag::ShowAfterburners, labUi.show_afterburners || Lab_thrust_afterburn);
	Flags.set(ManagerFlags::ModelRotationEnabled, labUi.enable_model_rotation);

	handleKey(key);

	obj_delete_all_that_should_be_dead();

	float rotation_period = Base_rotation_period;
	// The type is checked as well as the index, because the object's instance is used below as an
	// index into Ships.
	if (CurrentObject != -1 && Objects[CurrentObject].type == OBJ_SHIP) {
		fireShipWeapons(frametime);
		endFinishedTests();
		const ship_info& sip = Ship_info[Ships[Objects[CurrentObject].instance].ship_info_index];
		// A big ship takes 5.2 * 1.7 = 8.84 seconds for a turn and a huge one 15.6.
		if (sip.is_big_ship()) {
			rotation_period *= 1.7f;
		} else if (sip.is_huge_ship()) {
			rotation_period *= 3.0f;
		}
	}

	if (Flags[ManagerFlags::ModelRotationEnabled]) {
		// The turn is scaled by frame time, so its speed does not depend on the frame rate: 0.016
		// seconds at a period of 5.2 gives about 0.019 radians.
		angles turn = {0.0f, 0.0f, PI2 * frametime / rotation_period};
		vm_rotate_matrix_by_angles(&CurrentOrientation, &turn);
	}

	if (Cmdline_show_imgui_debug && ui) {
		ImGui::ShowDemoWindow();
	}

	// Closing deletes the objects and frees the models, so it waits until the rest of the frame
	// has finished using them.
	if (CloseThis) {
		close();
	}

	gr_flip(true);
}

void LabManager::handleKey(int key)
{
	switch (key) {
	case KEY_ESC:
		notify_close();
		break;
	case KEY_R:
		// Steps through Both, Yaw, Pitch and Roll and back to Both. The 4 is the number of
		// LabRotationMode values and must follow that enum.
		RotationMode = static_cast<LabRotationMode>((static_cast<int>(RotationMode) + 1) % 4);
		break;
	case KEY_T:
		Renderer->useNextTeamColorPreset();
		break;
	case KEY_Y:
		Renderer->usePreviousTeamColorPreset();
		break;
	case KEY_S:
		// Steps the divisor through 100, 1000 and 10000 and back to 100; a larger value makes the
		// mouse turn the object more slowly.
		RotationSpeedDivisor *= 10.0f;
		if (RotationSpeedDivisor > 10000.0f) {
			RotationSpeedDivisor = 100.0f;
		}
		break;
	case KEY_V:
		Renderer->resetView();
		break;
	case KEY_M: {
		// An empty name or a renderer without this function means that nothing is written.
		const std::string name = lab_envmap_file_name(Renderer->currentMissionBackground);
		if (!name.empty() && gr_screen.gf_dump_envmap) {
			gr_screen.gf_dump_envmap(name.c_str());
		}
		break;
	}
	default:
		break;
	}
}

// Fires what the switches select for one frame: primaries, secondaries, then turrets.
// CurrentObject must be a ship, which onFrame checks before the call.
void LabManager::fireShipWeapons(float frametime)
{
	object* objp = &Objects[CurrentObject];
	ship* shipp = &Ships[objp->instance];
	ship_weapon& swp = shipp->weapons;

	bool fired = false;
	// Limited by both the ship's banks and the number of switches, so banks beyond the third have
	// no switch and do not fire here.
	for (int i = 0; i < swp.num_primary_banks && i < static_cast<int>(FirePrimaries.size()); ++i) {
		if (!FirePrimaries[i]) {
			continue;
		}
		swp.current_primary_bank = i;
		ship_fire_primary(objp, 0, false);
		// The energy is refilled after each bank, so continuous fire cannot drain the ship and
		// stop the next bank.
		shipp->weapon_energy = Ship_info[shipp->ship_info_index].max_weapon_reserve;
		fired = true;
	}
	// Set when a bank is switched on, whether or not a shot left it this frame, and cleared as
	// soon as none is.
	shipp->flags.set(Ship::Ship_Flags::Trigger_down, fired);

	for (int i = 0; i < swp.num_secondary_banks && i < static_cast<int>(FireSecondaries.size()); ++i) {
		if (!FireSecondaries[i]) {
			continue;
		}
		swp.current_secondary_bank = i;
		ship_fire_secondary(objp, 0, false);
	}

	ship_process_post(objp, frametime);
	ai_process_subobjects(CurrentObject);

	for (LabTurretEntry& entry : FireTurrets) {
		if (!entry.fire || entry.turret == nullptr) {
			continue;
		}
		ship_subsys* ss = entry.turret;
		const model_subsystem* msp = ss->system_info;
		vec3d pos, normal;
		ship_get_global_turret_info(objp, msp, &pos, &normal);
		// Whether the gun is a submodel of its own that has to turn towards the target, apart from
		// the turret's base.
		const bool separate_gun = msp->turret_gun_sobj >= 0 && msp->turret_gun_sobj != msp->subobj_num;
		switch (entry.aim) {
		case LabTurretAimType::UVEC:
			// Aims 500 units straight out along the turret's normal.
			vm_vec_scale_add(&ss->last_aim_enemy_pos, &pos, &normal, 500.0f);
			break;
		case LabTurretAimType::INITIAL:
			ss->last_aim_enemy_pos = vmd_zero_vector;
			break;
		case LabTurretAimType::RANDOM:
			// A new random point is chosen only when the next shot is due and a separate gun has
			// nearly reached the old point. Otherwise the old aim stays, or the gun would chase a
			// new point each frame.
			if ((!separate_gun || ss->points_to_target <= 0.01f) && timestamp_elapsed(ss->turret_next_fire_stamp)) {
				vec3d aim;
				vm_vec_scale_add(&aim, &pos, &normal, 500.0f);
				// turret_fov is used as the cosine of a half angle, and the cone is the full angle
				// in degrees: 0.5 gives 60, doubled to 120. The clamp keeps acosf from returning
				// NaN for a value just outside its range.
				const float cone = 2.0f * acosf(std::clamp(msp->turret_fov, -1.0f, 1.0f)) * 180.0f / PI;
				// A direction from the cone can still fail the turret's own test, so up to 100 are
				// tried. If none passes, the aim remains the point 500 units along the normal.
				for (int tries = 0; tries < 100; ++tries) {
					vec3d dir, point, to_point;
					vm_vec_random_cone(&dir, &normal, cone);
					vm_vec_scale_add(&point, &pos, &dir, 1000.0f);
					vm_vec_normalized_dir(&to_point, &point, &pos);
					if (turret_fov_test(ss, &normal, &to_point)) {
						aim = point;
						break;
					}
				}
				ss->last_aim_enemy_pos = aim;
			}
			break;
		default:
			Error(LOCATION, "Invalid Lab Turret Aim Type %d!", static_cast<int>(entry.aim));
			break;
		}
		ai_turret_execute_behavior(shipp, ss);
	}
}

// Replaces the displayed object. The caller must pass an info_index that is valid for the mode's
// class table, as it is not checked here; subtype is used only for asteroids.
void LabManager::changeDisplayedObject(LabMode mode, int info_index, int subtype)
{
	// This comparison has to come before cleanup(), which sets CurrentMode to None. Ships start
	// with thrusters hidden and weapons with them shown; other modes keep the current choice.
	if (mode != CurrentMode) {
		if (mode == LabMode::Ship) {
			labUi.show_thrusters = false;
		} else if (mode == LabMode::Weapon) {
			labUi.show_thrusters = true;
		}
		Renderer->setRenderFlag(LabRenderFlag::ShowThrusters, labUi.show_thrusters);
	}

	cleanup();
	// Remembered animation and bank directions belong to the object they were played on.
	labUi.object_changed();

	CurrentMode = mode;
	CurrentClass = info_index;
	if (mode == LabMode::Asteroid) {
		CurrentSubtype = subtype;
	}

	// cleanup() returns early when nothing was displayed, so the player ship, dock points and bay
	// mask are cleared here too.
	ai_paused = 1;
	Player_ship = nullptr;
	DockerDockPoint.clear();
	DockeeDockPoint.clear();
	BayPathMask = 0;

	switch (mode) {
	case LabMode::Asteroid: {
		asteroid_load(info_index, subtype);
		object* objp = asteroid_create(&Asteroid_field, info_index, subtype, false);
		if (objp != nullptr) {
			CurrentObject = OBJ_INDEX(objp);
			// The asteroid's own spin and physics are removed, which leaves its movement to the
			// lab.
			objp->phys_info.rotvel = vmd_zero_vector;
			objp->phys_info.desired_rotvel = vmd_zero_vector;
			objp->flags.remove(Object::Object_Flags::Physics);
		} else {
			CurrentObject = -1;
			mprintf(("LabManager: Failed to create asteroid for index %d, subtype %d\n", info_index, subtype));
		}
		break;
	}
	case LabMode::Ship:
		CurrentObject = ship_create(&CurrentOrientation, &CurrentPosition, info_index, nullptr, false);
		if (CurrentObject >= 0) {
			changeShipInternal();
		} else {
			CurrentObject = -1;
		}
		// Only a ship that was really created unpauses the AI, which the docking and bay tests
		// need. The lasting play-dead goal keeps the displayed ship itself from acting.
		if (isSafeForShips()) {
			Player_ship = &Ships[Objects[CurrentObject].instance];
			ai_paused = 0;
			ai_add_ship_goal_scripting(AI_GOAL_PLAY_DEAD_PERSISTENT, -1, 100, nullptr,
			                           &Ai_info[Player_ship->ai_index], 0, 0.0f, -1, -1);
		}
		break;
	case LabMode::Weapon: {
		const weapon_info& wip = Weapon_info[info_index];
		// The tech model is shown only if it is switched on and the weapon names one; otherwise
		// the weapon itself is created, as a beam or as a projectile.
		if (ShowingTechModel && VALID_FNAME(wip.tech_model)) {
			ModelFilename = wip.tech_model;
			CurrentObject = obj_raw_qmf_create(ModelFilename.c_str(), &CurrentOrientation, &CurrentPosition);
		} else if (wip.wi_flags[Weapon::Info_Flags::Beam]) {
			// The beam has no shooter, turret or target object, so it gets a fixed line: from
			// CurrentPosition to a point 1500 units along the z axis, with both target points the
			// same.
			beam_fire_info fire_info{};
			fire_info.beam_info_index = info_index;
			fire_info.shooter = nullptr;
			fire_info.turret = nullptr;
			fire_info.target = nullptr;
			fire_info.target_subsys = nullptr;
			fire_info.accuracy = 1e-6f;
			fire_info.team = 0;
			fire_info.burst_index = 0;
			fire_info.starting_pos = CurrentPosition;
			vm_vec_scale_add(&fire_info.target_pos1, &CurrentPosition, &vmd_z_vector, 1500.0f);
			fire_info.target_pos2 = fire_info.target_pos1;
			fire_info.bfi_flags = 12;
			fire_info.fire_method = 4;
			CurrentObject = beam_fire(&fire_info);
		} else {
			CurrentObject = weapon_create(&CurrentPosition, &CurrentOrientation, info_index, -1, -1, false, false,
			                              nullptr, -1, -1, WeaponLaunchCurveData{});
			// A weapon without a model has no file name to take, and model_get must not be asked
			// for -1.
			if (wip.model_num != -1) {
				ModelFilename = model_get(wip.model_num)->filename;
			}
		}
		// Any negative result is stored as -1, because other checks compare with exactly -1 before
		// they index Objects.
		if (CurrentObject < 0) {
			CurrentObject = -1;
		}
		break;
	}
	case LabMode::Prop:
		CurrentObject = prop_create(&CurrentOrientation, &CurrentPosition, info_index, nullptr);
		if (CurrentObject < 0) {
			CurrentObject = -1;
		}
		if (isSafeForProps()) {
			ModelFilename = Prop_info[info_index].qmf_file;
		}
		break;
	default:
		Error(LOCATION, "Unhandled lab mode %d", static_cast<int>(mode));
		ModelFilename.clear();
		break;
	}

	// The camera is told last, once CurrentObject is final, and also when creation failed and it
	// is -1.
	Renderer->getCurrentCamera()->displayedObjectChanged();
}

// Finishes a ship that was just created: replacement textures, team colour and model file name.
// CurrentObject must already be a valid ship.
void LabManager::changeShipInternal()
{
	ship* shipp = &Ships[Objects[CurrentObject].instance];
	const ship_info& sip = Ship_info[shipp->ship_info_index];
	shipp->special_exp_damage = -1;

	// Works on a copy, so the loaded texture ids are not written into the ship class.
	TQX_vector<texture_replace> replacements = sip.replacement_textures;
	for (texture_replace& tr : replacements) {
		// The name "invisible" stands for no texture at all, so it gets a special id instead of
		// being loaded as a file.
		if (!stricmp(tr.new_texture, "invisible")) {
			tr.new_texture_id = REPLACE_WITH_INVISIBLE;
		} else {
			tr.new_texture_id = bm_load_either(tr.new_texture);
		}
	}
	apply_replacement_textures(shipp, replacements);
	ship_page_in_textures(shipp->ship_info_index);

	if (!sip.default_team_name.empty()) {
		Renderer->setTeamColor(sip.default_team_name);
	}
	ModelFilename = model_get(sip.model_num)->filename;
}

// Removes the displayed object and all that was made for it, and resets the fields to their empty
// values. It does nothing when no object is displayed.
void LabManager::cleanup()
{
	if (CurrentObject == -1) {
		return;
	}
	FireTurrets.clear();
	FirePrimaries.fill(false);
	FireSecondaries.fill(false);
	beam_delete_all();
	// Test ships go before obj_delete_all(), because undocking them and closing bay doors still
	// reads their objects and the displayed ship.
	deleteTestObjects();
	obj_delete_all();
	shipfx_large_blowup_level_init();
	particle::kill_all();
	reset_ai_path_points();

	CurrentMode = LabMode::None;
	CurrentObject = -1;
	CurrentSubtype = -1;
	CurrentClass = -1;
	DockerDockPoint.clear();
	DockeeDockPoint.clear();
	BayPathMask = 0;
	CurrentPosition = vmd_zero_vector;
	CurrentOrientation = vmd_identity_matrix;
	ModelFilename.clear();
	Player_ship = nullptr;
	// Object numbers can be used again, so the level noted for the old object must not pass to the
	// next one.
	Lab_object_detail_level = -1;
}

// Undoes the constructor's changes and leaves the lab state. cleanup() comes before
// model_free_all(), so that no object remains that uses a freed model.
void LabManager::close()
{
	animation::ModelAnimationSet::stopAnimations();
	cleanup();
	Cmdline_dis_collisions = Saved_cmdline_collisions_value;
	LabRenderer::close();
	asteroid_level_close();
	props_level_close();
	model_free_all();
	Game_mode &= ~GM_LAB;
	ai_paused = 0;
	Player_ship = nullptr;
	// Cleared so that a later frame of this manager does not close again and post a second event.
	CloseThis = false;
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

// True only if the object exists and is a ship, so its instance may be used as an index into
// Ships. The two checks below do the same for props and asteroids.
bool LabManager::isSafeForShips() const
{
	return CurrentMode == LabMode::Ship && CurrentObject != -1 && Objects[CurrentObject].type == OBJ_SHIP;
}

bool LabManager::isSafeForProps() const
{
	return CurrentMode == LabMode::Prop && CurrentObject != -1 && Objects[CurrentObject].type == OBJ_PROP;
}

bool LabManager::isSafeForAsteroids() const
{
	return CurrentMode == LabMode::Asteroid && CurrentObject != -1 && Objects[CurrentObject].type == OBJ_ASTEROID;
}
