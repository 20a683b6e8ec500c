/*
 * Draws a lab frame: it copies the lab's switches onto the displayed object and the engine's
 * globals, advances the simulation, renders the scene through the current camera and puts text and
 * the camera's overlay on top. onFrame is the entry point and calls renderModel before renderHud,
 * whose lines read state that renderModel has set. The render flags are applied again on each
 * model frame, so a switch takes effect at the next one. The remaining methods change settings
 * that later frames pick up, and close takes back the free camera mode that the constructor turned
 * on.
 */
#include "lab/renderer/lab_renderer.h"

#include <cmath>
#include <cstring>

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/post_processing.h"
#include "hud/hud.h"
#include "lab/lab.h"
#include "lab/manager/lab_manager.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "missionui/missionscreencommon.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "nebula/volumetrics.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "physics/physics.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "starfield/nebula.h"
#include "starfield/starfield.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"

namespace {

// The object kinds have separate flag enums with the same member names, so the caller names the
// enum and the set type is deduced. Both true and false are written, which lets a switch that is
// turned off clear its flag again. Passing unlit disables lighting even when NoLighting is off.
template <typename Flags, typename Set>
void set_render_flags(Set& flags, const flagset<LabRenderFlag>& lab, bool unlit)
{
	flags.set(Flags::Draw_as_wireframe, lab[LabRenderFlag::ShowWireframe]);
	flags.set(Flags::Render_full_detail, lab[LabRenderFlag::ShowFullDetail]);
	flags.set(Flags::Render_without_light, lab[LabRenderFlag::NoLighting] || unlit);
	flags.set(Flags::Render_without_diffuse, lab[LabRenderFlag::NoDiffuseMap]);
	flags.set(Flags::Render_without_glowmap, lab[LabRenderFlag::NoGlowMap]);
	flags.set(Flags::Render_without_normalmap, lab[LabRenderFlag::NoNormalMap]);
	flags.set(Flags::Render_without_specmap, lab[LabRenderFlag::NoSpecularMap]);
	flags.set(Flags::Render_without_reflectmap, lab[LabRenderFlag::NoReflectMap]);
	flags.set(Flags::Render_without_heightmap, lab[LabRenderFlag::NoHeightMap]);
	flags.set(Flags::Render_without_ambientmap, lab[LabRenderFlag::NoAOMap]);
}

const char* aa_mode_name(AntiAliasMode mode)
{
	switch (mode) {
	case AntiAliasMode::FXAA_Low:
		return "FXAA Low";
	case AntiAliasMode::FXAA_Medium:
		return "FXAA Medium";
	case AntiAliasMode::FXAA_High:
		return "FXAA High";
	case AntiAliasMode::SMAA_Low:
		return "SMAA Low";
	case AntiAliasMode::SMAA_Medium:
		return "SMAA Medium";
	case AntiAliasMode::SMAA_High:
		return "SMAA High";
	case AntiAliasMode::SMAA_Ultra:
		return "SMAA Ultra";
	default:
		return "None";
	}
}

void draw_text(int x, int y, const std::string& text)
{
	gr_string(x, y, text.c_str(), GR_RESIZE_NONE);
}

} // namespace

const char* lab_rot_mode_string(int mode)
{
	switch (static_cast<LabRotationMode>(mode)) {
	case LabRotationMode::Both:
		return "Pitch and Yaw";
	case LabRotationMode::Yaw:
		return "Yaw";
	case LabRotationMode::Pitch:
		return "Pitch";
	case LabRotationMode::Roll:
		return "Roll";
	default:
		return "HOW DID THIS HAPPEN? Ask a coder!";
	}
}

// Names the speed by the power of ten nearest to the divisor: 100 is Fast, 1000 is Slow and 10000
// is Slowest. Rounding absorbs small errors in the logarithm. The divisor must be above zero, as
// log10 has no finite result otherwise.
const char* lab_rot_speed_string(float divisor)
{
	switch (static_cast<int>(std::lround(std::log10(divisor)))) {
	case 2:
		return "Fast";
	case 3:
		return "Slow";
	case 4:
		return "Slowest";
	default:
		return "HOW DID THIS HAPPEN? Ask a coder!";
	}
}

