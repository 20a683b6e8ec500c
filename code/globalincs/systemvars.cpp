/*
 * Holds the engine-wide state, the detail presets with the options that edit them, and the
 * throttled loading-progress callback. Detail is a working copy of one preset: detail_level_set
 * replaces it whole, the options write single fields, and table parsing changes only the presets,
 * so Detail sees those changes when a preset is next applied. For progress, game_busy_callback
 * must register a callback before game_busy counts anything, and the Busy_ variables carry the
 * count and the next due time between calls.
 */
#include "globalincs/systemvars.h"

#include "io/timer.h"
#include "localization/localize.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"

fix Missiontime = 0;
fix Frametime = 0;
int Framecount = 0;
int Game_mode = 0;
int Game_skill_level = 2;
int Game_restoring = 0;
int Viewer_mode = 0;
int Cutscene_bar_flags = 0;
float Cutscene_delta_time = 1.0f;
float Cutscene_bars_progress = 1.0f;
int Game_detail_level = 0;
// Every flag bit starts set, so each detail switch is on until cleared.
std::uint32_t Game_detail_flags = 0xFFFFFFFFu;

angles Viewer_slew_angles = {0.0f, 0.0f, 0.0f};
vei Viewer_external_info = {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f};
vci Viewer_chase_info = {{0.0f, 0.0f, 0.0f}, 0.0f};
vec3d leaning_position = {{{0.0f, 0.0f, 0.0f}}};
int Is_standalone = 0;
char Processing_filename[MAX_PATH_LEN] = "";

bool Envmap_override = false;
bool Glowpoint_override = false;
bool Glowpoint_use_depth_buffer = true;
bool PostProcessing_override = false;
bool Shadow_override = false;
bool Trail_render_override = false;

float Noise[MAX_NOISE] = {0.468225f, 0.168765f, 0.318945f, 0.292866f, 0.553357f, 0.468225f, 0.180456f, 0.418465f,
                          0.489958f, 1.0f,      0.468225f, 0.59982f,  0.664718f, 0.294215f, 0.0f};

namespace {

using P = DefaultDetailPreset;

// Rows are indexed by preset number, so their order must follow the enum and each setting must
// equal its index. Values are positional: a field added in the middle of detail_levels shifts all
// that follow. The table is not const because change_default_detail_level rewrites it.
detail_levels Detail_defaults[static_cast<int>(P::Num_detail_presets)] = {
    {P::Low, 0, 0, 0, 0, 0, 0, 0, 2, false, false, false},
    {P::Medium, 2, 2, 2, 2, 2, 2, 2, 3, true, true, true},
    {P::High, 2, 2, 3, 3, 3, 4, 3, 4, true, true, true},
    {P::VeryHigh, 4, 4, 4, 4, 4, 4, 4, 4, true, true, true},
};

} // namespace

detail_levels Detail = Detail_defaults[static_cast<int>(P::VeryHigh)];

void detail_level_set(DefaultDetailPreset preset)
{
	// Custom is -1 and would index before the table, so it leaves here. The other fields keep
	// their values, and a custom setup starts from the current ones.
	if (preset == P::Custom) {
		Detail.setting = P::Custom;
		return;
	}
	Assertion(preset >= P::Low && preset < P::Num_detail_presets, "Invalid detail preset %d!", static_cast<int>(preset));
	Detail = Detail_defaults[static_cast<int>(preset)];
}

int current_detail_preset()
{
	// The comparison includes setting, so at most one preset can match, and a Detail marked Custom
	// matches none even when its levels equal a preset's. Changing one level after choosing High
	// also gives -1, although setting still says High.
	for (int i = 0; i < static_cast<int>(P::Num_detail_presets); ++i) {
		if (Detail == Detail_defaults[i]) {
			return i;
		}
	}
	return -1;
}

namespace {

// Returns a reference into the table, so the setters below change the preset itself.
detail_levels& preset_record(DefaultDetailPreset preset)
{
	Assertion(preset >= P::Low && preset < P::Num_detail_presets, "Invalid detail preset %d!", static_cast<int>(preset));
	return Detail_defaults[static_cast<int>(preset)];
}

} // namespace

