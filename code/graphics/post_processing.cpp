/*
 * Loads post-processing settings from a table and decides whether light shafts, sun glare and
 * bloom apply. The table parser fills the manager's effect list and light shaft parameters, and
 * also the global list of ship effects. The option objects bind user settings to global variables,
 * which the query functions combine with the graphics mode, the supernova stage and the manager's
 * state. The queries also work before a manager exists: light shafts then follow the option, while
 * bloom reports zero.
 */
#include "graphics/post_processing.h"

#include <algorithm>
#include <cstring>

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "graphics/2d.h"
#include "options/OptionBuilder.h"
#include "options/OptionsManager.h"
#include "parse/parselo.h"
#include "starfield/supernova.h"

TQX_vector<ship_effect> Ship_effects = {ship_effect{"VT1 Ship select", false, false, 0}};

bool Post_processing_enable_lightshafts = true;
bool Post_processing_enable_sunglare = true;
int Post_processing_bloom_intensity = 25;
bool Lightshafts_override = false;

namespace graphics {
std::unique_ptr<PostProcessingManager> Post_processing_manager;
} // namespace graphics

namespace {

// The order must match PostEffectUniformType, because the enum value is computed from the position
// here.
const char* const Uniform_names[] = {"noise_amount",         "saturation",          "brightness",
                                     "contrast",             "film_grain",          "tv_stripes",
                                     "cutoff",               "tint",                "dither",
                                     "custom_effect_vec3_a", "custom_effect_float_a", "custom_effect_vec3_b",
                                     "custom_effect_float_b"};

PostEffectUniformType uniform_from_name(const TQX_string& name)
{
	for (size_t i = 0; i < sizeof(Uniform_names) / sizeof(Uniform_names[0]); ++i) {
		if (stricmp(name.c_str(), Uniform_names[i]) == 0) {
			// Zero is Invalid, so positions are shifted by one: noise_amount at index 0 becomes 1
			// and custom_effect_float_b at index 12 becomes 13.
			return static_cast<PostEffectUniformType>(i + 1);
		}
	}
	error_display(0, "Unknown uniform name '%s'!", name.c_str());
	// The table parser still keeps an effect with an unknown uniform, with its type set to
	// Invalid.
	return PostEffectUniformType::Invalid;
}

bool stub_mode()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

bool supernova_late()
{
	// The comparison relies on the order of the stages: CLOSE and everything after it count as
	// late.
	return supernova_stage() >= static_cast<int>(SUPERNOVA_STAGE::CLOSE);
}

#define POST_OPTION(T, key, title, title_id, desc, desc_id, importance_value)                                 \
	options::OptionBuilder<T>(key, options::LocalizedText{title, title_id}, options::LocalizedText{desc, desc_id}) \
	    .category({"Graphics", 1825})                                                                         \
	    .level(options::ExpertLevel::Advanced)                                                                \
	    .importance(importance_value)

// The parser writes to the same variable that the default function reads, so a value parsed
// earlier becomes the default reported later. The other two options work in the same way.
const auto LightshaftsOption =
    POST_OPTION(bool, "Graphics.Lightshafts", "Lightshafts", 1724,
                "Enables or disables lightshafts (requires post-processing)", 1725, 60)
        .default_func([] { return Post_processing_enable_lightshafts; })
        .bind_to(&Post_processing_enable_lightshafts)
        .parser([] { stuff_boolean(&Post_processing_enable_lightshafts); })
        .finish();

const auto SunglareOption = POST_OPTION(bool, "Graphics.Sunglare", "Sunglare", 1880,
                                        "Enables or disables glare from suns", 1881, 61)
                                .default_func([] { return Post_processing_enable_sunglare; })
                                .bind_to(&Post_processing_enable_sunglare)
                                .parser([] { stuff_boolean(&Post_processing_enable_sunglare); })
                                .finish();

const auto BloomIntensityOption =
    POST_OPTION(int, "Graphics.BloomIntensity", "Bloom intensity", 1701,
                "Sets the bloom intensity (requires post-processing)", 1702, 55)
        .range(0, 200)
        .flags({options::OptionFlags::RangeTypeInteger})
        .default_func([] { return Post_processing_bloom_intensity; })
        .bind_to(&Post_processing_bloom_intensity)
        .parser([] {
	        int v = 0;
	        stuff_int(&v);
	        // A parsed value bypasses the option's own range, so the same limits of 0 and 200 are
	        // applied here.
	        Post_processing_bloom_intensity = std::clamp(v, 0, 200);
        })
        .finish();

} // namespace

