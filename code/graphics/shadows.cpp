/*
 * Keeps the shadow and ray-traced ambient occlusion settings, answers what the renderer should do
 * with them, and registers the matching options and text parsers. The options write into the
 * global variables, and the query functions combine those with the renderer's capabilities, so a
 * stored wish for an unsupported feature has no effect as long as callers ask the queries and not
 * the variables. The option objects are created during static initialisation, which is why support
 * checks are handed over as functions to be called later. Once the renderer's capabilities are
 * known, shadows_remove_unsupported_options drops the entries it cannot serve.
 */
#include "graphics/shadows.h"

#include <algorithm>
#include <cctype>

#include "graphics/2d.h"
#include "options/OptionBuilder.h"
#include "options/OptionsManager.h"
#include "parse/parselo.h"

// The initial value is repeated as default_val and as the fallback list of
// MaxRtShadowLightsOption; change the three together.
int Max_rt_shadow_lights = 4;
RTShadowQuality Rt_shadow_quality = RTShadowQuality::Low;
int Max_rt_shadow_local_lights = 4;
float Rt_shadow_bias_min = 0.5f;
float Rt_shadow_bias_max = 4.0f;
// Any value above 0 replaces the sample count derived from the shadow quality; 0 and negative
// values leave the quality in charge.
int Rt_shadow_samples_override = -1;
// Records the wish only. Read it through shadow_contact_hardening_enabled, which also checks the
// renderer.
bool Shadow_contact_hardening_enabled = true;
// Both the switch and the amount: 0 turns ambient occlusion off, and a positive value is the
// number of rays per pixel.
int Rtao_samples = 0;

bool shadows_raytracing_supported()
{
	return gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS);
}

// Asks for the same capability as shadows_raytracing_supported, so the two answers agree.
bool rtao_supported()
{
	return gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS);
}

bool shadow_contact_hardening_supported()
{
	return gr_is_capable(gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING);
}

bool shadow_contact_hardening_enabled()
{
	return shadow_contact_hardening_supported() && Shadow_contact_hardening_enabled;
}

// Disabled shares the 512 of Low through the default branch, so a nonzero size does not mean that
// shadows are on.
int shadows_map_resolution()
{
	switch (Shadow_quality) {
	case ShadowQuality::Medium:
		return 1024;
	case ShadowQuality::High:
		return 2048;
	case ShadowQuality::Ultra:
		return 4096;
	default:
		return 512;
	}
}

// The override wins over every quality level: with an override of 6, Ultra gives 6 instead of 16.
// Low and Disabled fall to the default of 1, so the count is never zero.
int shadows_rt_sample_count()
{
	if (Rt_shadow_samples_override > 0) {
		return Rt_shadow_samples_override;
	}
	switch (Shadow_quality) {
	case ShadowQuality::Medium:
		return 4;
	case ShadowQuality::High:
		return 8;
	case ShadowQuality::Ultra:
		return 16;
	default:
		return 1;
	}
}

// The stored method can still be Raytraced on a renderer without support, hence the second test.
// Shadow_quality is not considered, so this can be true while shadows are disabled;
// shadows_rt_scene_needed adds that test.
bool shadows_use_raytracing()
{
	return Shadow_render_method == ShadowRenderMethod::Raytraced && shadows_raytracing_supported();
}

bool shadows_use_raytraced_local_lights()
{
	return shadows_use_raytracing() && Rt_shadow_quality == RTShadowQuality::High;
}

bool rtao_enabled()
{
	return Rtao_samples > 0 && rtao_supported();
}

// Ambient occlusion needs the scene even without shadows: with Rtao_samples at 8 and the quality
// Disabled, the result is true on a capable renderer. Ray-traced shadows count only while the
// quality is not Disabled.
bool shadows_rt_scene_needed()
{
	return rtao_enabled() || (shadows_use_raytracing() && Shadow_quality != ShadowQuality::Disabled);
}

