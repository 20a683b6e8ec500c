/*
 * Keeps the lab interface's state as public flags that code outside the class can read and write
 * directly, beside the private methods that build its menus and windows. No setter announces a
 * change, so a new value matters only once some code next reads the flag. A fresh object starts
 * with the object and background selectors marked as shown and the other dialogs hidden.
 */
#pragma once

#include <optional>

#include "math/vecmat.h"

struct ship;
class ship_info;
class object;


// The lab's immediate-mode interface: a menu bar and the windows its "Options" menu shows.
class LabUi {
  public:
	void create_ui();
	void object_changed();

	bool show_thrusters = false;
	bool rebuild_after_object_change = false;
	bool show_render_options_dialog = false;
	bool show_object_selection_dialog = true;
	bool show_object_options_dialog = false;
	bool show_background_selection_dialog = true;
	bool show_controls_reference_dialog = false;
	bool reset_view = false;
	bool close_lab = false;
	bool enable_model_rotation = false;
	bool show_insignia = false;
	bool show_damage_lightning = false;
	bool animate_subsystems = false;
	bool hide_post_processing = false;
	bool no_particles = false;
	// The _map flags start true and switch a map off when cleared; the no_ and hide_ flags work
	// the other way round.
	bool diffuse_map = true;
	bool glow_map = true;
	bool spec_map = true;
	bool reflect_map = true;
	bool env_map = true;
	bool normal_map = true;
	bool height_map = true;
	bool misc_map = true;
	bool ao_map = true;
	bool no_glowpoints = false;
	bool use_wireframe_rendering = false;
	bool no_lighting = false;
	bool show_full_detail = false;
	bool show_afterburners = false;
	bool show_weapons = false;
	bool show_emissive_lighting = false;
	bool use_orthographic_projection = false;
	bool show_orientation_widget = true;
	// Empty means no position is stored, which stays distinct from a stored position at the
	// origin, so test it before reading.
	std::optional<vec3d> volumetrics_pos_backup;

  private:
	void build_toolbar_entries();
	void build_options_menu();
	// Const builders cannot assign this object's flags; show_controls_reference and
	// show_render_options can.
	void show_object_selector() const;
	void show_background_selector() const;
	void show_controls_reference();
	void build_ship_list() const;
	void build_weapon_list() const;
	void build_prop_list() const;
	void build_asteroid_list() const;
	void build_background_list() const;
	void show_render_options();
	void show_object_options() const;
	void build_weapon_options(ship* shipp) const;
	void build_dock_test_options(ship* shipp) const;
	void build_bay_test_options(ship_info* sip) const;
	void build_animation_options(ship* shipp, ship_info* sip) const;
};
