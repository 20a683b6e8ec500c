/*
 * Draws the lab's ImGui windows anew each frame and turns the user's choices into calls on the lab
 * manager and its renderer. create_ui is the entry point: it builds the menu bar, then each dialog
 * whose show flag is set. The selectors change the displayed object or background, the render
 * dialog reads settings, lets widgets edit them and writes them back, and the object dialog works
 * directly on the displayed ship, weapon, asteroid or prop. Widgets report a click in the frame it
 * happens, so actions run in the middle of drawing. The file-level animation flags remember which
 * way each animation plays next, until object_changed resets them.
 */
#include "lab/dialogs/lab_ui.h"

#include <array>
#include <cfloat>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "asteroid/asteroid.h"
#include "cfile/cfile.h"
#include "controlconfig/controlsconfig.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "graphics/shadows.h"
#include "lab/dialogs/lab_ui_helpers.h"
#include "lab/manager/lab_manager.h"
#include "lighting/lighting_profiles.h"
#include "mission/missionload.h"
#include "mission/missionparse.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "nebula/volumetrics.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "ship/shipfx.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "utils/checks.h"
#include "weapon/weapon.h"

using animation::ModelAnimationDirection;
using animation::ModelAnimationSet;
using animation::ModelAnimationTriggerType;

namespace {

// The direction of the next press, by trigger type and name: false plays forward, true in reverse.
// Looking up a new name inserts false, so a first press plays forward.
std::map<ModelAnimationTriggerType, std::map<std::string, bool>> manual_animation_triggers;
// One direction flag per bank. The sizes 3 and 4 are also the limits build_animation_options puts
// on the bank counts, and they have to change together.
std::array<bool, 3> triggered_primary_banks{};
std::array<bool, 4> triggered_secondary_banks{};

// The position in this array is compared with a weapon's subtype in build_weapon_list, so the
// order must follow the WP_ values.
const char* const Weapon_subtype_names[] = {"Laser", "Missile", "Beam"};
constexpr int Num_weapon_subtypes = 3;

// Indexed by the numeric value of TextureQuality, and a chosen index is cast back to it, so the
// order must match the enum.
const char* const texture_quality_settings[] = {"Minimum", "Low", "Medium", "High", "Maximum"};
// Indexed by the numeric value of AntiAliasMode. The combo's loop runs over exactly these eight
// entries.
const char* const antialiasing_settings[] = {"None",      "FXAA Low",    "FXAA Medium", "FXAA High",
                                             "SMAA Low",  "SMAA Medium", "SMAA High",   "SMAA Ultra"};
// These strings are more than labels: they are handed to name_to_tonemapper and compared with what
// tonemapper_to_name returns, so a changed spelling would lose the match.
const char* const tonemappers[] = {"Linear",
                                   "Uncharted",
                                   "ACES",
                                   "ACES Approximate",
                                   "Cineon",
                                   "Piecewise Power Curve",
                                   "Piecewise Power Curve (RGB)",
                                   "Reinhard Extended",
                                   "Reinhard Jodie"};
const char* const mode_names[] = {"Arrival", "Departure"};
// The index equals the value of LabTurretAimType. The third entry is offered only for turrets with
// a separate gun part.
const char* const aiming_options[] = {"Random", "UVEC Aligned", "Initial"};

// The pointer is dereferenced directly, so the manager must exist whenever the UI is drawn.
LabManager& lab()
{
	return *getLabManager();
}

// A selectable tree leaf; true when it was chosen this frame. The label is shown as text, never
// read as a format.
bool leaf(const std::string& id, const std::string& label)
{
	// NoTreePushOnOpen means the leaf opens no level of its own, so callers must not call TreePop
	// for it. Passing the id apart from the label lets two entries show the same text.
	ImGui::TreeNodeEx(id.c_str(), ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s", label.c_str());
	return ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen();
}

void controls_reference_entry(const char* label, const char* description)
{
	ImGui::Bullet();
	ImGui::SameLine();
	ImGui::TextWrapped("%s: %s", label, description);
}

void controls_reference_entry(const char* label, const TQX_string& description)
{
	controls_reference_entry(label, description.c_str());
}

// Whether the class's model file is present; a missing one must not end the program when the
// class is picked. Known per model name, the file system does not change while the lab runs.
bool model_available(const char* filename)
{
	// Both answers are kept, present and missing, so the file system is asked once per name
	// although the labels are rebuilt each frame.
	static std::map<std::string, bool> known;
	auto found = known.find(filename);
	if (found == known.end()) {
		// The name is tested first, so an invalid one never reaches the file lookup and is stored
		// as missing.
		found = known.emplace(filename, VALID_FNAME(filename) && cf_exists_full(filename, CF_TYPE_MODELS) != 0).first;
	}
	return found->second;
}

// Loads the class's model without ending the program; -1 when it cannot be loaded.
int class_model(int ship_class)
{
	if (ship_class < 0 || ship_class >= ship_info_size()) {
		return -1;
	}
	ship_info& sip = Ship_info[ship_class];
	// The number is stored in the class itself, so a model that has loaded is not loaded again.
	// Checking for the file first keeps a missing model from being requested at all.
	if (sip.model_num < 0 && model_available(sip.qmf_file)) {
		sip.model_num = model_load(sip.qmf_file, &sip, ErrorType::WARNING, false);
	}
	return sip.model_num;
}

// The index must be a valid ship class; it is used without a check.
std::string ship_class_label(int i)
{
	const ship_info& sip = Ship_info[i];
	std::string label = sip.name;
	if (!model_available(sip.qmf_file)) {
		label += " (model unavailable)";
	}
	return label;
}

void build_table_text_box(const char* id, const TQX_string& text)
{
	// ImGui takes a writable buffer even for read-only text. The cast holds only because of the
	// ReadOnly flag, and removing that flag would let the widget write into the string. The size
	// counts the terminator.
	ImGui::InputTextMultiline(id, const_cast<char*>(text.c_str()), text.size() + 1,
	                          ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 16), ImGuiInputTextFlags_ReadOnly);
}

// Keeps one text for the class shown last, so the table is not read again each frame. The caller
// owns the cache and its class number, usually as statics, and read runs only when the text is
// empty or the class has changed. A class whose text is empty is therefore read again on each
// call.
template <typename Info>
const TQX_string& cached_text(TQX_string& cache, int& cache_class, int current, const Info* info,
                              TQX_string (*read)(const Info*))
{
	if (cache.empty() || cache_class != current) {
		cache = read(info);
		cache_class = current;
	}
	return cache;
}

// Edits the bank slot in place and returns true when a weapon was picked. With missiles false the
// list holds every weapon that is not of the missile subtype, beams included.
bool weapon_combo(const char* id, int& slot, bool missiles)
{
	bool changed = false;
	// An empty or out-of-range slot shows a blank preview instead of indexing Weapon_info.
	const char* preview = slot >= 0 && slot < weapon_info_size() ? Weapon_info[slot].name : "";
	if (ImGui::BeginCombo(id, preview)) {
		for (int i = 0; i < weapon_info_size(); ++i) {
			if ((Weapon_info[i].subtype == WP_MISSILE) != missiles) {
				continue;
			}
			const bool selected = i == slot;
			// The class index is the widget's id, so two weapons of one name stay separately
			// selectable.
			ImGui::PushID(i);
			if (ImGui::Selectable(Weapon_info[i].name, selected)) {
				slot = i;
				changed = true;
			}
			if (selected) {
				ImGui::SetItemDefaultFocus();
			}
			ImGui::PopID();
		}
		ImGui::EndCombo();
	}
	return changed;
}

void do_triggered_anim(ModelAnimationTriggerType type, const std::string& name, bool direction, int subtype)
{
	// The lines below index Objects and Ships through the current object, which is only valid
	// while a ship is displayed.
	if (!lab().isSafeForShips()) {
		return;
	}
	ship& shipp = Ships[Objects[lab().CurrentObject].instance];
	ship_info& sip = Ship_info[shipp.ship_info_index];
	polymodel_instance* pmi = model_get_instance(shipp.model_instance_num);
	const auto dir = direction ? ModelAnimationDirection::RWD : ModelAnimationDirection::FWD;
	// The default subtype starts the animation of the given name; any other subtype starts every
	// animation registered for that subtype, and the name plays no part.
	if (subtype == ModelAnimationSet::SUBTYPE_DEFAULT) {
		sip.animations.get(pmi, type, name, ModelAnimationSet::SUBTYPE_DEFAULT).start(dir);
	} else {
		sip.animations.getAll(pmi, type, subtype, true).start(dir);
	}
}

void maybe_show_animation_category(const std::vector<ModelAnimationSet::RegisteredTrigger>& triggers,
                                   ModelAnimationTriggerType type, const char* label)
{
	bool any = false;
	for (const auto& t : triggers) {
		any |= t.type == type;
	}
	// The order matters: with no trigger of this type the tree node is never submitted, so the
	// category does not appear.
	if (!any || !ImGui::TreeNode(label)) {
		return;
	}
	const char* text = "Trigger Animation ";
	switch (type) {
	case ModelAnimationTriggerType::Docking_Stage1:
		text = "Trigger Docking Stage 1 Animation ";
		break;
	case ModelAnimationTriggerType::Docking_Stage2:
		text = "Trigger Docking Stage 2 Animation ";
		break;
	case ModelAnimationTriggerType::Docking_Stage3:
		text = "Trigger Docking Stage 3 Animation ";
		break;
	case ModelAnimationTriggerType::Docked:
		text = "Trigger Docked Animation ";
		break;
	case ModelAnimationTriggerType::DockBayDoor:
		text = "Trigger Bay Door Animation ";
		break;
	case ModelAnimationTriggerType::Scripted:
		text = "Trigger Scripted Animation ";
		break;
	default:
		break;
	}
	// Counts only the triggers of this type. The number makes each button's label, and so its
	// ImGui id, distinct even when triggers share a name.
	int n = 0;
	for (const auto& t : triggers) {
		if (t.type != type) {
			continue;
		}
		++n;
		const std::string button = t.name + text + std::to_string(n) + "##" + std::to_string(n);
		if (ImGui::Button(button.c_str())) {
			// A reference into the map, so the flip below is remembered. The first press starts
			// with false and plays forward, the second plays in reverse, the third forward again.
			bool& dir = manual_animation_triggers[type][t.name];
			do_triggered_anim(type, t.name, dir, t.subtype);
			dir = !dir;
		}
	}
	ImGui::TreePop();
}

} // namespace