// The type of value picks the overload: int for the eight graded levels, bool for the three
// switches. A selection of the other kind ends in the Error. The range of value is not checked
// here; parse_detail_presets does that for table input.
void change_default_detail_level(DefaultDetailPreset preset, DetailSetting selection, int value)
{
	detail_levels& record = preset_record(preset);
	switch (selection) {
	case DetailSetting::NebulaDetail: record.nebula_detail = value; break;
	case DetailSetting::DetailDistance: record.detail_distance = value; break;
	case DetailSetting::HardwareTextures: record.hardware_textures = value; break;
	case DetailSetting::NumSmallDebris: record.num_small_debris = value; break;
	case DetailSetting::NumParticles: record.num_particles = value; break;
	case DetailSetting::NumStars: record.num_stars = value; break;
	case DetailSetting::ShieldEffects: record.shield_effects = value; break;
	case DetailSetting::Lighting: record.lighting = value; break;
	default: Error(LOCATION, "Invalid detail selection %d. Get a coder!", static_cast<int>(selection));
	}
}

void change_default_detail_level(DefaultDetailPreset preset, DetailSetting selection, bool value)
{
	detail_levels& record = preset_record(preset);
	switch (selection) {
	case DetailSetting::TargetViewModel: record.targetview_model = value; break;
	case DetailSetting::PlanetsSuns: record.planets_suns = value; break;
	case DetailSetting::WeaponExtras: record.weapon_extras = value; break;
	default: Error(LOCATION, "Invalid detail selection %d. Get a coder!", static_cast<int>(selection));
	}
}

// ---------------------------------------------------------------------------------------------
// Detail options

