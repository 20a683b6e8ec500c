// The graphics settings of the options registry with their default-settings table parsers.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "options/OptionBuilder.h"
#include "options/OptionsManager.h"
#include "mod_table/mod_table.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"

// The table parser writes this and the option takes it as its default. A choice made in the
// options is not copied back here, so read the API through gr_get_configured_render_api().
GraphicsAPI Gr_configured_render_api = GraphicsAPI::OpenGL;
os::ViewportState Gr_configured_window_state = os::ViewportState::Borderless;
TQX_vector<TQX_string> Gr_fsr_versions;
int Texture_filter = 1;
bool Gr_enable_hdr = false;
float Gr_hdr_paperwhite_nits = 200.0f;
float Gr_hdr_peak_nits = 1000.0f;

namespace {

constexpr float Gamma_step = 0.05f;
const std::pair<const char*, int> Graphics_category{"Graphics", 1825};

// 0.10 to 5.00 in steps of 0.05.
TQX_vector<float> gamma_values()
{
	TQX_vector<float> values;
	for (int i = 2; i <= 100; ++i) {
		// Multiplying the index, instead of adding the step again and again, keeps rounding errors
		// from piling up. The parser below computes its steps by the same product, so the two
		// agree.
		values.push_back(static_cast<float>(i) * Gamma_step);
	}
	return values;
}

// Table values must be one of the offered steps, or the option could not show them.
void parse_gamma_func()
{
	float value = 0.0f;
	stuff_float(&value);
	// The nearest step: 1.5 gives 30, and 30 steps make 1.5 again, so it is accepted. 1.52 also
	// rounds to 30 but lies 0.02 away from that step and fails the increment check.
	const int i = static_cast<int>(std::lround(value / Gamma_step));
	// The limits are widened by 0.0001 so that 0.1 and 5.0 are not lost to float rounding. The
	// test on the index repeats the limits of gamma_values().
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

// One table word among the named choices, matched without regard to case; the index, or -1 after
// the error report.
int parse_word(std::initializer_list<const char*> words, const char* error_format)
{
	// The order of the words is part of each caller's meaning, because the index is turned into an
	// enum value, a flag choice or a number. The error format must hold exactly one %s, for the
	// word read.
	TQX_string word;
	stuff_string(word, STRING_TYPE_NAME);
	int index = 0;
	for (const char* candidate : words) {
		if (SDL_strcasecmp(word.c_str(), candidate) == 0) {
			return index;
		}
		++index;
	}
	error_display(0, error_format, word.c_str());
	return -1;
}

// One value per preset, Low to VeryHigh; presets past a shorter list keep theirs.
void parse_lighting_func()
{
	constexpr auto presets = static_cast<size_t>(DefaultDetailPreset::Num_detail_presets);
	// One slot per preset, and the same count is passed as the limit for the list.
	int values[presets];
	const size_t count = stuff_int_list(values, presets, RAW_INTEGER_TYPE);
	for (size_t i = 0; i < count; ++i) {
		// A bad entry is reported and skipped without ending the loop. With the list 1 7 3 the
		// first and third presets are set and the second keeps its level.
		if (values[i] < 0 || values[i] > 4) {
			error_display(0, "%i is an invalid detail level value!", values[i]);
			continue;
		}
		change_default_detail_level(static_cast<DefaultDetailPreset>(i), DetailSetting::Lighting, values[i]);
	}
}

TQX_string translated(const std::pair<const char*, int>& text)
{
	return options::internal::translate(text.first, text.second);
}

// Starts the windowing library's video part for a query unless it already runs, and stops it
// again only if it started it.
class VideoScope {
	// The two flags differ when video was already running: _ok stays true while _started stays
	// false, so the destructor leaves the subsystem to whoever started it.
	bool _ok = true;
	bool _started = false;

  public:
	VideoScope()
	{
		if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
			_ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
			_started = _ok;
		}
	}
	~VideoScope()
	{
		if (_started) {
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
		}
	}
	// A copy would run the destructor a second time and stop video twice for one start.
	VideoScope(const VideoScope&) = delete;
	VideoScope& operator=(const VideoScope&) = delete;
	bool ok() const { return _ok; }
};

int display_count()
{
	// SDL gives a negative number on failure, which counts as no displays here. Video must be
	// running, so callers that may run early hold a VideoScope around this.
	return std::max(SDL_GetNumVideoDisplays(), 0);
}

// Display ids are the library's display index plus one, so that 0 can mean "no display".
std::uint32_t primary_display_id()
{
	return display_count() > 0 ? 1u : 0u;
}

float max_anisotropy(bool* known = nullptr)
{
	// An unreadable or non-positive limit becomes 1.0. The optional flag lets a caller tell that
	// fallback from a limit really reported as 1.
	float value = 0.0f;
	const bool ok = gr_get_property(gr_property::MAX_ANISOTROPY, &value) && value > 0.0f;
	if (known != nullptr) {
		*known = ok;
	}
	return ok ? value : 1.0f;
}

// The major version at the start of an upscaler version entry.
int leading_number(const TQX_string& text)
{
	// strtol stops at the first character that is not part of the number, so "3.1" gives 3. Text
	// without a leading number gives 0.
	return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

TQX_vector<int> fsr_offered_settings()
{
	// Off is offered first in every case, and it is the only entry when the backend cannot run
	// FSR.
	TQX_vector<int> settings{0};
	if (!gr_screen.gf_is_capable || !gr_is_capable(gr_capability::CAPABILITY_FSR)) {
		return settings;
	}
	for (const auto& version : Gr_fsr_versions) {
		const int major = leading_number(version);
		settings.push_back(fsr_setting(FsrMode::AA, major));
		// Upscaling is listed only when the scale factor is above 1; at 1 or below each version
		// contributes its AA entry alone.
		if (output_scale_factor() > 1.0f) {
			settings.push_back(fsr_setting(FsrMode::Upscale, major));
		}
	}
	return settings;
}

TQX_string fsr_display(const int& setting)
{
	// The last digit is the mode and the rest the major version. Setting 31 with a version entry
	// "3.1" reads "FSR 3.1 AA"; if no entry has that major version, the text is just "FSR AA".
	if (setting % 10 == 0) {
		return "Off";
	}
	TQX_string text = "FSR";
	for (const auto& version : Gr_fsr_versions) {
		if (leading_number(version) == setting / 10) {
			text += " " + version;
			break;
		}
	}
	text += setting % 10 == 1 ? " AA" : " Upscale";
	return text;
}

// A switch read once at start-up; later changes wait for a restart.
std::shared_ptr<const options::Option<bool>> start_up_switch(const char* key, options::LocalizedText title,
                                                              options::LocalizedText description, int importance,
                                                              bool* variable)
{
	// The callbacks keep the pointer for as long as the option lives, so the variable must outlive
	// it; the callers pass globals.
	return options::OptionBuilder<bool>(key, title, description)
	    .category(Graphics_category)
	    .level(options::ExpertLevel::Advanced)
	    .importance(importance)
	    .default_func([variable] { return *variable; })
	    .change_listener([variable](const bool& value, bool initial) {
		    // Only the first call writes the variable. A later change returns false, which marks
		    // it as not applied in the running game.
		    if (initial) {
			    *variable = value;
		    }
		    return initial;
	    })
	    .parser([variable] { stuff_boolean(variable); })
	    .finish();
}

std::shared_ptr<const options::Option<float>> nits_option(const char* key, options::LocalizedText title,
                                                          options::LocalizedText description, int importance,
                                                          float min, float max, float* variable)
{
	// One variable is the table parser's target, the source of the default and the storage the
	// option is bound to. It must outlive the option, since the callbacks keep its address.
	return options::OptionBuilder<float>(key, title, description)
	    .category(Graphics_category)
	    .level(options::ExpertLevel::Advanced)
	    .importance(importance)
	    .range(min, max)
	    .default_func([variable] { return *variable; })
	    .bind_to(variable)
	    .parser([variable] { stuff_float(variable); })
	    .finish();
}

json_t* resolution_serializer(const ResolutionInfo& value)
{
	// The i format reads a plain int from the variable arguments, hence the casts. The caller owns
	// the returned JSON object.
	return json_pack("{sisi}", "width", static_cast<int>(value.width), "height", static_cast<int>(value.height));
}

ResolutionInfo resolution_deserializer(const json_t* value)
{
	int width = 0;
	int height = 0;
	// The keys and the format must match what resolution_serializer() writes, or stored
	// resolutions can no longer be read. Both resolution options share this pair.
	options::internal::unpack(value, "{sisi}", "width", &width, "height", &height);
	return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

TQX_string resolution_display(const ResolutionInfo& value)
{
	// Each int needs at most 11 characters, so with the x and the terminator no more than 24 of
	// the 32 are used.
	char text[32];
	snprintf(text, sizeof(text), "%dx%d", static_cast<int>(value.width), static_cast<int>(value.height));
	return text;
}

TQX_vector<ResolutionInfo> vr_resolutions()
{
	TQX_vector<ResolutionInfo> values;
	// Square sizes from 1000 to 6000, both included. The VR option's default of 2500 is one of
	// these steps and should stay so if the range or the step changes.
	for (std::uint32_t size = 1000; size <= 6000; size += 500) {
		values.push_back({size, size});
	}
	return values;
}

} // namespace

const auto GammaOption = options::OptionBuilder<float>("Graphics.Gamma", options::LocalizedText{"Brightness", 1375},
                                                       options::LocalizedText{"The brightness value used for the game window", 1738})
                             .category(Graphics_category)
                             .flags({options::OptionFlags::RetailBuiltinOption})
                             .enumerator(gamma_values)
                             .display([](const float& value) {
	                             char text[16];
	                             snprintf(text, sizeof(text), "%.2f", value);
	                             return TQX_string(text);
                             })
                             .default_func([] { return Gr_gamma; })
                             .change_listener([](const float& value, bool initial) {
	                             // The stored value is only noted on the initial call. Changes
	                             // made while the game runs go through gr_set_gamma() so that they
	                             // are applied as well.
	                             if (initial) {
		                             Gr_gamma = value;
	                             } else {
		                             gr_set_gamma(value);
	                             }
	                             return true;
                             })
                             .parser(parse_gamma_func)
                             .finish();

const auto LightingOption =
	options::OptionBuilder<int>("Graphics.Lighting", options::LocalizedText{"Lighting", 1367},
                                options::LocalizedText{"Level of detail of the lighting", 1715})
		.category(Graphics_category)
		.values({{0, {"Minimum", 1680}}, {1, {"Low", 1160}}, {2, {"Medium", 1161}}, {3, {"High", 1162}},
                 {4, {"Ultra", 1721}}})
		.importance(1)
		.flags({options::OptionFlags::RetailBuiltinOption})
		.default_func([] { return Detail.lighting; })
		.change_listener([](const int& value, bool initial) {
			// Stored before the recompile below, so that shaders built there see the new level.
			// The initial call skips the recompile, and the pointer test covers a screen that
			// offers no such function.
			Detail.lighting = value;
			// The lighting level is compiled into the shaders.
			if (!initial && gr_screen.gf_recompile_all_shaders) {
				gr_screen.gf_recompile_all_shaders({});
			}
			return true;
		})
		.parser(parse_lighting_func)
		.finish();

const auto RenderApiOption =
	options::OptionBuilder<GraphicsAPI>(
		"Graphics.RenderAPI", options::LocalizedText{"Render API", -1},
		options::LocalizedText{"Selects the rendering backend used by the engine. Requires a restart to take effect.", -1})
		.category(Graphics_category)
		.level(options::ExpertLevel::Advanced)
		.importance(99)
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.enumerator([] { return TQX_vector<GraphicsAPI>{GraphicsAPI::OpenGL, GraphicsAPI::Vulkan}; })
		.display([](const GraphicsAPI& api) { return TQX_string(gr_render_api_name(api)); })
		.default_func([] { return Gr_configured_render_api; })
		.parser([] {
			// The index follows the order of these two words. A word that matches neither gives -1
			// and the API set earlier stays.
			const int i = parse_word({"opengl", "vulkan"}, "%s is an invalid render API");
			if (i >= 0) {
				Gr_configured_render_api = i == 0 ? GraphicsAPI::OpenGL : GraphicsAPI::Vulkan;
			}
		})
		.finish();

const auto WindowModeOption =
	options::OptionBuilder<os::ViewportState>("Graphics.WindowMode", options::LocalizedText{"Window Mode", 1772},
                                              options::LocalizedText{"Controls how the game window is created", 1773})
		.category(Graphics_category)
		.level(options::ExpertLevel::Beginner)
		.importance(98)
		.values({{os::ViewportState::Fullscreen, {"Fullscreen", 1679}},
                 {os::ViewportState::Borderless, {"Borderless", 1675}},
                 {os::ViewportState::Windowed, {"Windowed", 1676}}})
		.default_func([] { return Gr_configured_window_state; })
		.change_listener([](const os::ViewportState& value, bool initial) {
			// Stored before returning because apply_window_placement() reads this global once the
			// change is saved. A later change counts as taken here; if the window does not follow,
			// that function reports the option.
			Gr_configured_window_state = value;
			return !initial;
		})
		.parser([] {
			// The index is cast straight to the enum, so these words must stay in the order of the
			// ViewportState values.
			const int i = parse_word({"windowed", "borderless", "fullscreen"}, "%s is an invalide window mode");
			if (i >= 0) {
				Gr_configured_window_state = static_cast<os::ViewportState>(i);
			}
		})
		.finish();

const auto DisplayOption =
	options::OptionBuilder<std::uint32_t>("Graphics.Display", options::LocalizedText{"Primary display", 1741},
                                          options::LocalizedText{"The display used for rendering", 1742})
		.category(Graphics_category)
		.level(options::ExpertLevel::Beginner)
		.importance(99)
		.flags({options::OptionFlags::ForceMultiValueSelection})
		// Stored as the position in the display list, which survives a restart; ids may not.
		.serializer([](const std::uint32_t& id) {
			// Options can be read before the window exists, so each callback that asks SDL about
			// displays makes sure video is running for the length of its query.
			const VideoScope video;
			const int count = video.ok() ? display_count() : 0;
			// Only ids from 1 to the display count have a position. With two displays id 2 is
			// stored as 1, while id 3, or any id when video cannot start, is stored as 0.
			return json_integer(id >= 1 && static_cast<int>(id) <= count ? static_cast<json_int_t>(id - 1) : 0);
		})
		.deserializer([](const json_t* value) {
			int index = 0;
			options::internal::unpack(value, "i", &index);
			const VideoScope video;
			if (!video.ok()) {
				// Without video no display is counted, so this comes out as 0, the id for no
				// display.
				return primary_display_id();
			}
			// A stored position whose display is gone falls back to the first one. Position 1
			// gives id 2 with two displays connected, but id 1 when only one is left.
			return index >= 0 && index < display_count() ? static_cast<std::uint32_t>(index + 1) : primary_display_id();
		})
		.enumerator([] {
			TQX_vector<std::uint32_t> ids;
			const VideoScope video;
			if (video.ok()) {
				for (int i = 0; i < display_count(); ++i) {
					ids.push_back(static_cast<std::uint32_t>(i + 1));
				}
			}
			return ids;
		})
		.display([](const std::uint32_t& id) {
			const VideoScope video;
			// The name belongs to SDL, so it is copied into the text while the scope still holds
			// video open. A display without a name shows its number alone.
			const char* name = video.ok() && id >= 1 ? SDL_GetDisplayName(static_cast<int>(id) - 1) : nullptr;
			char text[160];
			snprintf(text, sizeof(text), "(%u) %s", id, name != nullptr ? name : "");
			return TQX_string(text);
		})
		.default_func([] {
			const VideoScope video;
			if (!video.ok()) {
				mprintf(("videodisplay_default: could not initialize SDL video to query preferred display: %s\n",
				         SDL_GetError()));
				return std::uint32_t{0};
			}
			return gr_get_preferred_display();
		})
		.change_listener([](const std::uint32_t& id, bool initial) {
			// The stored display is not pushed to the preferred display at start-up; only a change
			// made while the game runs is.
			if (initial) {
				return false;
			}
			set_preferred_display(id);
			return true;
		})
		.finish();

// This pointer is not const because removeResolutionOption() resets it, so it can be null later
// on. The listener refuses every change, at start-up and afterwards, so a new resolution is never
// applied on the spot.
std::shared_ptr<const options::Option<ResolutionInfo>> ResolutionOption =
	options::OptionBuilder<ResolutionInfo>("Graphics.Resolution", options::LocalizedText{"Resolution", 1748},
                                           options::LocalizedText{"The rendering resolution", 1749})
		.category(Graphics_category)
		.level(options::ExpertLevel::Beginner)
		.importance(100)
		.serializer(resolution_serializer)
		.deserializer(resolution_deserializer)
		.display(resolution_display)
		.enumerator([] {
			TQX_vector<ResolutionInfo> sizes;
			const VideoScope video;
			if (!video.ok()) {
				mprintf(("%s\n", SDL_GetError()));
				return sizes;
			}
			// The sizes offered are those of the display chosen in the Display option. That option
			// has to stay defined above this one, since objects in one file are built in order. An
			// id out of range uses the first display.
			const std::uint32_t id = DisplayOption->getValue();
			const int index = id >= 1 && static_cast<int>(id) <= display_count() ? static_cast<int>(id) - 1 : 0;
			// SDL reports failure as a negative count, in which case the loop does not run and the
			// list stays empty.
			const int modes = SDL_GetNumDisplayModes(index);
			for (int m = 0; m < modes; ++m) {
				SDL_DisplayMode mode;
				if (SDL_GetDisplayMode(index, m, &mode) != 0) {
					continue;
				}
				// Modes differ by refresh rate too; each size is offered once.
				const ResolutionInfo size{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h)};
				// A display with 1920x1080 at 60 and at 144 Hz adds that size once. Searching the
				// list, rather than sorting it, keeps the order in which SDL gives the modes.
				if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
					sizes.push_back(size);
				}
			}
			return sizes;
		})
		.default_func([] {
			const VideoScope video;
			if (!video.ok()) {
				mprintf(("resolution_default: could not initialize SDL video to query desktop mode: %s\n",
				         SDL_GetError()));
				return ResolutionInfo{};
			}
			// The default follows the preferred display, not the Display option's value. Id 0 is
			// tested first because it has no index, and then, or when the query fails, an empty
			// resolution is returned.
			const std::uint32_t id = gr_get_preferred_display();
			SDL_DisplayMode mode;
			if (id == 0 || SDL_GetDesktopDisplayMode(static_cast<int>(id) - 1, &mode) != 0) {
				return ResolutionInfo{};
			}
			return ResolutionInfo{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h)};
		})
		.change_listener([](const ResolutionInfo&, bool) { return false; })
		.finish();