// Has to run when another object is displayed: the remembered directions describe animations of
// the previous one, and keeping them would make a first press play in reverse. The rebuild flag
// stays set until the end of the next create_ui.
void LabUi::object_changed()
{
	rebuild_after_object_change = true;
	manual_animation_triggers.clear();
	triggered_primary_banks.fill(false);
	triggered_secondary_banks.fill(false);
}

void LabUi::create_ui()
{
	// The menu comes first, so a dialog switched on there is already drawn in this frame.
	build_toolbar_entries();
	if (show_render_options_dialog) {
		show_render_options();
	}
	if (show_object_options_dialog) {
		show_object_options();
	}
	if (show_background_selection_dialog) {
		show_background_selector();
	}
	if (show_object_selection_dialog) {
		show_object_selector();
	}
	if (show_controls_reference_dialog) {
		show_controls_reference();
	}
	// Cleared last, so every dialog drawn above can still see it during this pass.
	rebuild_after_object_change = false;
}

void LabUi::build_toolbar_entries()
{
	// ImGui wants EndMainMenuBar only when BeginMainMenuBar returned true, unlike the Begin and
	// End pair of a window.
	if (ImGui::BeginMainMenuBar()) {
		build_options_menu();
		ImGui::EndMainMenuBar();
	}
	// The menu items only set these flags. The work is done after the menu bar has ended, and each
	// flag is cleared so that one click acts once.
	if (reset_view) {
		lab().Renderer->resetView();
		reset_view = false;
	}
	if (close_lab) {
		lab().notify_close();
		close_lab = false;
	}
}

void LabUi::build_options_menu()
{
	if (!ImGui::BeginMenu("Options")) {
		return;
	}
	// Given the address of a flag, MenuItem toggles it and shows its check mark, so these entries
	// need no further code.
	ImGui::MenuItem("Render options", nullptr, &show_render_options_dialog);
	ImGui::MenuItem("Object selector", nullptr, &show_object_selection_dialog);
	ImGui::MenuItem("Background selector", nullptr, &show_background_selection_dialog);
	ImGui::MenuItem("Object options", nullptr, &show_object_options_dialog);
	ImGui::MenuItem("Controls reference", nullptr, &show_controls_reference_dialog);
	// This state belongs to the renderer, so it is read and set through its methods instead of
	// through a pointer to a member.
	const bool widget = lab().Renderer->getShowOrientationWidget();
	if (ImGui::MenuItem("Show orientation cube widget", nullptr, widget)) {
		lab().Renderer->setShowOrientationWidget(!widget);
	}
	ImGui::MenuItem("Reset View", nullptr, &reset_view);
	ImGui::MenuItem("Close lab", "ESC", &close_lab);
	ImGui::EndMenu();
}