std::string lab_envmap_file_name(const std::string& mission_name)
{
	// A mission name comes from mod folders and package archives: only a plain base name may
	// reach the file the renderer writes under its envmaps folder.
	std::string name;
	// Other characters are dropped, not replaced, so "My Mission!" becomes "MyMission" and two
	// different names can give the same result.
	for (char c : mission_name) {
		const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
		                c == '_' || c == '-';
		if (ok) {
			name += c;
		}
	}
	// Catches an empty name as well as one made of nothing but dots. Callers get an empty string
	// and must treat it as having no file name.
	if (name.find_first_not_of('.') == std::string::npos) {
		return {};
	}
	return name;
}

LabRenderer::LabRenderer()
{
	bloomLevel = gr_bloom_intensity();
	useBackground(LAB_MISSION_NONE_STRING);
	labCamera = std::make_unique<OrbitCamera>();
	Viewer_mode |= VM_FREECAMERA;
	Motion_debris_override = true;
	Lightshafts_override = false;
	Num_stars = 0;
	// The graphics backend may leave this function pointer unset.
	if (gr_screen.gf_set_clear_color) {
		gr_screen.gf_set_clear_color(0, 0, 0);
	}
}

LabRenderer::~LabRenderer() = default;

void LabRenderer::close()
{
	Viewer_mode &= ~VM_FREECAMERA;
}

void LabRenderer::onFrame(float frametime)
{
	graphics::DebugScope debug_scope("Lab Frame");
	gr_reset_clip();
	gr_clear();

	// TimeStopped holds back Missiontime alone; renderModel still receives the frame time.
	if (!renderFlags[LabRenderFlag::TimeStopped]) {
		Missiontime += Frametime;
	}

	const LabManager* lab = lab_manager_if_alive();
	if (lab != nullptr && lab->CurrentObject >= 0) {
		renderModel(frametime);
		const std::string text = modelLine();
		if (!text.empty()) {
			int w = 0, h = 0;
			gr_get_string_size(&w, &h, text.c_str());
			gr_set_color_fast(&Color_white);
			draw_text(gr_screen.center_offset_x + gr_screen.center_w - w - 20,
			          gr_screen.center_offset_y + gr_screen.center_h - h, text);
		}
	}
	renderHud(frametime);
}