namespace {

// Reads the next name from the parser and so moves the parse position on; call it once per
// setting. Lowering the case lets the parsers below compare with lower-case words.
TQX_string lower_token()
{
	TQX_string word;
	stuff_string(word, STRING_TYPE_NAME);
	std::transform(word.begin(), word.end(), word.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return word;
}

// Each entry pairs a value with its label and the label's number, in the order in which the values
// are offered.
template <typename T>
using named_values = TQX_vector<std::pair<T, std::pair<const char*, int>>>;

// The offered values follow the running renderer: without support only the first is offered.
template <typename T>
options::ValueEnumerator<T> supported_values(const named_values<T>& all, bool (*supported)())
{
	// The list is captured by value because callers pass temporaries that are gone when the
	// enumerator runs. The support check is likewise made inside the lambda, not while the option
	// is being built.
	return [all, supported] {
		TQX_vector<T> out;
		for (const auto& v : all) {
			// Adding before testing is what keeps the first value on offer without support. The
			// harmless choice must therefore lead each list, as ShadowMap, Low and 0 (Off) do.
			out.push_back(v.first);
			if (!supported()) {
				break;
			}
		}
		return out;
	};
}

template <typename T>
options::ValueDisplay<T> names_of(const named_values<T>& all)
{
	return [all](const T& value) {
		for (const auto& [v, name] : all) {
			if (v == value) {
				return TQX_string(name.first);
			}
		}
		// A value outside the list is shown as its number, so an Rtao_samples of 2, which has no
		// label, reads "2".
		return std::to_string(static_cast<int>(value));
	};
}

// The builder keeps references to its texts: they must live until finish() in the same expression.
#define GRAPHICS_OPTION(T, key, title, title_id, desc, desc_id, importance_value)                          \
	options::OptionBuilder<T>(key, options::LocalizedText{title, title_id}, options::LocalizedText{desc, desc_id}) \
	    .category({"Graphics", 1825})                                                                      \
	    .level(options::ExpertLevel::Advanced)                                                             \
	    .importance(importance_value)

// Builds an option whose choices come from one list, used for both the values and their labels.
// The pointer is kept by the binding and the default function, so it must refer to something that
// lives as long as the option, such as the globals above.
template <typename T>
std::shared_ptr<const options::Option<T>> listed_option(const char* key, const char* title, const char* desc,
                                                        int importance, const named_values<T>& all,
                                                        bool (*supported)(), T* variable)
{
	return GRAPHICS_OPTION(T, key, title, -1, desc, -1, importance)
	    .flags({options::OptionFlags::ForceMultiValueSelection})
	    .enumerator(supported_values(all, supported))
	    .display(names_of(all))
	    .default_func([variable] { return *variable; })
	    .bind_to(variable)
	    .finish();
}

// Has to stand above ShadowQualityOption: objects within a file are initialised from top to
// bottom, and the option reads this list while it is built.
const named_values<ShadowQuality> Quality_names = {{ShadowQuality::Disabled, {"Disabled", 413}},
                                                   {ShadowQuality::Low, {"Low", 1160}},
                                                   {ShadowQuality::Medium, {"Medium", 1161}},
                                                   {ShadowQuality::High, {"High", 1162}},
                                                   {ShadowQuality::Ultra, {"Ultra", 1721}}};

const auto ShadowQualityOption = GRAPHICS_OPTION(ShadowQuality, "Graphics.Shadows", "Shadow Quality", 1750,
                                                                "The quality of the shadows", 1751, 80)
                                     .values(Quality_names)
                                     .default_func([] { return Shadow_quality; })
                                     .bind_to_once(&Shadow_quality)
                                     .parser(parse_shadow_quality_func)
                                     .finish();

// The same list is given to the enumerator and the display. A method added to the first alone
// would be shown as a bare number.
const auto ShadowRenderMethodOption =
    GRAPHICS_OPTION(ShadowRenderMethod, "Graphics.ShadowRenderMethod", "Shadow Method", -1,
                                        "Whether shadows are rendered via cascaded shadow maps or hardware raytracing",
                                        -1, 79)
        .flags({options::OptionFlags::ForceMultiValueSelection})
        .enumerator(supported_values<ShadowRenderMethod>(
            {{ShadowRenderMethod::ShadowMap, {"Shadow Maps", -1}}, {ShadowRenderMethod::Raytraced, {"Raytraced", -1}}},
            shadows_raytracing_supported))
        .display(names_of<ShadowRenderMethod>(
            {{ShadowRenderMethod::ShadowMap, {"Shadow Maps", -1}}, {ShadowRenderMethod::Raytraced, {"Raytraced", -1}}}))
        .default_func([] { return Shadow_render_method; })
        .bind_to(&Shadow_render_method)
        .parser(parse_shadow_render_method_func)
        .finish();

// Lists whose only entry without support is the default, which is not the first value.
options::ValueEnumerator<int> int_values(TQX_vector<int> all, int fallback)
{
	// Without support, {1, ..., 8} with fallback 4 shrinks to {4}, whereas supported_values would
	// leave 1. Pass the same number as the option's default_val, or the default would be missing
	// from the list.
	return [all, fallback] { return shadows_raytracing_supported() ? all : TQX_vector<int>{fallback}; };
}

const auto MaxRtShadowLightsOption =
    GRAPHICS_OPTION(int, "Graphics.MaxRtShadowLights", "Max Raytraced Shadow Lights", -1,
                         "Maximum number of directional lights that cast raytraced shadows", -1, 78)
        .flags({options::OptionFlags::ForceMultiValueSelection})
        .enumerator(int_values({1, 2, 3, 4, 5, 6, 7, 8}, 4))
        .display([](const int& v) { return std::to_string(v); })
        .default_val(4)
        .bind_to(&Max_rt_shadow_lights)
        .finish();

const auto RTShadowQualityOption = listed_option<RTShadowQuality>(
    "Graphics.RTShadowQuality", "Raytraced Shadow Quality",
    "Low shadows directional lights only (up to Max Raytraced Shadow Lights); High also shadows point, tube, and "
    "cone lights",
    77, {{RTShadowQuality::Low, {"Low", -1}}, {RTShadowQuality::High, {"High", -1}}}, shadows_raytracing_supported,
    &Rt_shadow_quality);

const auto MaxRtShadowLocalLightsOption =
    GRAPHICS_OPTION(int, "Graphics.MaxRtShadowLocalLights", "Max Raytraced Local Shadow Lights", -1,
                         "Maximum number of point, tube, and cone lights that cast raytraced shadows (only used at "
                         "High Raytraced Shadow Quality)",
                         -1, 76)
        .flags({options::OptionFlags::ForceMultiValueSelection})
        .enumerator(int_values({4, 8, 16, 32, 64}, 4))
        .display([](const int& v) { return std::to_string(v); })
        .default_val(4)
        .bind_to(&Max_rt_shadow_local_lights)
        .finish();

const auto RtShadowBiasMinOption =
    GRAPHICS_OPTION(float, "Graphics.RtShadowBiasMin", "Min Raytraced Shadow Bias", -1,
                           "Raytraced shadow ray origin offset (world units) used for geometry close to the camera, to "
                           "avoid self-intersection shadow acne",
                           -1, 75)
        .range(0.0f, 4.0f)
        .default_val(0.5f)
        .bind_to(&Rt_shadow_bias_min)
        .finish();

const auto RtShadowBiasMaxOption =
    GRAPHICS_OPTION(float, "Graphics.RtShadowBiasMax", "Max Raytraced Shadow Bias", -1,
                           "Raytraced shadow ray origin offset (world units) used for geometry far from the camera, to "
                           "avoid self-intersection shadow acne",
                           -1, 74)
        .range(0.5f, 16.0f)
        .default_val(4.0f)
        .bind_to(&Rt_shadow_bias_max)
        .finish();

const auto ShadowContactHardeningOption =
    GRAPHICS_OPTION(bool, "Graphics.ShadowContactHardening", "Shadow Contact Hardening", -1,
                          "Sizes each shadow's penumbra by how close its occluder is, instead of a fixed blur width. "
                          "Costs an extra shadow-map search per shadowed pixel",
                          -1, 73)
        .flags({options::OptionFlags::ForceMultiValueSelection})
        .enumerator([] {
	        // Without support only false is offered although the default stays true, so the
	        // variable may hold true on such a renderer.
	        return shadow_contact_hardening_supported() ? TQX_vector<bool>{true, false} : TQX_vector<bool>{false};
        })
        .default_val(true)
        .bind_to(&Shadow_contact_hardening_enabled)
        .finish();

// The listed values are the ray counts themselves, and 0 must remain the Off entry because
// rtao_enabled tests for more than zero.
const auto RtaoQualityOption =
    listed_option<int>("Graphics.RtaoQuality", "Raytraced Ambient Occlusion",
                       "Rays traced per pixel for ambient occlusion in the deferred ambient pass; Off keeps baked AO "
                       "maps only",
                       71, {{0, {"Off", -1}}, {4, {"Low", -1}}, {8, {"Medium", -1}}, {16, {"High", -1}}},
                       rtao_supported, &Rtao_samples);

} // namespace

// Removes the menu entry but does not reset Rtao_samples here; rtao_enabled keeps a leftover count
// from taking effect.
void rtao_remove_unsupported_options()
{
	if (!rtao_supported()) {
		options::OptionsManager::instance()->removeOption(RtaoQualityOption);
	}
}

// Call it only when gr_is_capable can already answer for the running renderer. The shadow quality
// option stays in every case, since shadow maps use it too.
void shadows_remove_unsupported_options()
{
	rtao_remove_unsupported_options();
	auto* manager = options::OptionsManager::instance();
	if (!shadow_contact_hardening_supported()) {
		manager->removeOption(ShadowContactHardeningOption);
	}
	if (!shadows_raytracing_supported()) {
		manager->removeOption(ShadowRenderMethodOption);
		manager->removeOption(MaxRtShadowLightsOption);
		manager->removeOption(RTShadowQualityOption);
		manager->removeOption(MaxRtShadowLocalLightsOption);
		manager->removeOption(RtShadowBiasMinOption);
		manager->removeOption(RtShadowBiasMaxOption);
	}
}

// The position in the word list is cast to the enum, so the words must follow its numeric order,
// and the loop bound their number. "High" is lowered to "high", matches at index 3 and stores that
// value. An unknown word is reported and leaves the setting as it was.
void parse_shadow_quality_func()
{
	const TQX_string word = lower_token();
	const char* const words[] = {"disabled", "low", "medium", "high", "ultra"};
	for (int i = 0; i < 5; ++i) {
		if (word == words[i]) {
			Shadow_quality = static_cast<ShadowQuality>(i);
			return;
		}
	}
	error_display(0, "%s is not a valid shadow quality setting", word.c_str());
}

// Takes the singular and the plural spelling of the shadow map method, in upper or lower case. Any
// other text is reported and the current method is kept. Support is not checked here, as
// shadows_use_raytracing does that later.
void parse_shadow_render_method_func()
{
	const TQX_string word = lower_token();
	if (word == "shadow map" || word == "shadow maps") {
		Shadow_render_method = ShadowRenderMethod::ShadowMap;
	} else if (word == "raytraced") {
		Shadow_render_method = ShadowRenderMethod::Raytraced;
	} else {
		error_display(0, "%s is not a valid shadow render method setting", word.c_str());
	}
}