void LabUi::show_object_selector() const
{
	// ImGui requires End for every Begin whatever Begin returned, which is why the result is
	// ignored here.
	ImGui::Begin("Select object", nullptr, 0);
	if (ImGui::CollapsingHeader("Displayed Object")) {
		build_ship_list();
		build_weapon_list();
		build_prop_list();
		build_asteroid_list();
	}
	ImGui::End();
}

void LabUi::build_ship_list() const
{
	if (!ImGui::TreeNode("Ship Classes")) {
		return;
	}
	for (size_t s = 0; s < Species_info.size(); ++s) {
		// The text after ## is part of the id but is not shown, so species with equal names still
		// open separately.
		const std::string node = std::string(Species_info[s].species_name) + "##species" + std::to_string(s);
		if (!ImGui::TreeNode(node.c_str())) {
			continue;
		}
		for (int i = 0; i < ship_info_size(); ++i) {
			if (Ship_info[i].species != static_cast<int>(s)) {
				continue;
			}
			// leaf comes first because it also draws the entry. A class without its model file is
			// still listed, with its note, but a click on it does nothing.
			if (leaf("##ShipClassIndex" + std::to_string(i), ship_class_label(i)) &&
			    model_available(Ship_info[i].qmf_file)) {
				lab().changeDisplayedObject(LabMode::Ship, i, -1);
			}
		}
		ImGui::TreePop();
	}
	ImGui::TreePop();
}

void LabUi::build_weapon_list() const
{
	if (!ImGui::TreeNode("Weapon Classes")) {
		return;
	}
	for (int s = 0; s < Num_weapon_subtypes; ++s) {
		if (!ImGui::TreeNode(Weapon_subtype_names[s])) {
			continue;
		}
		for (int i = 0; i < weapon_info_size(); ++i) {
			const weapon_info& wip = Weapon_info[i];
			const bool beam = wip.wi_flags[Weapon::Info_Flags::Beam];
			// The beam flag outranks the subtype: a weapon of laser subtype that carries the flag
			// is listed under Beam and not under Laser. This way each weapon with a listed subtype
			// appears in one group.
			if (!((s == WP_BEAM && beam) || (!beam && wip.subtype == s))) {
				continue;
			}
			if (leaf("##WeaponClassIndex" + std::to_string(i), wip.name)) {
				lab().changeDisplayedObject(LabMode::Weapon, i, -1);
			}
		}
		ImGui::TreePop();
	}
	ImGui::TreePop();
}

void LabUi::build_prop_list() const
{
	if (!ImGui::TreeNode("Prop Classes")) {
		return;
	}
	for (size_t c = 0; c < Prop_categories.size(); ++c) {
		const std::string node = Prop_categories[c].name + "##propcat" + std::to_string(c);
		if (!ImGui::TreeNode(node.c_str())) {
			continue;
		}
		for (size_t i = 0; i < Prop_info.size(); ++i) {
			const int cat = Prop_info[i].category_index;
			// The index is checked before it is used. Categories are then matched by name without
			// regard to case, so categories of equal name list the same props.
			if (cat < 0 || cat >= static_cast<int>(Prop_categories.size()) ||
			    stricmp(Prop_categories[cat].name.c_str(), Prop_categories[c].name.c_str()) != 0) {
				continue;
			}
			if (leaf("##PropClassIndex" + std::to_string(i), Prop_info[i].name)) {
				lab().changeDisplayedObject(LabMode::Prop, static_cast<int>(i), -1);
			}
		}
		ImGui::TreePop();
	}
	ImGui::TreePop();
}

void LabUi::build_asteroid_list() const
{
	if (!ImGui::TreeNode("Asteroid/Debris Types")) {
		return;
	}
	if (ImGui::TreeNode("Asteroids")) {
		for (size_t i = 0; i < Asteroid_info.size(); ++i) {
			const asteroid_info& info = Asteroid_info[i];
			// A type of -1 marks debris, which has its own branch below.
			if (info.type == -1) {
				continue;
			}
			for (size_t s = 0; s < info.subtypes.size(); ++s) {
				// The underscore keeps the ids apart: without it, class 1 with subtype 12 and
				// class 11 with subtype 2 would both end in 112.
				const std::string id = "##AsteroidClassIndex" + std::to_string(i) + "_" + std::to_string(s);
				const std::string label = std::string(info.name) + " (" + info.subtypes[s].type_name + ")";
				if (leaf(id, label)) {
					lab().changeDisplayedObject(LabMode::Asteroid, static_cast<int>(i), static_cast<int>(s));
				}
			}
		}
		ImGui::TreePop();
	}
	if (ImGui::TreeNode("Debris")) {
		for (size_t i = 0; i < Asteroid_info.size(); ++i) {
			if (Asteroid_info[i].type != -1) {
				continue;
			}
			if (leaf("##DebrisClassIndex" + std::to_string(i), Asteroid_info[i].name)) {
				// Debris is listed once per class, and subtype 0 is passed for it.
				lab().changeDisplayedObject(LabMode::Asteroid, static_cast<int>(i), 0);
			}
		}
		ImGui::TreePop();
	}
	ImGui::TreePop();
}

void LabUi::show_background_selector() const
{
	ImGui::Begin("Select background", nullptr, 0);
	if (ImGui::CollapsingHeader("Mission Background")) {
		build_background_list();
	}
	ImGui::End();
}

void LabUi::build_background_list() const
{
	static std::map<TQX_string, TQX_vector<TQX_string>> directories;
	// The tree is filled once: listing every mission of every mod and package each frame would cost
	// the lab its frame rate. With no mission found yet it is looked for again.
	if (directories.empty()) {
		directories = lab_list_mission_directories();
	}

	if (leaf(LAB_MISSION_NONE_STRING, LAB_MISSION_NONE_STRING)) {
		lab().Renderer->useBackground(LAB_MISSION_NONE_STRING);
	}
	for (const auto& [key, names] : directories) {
		// Missions with an empty directory key are shown under "Root". The suffix belongs to the
		// id only.
		const std::string node = (key.empty() ? std::string("Root") : key) + "##dir";
		if (!ImGui::TreeNode(node.c_str())) {
			continue;
		}
		for (const TQX_string& name : names) {
			// An open tree node adds its own id to those of its children, so the same mission name
			// may occur in several directories.
			if (leaf(name + "##mission", name)) {
				lab().Renderer->useBackground(name);
			}
		}
		ImGui::TreePop();
	}
}