// Expects a live lab manager and a valid CurrentObject, which onFrame checks before calling. The
// order inside matters: flags and overrides first, then movement, then the camera, then the draw.
void LabRenderer::renderModel(float frametime)
{
	graphics::DebugScope debug_scope("Lab Render Model");
	LabManager* lab = lab_manager_if_alive();
	// These globals belong to the rest of the game as well, so their values are kept here and put
	// back after the scene is drawn.
	const bool saved_motion_debris = Motion_debris_enabled;
	const bool saved_envmap_override = Envmap_override;
	const int saved_emissive = Cmdline_emissive;

	const bool no_background = currentMissionBackground == LAB_MISSION_NONE_STRING;
	light_reset();
	if (no_background) {
		common_setup_room_lights();
	}
	Cmdline_emissive = renderFlags[LabRenderFlag::ShowEmissiveLighting] ? 1 : 0;

	object* objp = &Objects[lab->CurrentObject];
	// Ships and asteroids are pinned to the lab's position. Other kinds keep the position the
	// simulation gives them, though their orientation is still overwritten below.
	if (objp->type == OBJ_SHIP || objp->type == OBJ_ASTEROID) {
		objp->pos = lab->CurrentPosition;
	}
	objp->orient = lab->CurrentOrientation;

	Envmap_override = renderFlags[LabRenderFlag::NoEnvMap];
	Glowpoint_override = renderFlags[LabRenderFlag::NoGlowpoints];
	// Stays set after this method returns, and hudLines reads it to decide whether to show the AA
	// preset.
	PostProcessing_override = renderFlags[LabRenderFlag::HidePostProcessing];

	// Afterburners imply thrusters, so switching on ShowAfterburners alone gives full forward
	// thrust too.
	const bool thrusters = renderFlags[LabRenderFlag::ShowThrusters] || renderFlags[LabRenderFlag::ShowAfterburners];
	const bool afterburners = renderFlags[LabRenderFlag::ShowAfterburners];
	objp->phys_info.linear_thrust.xyz.z = thrusters ? 1.0f : 0.0f;
	if (thrusters) {
		if (afterburners) {
			objp->phys_info.flags |= PHYS_AFTERBURNER_ON;
		} else {
			objp->phys_info.flags &= ~PHYS_AFTERBURNER_ON;
		}
	}

	switch (objp->type) {
	case OBJ_SHIP: {
		ship* shipp = &Ships[objp->instance];
		set_render_flags<Ship::Ship_Flags>(shipp->flags, renderFlags, no_background);
		shipp->flags.set(Ship::Ship_Flags::Subsystem_movement_locked, !renderFlags[LabRenderFlag::MoveSubsystems]);
		shipp->flags.set(Ship::Ship_Flags::Render_without_miscmap, renderFlags[LabRenderFlag::NoMiscMap]);
		shipp->flags.set(Ship::Ship_Flags::No_insignias, !renderFlags[LabRenderFlag::ShowInsignia]);
		shipp->flags.set(Ship::Ship_Flags::Render_without_weapons, !renderFlags[LabRenderFlag::ShowWeapons]);
		shipp->flags.set(Ship::Ship_Flags::No_thrusters, !thrusters);
		strncpy(shipp->team_name, currentTeamColor.c_str(), sizeof(shipp->team_name) - 1);
		// strncpy writes no terminator when the name fills the space it is given, so the last byte
		// is set by hand.
		shipp->team_name[sizeof(shipp->team_name) - 1] = '\0';
		const ship_info& sip = Ship_info[shipp->ship_info_index];
		// Lowers the hull to a single point while damage lightning is wanted, and restores full
		// strength on the next frame once it is switched off.
		objp->hull_strength = renderFlags[LabRenderFlag::ShowDamageLightning] ? 1.0f : sip.max_hull_strength;
		if (thrusters && afterburners) {
			// Topped up on each frame so that the burn does not run out of fuel.
			shipp->afterburner_fuel = sip.afterburner_fuel_capacity;
		}
		break;
	}
	case OBJ_PROP:
		if (prop* propp = prop_id_lookup(objp->instance)) {
			set_render_flags<Prop::Prop_Flags>(propp->flags, renderFlags, no_background);
		}
		break;
	case OBJ_WEAPON: {
		weapon& wp = Weapons[objp->instance];
		set_render_flags<Weapon::Weapon_Flags>(wp.weapon_flags, renderFlags, no_background);
		wp.weapon_flags.set(Weapon::Weapon_Flags::No_thruster, !thrusters);
		// Resetting the remaining life on each frame keeps the weapon from expiring while it is on
		// display. Beams get the same treatment below, with targeting beams held at 0.1 instead of
		// their total life.
		if (!lab->AllowWeaponDestruction) {
			wp.lifeleft = Weapon_info[wp.weapon_info_index].lifetime;
		}
		break;
	}
	case OBJ_BEAM:
		if (!lab->AllowWeaponDestruction) {
			beam& b = Beams[objp->instance];
			b.life_left = b.type == BeamType::TARGETING ? 0.1f : b.life_total;
		}
		break;
	case OBJ_RAW_QMF: {
		auto found = Qmf_objects.find(objp->instance);
		if (found != Qmf_objects.end()) {
			set_render_flags<Object::Raw_Qmf_Flags>(found->second.flags, renderFlags, no_background);
		}
		break;
	}
	case OBJ_ASTEROID:
		set_render_flags<Object::Raw_Qmf_Flags>(Asteroids[objp->instance].render_flags, renderFlags, no_background);
		break;
	default:
		break;
	}

	if (renderFlags[LabRenderFlag::ShowWireframe]) {
		model_render_set_wireframe_color(&Color_white);
	}

	obj_move_all(frametime);
	// Has to follow obj_move_all, because the camera aims at the object's current position and
	// would otherwise trail a moving weapon by a frame.
	labCamera->updateCamera();
	if (!renderFlags[LabRenderFlag::NoParticles]) {
		particle::move_all(frametime);
		particle::ParticleManager::get()->doFrame(frametime);
	}
	shockwave_move_all(frametime);

	// The projection is sized by the camera distance, so a camera that reports zero keeps the
	// normal perspective. The override is lifted right after the draw, before the HUD is rendered.
	if (renderFlags[LabRenderFlag::UseOrthographicProjection] && labCamera->getCameraDistance() > 0.0f) {
		gr_activate_ortho_proj_override(labCamera->getCameraDistance());
	}
	Trail_render_override = true;
	game_render_frame(labCamera->VT_camera);
	Trail_render_override = false;
	gr_deactivate_ortho_proj_override();

	Motion_debris_enabled = saved_motion_debris;
	Envmap_override = saved_envmap_override;
	Cmdline_emissive = saved_emissive;

	gr_reset_clip();
	gr_set_color_fast(&HUD_color_debug);
	if (Cmdline_frame_profile && tracing::frame_profiling_active()) {
		const TQX_string profile = tracing::get_frame_profile_output();
		gr_string(gr_screen.center_offset_x + 20, gr_screen.center_offset_y + 100 + gr_get_font_height() + 1,
		          profile.c_str(), GR_RESIZE_NONE);
	}
}