std::shared_ptr<const options::Option<ResolutionInfo>> ResolutionVROption =
	options::OptionBuilder<ResolutionInfo>("Graphics.ResolutionVR", options::LocalizedText{"VR Resolution", 1878},
                                           options::LocalizedText{"The rendering resolution when in VR mode", 1879})
		.category(Graphics_category)
		.level(options::ExpertLevel::Beginner)
		.importance(101)
		.serializer(resolution_serializer)
		.deserializer(resolution_deserializer)
		.display(resolution_display)
		.enumerator(vr_resolutions)
		.default_val({2500, 2500})
		.change_listener([](const ResolutionInfo&, bool) { return false; })
		.finish();

const auto SoftParticlesOption =
	start_up_switch("Graphics.SoftParticles", {"Soft Particles", 1761}, {"Enable or disable soft particle rendering", 1762},
	                68, &Gr_enable_soft_particles);

const auto FramebufferEffectsOption =
	options::OptionBuilder<flagset<FramebufferEffects>>(
		"Graphics.FramebufferEffects", options::LocalizedText{"Framebuffer effects", 1732},
		options::LocalizedText{"Controls which framebuffer effects will be applied to the scene", 1733})
		.category(Graphics_category)
		.level(options::ExpertLevel::Advanced)
		.importance(77)
		.enumerator([] {
			// The four values are all the combinations of the two flags, so whatever the table can
			// set is also offered in the list.
			flagset<FramebufferEffects> shockwaves, thrusters, all;
			shockwaves.set(FramebufferEffects::Shockwaves);
			thrusters.set(FramebufferEffects::Thrusters);
			all.set(FramebufferEffects::Shockwaves).set(FramebufferEffects::Thrusters);
			return TQX_vector<flagset<FramebufferEffects>>{{}, shockwaves, thrusters, all};
		})
		.display([](const flagset<FramebufferEffects>& value) {
			const bool shockwaves = value[FramebufferEffects::Shockwaves];
			const bool thrusters = value[FramebufferEffects::Thrusters];
			// Both flags are tested together first; otherwise a value with both set would show as
			// Shockwaves.
			if (shockwaves && thrusters) {
				return translated({"All", 1690});
			}
			if (shockwaves) {
				return translated({"Shockwaves", 1688});
			}
			if (thrusters) {
				return translated({"Thrusters", 1689});
			}
			return translated({"None", 211});
		})
		.default_func([] { return Gr_framebuffer_effects; })
		.bind_to_once(&Gr_framebuffer_effects)
		.parser([] {
			const int i = parse_word({"none", "thrusters", "shockwaves", "all"},
			                         "%s is not a valid framebuffer effect setting");
			// The test comes before the reset, so an unknown word leaves the flags as they were.
			if (i < 0) {
				return;
			}
			// Clearing first makes the table's word replace the earlier flags instead of adding to
			// them. Index 1 then sets thrusters, 2 shockwaves and 3 both.
			Gr_framebuffer_effects.reset();
			if (i == 1 || i == 3) {
				Gr_framebuffer_effects.set(FramebufferEffects::Thrusters);
			}
			if (i == 2 || i == 3) {
				Gr_framebuffer_effects.set(FramebufferEffects::Shockwaves);
			}
		})
		.finish();