void LabUi::show_controls_reference()
{
	ImGui::Begin("Lab controls reference", nullptr, 0);
	ImGui::TextWrapped("%s", "Mouse controls");
	controls_reference_entry("LMB + drag", "Orient the displayed object.");
	controls_reference_entry("RMB + drag", "Rotate the camera.");
	controls_reference_entry("Shift + RMB + drag", "Pan the camera on the X/Y plane.");
	controls_reference_entry("Mouse wheel", "Zoom the camera in or out.");
	ImGui::TextWrapped("%s", "Rotation axis limits and rotation speed apply only to object orientation (LMB), not "
	                         "camera controls (RMB).");
	ImGui::Separator();
	ImGui::TextWrapped("%s", "Keyboard shortcuts");
	controls_reference_entry("R", "Cycle object orientation (LMB) axis mode (Yaw, Pitch, Roll, or Both).");
	controls_reference_entry("S", "Cycle object orientation (LMB) speed.");
	controls_reference_entry("V", "Reset camera view.");
	controls_reference_entry("T / Y", "Cycle team color presets.");
	controls_reference_entry("1-9", "Switch anti-aliasing presets.");
	controls_reference_entry("M", "Export an environment map.");
	controls_reference_entry("ESC", "Close the lab.");
	if (lab().CurrentMode == LabMode::Ship) {
		ImGui::Separator();
		ImGui::TextWrapped("%s", "Ship-only controls (from current control bindings)");
		// Read from the control configuration on each call, so a changed binding shows up here,
		// while the keys above are fixed text.
		controls_reference_entry("Afterburner", get_binding_text(AFTERBURNER));
	}
	ImGui::End();
}