namespace {

// One value per preset, Low to VeryHigh; presets past a shorter list stay as they are.
void parse_detail_presets(DetailSetting setting)
{
	int values[static_cast<int>(P::Num_detail_presets)];
	const size_t count = stuff_int_list(values, static_cast<size_t>(P::Num_detail_presets), RAW_INTEGER_TYPE);
	// A rejected value still uses up its position. The list 1, 9, 3 sets Low to 1, reports the 9
	// and leaves Medium alone, sets High to 3 and does not touch VeryHigh.
	for (size_t i = 0; i < count; ++i) {
		if (values[i] < 0 || values[i] > 4) {
			error_display(0, "%i is an invalid detail level value!", values[i]);
			continue;
		}
		change_default_detail_level(static_cast<P>(i), setting, values[i]);
	}
}

void parse_model_detail_func() { parse_detail_presets(DetailSetting::DetailDistance); }
void parse_texture_detail_func() { parse_detail_presets(DetailSetting::HardwareTextures); }
void parse_particles_detail_func() { parse_detail_presets(DetailSetting::NumParticles); }
void parse_debris_detail_func() { parse_detail_presets(DetailSetting::NumSmallDebris); }
void parse_shield_detail_func() { parse_detail_presets(DetailSetting::ShieldEffects); }
void parse_stars_detail_func() { parse_detail_presets(DetailSetting::NumStars); }

// Offers the same 0 to 4 that parse_detail_presets accepts. It must stay above the options, since
// objects in one source file are initialised in order of definition and they read it while being
// built.
const TQX_vector<std::pair<int, std::pair<const char*, int>>> DetailLevelValues = {
    {0, {"Minimum", 1680}}, {1, {"Low", 1160}}, {2, {"Medium", 1161}}, {3, {"High", 1162}}, {4, {"Ultra", 1721}},
};

// The member pointer lets one builder serve every option; the lambdas capture it by value because
// they outlive this call. The default is read from Detail whenever it is asked for, so it follows
// the current settings rather than a fixed number.
std::shared_ptr<const options::Option<int>> detail_option(const char* key, options::LocalizedText title,
                                                          options::LocalizedText description, int importance,
                                                          int detail_levels::*field, void (*parser)())
{
	return options::OptionBuilder<int>(key, title, description)
	    .category({"Graphics", 1825})
	    .values(DetailLevelValues)
	    .importance(importance)
	    .flags({options::OptionFlags::RetailBuiltinOption})
	    .default_func([field]() { return Detail.*field; })
	    .change_listener([field](const int& value, bool) {
		    // Only this field changes; Detail.setting keeps the name of the last preset applied.
		    Detail.*field = value;
		    return true;
	    })
	    .parser(parser)
	    .finish();
}

const auto ModelDetailOption =
    detail_option("Graphics.Detail", {"Model Detail", 1739}, {"Detail level of models", 1740}, 8,
                  &detail_levels::detail_distance, parse_model_detail_func);
const auto TexturesOption =
    detail_option("Graphics.Texture", {"3D Hardware Textures", 1362}, {"Level of detail of textures", 1720}, 6,
                  &detail_levels::hardware_textures, parse_texture_detail_func);
const auto ParticlesOption =
    detail_option("Graphics.Particles", {"Particles", 1363}, {"Level of detail for particles", 1717}, 5,
                  &detail_levels::num_particles, parse_particles_detail_func);
const auto SmallDebrisOption =
    detail_option("Graphics.SmallDebris", {"Impact Effects", 1364}, {"Level of detail of impact effects", 1743}, 4,
                  &detail_levels::num_small_debris, parse_debris_detail_func);
const auto ShieldEffectsOption =
    detail_option("Graphics.ShieldEffects", {"Shield Hit Effects", 1718}, {"Level of detail of shield impacts", 1719},
                  3, &detail_levels::shield_effects, parse_shield_detail_func);
const auto StarsOption = detail_option("Graphics.Stars", {"Stars", 1366}, {"Number of stars in the mission", 1698}, 2,
                                       &detail_levels::num_stars, parse_stars_detail_func);

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading progress

namespace {

void (*Busy_callback)(int) = nullptr;
int Busy_in_callback = 0;
// Due time in milliseconds; negative means that no progress is being tracked.
int Busy_next_call = -1;
int Busy_count = 0;
int Busy_last_count = 0;
// Only its sign matters: a positive value enables the trigger by count, and the default of -1
// leaves time alone to decide.
int Busy_delta_step = -1;

void call_busy_callback(int value)
{
	// While this is raised, game_busy returns at once, so loading work done inside the callback
	// neither recurses nor counts. Busy_callback must not be null here.
	++Busy_in_callback;
	Busy_callback(value);
	--Busy_in_callback;
}

} // namespace

int game_busy_callback(void (*callback)(int count), int delta_step)
{
	// The counters are reset before the first call, which passes 0 to mark the start. Replacing an
	// active callback this way does not send the old one its closing -1.
	if (callback != nullptr) {
		Busy_count = 0;
		Busy_last_count = 0;
		Busy_delta_step = delta_step;
		Busy_next_call = timer_get_milliseconds() + 100;
		Busy_callback = callback;
		call_busy_callback(0);
	} else {
		if (Busy_callback != nullptr) {
			// A count of -1 tells the callback that loading has ended; it must run before the
			// pointer is cleared.
			call_busy_callback(-1);
		}
		Busy_next_call = -1;
		Busy_callback = nullptr;
	}
	return Busy_count;
}

void game_busy(const char* filename)
{
	// The null test is needed beside the time test: a callback that unregisters itself during
	// game_busy has Busy_next_call set again below once it returns.
	if (Busy_in_callback > 0 || Busy_next_call < 0 || Busy_callback == nullptr) {
		return;
	}
	++Busy_count;
	// Copied before the callback runs, so the callback can read the current name. Without a
	// filename the previous one stays. The buffer holds 255 characters and a terminator; a longer
	// name takes the string error path.
	if (filename != nullptr) {
		strcpy_s(Processing_filename, filename);
	}

	const int now = timer_get_milliseconds();
	// With a positive step, the 156th unit since the last report triggers a call even if less than
	// 100 ms has passed.
	if (now > Busy_next_call || (Busy_count - Busy_last_count > 155 && Busy_delta_step > 0)) {
		Busy_last_count = Busy_count;
		call_busy_callback(Busy_count);
		// Counted from before the callback ran, so a callback that takes 120 ms is already due
		// again at the next unit.
		Busy_next_call = now + 100;
	}
}