const auto AntiAliasOption =
	options::OptionBuilder<AntiAliasMode>("Graphics.AAMode", options::LocalizedText{"Anti Aliasing", 1752},
                                          options::LocalizedText{"Controls the anti aliasing mode of the engine.", 1753})
		.category(Graphics_category)
		.level(options::ExpertLevel::Advanced)
		.importance(79)
		.values({{AntiAliasMode::None, {"None", 211}},
                 {AntiAliasMode::FXAA_Low, {"FXAA Low", 1681}},
                 {AntiAliasMode::FXAA_Medium, {"FXAA Medium", 1682}},
                 {AntiAliasMode::FXAA_High, {"FXAA High", 1683}},
                 {AntiAliasMode::SMAA_Low, {"SMAA Low", 1684}},
                 {AntiAliasMode::SMAA_Medium, {"SMAA Medium", 1685}},
                 {AntiAliasMode::SMAA_High, {"SMAA High", 1686}},
                 {AntiAliasMode::SMAA_Ultra, {"SMAA Ultra", 1687}}})
		.default_func([] { return Gr_aa_mode; })
		.bind_to(&Gr_aa_mode)
		.parser([] {
			// The index becomes the enum value directly, so the words must follow the order of
			// AntiAliasMode from None on. A mode inserted in the middle of the enum needs its word
			// at the same place here.
			const int i = parse_word({"none", "fxaa low", "fxaa medium", "fxaa high", "smaa low", "smaa medium",
			                          "smaa high", "smaa ultra"},
			                         "%s is not a valid anti aliasing setting");
			if (i >= 0) {
				Gr_aa_mode = static_cast<AntiAliasMode>(i);
			}
		})
		.finish();