// Brightness, exposure, bloom and the curve values are fetched into locals each frame, edited by
// the widgets and written back at the end, while the check boxes edit members of the dialog.
// Whatever changes these settings as a whole in between must set skip, or the write-back would
// undo it.
void LabUi::show_render_options()
{
	LabRenderer& renderer = *lab().Renderer;
	int bloom = gr_bloom_intensity();
	float ambient = lighting_profiles::lab_get_ambient();
	float light = lighting_profiles::lab_get_light();
	float emissive = lighting_profiles::lab_get_emissive();
	float exposure = lighting_profiles::current_exposure();
	piecewise_power_curve_values ppc = lighting_profiles::lab_get_ppc();
	const TQX_vector<TQX_string> profiles = lighting_profiles::list_profiles();
	// Fetched each frame because the options menu can change it too; a stale member would
	// overwrite that choice at the end of this method.
	show_orientation_widget = renderer.getShowOrientationWidget();
	// Set when a profile was loaded or the settings were reset in this frame.
	bool skip = false;

	if (ImGui::Begin("Render options", nullptr, 0)) {
		ImGui::Checkbox("Enable Model Rotation", &enable_model_rotation);
		const LabMode mode = lab().CurrentMode;
		if (ImGui::CollapsingHeader("Model features")) {
			if (mode == LabMode::Ship) {
				ImGui::Checkbox("Rotate/Translate Subsystems", &animate_subsystems);
			}
			ImGui::Checkbox("Show full detail", &show_full_detail);
			if (mode == LabMode::Ship || mode == LabMode::Weapon) {
				ImGui::Checkbox("Show thrusters", &show_thrusters);
			}
			if (mode == LabMode::Ship) {
				ImGui::Checkbox("Show afterburners", &show_afterburners);
				ImGui::Checkbox("Show weapons", &show_weapons);
				ImGui::Checkbox("Show Insignia", &show_insignia);
				ImGui::Checkbox("Show damage lightning", &show_damage_lightning);
			}
			ImGui::Checkbox("No glowpoints", &no_glowpoints);
		}
		if (ImGui::CollapsingHeader("Texture options")) {
			ImGui::Checkbox("Diffuse map", &diffuse_map);
			ImGui::Checkbox("Glow map", &glow_map);
			ImGui::Checkbox("Specular map", &spec_map);
			ImGui::Checkbox("Reflection map", &reflect_map);
			ImGui::Checkbox("Environment map", &env_map);
			ImGui::Checkbox("Normal map", &normal_map);
			ImGui::Checkbox("Height map", &height_map);
			ImGui::Checkbox("Misc map", &misc_map);
			ImGui::Checkbox("AO map", &ao_map);
			// Used directly as an index into the five names, so the renderer's value has to lie
			// between 0 and 4.
			const int quality = static_cast<int>(renderer.getTextureQuality());
			if (ImGui::BeginCombo("Texture quality", texture_quality_settings[quality])) {
				for (int i = 0; i < 5; ++i) {
					if (ImGui::Selectable(texture_quality_settings[i], i == quality)) {
						renderer.setTextureQuality(static_cast<TextureQuality>(i));
					}
					if (i == quality) {
						ImGui::SetItemDefaultFocus();
					}
				}
				ImGui::EndCombo();
			}
			// Without any team colours defined, the combo is left out.
			if (!Team_Colors.empty()) {
				const std::string current = renderer.getCurrentTeamColor();
				if (ImGui::BeginCombo("Team Color setting", current.c_str())) {
					for (const auto& [name, tc] : Team_Colors) {
						const bool selected = name == current;
						if (ImGui::Selectable(name.c_str(), selected)) {
							renderer.setTeamColor(name);
						}
						if (selected) {
							ImGui::SetItemDefaultFocus();
						}
					}
					ImGui::EndCombo();
				}
			}
		}
		if (ImGui::CollapsingHeader("Scene rendering options")) {
			ImGui::Checkbox("Hide Post Processing", &hide_post_processing);
			ImGui::Checkbox("Hide particles", &no_particles);
			ImGui::Checkbox("Render as wireframe", &use_wireframe_rendering);
			ImGui::Checkbox("Orthographic projection", &use_orthographic_projection);
			ImGui::Checkbox("Show orientation cube widget", &show_orientation_widget);
			ImGui::Checkbox("Render without light", &no_lighting);
			ImGui::Checkbox("Render with emissive lighting", &show_emissive_lighting);
			ImGui::SliderFloat("Light brightness", &light, 0.0f, 10.0f, "%.3f");
			ImGui::SliderFloat("Ambient factor", &ambient, 0.0f, 10.0f, "%.3f");
			ImGui::SliderFloat("Emissive amount", &emissive, 0.0f, 10.0f, "%.3f");
			ImGui::SliderFloat("Exposure", &exposure, 0.0f, 8.0f, "%.3f");
			ImGui::SliderInt("Bloom level", &bloom, 0, 200, "%d");

			const int aa = static_cast<int>(Gr_aa_mode);
			if (ImGui::BeginCombo("Antialiasing method", antialiasing_settings[aa])) {
				for (int i = 0; i < 8; ++i) {
					if (ImGui::Selectable(antialiasing_settings[i], i == aa)) {
						LabRenderer::setAAMode(static_cast<AntiAliasMode>(i));
					}
					if (i == aa) {
						ImGui::SetItemDefaultFocus();
					}
				}
				ImGui::EndCombo();
			}
			if (Shadow_quality != ShadowQuality::Disabled) {
				// A negative value means no override. Ticking the box stores 0.53 and clearing it
				// stores -1.
				bool override_sun = Sun_angular_size_override >= 0.0f;
				if (ImGui::Checkbox("Override Sun Angular Size", &override_sun)) {
					LabRenderer::setSunAngularSizeOverride(override_sun ? 0.53f : -1.0f);
				}
				// Checkbox has already updated the local, so the slider appears in the same frame
				// the box is ticked.
				if (override_sun) {
					float size = Sun_angular_size_override;
					if (ImGui::SliderFloat("Sun Angular Size (degrees)", &size, 0.0f, 10.0f, "%.3f")) {
						LabRenderer::setSunAngularSizeOverride(size);
					}
				}
			}
			if (shadow_contact_hardening_supported() && Shadow_render_method == ShadowRenderMethod::ShadowMap) {
				bool hardening = Shadow_contact_hardening_enabled;
				if (ImGui::Checkbox("Shadow Contact Hardening", &hardening)) {
					LabRenderer::setShadowContactHardening(hardening);
				}
			}
			// The tone curve is chosen here; HDR output, which would bypass it, is not offered by
			// this build's renderers.
			{
				const char* current = lighting_profiles::tonemapper_to_name(lighting_profiles::current_tonemapper());
				if (ImGui::BeginCombo("Tonemapper", current)) {
					for (const char* name : tonemappers) {
						const bool selected = !strcmp(name, current);
						if (ImGui::Selectable(name, selected)) {
							lighting_profiles::lab_set_tonemapper(lighting_profiles::name_to_tonemapper(name));
						}
						if (selected) {
							ImGui::SetItemDefaultFocus();
						}
					}
					ImGui::EndCombo();
				}
			}
			// Read again after the combo, so the curve sliders match a tonemapper chosen a moment
			// ago.
			const TonemapperAlgorithm tm = lighting_profiles::current_tonemapper();
			if (tm == TonemapperAlgorithm::PPC || tm == TonemapperAlgorithm::PPC_RGB) {
				// The sliders change only the local copy; setPPCValues at the end of the method
				// puts it into effect.
				ImGui::SliderFloat("PPC Toe Strength", &ppc.toe_strength, 0.0f, 1.0f, "%.3f");
				ImGui::SliderFloat("PPC Toe Length", &ppc.toe_length, 0.0f, 1.0f, "%.3f");
				ImGui::SliderFloat("PPC Shoulder Angle", &ppc.shoulder_angle, 0.0f, 1.0f, "%.3f");
				ImGui::SliderFloat("PPC Shoulder Length", &ppc.shoulder_length, 0.0f, 10.0f, "%.3f");
				ImGui::SliderFloat("PPC Shoulder Strength", &ppc.shoulder_strength, 0.0f, 1.0f, "%.3f");
			}
			// With a single profile there is nothing to switch to, so the header is left out.
			if (profiles.size() > 1 && ImGui::CollapsingHeader("Load lighting profile...")) {
				for (const TQX_string& name : profiles) {
					if (ImGui::Button(name.c_str(), ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 2))) {
						lighting_profiles::switch_to(name.c_str());
						// The locals still hold the values of the profile before the switch, and
						// writing them back would overwrite those just loaded.
						skip = true;
					}
				}
			}
		}
		if (renderer.currentMissionBackground != LAB_MISSION_NONE_STRING &&
		    ImGui::Button("Export environment cubemap", ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 2))) {
			const std::string name = lab_envmap_file_name(renderer.currentMissionBackground);
			// The export is skipped when no file name could be formed or the active renderer
			// supplies no such function.
			if (!name.empty() && gr_screen.gf_dump_envmap) {
				gr_screen.gf_dump_envmap(name.c_str());
			}
		}
		if (graphics_options_changed() &&
		    ImGui::Button("Reset graphics settings", ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 2))) {
			// The check boxes and locals of this frame predate the reset, so here too the
			// write-back is skipped.
			lab().resetGraphicsSettings();
			skip = true;
		}
	}
	// Outside the if, because End must follow Begin even when the window is collapsed.
	ImGui::End();

	// Everything below runs each frame, also with the window collapsed, and then simply stores the
	// values read at the top.
	if (skip) {
		return;
	}
	renderer.setRenderFlag(LabRenderFlag::ShowInsignia, show_insignia);
	renderer.setRenderFlag(LabRenderFlag::ShowDamageLightning, show_damage_lightning);
	renderer.setRenderFlag(LabRenderFlag::HidePostProcessing, hide_post_processing);
	// The members say that a map is shown while the renderer's flags say that it is left out,
	// hence the negation in this group.
	renderer.setRenderFlag(LabRenderFlag::NoDiffuseMap, !diffuse_map);
	renderer.setRenderFlag(LabRenderFlag::NoGlowMap, !glow_map);
	renderer.setRenderFlag(LabRenderFlag::NoSpecularMap, !spec_map);
	renderer.setRenderFlag(LabRenderFlag::NoReflectMap, !reflect_map);
	renderer.setRenderFlag(LabRenderFlag::NoEnvMap, !env_map);
	renderer.setRenderFlag(LabRenderFlag::NoNormalMap, !normal_map);
	renderer.setRenderFlag(LabRenderFlag::NoHeightMap, !height_map);
	renderer.setRenderFlag(LabRenderFlag::NoMiscMap, !misc_map);
	renderer.setRenderFlag(LabRenderFlag::NoAOMap, !ao_map);
	renderer.setRenderFlag(LabRenderFlag::NoGlowpoints, no_glowpoints);
	renderer.setRenderFlag(LabRenderFlag::ShowWireframe, use_wireframe_rendering);
	renderer.setRenderFlag(LabRenderFlag::NoLighting, no_lighting);
	renderer.setRenderFlag(LabRenderFlag::ShowFullDetail, show_full_detail);
	renderer.setRenderFlag(LabRenderFlag::ShowThrusters, show_thrusters);
	renderer.setRenderFlag(LabRenderFlag::ShowWeapons, show_weapons);
	renderer.setRenderFlag(LabRenderFlag::ShowEmissiveLighting, show_emissive_lighting);
	renderer.setRenderFlag(LabRenderFlag::MoveSubsystems, animate_subsystems);
	renderer.setRenderFlag(LabRenderFlag::NoParticles, no_particles);
	renderer.setRenderFlag(LabRenderFlag::UseOrthographicProjection, use_orthographic_projection);
	renderer.setShowOrientationWidget(show_orientation_widget);
	LabRenderer::setEmissiveFactor(emissive);
	LabRenderer::setAmbientFactor(ambient);
	LabRenderer::setLightFactor(light);
	renderer.setBloomLevel(bloom);
	renderer.setExposureLevel(exposure);
	LabRenderer::setPPCValues(ppc);
}