// Places the rows upwards from the bottom edge at fixed multiples of the font height, so an absent
// row leaves a gap and the others stay put. With a height of 10, the rows start 10, 23, 43, 53 and
// 73 pixels above the bottom.
std::vector<LabHudLine> LabRenderer::hudLines()
{
	std::vector<LabHudLine> lines;
	const LabManager* lab = lab_manager_if_alive();
	const int x = gr_screen.center_offset_x + 2;
	const int bottom = gr_screen.center_offset_y + gr_screen.center_h;
	const int h = gr_get_font_height();

	game_get_framerate();
	// A zero total means there is no frame rate to show yet, so a question mark stands in and the
	// camera details are left out.
	if (frametotal != 0.0f) {
		char fps[32];
		snprintf(fps, sizeof(fps), "FPS: %3i ", static_cast<int>(std::lround(Framerate)));
		lines.push_back({x, bottom - h, fps + labCamera->getOnFrameInfo()});
	} else {
		lines.push_back({gr_screen.center_offset_x + 10, bottom - h, "FPS: ?"});
	}
	if ((gr_is_fxaa_mode(Gr_aa_mode) || gr_is_smaa_mode(Gr_aa_mode)) && !PostProcessing_override) {
		lines.push_back({x, bottom - 2 * h - 3, std::string("AA Preset: ") + aa_mode_name(Gr_aa_mode)});
	}
	if (currentTeamColor != LAB_TEAM_COLOR_NONE) {
		lines.push_back({x, bottom - 4 * h - 3, "Current Team Color: " + currentTeamColor});
	}
	if (lab != nullptr) {
		lines.push_back({x, bottom - 5 * h - 3,
		                 std::string("Model rotation axis limit: ") +
		                     lab_rot_mode_string(static_cast<int>(lab->RotationMode)) +
		                     ", Rotation speed: " + lab_rot_speed_string(lab->RotationSpeedDivisor)});
	}
	lines.push_back(
	    {x, bottom - 7 * h - 3, "Open Options -> Controls reference for the full object and camera controls list."});
	return lines;
}

// An empty result tells onFrame to draw nothing.
std::string LabRenderer::modelLine() const
{
	const LabManager* lab = lab_manager_if_alive();
	if (lab == nullptr || lab->CurrentObject < 0 || lab->ModelFilename.empty()) {
		return {};
	}
	return "QMF File: " + lab->ModelFilename + " Detail Level: " + std::to_string(Lab_object_detail_level);
}