const auto FsrOption =
	options::OptionBuilder<int>(
		"Graphics.FSR", options::LocalizedText{"AMD FSR", -1},
		options::LocalizedText{"AMD's temporal anti aliasing and upscaling. AA keeps the rendering resolution. Upscale "
                               "renders the 3D scene at the configured resolution and upscales it to the "
                               "window/monitor resolution.",
                               -1})
		.category(Graphics_category)
		.level(options::ExpertLevel::Advanced)
		.importance(77)
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.enumerator(fsr_offered_settings)
		.display(fsr_display)
		.default_func([] { return fsr_setting(static_cast<FsrMode>(Gr_fsr_mode), Gr_fsr_major_version); })
		.change_listener([](const int& setting, bool) {
			// Runs for the initial value too, so the mode and version globals follow the option
			// from the start. The default is built from those same two globals.
			fsr_apply_setting(setting);
			return true;
		})
		.finish();

const auto AnisotropyOption =
	options::OptionBuilder<float>("Graphics.Anisotropy", options::LocalizedText{"Anistropic filtering", 1736},
                                  options::LocalizedText{"Controls the amount of anistropic filtering of the textures", 1737})
		.category(Graphics_category)
		.level(options::ExpertLevel::Advanced)
		.importance(78)
		.enumerator([] {
			TQX_vector<float> values;
			bool known = false;
			const float max = max_anisotropy(&known);
			// The list stays empty unless the limit is known and above 2. A limit of 16 gives 1,
			// 2, 4, 8 and 16; doubling a float is exact here, so the limit itself is not missed.
			if (known && max > 2.0f) {
				for (float level = 1.0f; level <= max; level *= 2.0f) {
					values.push_back(level);
				}
			}
			return values;
		})
		.display([](const float& value) {
			// The lowest level, 1, means no anisotropic filtering, so it is shown as a word and
			// not as 1x.
			if (value < 2.0f) {
				return translated({"None", 211});
			}
			char text[16];
			snprintf(text, sizeof(text), "%.0fx", value);
			return TQX_string(text);
		})
		.default_func([] { return max_anisotropy(); })
		.finish();