// Picks its content by the manager's current mode. The ship branch needs a live ship and reads its
// class from that ship, while the other branches index their tables with the current class, which
// must not be negative.
void LabUi::show_object_options() const
{
	ImGui::Begin("Object Information", nullptr, 0);
	LabManager& m = lab();
	const int c = m.CurrentClass;
	if (m.CurrentMode == LabMode::Ship && m.isSafeForShips()) {
		object* objp = &Objects[m.CurrentObject];
		ship* shipp = &Ships[objp->instance];
		ship_info* sip = &Ship_info[shipp->ship_info_index];
		const polymodel* pm = model_get(sip->model_num);
		if (ImGui::CollapsingHeader((std::string(sip->name) + "##shipclass").c_str())) {
			// Static, so the text outlives the frame. Each mode has its own pair, and cached_text
			// replaces the text when another class is shown.
			static TQX_string text;
			static int text_class = -2;
			if (ImGui::TreeNode("Table information##table_text")) {
				build_table_text_box("##table_text",
				                     cached_text<ship_info>(text, text_class, c, sip, get_ship_table_text));
				ImGui::TreePop();
			}
			if (pm != nullptr && ImGui::TreeNode("Model information")) {
				if (ImGui::BeginTable("model info", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders)) {
					// Adds one row of two cells. TextUnformatted prints the text as it stands, so
					// a percent sign in a file name is harmless.
					const auto row = [](const char* label, const std::string& value) {
						ImGui::TableNextRow();
						ImGui::TableSetColumnIndex(0);
						ImGui::TextUnformatted(label);
						ImGui::TableSetColumnIndex(1);
						ImGui::TextUnformatted(value.c_str());
					};
					row("Model File", sip->qmf_file);
					row("Target model", sip->qmf_file_hud);
					row("Techroom model", sip->qmf_file_tech);
					row("Cockpit model", sip->cockpit_qmf_file);
					row("QMF version", std::to_string(pm->version));
					row("Materials used", std::to_string(pm->n_textures));
					row("Radius", std::to_string(pm->core_radius));
					ImGui::EndTable();
				}
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Subsystems")) {
				int k = 0;
				for (ship_subsys& ss : shipp->subsys_list) {
					// A name given to this ship's own subsystem wins; otherwise the name from the
					// model's subsystem is shown.
					const char* name = ss.sub_name[0] != '\0' ? ss.sub_name : ss.system_info->name;
					// The running number tells apart subsystems of equal name, both on screen and
					// in the ids.
					const std::string label = std::string(name) + " (" + std::to_string(k) + ")";
					if (ImGui::TreeNode((label + "##subsys" + std::to_string(k)).c_str())) {
						if (ImGui::Button(("Destroy system##" + std::to_string(k)).c_str())) {
							// The strength is set to zero first, so the subsystem already counts
							// as having no hits left when its destruction is handled.
							ss.current_hits = 0.0f;
							do_subobj_destroyed_stuff(shipp, &ss, nullptr, false);
						}
						ImGui::TreePop();
					}
					++k;
				}
				ImGui::TreePop();
			}
		}
		if (ImGui::CollapsingHeader("Object actions") && m.isSafeForShips()) {
			if (ImGui::Button("Destroy ship")) {
				m.deleteTestObjects();
				objp->flags.remove(Object::Object_Flags::Player_ship);
				ship_self_destruct(objp);
			}
			// Tested again because the button above may just have started the ship's destruction,
			// and the builders below work on the ship through its pointers.
			if (m.isSafeForShips()) {
				build_dock_test_options(shipp);
				build_bay_test_options(sip);
				build_animation_options(shipp, sip);
			}
		}
		if (m.isSafeForShips() && ImGui::CollapsingHeader("Weapons")) {
			build_weapon_options(shipp);
		}
	} else if (m.CurrentMode == LabMode::Weapon && c >= 0) {
		weapon_info* wip = &Weapon_info[c];
		if (ImGui::CollapsingHeader("Weapon Info")) {
			static TQX_string text;
			static int text_class = -2;
			if (ImGui::TreeNode("Table information##weapon_table_text")) {
				build_table_text_box("##weapon_table_text",
				                     cached_text<weapon_info>(text, text_class, c, wip, get_weapon_table_text));
				ImGui::TreePop();
			}
		}
		if (ImGui::CollapsingHeader("Object Actions")) {
			ImGui::Checkbox("Progress weapon lifetime", &m.AllowWeaponDestruction);
			// Only weapons that name a tech model get this box. Ticking it displays the same class
			// again, so the manager sets the weapon up with the new choice.
			if (VALID_FNAME(wip->tech_model) && ImGui::Checkbox("Show Tech Model", &m.ShowingTechModel)) {
				m.changeDisplayedObject(LabMode::Weapon, c, -1);
			}
		}
	} else if (m.CurrentMode == LabMode::Asteroid && c >= 0) {
		if (ImGui::CollapsingHeader("Object Info")) {
			static TQX_string text;
			static int text_class = -1;
			build_table_text_box("##asteroid_table_text", cached_text<asteroid_info>(text, text_class, c, &Asteroid_info[c],
			                                                                         get_asteroid_table_text));
		}
		if (ImGui::CollapsingHeader("Object actions") && m.isSafeForAsteroids() && ImGui::Button("Destroy object")) {
			object* objp = &Objects[m.CurrentObject];
			// A copy, so the hit position passed on does not refer to the object that is being
			// destroyed.
			const vec3d hit = objp->pos;
			// The damage is one more than the remaining hull: a hull of 50 takes 51.
			asteroid_hit(objp, nullptr, &hit, objp->hull_strength + 1.0f, &vmd_zero_vector);
		}
	} else if (m.CurrentMode == LabMode::Prop && c >= 0) {
		if (ImGui::CollapsingHeader("Object Info")) {
			static TQX_string text;
			static int text_class = -1;
			build_table_text_box("##prop_table_text",
			                     cached_text<prop_info>(text, text_class, c, &Prop_info[c], get_prop_table_text));
		}
		ImGui::CollapsingHeader("Object actions");
	}
	ImGui::End();
}