void LabRenderer::renderHud(float)
{
	graphics::DebugScope debug_scope("Lab Render HUD");
	gr_set_color_fast(&Color_white);
	for (const LabHudLine& line : hudLines()) {
		draw_text(line.x, line.y, line.text);
	}
	if (showOrientationWidget) {
		labCamera->renderOverlay();
	}
}

// Steps through the map in key order and wraps at the end. With presets A, B and C, C leads to A,
// and so does a name that is not in the map, such as the one for no team color.
void LabRenderer::useNextTeamColorPreset()
{
	if (Team_Colors.empty()) {
		return;
	}
	auto it = Team_Colors.find(currentTeamColor);
	// The end test must come first, since std::next may not be applied to the end iterator.
	if (it == Team_Colors.end() || std::next(it) == Team_Colors.end()) {
		currentTeamColor = Team_Colors.begin()->first;
	} else {
		currentTeamColor = std::next(it)->first;
	}
}

void LabRenderer::usePreviousTeamColorPreset()
{
	// Without entries there is no first or last key to read, so the current color is kept.
	if (Team_Colors.empty()) {
		return;
	}
	auto it = Team_Colors.find(currentTeamColor);
	if (it == Team_Colors.end()) {
		currentTeamColor = Team_Colors.begin()->first;
	} else if (it == Team_Colors.begin()) {
		currentTeamColor = std::prev(Team_Colors.end())->first;
	} else {
		currentTeamColor = std::prev(it)->first;
	}
}

void LabRenderer::resetView()
{
	if (LabManager* lab = lab_manager_if_alive()) {
		lab->CurrentOrientation = vmd_identity_matrix;
	}
	labCamera->resetView();
}

// Takes over the camera and leaves the caller's pointer empty. The previous camera is destroyed,
// which also deletes its engine camera. The new one must not be null, because drawing uses it
// unchecked.
void LabRenderer::setCurrentCamera(std::unique_ptr<LabCamera>& camera)
{
	labCamera = std::move(camera);
}

void LabRenderer::resetGraphicsSettings(const gfx_options& settings)
{
	lighting_profiles::lab_set_ambient(settings.ambient_factor);
	lighting_profiles::lab_set_emissive(settings.emissive_factor);
	lighting_profiles::lab_set_exposure(settings.exposure_level);
	lighting_profiles::lab_set_light(settings.light_factor);
	lighting_profiles::lab_set_ppc(settings.ppcv);
	lighting_profiles::lab_set_tonemapper(settings.tonemapper);
	gr_set_bloom_intensity(settings.bloom_level);
	Gr_aa_mode = settings.aa_mode;
}

void LabRenderer::setAAMode(AntiAliasMode mode)
{
	Gr_aa_mode = mode;
	Motion_debris_override = false;
}

void LabRenderer::setSunAngularSizeOverride(float degrees)
{
	Sun_angular_size_override = degrees;
}

// The factor goes to the lighting profile without a range check here and is returned unchanged, as
// in the light and emissive setters.
float LabRenderer::setAmbientFactor(float factor)
{
	lighting_profiles::lab_set_ambient(factor);
	return factor;
}

float LabRenderer::setLightFactor(float factor)
{
	lighting_profiles::lab_set_light(factor);
	return factor;
}

float LabRenderer::setEmissiveFactor(float factor)
{
	lighting_profiles::lab_set_emissive(factor);
	return factor;
}

// Keeps the level in a member as well as passing it to the graphics code; setExposureLevel follows
// the same pattern.
int LabRenderer::setBloomLevel(int level)
{
	bloomLevel = level;
	gr_set_bloom_intensity(level);
	return level;
}

float LabRenderer::setExposureLevel(float level)
{
	exposureLevel = level;
	lighting_profiles::lab_set_exposure(level);
	return level;
}

void LabRenderer::setPPCValues(piecewise_power_curve_values values)
{
	lighting_profiles::lab_set_ppc(values);
}