const auto TextureFilterOption =
	options::OptionBuilder<int>("Graphics.TextureFilter", options::LocalizedText{"Texture Filtering", 1763},
                                options::LocalizedText{"Texture filtering option", 1764})
		.category(Graphics_category)
		.importance(1)
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.values({{0, {"Bilinear", 1677}}, {1, {"Trilinear", 1678}}})
		.default_func([] { return Texture_filter; })
		.bind_to_once(&Texture_filter)
		.parser([] {
			const int i = parse_word({"bilinear", "trilinear"}, "%s is not a valid texturing filtering setting");
			if (i >= 0) {
				Texture_filter = i;
			}
		})
		.finish();

// The table takes fewer sample counts than the option offers.
const auto MsaaOption =
	options::OptionBuilder<int>(
		"Graphics.MSAASamples", options::LocalizedText{"Multisample Anti Aliasing", 1758},
		options::LocalizedText{"Controls whether multisample anti asliasing is enabled, and with how many samples", 1759})
		.category(Graphics_category)
		.level(options::ExpertLevel::Advanced)
		.importance(78)
		.values({{0, {"Off", 1693}}, {4, {"4 Samples", 1694}}, {8, {"8 Samples", 1695}}, {16, {"16 Samples", 1935}}})
		.default_func([] { return Cmdline_msaa_enabled; })
		.bind_to_once(&Cmdline_msaa_enabled)
		.parser([] {
			// The index times 4 gives the sample count: 0, 4 and 8. A fourth word for 16 samples
			// would come out as 12, so adding one needs another mapping.
			const int i = parse_word({"off", "4 samples", "8 samples"}, "%s is not a valid MSAA setting");
			if (i >= 0) {
				Cmdline_msaa_enabled = i * 4;
			}
		})
		.finish();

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

