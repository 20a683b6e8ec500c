#pragma once

// Lighting profiles: named sets of tonemapping, exposure, ambient-occlusion and per-light
// adjustments read from "lighting_profiles.tbl" and "*-ltp.tbm". One profile is current at a time:
// the default at start, the mission's during a mission, the non-mission one around interface 3D.

#include "globalincs/adjustment.h"
#include "globalincs/pstypes.h"

#include <cstdint>

enum class TonemapperAlgorithm : std::int32_t {
	Invalid = -1,
	Linear = 0,
	Uncharted = 1,
	Aces = 2,
	Aces_Approx = 3,
	Cineon = 4,
	Reinhard_Jodie = 5,
	Reinhard_Extended = 6,
	PPC = 7,
	PPC_RGB = 8,
	HdrScene = 9,
};

struct piecewise_power_curve_values {
	float toe_strength = 0.5f;
	float toe_length = 0.5f;
	float shoulder_strength = 0.0f;
	float shoulder_length = 0.5f;
	float shoulder_angle = 0.1f;
};

struct piecewise_power_curve_intermediates {
	float x0, y0, x1, toe_B, toe_lnA, sh_B, sh_lnA, sh_offsetX, sh_offsetY;
};

namespace lighting_profiles {

struct profile {
	TQX_string name;
	TonemapperAlgorithm tonemapper = TonemapperAlgorithm::Uncharted;
	piecewise_power_curve_values ppc_values;
	float exposure = 4.0f;
	float rtao_radius = 20.0f;
	float rtao_strength = 1.0f;
	adjustment missile_light_brightness;
	adjustment missile_light_radius;
	adjustment laser_light_brightness;
	adjustment laser_light_radius;
	adjustment beam_light_brightness;
	adjustment beam_light_radius;
	adjustment tube_light_brightness;
	adjustment tube_light_radius;
	adjustment point_light_brightness;
	adjustment point_light_radius;
	adjustment cone_light_brightness;
	adjustment cone_light_radius;
	adjustment directional_light_brightness;
	adjustment ambient_light_brightness;
	adjustment overall_brightness;
	adjustment cockpit_light_radius_modifier;
	adjustment cockpit_light_intensity_modifier;

	void reset();
	// Takes the copyable state of other; each adjustment keeps its own base (see adjustment).
	profile& operator=(const profile& other);
	void parse(const char* filename, const char* profile_name, const char* end_tag);
};

void load_profiles();
void parse_all();
// Unknown names are warned about and keep the current profile.
void switch_to(const char* name);
void switch_to_non_mission();
const profile& current();
const char* default_name();
const char* non_mission_name();
TQX_vector<TQX_string> list_profiles();
void update_current_profile();

TonemapperAlgorithm current_tonemapper();
piecewise_power_curve_values current_piecewise_values();
piecewise_power_curve_intermediates current_piecewise_intermediates();
float current_exposure();
float current_rtao_radius();
float current_rtao_strength();
piecewise_power_curve_intermediates calc_intermediates(piecewise_power_curve_values values);
TonemapperAlgorithm name_to_tonemapper(const char* name);
const char* tonemapper_to_name(TonemapperAlgorithm value);

// The lab edits the current profile only; the next switch undoes its edits.
void lab_set_exposure(float x);
void lab_set_rtao_radius(float x);
void lab_set_rtao_strength(float x);
void lab_set_tonemapper(TonemapperAlgorithm t);
void lab_set_ppc(piecewise_power_curve_values values);
piecewise_power_curve_values lab_get_ppc();
void lab_set_light(float x);
void lab_set_ambient(float x);
void lab_set_emissive(float x);
float lab_get_light();
float lab_get_ambient();
float lab_get_emissive();

// Puts the non-mission profile current for its lifetime, then the one that was.
class set_non_mission_profile {
  public:
	set_non_mission_profile();
	~set_non_mission_profile();
	set_non_mission_profile(const set_non_mission_profile&) = delete;
	set_non_mission_profile& operator=(const set_non_mission_profile&) = delete;

  private:
	TQX_string previous_;
};

} // namespace lighting_profiles
