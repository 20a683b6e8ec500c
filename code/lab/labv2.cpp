// The lab game state: entry, frame and exit as the game shell calls them.

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/shadows.h"
#include "lab/lab.h"
#include "lab/manager/lab_manager.h"
#include "mod_table/mod_table.h"
#include "starfield/starfield.h"

int Lab_object_detail_level = -1;

namespace {

struct LabSavedSettings {
	ShadowRenderMethod shadow_render_method;
	RTShadowQuality rt_shadow_quality;
	int max_rt_shadow_lights;
	int max_rt_shadow_local_lights;
	float rt_shadow_bias_min;
	float rt_shadow_bias_max;
	int rt_shadow_samples_override;
	float sun_angular_size_override;
	int rtao_samples;
	bool shadow_contact_hardening_enabled;
};

LabSavedSettings Lab_saved_settings;
bool Lab_settings_saved = false;

} // namespace

void lab_init()
{
	if (gr_screen.gf_set_clear_color) {
		gr_screen.gf_set_clear_color(0, 0, 0);
	}
	Lab_saved_settings = {Shadow_render_method,     Rt_shadow_quality,          Max_rt_shadow_lights,
	                      Max_rt_shadow_local_lights, Rt_shadow_bias_min,       Rt_shadow_bias_max,
	                      Rt_shadow_samples_override, Sun_angular_size_override, Rtao_samples,
	                      Shadow_contact_hardening_enabled};
	Lab_settings_saved = true;
}

void lab_do_frame(float frametime)
{
	getLabManager()->onFrame(frametime);
}

void lab_close(bool reset)
{
	if (Lab_settings_saved) {
		const LabSavedSettings& s = Lab_saved_settings;
		Shadow_render_method = s.shadow_render_method;
		Rt_shadow_quality = s.rt_shadow_quality;
		Max_rt_shadow_lights = s.max_rt_shadow_lights;
		Max_rt_shadow_local_lights = s.max_rt_shadow_local_lights;
		Rt_shadow_bias_min = s.rt_shadow_bias_min;
		Rt_shadow_bias_max = s.rt_shadow_bias_max;
		Rt_shadow_samples_override = s.rt_shadow_samples_override;
		Sun_angular_size_override = s.sun_angular_size_override;
		Rtao_samples = s.rtao_samples;
		Shadow_contact_hardening_enabled = s.shadow_contact_hardening_enabled;
		Lab_settings_saved = false;
	}
	if (reset && lab_manager_if_alive() != nullptr) {
		getLabManager().reset();
	}
	// The state is left by the one previous-state event the manager's close posted; another one
	// here would pop the options menu opened over the lab, or the state below the lab.
}

void lab_exit()
{
	getLabManager()->notify_close();
}

void lab_note_detail_level(int objnum, int detail_level)
{
	const LabManager* lab = lab_manager_if_alive();
	if (lab != nullptr && objnum >= 0 && objnum == lab->CurrentObject) {
		Lab_object_detail_level = detail_level;
	}
}