// The three HDR options are held by pointers that are not const, so that removeHdrOptions() can
// take them out together.
std::shared_ptr<const options::Option<bool>> HdrOption = start_up_switch(
	"Graphics.HDR", {"HDR Output", -1},
	{"Enables HDR10 (PQ / BT.2020) output on supported displays. Vulkan renderer only. Requires a restart to take effect.",
	 -1},
	68, &Gr_enable_hdr);
std::shared_ptr<const options::Option<float>> HdrPaperWhiteOption = nits_option(
	"Graphics.HDRPaperWhite", {"HDR Paper White", -1},
	{"Reference white luminance in nits for UI and SDR-referenced content when HDR output is active.", -1}, 67, 80.0f,
	480.0f, &Gr_hdr_paperwhite_nits);
std::shared_ptr<const options::Option<float>> HdrPeakOption = nits_option(
	"Graphics.HDRPeakLuminance", {"HDR Peak Luminance", -1},
	{"Display peak luminance in nits used for HDR tone curve clamping and HDR10 metadata.", -1}, 66, 400.0f, 4000.0f,
	&Gr_hdr_peak_nits);

// ---- Accessors -----------------------------------------------------------------------------------

GraphicsAPI gr_get_configured_render_api()
{
	// Asks the option and not the global, which holds only the built-in or table default.
	return RenderApiOption->getValue();
}

bool gr_is_fxaa_mode(AntiAliasMode mode)
{
	// The modes are named one by one, so the answer does not rest on their order in the enum. A
	// new FXAA mode has to be added here.
	return mode == AntiAliasMode::FXAA_Low || mode == AntiAliasMode::FXAA_Medium || mode == AntiAliasMode::FXAA_High;
}

bool gr_is_smaa_mode(AntiAliasMode mode)
{
	return mode == AntiAliasMode::SMAA_Low || mode == AntiAliasMode::SMAA_Medium || mode == AntiAliasMode::SMAA_High ||
	       mode == AntiAliasMode::SMAA_Ultra;
}

int gr_texture_filter_setting()
{
	if (Using_in_game_options) {
		return TextureFilterOption->getValue();
	}
	// Without the in-game options the registry decides. A missing entry counts as 1, trilinear,
	// and any larger number is cut to 1, so the result is always 0 or 1.
	return static_cast<int>(std::min(os_config_read_uint(nullptr, "TextureFilter", 1), 1u));
}

float gr_anisotropy_setting()
{
	if (Using_in_game_options) {
		return AnisotropyOption->getValue();
	}
	// Zero means no level was given on the command line, and then the highest supported level is
	// used. The command line is looked at only when the in-game options are off.
	if (Cmdline_aniso_level != 0) {
		return static_cast<float>(Cmdline_aniso_level);
	}
	return max_anisotropy();
}

void removeResolutionOption()
{
	// The manager needs the pointer to find the option, so it is removed there before the reset.
	// The null pointer left behind makes a second call do nothing.
	if (ResolutionOption) {
		options::OptionsManager::instance()->removeOption(ResolutionOption);
		ResolutionOption.reset();
	}
}

void removeResolutionVROption()
{
	if (ResolutionVROption) {
		options::OptionsManager::instance()->removeOption(ResolutionVROption);
		ResolutionVROption.reset();
	}
}

void removeHdrOptions()
{
	auto* manager = options::OptionsManager::instance();
	// One test stands for all three, because they are created and removed together. Code that
	// removes only one of them would break this.
	if (HdrOption) {
		manager->removeOption(HdrOption);
		manager->removeOption(HdrPaperWhiteOption);
		manager->removeOption(HdrPeakOption);
		HdrOption.reset();
		HdrPaperWhiteOption.reset();
		HdrPeakOption.reset();
	}
}

int fsr_setting(FsrMode mode, int major_version)
{
	// The mode sits in the last digit and the major version above it: mode 1 of version 3 is 31.
	// Off is 0 whatever the version, so there is a single value for it.
	return mode == FsrMode::Off ? 0 : static_cast<int>(mode) + 10 * major_version;
}

void fsr_apply_setting(int setting)
{
	// Undoes fsr_setting(): 31 gives mode 1 and version 3. A last digit above 2 names no mode and
	// turns FSR off, though the version is still stored.
	const int mode = setting % 10;
	Gr_fsr_mode = mode > 2 ? 0 : mode;
	Gr_fsr_major_version = setting / 10;
}