namespace graphics {

bool PostProcessingManager::parse_table()
{
	try {
		// A table found among the game files replaces the built-in default entirely; the two are
		// not merged.
		if (cf_exists_full("post_processing.tbl", CF_TYPE_TABLES)) {
			read_file_text("post_processing.tbl", CF_TYPE_TABLES);
		} else {
			read_file_text_from_default(defaults_get_file("post_processing.tbl"));
		}
		reset_parse();

		optional_string("#Effects");
		bool warned = false;
		// The check only looks at what comes next, and zero stands for the first string, so each
		// round then has to consume $Name: itself. Any other heading ends the list.
		while (required_string_one_of(3, "$Name:", "#Ship Effects", "#End") == 0) {
			required_string("$Name:");
			post_effect_t eff;
			stuff_string(eff.name, STRING_TYPE_NAME);
			required_string("$Uniform:");
			TQX_string uniform;
			stuff_string(uniform, STRING_TYPE_NAME);
			eff.uniform_type = uniform_from_name(uniform);
			required_string("$Define:");
			stuff_string(eff.define_name, STRING_TYPE_NAME);
			required_string("$AlwaysOn:");
			stuff_boolean(&eff.always_on);
			required_string("$Default:");
			stuff_float(&eff.default_intensity);
			// The working intensity starts at the default, while the separate copy keeps the
			// table's value when the intensity is changed later.
			eff.intensity = eff.default_intensity;
			required_string("$Div:");
			stuff_float(&eff.div);
			required_string("$Add:");
			stuff_float(&eff.add);
			// Without this field both colours stay at the zero vector.
			if (optional_string("$RGB:")) {
				stuff_vec3d(&eff.rgb);
				eff.default_rgb = eff.rgb;
			}
			// An entry beyond the limit has already been read in full, so the parser stands at the
			// next one and the rest of the table still loads. Entries are appended, so a second
			// read needs clear first to avoid keeping the old ones.
			if (m_postEffects.size() < MAX_POST_EFFECTS) {
				m_postEffects.push_back(std::move(eff));
			} else if (!warned) {
				mprintf(("WARNING: post_processing.tbl can only have a max of 32 effects! Ignoring extra...\n"));
				warned = true;
			}
		}

		// The selection effect is built in and always first; a second read starts over.
		Ship_effects.resize(1);

		if (optional_string("#Ship Effects")) {
			while (required_string_one_of(3, "$Name:", "#Light Shafts", "#End") == 0) {
				required_string("$Name:");
				ship_effect se;
				stuff_string(se.name, STRING_TYPE_NAME, NAME_LENGTH);
				required_string("$Shader Effect:");
				stuff_int(&se.shader_effect);
				required_string("$Disables Rendering:");
				stuff_boolean(&se.disables_rendering);
				required_string("$Invert timer:");
				stuff_boolean(&se.invert_timer);
				Ship_effects.push_back(se);
			}
		}

		if (optional_string("#Light Shafts")) {
			lightshaft_parameters& ls = m_lightshaftParams;
			required_string("$AlwaysOn:");
			stuff_boolean(&ls.on);
			required_string("$Density:");
			stuff_float(&ls.density);
			required_string("$Falloff:");
			stuff_float(&ls.falloff);
			required_string("$Weight:");
			stuff_float(&ls.weight);
			required_string("$Intensity:");
			stuff_float(&ls.intensity);
			required_string("$Sample Number:");
			stuff_int(&ls.samplenum);
			// The total weight over all samples is weight * (1 + falloff + falloff^2 + ...), with
			// samplenum terms. Weight 0.02, falloff 1 and 50 samples give 1.0, the same as the
			// struct's default cpweight.
			ls.cpweight = ls.weight;
			float f = ls.falloff;
			for (int k = 1; k < ls.samplenum; ++k) {
				ls.cpweight += ls.weight * f;
				f *= ls.falloff;
			}
		}
		// The copy is taken even when the section is absent, so resetLightshaftParams has valid
		// values to return to. A parse error before this point leaves the previous defaults in
		// place.
		m_defaultLightshaftParams = m_lightshaftParams;

		required_string("#End");
		return true;
	} catch (const parse::ParseException& e) {
		mprintf(("Unable to parse 'post_processing.tbl'!  Error message = %s.\n", e.what()));
		return false;
	}
}

// Ship_effects and the bloom shader flag are not touched.
void PostProcessingManager::clear()
{
	m_postEffects.clear();
	m_lightshaftParams = lightshaft_parameters();
	m_defaultLightshaftParams = lightshaft_parameters();
}

} // namespace graphics

bool gr_lightshafts_enabled()
{
	// These conditions win over both the table and the user's option.
	if (stub_mode() || supernova_late() || Lightshafts_override) {
		return false;
	}
	// The table can switch light shafts off but cannot force them on: with its flag set, the
	// user's option still decides.
	if (graphics::Post_processing_manager != nullptr &&
	    !graphics::Post_processing_manager->getLightshaftParams().on) {
		return false;
	}
	return Post_processing_enable_lightshafts;
}

bool gr_sunglare_enabled()
{
	if (stub_mode()) {
		return false;
	}
	// A late supernova forces the glare on whatever the option says, the opposite of its effect on
	// light shafts.
	if (supernova_late()) {
		return true;
	}
	return Post_processing_enable_sunglare;
}

int gr_bloom_intensity()
{
	// Zero is the answer whenever bloom cannot be drawn; the stored setting is kept and returns
	// once the shaders are usable.
	if (stub_mode() || graphics::Post_processing_manager == nullptr ||
	    !graphics::Post_processing_manager->bloomShadersOk()) {
		return 0;
	}
	return Post_processing_bloom_intensity;
}

void gr_set_bloom_intensity(int intensity)
{
	if (stub_mode()) {
		return;
	}
	// The option is bound to the variable, so the in-game options see the new value.
	Post_processing_bloom_intensity = intensity;
}