// The combos receive references to the ship's own bank slots, so a choice changes the displayed
// ship at once. The fire boxes and turret entries belong to the manager instead and are only
// edited here.
void LabUi::build_weapon_options(ship* shipp) const
{
	LabManager& m = lab();
	ship_weapon& swp = shipp->weapons;
	if (ImGui::TreeNode("Primaries")) {
		for (int slot = 0; slot < MAX_SHIP_PRIMARY_BANKS; ++slot) {
			// A negative weapon index is an empty bank, which gets no row; the slot numbers of
			// later banks do not shift.
			if (swp.primary_bank_weapons[slot] < 0) {
				continue;
			}
			weapon_combo(("##Primary bank " + std::to_string(slot)).c_str(), swp.primary_bank_weapons[slot], false);
			ImGui::SameLine();
			// Bound to the slot's own bank: the manager fires bank i for switch i, also after an
			// empty slot.
			ImGui::Checkbox(("Fire bank " + std::to_string(slot)).c_str(), &m.FirePrimaries[slot]);
		}
		ImGui::TreePop();
	}
	if (ImGui::TreeNode("Secondaries")) {
		for (int slot = 0; slot < MAX_SHIP_SECONDARY_BANKS; ++slot) {
			if (swp.secondary_bank_weapons[slot] < 0) {
				continue;
			}
			weapon_combo(("##Secondary bank " + std::to_string(slot)).c_str(), swp.secondary_bank_weapons[slot], true);
			ImGui::SameLine();
			ImGui::Checkbox(("Fire bank " + std::to_string(slot) + "##secondary").c_str(), &m.FireSecondaries[slot]);
		}
		ImGui::TreePop();
	}
	if (ImGui::TreeNode("Turrets")) {
		int t = 0;
		for (ship_subsys& ss : shipp->subsys_list) {
			model_subsystem* msp = ss.system_info;
			// Only turrets are listed, and t counts just these, so its numbers differ from those
			// in the Subsystems tree.
			if (msp == nullptr || msp->type != SUBSYSTEM_TURRET) {
				continue;
			}
			const std::string node = "Turret " + std::to_string(t) + " - " + msp->subobj_name + "##turret" +
			                         std::to_string(t);
			if (ImGui::TreeNodeEx(node.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
				ImGui::Spacing();
				// Entries are matched by the address of the subsystem, so an entry belongs to one
				// turret of one ship.
				auto entry = std::find_if(m.FireTurrets.begin(), m.FireTurrets.end(),
				                          [&](const LabTurretEntry& e) { return e.turret == &ss; });
				// True when the gun is a submodel apart from the turret's base.
				const bool multipart = msp->turret_gun_sobj >= 0 && msp->turret_gun_sobj != msp->subobj_num;
				msp->flags.set(Model::Subsystem_Flags::Fire_on_target);
				// A turret without an entry starts with Random aiming and not firing.
				int aim = entry != m.FireTurrets.end() ? static_cast<int>(entry->aim) : 0;
				bool fire = entry != m.FireTurrets.end() && entry->fire;
				ImGui::Checkbox(("Fire Turret##turret" + std::to_string(t)).c_str(), &fire);
				ImGui::TextUnformatted("Turret Aiming:");
				ImGui::SameLine(150);
				ImGui::SetNextItemWidth(200);
				ImGui::Combo("##AimingMode", &aim, aiming_options, multipart ? 3 : 2);
				// A turret in one piece offers two modes, so an aim of 2 left in its entry is
				// turned into UVEC.
				const LabTurretAimType type = aim == 0   ? LabTurretAimType::RANDOM
				                              : aim == 1 ? LabTurretAimType::UVEC
				                                         : (multipart ? LabTurretAimType::INITIAL : LabTurretAimType::UVEC);
				// Opening the node is enough to register the turret, even when it is not set to
				// fire. The fire stamps are set to the present so that no old delay holds back its
				// first shot. push_back may invalidate the iterator, so entry must not be used
				// after it.
				if (entry == m.FireTurrets.end()) {
					m.FireTurrets.push_back({&ss, type, fire});
					ss.turret_next_fire_stamp = timestamp(0);
					for (int& stamp : ss.weapons.next_primary_fire_stamp) {
						stamp = timestamp(0);
					}
					for (int& stamp : ss.weapons.next_secondary_fire_stamp) {
						stamp = timestamp(0);
					}
				} else {
					entry->aim = type;
					entry->fire = fire;
				}
				for (int p = 0; p < ss.weapons.num_primary_banks; ++p) {
					weapon_combo(("##TurretPrimaryBank" + std::to_string(t) + "_" + std::to_string(p)).c_str(),
					             ss.weapons.primary_bank_weapons[p], false);
				}
				for (int s = 0; s < ss.weapons.num_secondary_banks; ++s) {
					weapon_combo(("##TurretSecondaryBank" + std::to_string(t) + "_" + std::to_string(s)).c_str(),
					             ss.weapons.secondary_bank_weapons[s], true);
				}
				ImGui::TreePop();
			}
			// Counted even when the node is closed; otherwise the ids and numbers of later turrets
			// would change whenever one is opened.
			++t;
		}
		ImGui::TreePop();
	}
}

// The displayed ship is the dockee and the chosen class is the docker. Without docking points on
// the displayed ship, nothing but the empty tree node is shown. The choices are kept in the
// manager, which its docking tests work from.
void LabUi::build_dock_test_options(ship* shipp) const
{
	if (!ImGui::TreeNode("Docking Tests")) {
		return;
	}
	LabManager& m = lab();
	const auto dockee_points = get_docking_point_map(Ship_info[shipp->ship_info_index].model_num);
	if (!dockee_points.empty()) {
		if (ImGui::BeginCombo("Docker Ship Class", ship_class_label(m.DockerClass).c_str())) {
			for (int i = 0; i < ship_info_size(); ++i) {
				if (ImGui::Selectable((ship_class_label(i) + "##docker" + std::to_string(i)).c_str(), i == m.DockerClass)) {
					m.DockerClass = i;
					// The old point name may not exist on the newly chosen model, so the first
					// point of that model replaces it, or an empty string when it has none.
					const auto points = get_docking_point_map(class_model(i));
					m.DockerDockPoint = points.empty() ? std::string() : points.begin()->second;
				}
			}
			ImGui::EndCombo();
		}
		const int docker_model = class_model(m.DockerClass);
		if (docker_model < 0) {
			ImGui::TextUnformatted("Docker model unavailable");
		} else {
			const auto docker_points = get_docking_point_map(docker_model);
			// Fills in a default when nothing has been chosen yet, so a test can begin without
			// opening the combo.
			if (m.DockerDockPoint.empty() && !docker_points.empty()) {
				m.DockerDockPoint = docker_points.begin()->second;
			}
			if (ImGui::BeginCombo("Docker Dockpoint", m.DockerDockPoint.c_str())) {
				for (const auto& [i, name] : docker_points) {
					if (ImGui::Selectable((name + "##dockerpoint" + std::to_string(i)).c_str(), name == m.DockerDockPoint)) {
						m.DockerDockPoint = name;
					}
				}
				ImGui::EndCombo();
			}
			// dockee_points is known not to be empty here, so its first element can be read.
			if (m.DockeeDockPoint.empty()) {
				m.DockeeDockPoint = dockee_points.begin()->second;
			}
			if (ImGui::BeginCombo("Dockee Dockpoint", m.DockeeDockPoint.c_str())) {
				for (const auto& [i, name] : dockee_points) {
					if (ImGui::Selectable((name + "##dockeepoint" + std::to_string(i)).c_str(), name == m.DockeeDockPoint)) {
						m.DockeeDockPoint = name;
					}
				}
				ImGui::EndCombo();
			}
			if (ImGui::Button("Begin Docking Test")) {
				m.beginDockingTest();
			}
			if (ImGui::Button("Begin Undocking Test")) {
				m.beginUndockingTest();
			}
		}
	}
	ImGui::TreePop();
}

// Offered when the displayed ship's model has bay paths. The class chosen here is the ship that
// uses the bay, and its model must load before the remaining choices appear.
void LabUi::build_bay_test_options(ship_info* sip) const
{
	if (!ImGui::TreeNode("Fighterbay Tests")) {
		return;
	}
	LabManager& m = lab();
	const auto paths = get_bay_paths_map(sip->model_num);
	if (!paths.empty()) {
		if (ImGui::BeginCombo("Bay Arrival/Departure Ship Class", ship_class_label(m.BayClass).c_str())) {
			for (int i = 0; i < ship_info_size(); ++i) {
				if (ImGui::Selectable((ship_class_label(i) + "##bay" + std::to_string(i)).c_str(), i == m.BayClass)) {
					m.BayClass = i;
				}
			}
			ImGui::EndCombo();
		}
		if (class_model(m.BayClass) < 0) {
			ImGui::TextUnformatted("Bay ship model unavailable");
		} else {
			// Zero means that no path has been chosen. The path number becomes a bit: path 3 gives
			// 1 << 3 = 8.
			if (m.BayPathMask == 0) {
				m.BayPathMask = 1 << paths.begin()->first;
			}
			// The name of the first path whose bit is set; the question marks remain when the mask
			// matches none of this ship's paths.
			std::string current = "??";
			for (const auto& [i, name] : paths) {
				if (m.BayPathMask & (1 << i)) {
					current = name;
					break;
				}
			}
			if (ImGui::BeginCombo("Bay Path", current.c_str())) {
				for (const auto& [i, name] : paths) {
					if (ImGui::Selectable((name + "##path" + std::to_string(i)).c_str(), (m.BayPathMask & (1 << i)) != 0)) {
						// Replaces the whole mask, so choosing here leaves exactly one path set.
						m.BayPathMask = 1 << i;
					}
				}
				ImGui::EndCombo();
			}
			const int mode_idx = static_cast<int>(m.BayTestMode);
			// The value indexes mode_names, which has two entries.
			Assertion(mode_idx == 0 || mode_idx == 1, "Bay test mode is not valid!");
			if (ImGui::BeginCombo("Bay Test Mode", mode_names[mode_idx])) {
				if (ImGui::Selectable("Arrival", m.BayTestMode == BayMode::Arrival)) {
					m.BayTestMode = BayMode::Arrival;
				}
				if (ImGui::Selectable("Departure", m.BayTestMode == BayMode::Departure)) {
					m.BayTestMode = BayMode::Departure;
				}
				ImGui::SetItemDefaultFocus();
				ImGui::EndCombo();
			}
			if (ImGui::Button("Begin Bay Path Test")) {
				m.beginBayTest();
			}
		}
	}
	ImGui::TreePop();
}

// Each button starts its animation and flips the direction kept for it, so repeated presses
// alternate between forward and reverse. Bank animations keep theirs in the two arrays, the others
// in the map by trigger type and name.
void LabUi::build_animation_options(ship* shipp, ship_info* sip) const
{
	if (!ImGui::TreeNode("Animations")) {
		return;
	}
	LabManager& m = lab();
	const auto triggers = sip->animations.getRegisteredTriggers();
	if (ImGui::Button("Reset animations")) {
		// Displaying the same object again is what resets the animations. shipp and sip were
		// obtained before that, so the method returns at once, after closing its tree node, and
		// does not use them further.
		m.changeDisplayedObject(m.CurrentMode, m.CurrentClass, m.CurrentSubtype);
		ImGui::TreePop();
		return;
	}
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	// Shared by both kinds of bank. The bank number is passed as the animation's subtype and also
	// picks the direction flag, so directions must have at least count elements.
	const auto bank_buttons = [&](const char* node, const char* text, ModelAnimationTriggerType type, int count,
	                              bool* directions) {
		if (count <= 0 || !ImGui::TreeNode(node)) {
			return;
		}
		for (int i = 0; i < count; ++i) {
			if (ImGui::Button((text + std::to_string(i)).c_str())) {
				sip->animations.getAll(pmi, type, i, false)
				    .start(directions[i] ? ModelAnimationDirection::RWD : ModelAnimationDirection::FWD);
				directions[i] = !directions[i];
			}
		}
		ImGui::TreePop();
	};
	bank_buttons("Primary Weapons##Anims", "Trigger animation for primary bank ", ModelAnimationTriggerType::PrimaryBank,
	             std::min(shipp->weapons.num_primary_banks, 3), triggered_primary_banks.data());
	bank_buttons("Secondary Weapons##Anims", "Trigger animation for secondary bank ",
	             ModelAnimationTriggerType::SecondaryBank, std::min(shipp->weapons.num_secondary_banks, 4),
	             triggered_secondary_banks.data());

	// The tree node is offered only if some trigger is an afterburner one. Its single button then
	// starts all of them, each in the direction remembered under its own name.
	bool afterburner = false;
	for (const auto& t : triggers) {
		afterburner |= t.type == ModelAnimationTriggerType::Afterburner;
	}
	if (afterburner && ImGui::TreeNode("Afterburner")) {
		if (ImGui::Button("Trigger afterburner animations")) {
			for (const auto& t : triggers) {
				if (t.type != ModelAnimationTriggerType::Afterburner) {
					continue;
				}
				bool& dir = manual_animation_triggers[t.type][t.name];
				do_triggered_anim(t.type, t.name, dir, t.subtype);
				dir = !dir;
			}
		}
		ImGui::TreePop();
	}
	// Each call draws nothing unless the ship has a trigger of that type, so the list shows just
	// the categories that can be played.
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::TurretFiring, "Turret firing##anims");
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::TurretFired, "Turret fired##anims");
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::Scripted, "Scripted animations##anims");
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::DockBayDoor, "Dock bay door##anims");
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::Docking_Stage1, "Docking stage 1##anims");
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::Docking_Stage2, "Docking stage 2##anims");
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::Docking_Stage3, "Docking stage 3##anims");
	maybe_show_animation_category(triggers, ModelAnimationTriggerType::Docked, "Docked animations##anims");
	ImGui::TreePop();
}