void fsr_resolve_cmdline_setting()
{
	auto* manager = options::OptionsManager::instance();
	const auto reason = manager->getOverrideReason("Graphics.FSR");
	// Only an override that came from the -fsr switch is resolved. The missing reason is tested
	// first, as it must not be dereferenced.
	if (!reason || *reason != "-fsr") {
		return;
	}
	int chosen = 0;
	if (Gr_fsr_mode != 0) {
		// The offers depend on the screen's capabilities, the version list and the scale factor,
		// so these have to be known before this function runs.
		const auto offered = fsr_offered_settings();
		// The first offer with the wanted mode wins, so the order of Gr_fsr_versions decides
		// between versions. Upscaling asked for at a scale factor of 1 is not on offer, and the
		// search below settles for AA, or for off if there is none.
		auto it = std::find_if(offered.begin(), offered.end(), [](int s) { return s != 0 && s % 10 == Gr_fsr_mode; });
		if (it == offered.end()) {
			it = std::find_if(offered.begin(), offered.end(),
			                  [](int s) { return s % 10 == static_cast<int>(FsrMode::AA); });
		}
		chosen = it != offered.end() ? *it : 0;
	}
	fsr_apply_setting(chosen);
	// The override is written again with the setting that was really chosen, so that the option
	// shows the same value the globals now hold.
	manager->setOverride("Graphics.FSR", std::to_string(chosen), "-fsr", options::OverrideSource::CommandLine);
}

// ---- Display and window placement ----------------------------------------------------------------

namespace {

// The windowing library applies window changes asynchronously: pump its events until the wanted
// state shows, for half a second at most.
template <typename Condition>
bool window_sync(Condition settled)
{
	// Fifty rounds of 10 ms make up the half second. Pumping only gathers events into SDL's queue,
	// so they remain there for the game's own event loop.
	for (int i = 0; i < 50; ++i) {
		SDL_PumpEvents();
		if (settled()) {
			return true;
		}
		SDL_Delay(10);
	}
	// The last delay may have been the one that was needed, so the condition is looked at once
	// more.
	return settled();
}

bool is_fullscreen(SDL_Window* window)
{
	// SDL's desktop fullscreen flag contains this bit as well, so both kinds of fullscreen count.
	return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void move_to_display_centre(SDL_Window* window, std::uint32_t display_id)
{
	// Id 0 leaves the window where it is. The move is only requested here; callers wait with
	// window_sync() before they rely on it.
	if (display_id == 0) {
		return;
	}
	const int index = static_cast<int>(display_id) - 1;
	SDL_SetWindowPosition(window, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)),
	                      static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)));
}

} // namespace

std::uint32_t gr_window_display(SDL_Window* window)
{
	if (window == nullptr) {
		return 0;
	}
	const int index = SDL_GetWindowDisplayIndex(window);
	// A failed query and a missing window both give 0, so callers need no separate error case.
	return index >= 0 ? static_cast<std::uint32_t>(index + 1) : 0;
}

// The result tells whether the waits ended in time, not whether the window reached the display. A
// true result can mean fullscreen on the old display, so apply_window_placement() checks the
// display itself.
bool fullscreen_on_display(os::Viewport* viewport, SDL_Window* window, std::uint32_t display_id)
{
	const bool was_fullscreen = viewport->getState() == os::ViewportState::Fullscreen;
	const std::uint32_t current = gr_window_display(window);
	const auto fullscreen = [window] { return is_fullscreen(window); };
	// Builds a condition for window_sync() from a display id. The id is captured by value because
	// the inner function is used after this one has returned.
	const auto on = [window](std::uint32_t id) { return [window, id] { return gr_window_display(window) == id; }; };

	// The window is already on the right display, so only the state may have to change.
	if (current == display_id) {
		if (!was_fullscreen) {
			viewport->setState(os::ViewportState::Fullscreen);
		}
		return window_sync(fullscreen);
	}

	int w = 0;
	int h = 0;
	SDL_GetWindowSize(window, &w, &h);
	SDL_DisplayMode wanted{};
	wanted.w = w;
	wanted.h = h;
	SDL_DisplayMode closest{};
	// The target display must offer exactly the window's size. A 2560x1440 window does not fit a
	// display whose closest mode is 1920x1080. The id is tested before 1 is taken off it.
	const bool mode_fits = w > 0 && h > 0 && display_id >= 1 &&
	                       SDL_GetClosestDisplayMode(static_cast<int>(display_id) - 1, &wanted, &closest) != nullptr &&
	                       closest.w == w && closest.h == h;
	// Without a matching mode the window goes fullscreen where it is, and the caller finds it off
	// its target.
	if (!mode_fits) {
		if (!was_fullscreen) {
			viewport->setState(os::ViewportState::Fullscreen);
		}
		return window_sync(fullscreen);
	}

	bool settled = true;
	if (was_fullscreen) {
		mprintf(("Leaving fullscreen to move the window to display %u\n", display_id));
		// If leaving fullscreen fails, nothing has been moved yet, so there is nothing to undo.
		if (SDL_SetWindowFullscreen(window, 0) != 0) {
			return settled;
		}
		window_sync([window] { return !is_fullscreen(window); });
		// Another 100 ms of pumping lets window events that are still on their way arrive before
		// the move is requested.
		for (int i = 0; i < 10; ++i) {
			SDL_PumpEvents();
			SDL_Delay(10);
		}
	}
	// SDL goes fullscreen on the display the window is on, so the move has to come first. A move
	// that does not show in time is remembered in settled, but the attempt goes on.
	move_to_display_centre(window, display_id);
	if (!window_sync(on(display_id))) {
		settled = false;
	}
	// The display mode is set before entering fullscreen so that the switch uses it. It is the
	// mode found for the target display above.
	if (SDL_SetWindowDisplayMode(window, &closest) == 0 && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
		if (!window_sync(fullscreen)) {
			return false;
		}
		// Fullscreen was entered through SDL directly, past the viewport, so the viewport's own
		// state is checked too. If it disagrees, the way back below is taken.
		if (viewport->getState() == os::ViewportState::Fullscreen) {
			return settled;
		}
	}
	mprintf(("Could not go fullscreen on display %u; going back to display %u\n", display_id, current));
	// The way back repeats the steps for the display the window came from, then enters fullscreen
	// through the viewport.
	move_to_display_centre(window, current);
	if (!window_sync(on(current))) {
		settled = false;
	}
	viewport->setState(os::ViewportState::Fullscreen);
	// The wait stands on the left so that it runs even when settled is already false.
	return window_sync(fullscreen) && settled;
}

