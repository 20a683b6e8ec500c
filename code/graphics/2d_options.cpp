// The graphics settings of the options registry with their default-settings table parsers.

#include <cmath>

#include "graphics/2d.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"

namespace {

constexpr float Gamma_step = 0.05f;

// 0.10 to 5.00 in steps of 0.05.
TQX_vector<float> gamma_values()
{
	TQX_vector<float> values;
	for (int i = 2; i <= 100; ++i) {
		values.push_back(static_cast<float>(i) * Gamma_step);
	}
	return values;
}

// Table values must be one of the offered steps, or the option could not show them.
void parse_gamma_func()
{
	float value = 0.0f;
	stuff_float(&value);
	const int i = static_cast<int>(std::lround(value / Gamma_step));
	if (value < 0.0999f || value > 5.0001f || i < 2 || i > 100) {
		error_display(0, "%f is not a valid gamma value! (Out of range)", value);
		return;
	}
	if (std::fabs(value - static_cast<float>(i) * Gamma_step) >= 0.0001f) {
		error_display(0, "%f is not a valid gamma value! (Invalid increment)", value);
		return;
	}
	Gr_gamma = value;
}

const auto GammaOption = options::OptionBuilder<float>("Graphics.Gamma", options::LocalizedText{"Brightness", 1375},
                                                       options::LocalizedText{"The brightness value used for the game window", 1738})
                             .category({"Graphics", 1825})
                             .flags({options::OptionFlags::RetailBuiltinOption})
                             .enumerator(gamma_values)
                             .display([](const float& value) {
	                             char text[16];
	                             snprintf(text, sizeof(text), "%.2f", value);
	                             return TQX_string(text);
                             })
                             .default_func([] { return Gr_gamma; })
                             .change_listener([](const float& value, bool initial) {
	                             if (initial) {
		                             Gr_gamma = value;
	                             } else {
		                             gr_set_gamma(value);
	                             }
	                             return true;
                             })
                             .parser(parse_gamma_func)
                             .finish();

// A switch read once at start-up; later changes wait for a restart.
std::shared_ptr<const options::Option<bool>> start_up_switch(const char* key, options::LocalizedText title,
                                                              options::LocalizedText description, int importance,
                                                              bool* variable)
{
	return options::OptionBuilder<bool>(key, title, description)
	    .category({"Graphics", 1825})
	    .level(options::ExpertLevel::Advanced)
	    .importance(importance)
	    .default_func([variable] { return *variable; })
	    .change_listener([variable](const bool& value, bool initial) {
		    if (initial) {
			    *variable = value;
		    }
		    return initial;
	    })
	    .finish();
}

const auto SoftParticlesOption =
	start_up_switch("Graphics.SoftParticles", {"Soft Particles", 1761}, {"Enable or disable soft particle rendering", 1762},
	                68, &Gr_enable_soft_particles);
const auto PostProcessingOption =
	start_up_switch("Graphics.PostProcessing", {"Post processing", 1726},
	                {"Controls whether post processing is enabled in the engine.", 1727}, 69,
	                &Gr_post_processing_enabled);
const auto NativeResHudOption = start_up_switch(
	"Graphics.NativeResHUD", {"HUD at output resolution", -1},
	{"Draws the HUD at the window/monitor (or VR headset) resolution even when the 3D scene renders at a lower "
	 "resolution. Sharper, but lines become thinner.",
	 -1},
	76, &Gr_native_res_hud);
const auto VSyncOption = start_up_switch("Graphics.VSync", {"Vertical Sync", 1766},
                                         {"Controls how the engine does vertical synchronization", 1767}, 70,
                                         &Gr_enable_vsync);

} // namespace