void save_fullscreen_display(std::uint32_t display_id)
{
	auto* manager = options::OptionsManager::instance();
	const auto& key = DisplayOption->getConfigKey();
	// An edit of the display option that the player has not saved yet must not be overwritten, and
	// id 0 names no display to save.
	if (display_id == 0 || manager->hasPendingEdit(key)) {
		return;
	}
	const std::uint32_t configured = DisplayOption->getValue();
	if (configured == display_id) {
		return;
	}
	mprintf(("Fullscreen landed on display %u; saving it as the display option in place of display %u\n", display_id,
	         configured));
	// The serializer turns the id into the stored position, so display 2 is saved as 1. The
	// json_ptr takes over the object it returns.
	manager->setConfigValue(key, json_ptr(DisplayOption->getSerializer()(display_id)));
	// An edit still pending after the save means the value did not get through. That is only
	// logged, since the window itself is already in place.
	if (!manager->persistOptionChanges(DisplayOption.get()) || manager->hasPendingEdit(key)) {
		mprintf(("Could not save display %u as the display option\n", display_id));
	}
}

// Moves the window to match the saved display and mode options and returns those that did not take
// effect, for which a restart is asked. Changes to other options return at once with an empty
// list.
TQX_vector<const options::OptionBase*> apply_window_placement(const TQX_vector<const options::OptionBase*>& changed)
{
	const options::OptionBase* display_option = DisplayOption.get();
	const options::OptionBase* mode_option = WindowModeOption.get();
	const bool display_changed = std::find(changed.begin(), changed.end(), display_option) != changed.end();
	const bool mode_changed = std::find(changed.begin(), changed.end(), mode_option) != changed.end();
	if (!display_changed && !mode_changed) {
		return {};
	}

	os::Viewport* viewport = os::getMainViewport();
	SDL_Window* window = viewport != nullptr ? viewport->toSDLWindow() : nullptr;
	const os::ViewportState mode = Gr_configured_window_state;
	// When only the mode changed, the target is the display the window is on now, so a mode change
	// is not meant to move it. It is read before anything moves; without a window it is 0.
	const std::uint32_t target = display_changed ? DisplayOption->getValue() : gr_window_display(window);

	bool settled = true;
	if (viewport != nullptr && window != nullptr) {
		if (mode == os::ViewportState::Fullscreen) {
			settled = fullscreen_on_display(viewport, window, target);
		} else {
			// The state changes before the move, so that the window has left fullscreen by the
			// time it is centred on another display.
			if (viewport->getState() != mode) {
				viewport->setState(mode);
				// The wait comes before settled in the expression, so it is not skipped by an
				// earlier failure. The move below does the same.
				settled = window_sync([viewport, mode] { return viewport->getState() == mode; }) && settled;
			}
			if (display_changed) {
				move_to_display_centre(window, target);
				settled = window_sync([window, target] { return gr_window_display(window) == target; }) && settled;
			}
		}
	}

	const auto not_taken = [&] {
		TQX_vector<const options::OptionBase*> reported;
		const bool on_target = window != nullptr && gr_window_display(window) == target;
		// Covers a change of mode alone that went fullscreen on another display. If the display
		// was changed too, the same result is reported against the display option.
		const bool fullscreen_elsewhere =
			window != nullptr && mode == os::ViewportState::Fullscreen && !display_changed && !on_target;
		const bool mode_wrong = viewport != nullptr && viewport->getState() != mode;
		// A wrong mode counts against the display option only if the mode was not changed itself.
		// With both changed and the window on its target in the wrong mode, just the mode option
		// is reported.
		if (display_changed && (!on_target || (mode_wrong && !mode_changed))) {
			reported.push_back(display_option);
		}
		if (mode_changed && (viewport == nullptr || mode_wrong || fullscreen_elsewhere)) {
			reported.push_back(mode_option);
		}
		return reported;
	};

	auto reported = not_taken();
	// Looks again only if some wait ran out, for at most ten rounds of 50 ms, because the window
	// may still be catching up. When every wait ended in time, the first answer stands.
	for (int i = 0; i < 10 && !settled && !reported.empty(); ++i) {
		SDL_Delay(50);
		SDL_PumpEvents();
		reported = not_taken();
	}
	for (const auto* option : reported) {
		mprintf(("%s did not take effect; asking for a restart\n", option->getConfigKey().c_str()));
	}
	// With only the mode changed and nothing to report, the display that shows the fullscreen
	// window becomes the saved one. A missing window gives id 0, which the callee ignores.
	if (!display_changed && reported.empty() && mode == os::ViewportState::Fullscreen) {
		save_fullscreen_display(gr_window_display(window));
	}
	return reported;
}

// Initialising this constant registers the hook. It stands after the option definitions, so
// DisplayOption and WindowModeOption are already built when the hook is added.
const int Window_placement_hook = options::OptionsManager::instance()->addPostPersistHook(apply_window_placement);
