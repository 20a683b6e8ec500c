/*
 * Reads named lighting profiles from the tables into Profiles and serves the renderer's settings
 * from Current, a working copy of one of them. load_profiles resets the well-known names, has
 * parse_all rebuild the map, and then calls switch_to, which copies an entry into Current. The
 * current_ getters and the lab_ functions work on that copy, so the stored profiles stay as
 * parsed. Tonemapper names are converted here too, and the piecewise curve's settings are turned
 * into the coefficients needed to evaluate it.
 */
#include "lighting/lighting_profiles.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace lighting_profiles {

namespace {

std::unordered_map<TQX_string, profile> Profiles;
// An empty name means no profile has been switched to yet; current() relies on this to load the
// default on first use.
profile Current;
TQX_string Default_profile_name = "Default Profile";
// Copies the string defined just above; both are in one file, so that one is initialised first.
TQX_string Non_mission_profile_name = Default_profile_name;

struct tonemapper_name {
	TonemapperAlgorithm value;
	const char* display;
	const char* accepted[2];
};
// Accepted spellings are lower case because name_to_tonemapper lowers its input before comparing.
// Entries with only nullptr there, Invalid and HdrScene, can't be chosen by name from a table.
const tonemapper_name Tonemappers[] = {
    {TonemapperAlgorithm::Invalid, "invalid", {nullptr, nullptr}},
    {TonemapperAlgorithm::Linear, "Linear", {"linear", nullptr}},
    {TonemapperAlgorithm::Uncharted, "Uncharted 2", {"uncharted", "uncharted 2"}},
    {TonemapperAlgorithm::Aces, "ACES", {"aces", nullptr}},
    {TonemapperAlgorithm::Aces_Approx, "ACES Approximate", {"aces approximate", nullptr}},
    {TonemapperAlgorithm::Cineon, "Cineon", {"cineon", nullptr}},
    {TonemapperAlgorithm::Reinhard_Jodie, "Reinhard Jodie", {"reinhard jodie", nullptr}},
    {TonemapperAlgorithm::Reinhard_Extended, "Reinhard Extended", {"reinhard extended", nullptr}},
    {TonemapperAlgorithm::PPC, "Piecewise Power Curve", {"ppc", "piecewise power curve"}},
    {TonemapperAlgorithm::PPC_RGB, "Piecewise Power Curve (RGB)", {"ppc rgb", "piecewise power curve (rgb)"}},
    {TonemapperAlgorithm::HdrScene, "HDR (Display-referred)", {nullptr, nullptr}},
};

// Before the tables are read the default profile is the only one, so a mission can name it.
void ensure_default()
{
	if (Profiles.find(Default_profile_name) == Profiles.end()) {
		profile& def = Profiles[Default_profile_name];
		// reset() clears the name, so the name has to be assigned after it.
		def.reset();
		def.name = Default_profile_name;
	}
}

void parse_file(const char* filename)
{
	// A parse error drops the rest of this file only: what was already written to Profiles stays,
	// and the caller goes on to the next table.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		for (;;) {
			if (optional_string("#DEFAULT PROFILE")) {
				// Parses onto the existing entry, so a later table changes just the settings it
				// mentions.
				Profiles[Default_profile_name].parse(filename, Default_profile_name.c_str(), "#END DEFAULT PROFILE");
			} else if (optional_string("#PROFILES")) {
				while (optional_string("$Profile:")) {
					TQX_string name;
					stuff_string_line(name);
					drop_white_space(name);
					auto found = Profiles.find(name);
					// A name seen for the first time starts from the values of reset(), not from
					// the default profile's parsed ones. A name seen before keeps its values and
					// is amended.
					if (found == Profiles.end()) {
						found = Profiles.emplace(name, profile()).first;
						found->second.reset();
					}
					found->second.parse(filename, name.c_str(), "#END PROFILES");
				}
			} else if (optional_string("#END DEFAULT PROFILE") || optional_string("#END PROFILES")) {
				continue;
			} else {
				break;
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

} // namespace

void profile::reset()
{
	name.clear();
	tonemapper = TonemapperAlgorithm::Uncharted;
	ppc_values = piecewise_power_curve_values();
	exposure = 4.0f;
	rtao_radius = 20.0f;
	rtao_strength = 1.0f;
	// The adjustments are cleared first; the bases, multipliers and command-line factors below
	// would be lost if this loop came after them.
	for (adjustment* a :
	     {&missile_light_brightness, &missile_light_radius, &laser_light_brightness, &laser_light_radius,
	      &beam_light_brightness, &beam_light_radius, &tube_light_brightness, &tube_light_radius,
	      &point_light_brightness, &point_light_radius, &cone_light_brightness, &cone_light_radius,
	      &directional_light_brightness, &ambient_light_brightness, &overall_brightness,
	      &cockpit_light_radius_modifier, &cockpit_light_intensity_modifier}) {
		a->reset();
	}
	missile_light_radius.set_base(20.0f);
	laser_light_radius.set_base(100.0f);
	beam_light_radius.set_base(37.5f);
	point_light_radius.set_multiplier(1.25f);
	cone_light_radius.set_multiplier(1.25f);
	ambient_light_brightness.set_multiplier(0.286f);
	ambient_light_brightness.stack_multiplier(Cmdline_ambient_power);
	// A negative emissive power counts as 0.
	ambient_light_brightness.set_adjust(std::max(0.0f, Cmdline_emissive_power));
	overall_brightness.set_multiplier(3.5f);
	overall_brightness.set_minimum(0.0f);
	overall_brightness.stack_multiplier(Cmdline_light_power);
	cockpit_light_radius_modifier.set_multiplier(1.0f);
	cockpit_light_intensity_modifier.set_multiplier(1.0f);
}

// Copies field by field, so a field added to profile must be added here as well, or switch_to will
// silently leave the old value in Current.
profile& profile::operator=(const profile& other)
{
	if (this == &other) {
		return *this;
	}
	name = other.name;
	tonemapper = other.tonemapper;
	ppc_values = other.ppc_values;
	exposure = other.exposure;
	rtao_radius = other.rtao_radius;
	rtao_strength = other.rtao_strength;
	missile_light_brightness = other.missile_light_brightness;
	missile_light_radius = other.missile_light_radius;
	laser_light_brightness = other.laser_light_brightness;
	laser_light_radius = other.laser_light_radius;
	beam_light_brightness = other.beam_light_brightness;
	beam_light_radius = other.beam_light_radius;
	tube_light_brightness = other.tube_light_brightness;
	tube_light_radius = other.tube_light_radius;
	point_light_brightness = other.point_light_brightness;
	point_light_radius = other.point_light_radius;
	cone_light_brightness = other.cone_light_brightness;
	cone_light_radius = other.cone_light_radius;
	directional_light_brightness = other.directional_light_brightness;
	ambient_light_brightness = other.ambient_light_brightness;
	overall_brightness = other.overall_brightness;
	cockpit_light_radius_modifier = other.cockpit_light_radius_modifier;
	cockpit_light_intensity_modifier = other.cockpit_light_intensity_modifier;
	return *this;
}

// Each pass of the loop tries every key once, and passes repeat until the end tag, the next
// "$Profile:" or the end of the file, so keys may come in any order. Settings the text doesn't
// mention keep the values they had on entry.
void profile::parse(const char* filename, const char* profile_name, const char* end_tag)
{
	name = profile_name;
	const TQX_string pname = profile_name;
	const auto non_negative = [](float* value, const char* key) {
		if (*value < 0.0f) {
			error_display(0, "%s must be >= 0 (got %f); using 0.", key, *value);
			*value = 0.0f;
		}
	};
	while (!check_for_string(end_tag) && !check_for_string("$Profile:") && !check_for_eof()) {
		bool parsed = false;
		if (optional_string("$Tonemapper:")) {
			TQX_string tm;
			stuff_string_line(tm);
			drop_white_space(tm);
			tonemapper = name_to_tonemapper(tm.c_str());
			parsed = true;
		}
		if (optional_string("$Non-mission lighting profile:")) {
			// This is shared by all profiles, not a field of this one: the last table line read
			// wins, whichever profile it stands in. load_profiles checks that the name exists once
			// everything is parsed.
			stuff_string_line(Non_mission_profile_name);
			drop_white_space(Non_mission_profile_name);
			parsed = true;
		}
		const struct {
			const char* key;
			float* value;
		} floats[] = {{"$PPC Toe Strength:", &ppc_values.toe_strength},
		              {"$PPC Toe Length:", &ppc_values.toe_length},
		              {"$PPC Shoulder Length:", &ppc_values.shoulder_length},
		              {"$PPC Shoulder Strength:", &ppc_values.shoulder_strength},
		              {"$PPC Shoulder Angle:", &ppc_values.shoulder_angle},
		              {"$Exposure:", &exposure}};
		for (const auto& f : floats) {
			// The parse call stands left of || on purpose: with parsed first, one match would
			// short-circuit the remaining calls and their keys would go unread in this pass. The
			// same holds for the similar lines below.
			parsed = parse_optional_float_into(f.key, f.value) || parsed;
		}
		if (parse_optional_float_into("$RTAO Radius:", &rtao_radius)) {
			non_negative(&rtao_radius, "$RTAO Radius:");
			parsed = true;
		}
		if (parse_optional_float_into("$RTAO Strength:", &rtao_strength)) {
			non_negative(&rtao_strength, "$RTAO Strength:");
			parsed = true;
		}
		const struct {
			const char* key;
			adjustment* value;
		} lights[] = {{"$Missile light brightness:", &missile_light_brightness},
		              {"$Missile light radius:", &missile_light_radius},
		              {"$Laser light brightness:", &laser_light_brightness},
		              {"$Laser light radius:", &laser_light_radius},
		              {"$Beam light brightness:", &beam_light_brightness},
		              {"$Beam light radius:", &beam_light_radius},
		              {"$Tube light brightness:", &tube_light_brightness},
		              {"$Tube light radius:", &tube_light_radius},
		              {"$Point light brightness:", &point_light_brightness},
		              {"$Point light radius:", &point_light_radius},
		              {"$Directional light brightness:", &directional_light_brightness},
		              {"$Cone light radius:", &cone_light_radius},
		              {"$Cone light brightness:", &cone_light_brightness}};
		for (const auto& l : lights) {
			parsed = adjustment::parse(filename, l.key, pname, l.value) || parsed;
		}
		// Ambient and overall brightness are kept out of the table above because the command-line
		// powers must be applied again after a value is read from the file.
		if (adjustment::parse(filename, "$Ambient light brightness:", pname, &ambient_light_brightness)) {
			ambient_light_brightness.stack_multiplier(Cmdline_ambient_power);
			ambient_light_brightness.stack_multiplier(Cmdline_light_power);
			ambient_light_brightness.stack_minimum(Cmdline_emissive_power);
			parsed = true;
		}
		if (adjustment::parse(filename, "$Overall brightness:", pname, &overall_brightness)) {
			overall_brightness.stack_multiplier(Cmdline_light_power);
			parsed = true;
		}
		parsed = parse_optional_float_into("$Exposure:", &exposure) || parsed;
		parsed = adjustment::parse(filename, "$Cockpit light radius modifier:", pname, &cockpit_light_radius_modifier) ||
		         parsed;
		parsed = adjustment::parse(filename, "$Cockpit light intensity modifier:", pname,
		                           &cockpit_light_intensity_modifier) ||
		         parsed;
		// Reading the unknown line also consumes it; otherwise the loop would meet the same text
		// again and never end.
		if (!parsed) {
			TQX_string line;
			stuff_string_line(line);
			error_display(0, "Unhandled line in lighting profile\n\t%s", line.c_str());
		}
	}
}

void parse_all()
{
	// Invalidates references into the map. Current is unaffected by this, being a separate copy.
	Profiles.clear();
	profile& def = Profiles[Default_profile_name];
	def.reset();
	def.name = Default_profile_name;
	// Assignment leaves each adjustment's own base in place, so Current gets its bases from this
	// reset rather than from a later switch_to.
	Current.reset();

	// The main table is optional. It is read before the modular ones so that they can amend its
	// profiles.
	if (cf_exists_full("lighting_profiles.tbl", CF_TYPE_TABLES)) {
		mprintf(("TABLES: Starting parse of lighting profiles.tbl\n"));
		parse_file("lighting_profiles.tbl");
	}
	mprintf(("TBM  =>  Starting parse of lighting profiles ...\n"));
	parse_modular_table("*-ltp.tbm", parse_file, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

void load_profiles()
{
	// Both names go back to their defaults before parsing, since a table may set the non-mission
	// name and a reload must not inherit the earlier choice.
	Default_profile_name = "Default Profile";
	Non_mission_profile_name = Default_profile_name;
	parse_all();
	// Checked only after all tables are read, because the profile may be defined later than the
	// line that names it.
	if (Profiles.find(Non_mission_profile_name) == Profiles.end()) {
		mprintf(("Unknown non-mission lighting profile '%s'; using '%s' instead.\n", Non_mission_profile_name.c_str(),
		         Default_profile_name.c_str()));
		Non_mission_profile_name = Default_profile_name;
	}
	switch_to(Default_profile_name.c_str());
}

// Copies the named profile over Current, which discards lab edits even when the name is the one
// already in use. A null name is looked up as an empty one.
void switch_to(const char* name)
{
	// Must come before find: inserting the default afterwards could rehash the map and invalidate
	// the iterator.
	ensure_default();
	const auto found = Profiles.find(name != nullptr ? name : "");
	if (found == Profiles.end()) {
		Warning(LOCATION, "Attempted to switch to unknown lighting profile '%s';", name != nullptr ? name : "");
		return;
	}
	Current = found->second;
}

void switch_to_non_mission()
{
	switch_to(Non_mission_profile_name.c_str());
}

// The reference is to Current itself, so what it shows changes with the next switch or lab edit;
// copy values that must outlast one.
const profile& current()
{
	if (Current.name.empty()) {
		switch_to(Default_profile_name.c_str());
	}
	return Current;
}

// The pointer belongs to the shared string and may dangle once load_profiles assigns it again.
const char* default_name()
{
	return Default_profile_name.c_str();
}

const char* non_mission_name()
{
	return Non_mission_profile_name.c_str();
}

TQX_vector<TQX_string> list_profiles()
{
	// The map is unordered, so the names come in no particular order; sort them before showing a
	// list.
	TQX_vector<TQX_string> names;
	for (const auto& entry : Profiles) {
		names.push_back(entry.first);
	}
	return names;
}

void update_current_profile() {}

TonemapperAlgorithm current_tonemapper()
{
	// HDR output overrides the profile's choice without changing it, so the profile's tonemapper
	// applies again once Gr_enable_hdr is off.
	return Gr_enable_hdr ? TonemapperAlgorithm::HdrScene : Current.tonemapper;
}

piecewise_power_curve_values current_piecewise_values()
{
	return Current.ppc_values;
}

piecewise_power_curve_intermediates current_piecewise_intermediates()
{
	// Computed afresh on each call, so an edit through lab_set_ppc shows at once with no cache to
	// refresh.
	return calc_intermediates(Current.ppc_values);
}

float current_exposure()
{
	return Current.exposure;
}

float current_rtao_radius()
{
	return Current.rtao_radius;
}

float current_rtao_strength()
{
	return Current.rtao_strength;
}

// Builds a curve of three parts: a power-law toe up to (x0, y0), a straight line of slope 1 to
// (x1, y1), and a power-law shoulder. The parameter is a copy, so clamping it leaves the profile's
// stored values alone.
piecewise_power_curve_intermediates calc_intermediates(piecewise_power_curve_values v)
{
	v.toe_length = std::clamp(v.toe_length, 0.0f, 1.0f);
	v.toe_strength = std::clamp(v.toe_strength, 0.0f, 1.0f);
	v.shoulder_angle = std::clamp(v.shoulder_angle, 0.0f, 1.0f);
	v.shoulder_length = std::clamp(v.shoulder_length, 0.0f, 1.0f);
	v.shoulder_strength = std::max(0.0f, v.shoulder_strength);

	piecewise_power_curve_intermediates out{};
	// With the default values, x0 is 0.25 and y0 is 0.125; remaining_y is then 0.875, y1_offset
	// 0.4375, and the line ends at (0.6875, 0.5625).
	out.x0 = 0.5f * v.toe_length;
	out.y0 = (1.0f - v.toe_strength) * out.x0;
	const float remaining_y = 1.0f - out.y0;
	const float initial_w = out.x0 + remaining_y;
	const float y1_offset = (1.0f - v.shoulder_length) * remaining_y;
	out.x1 = out.x0 + y1_offset;
	const float y1 = out.y0 + y1_offset;
	// Maps a shoulder length of 0 to 0, 0.5 to about 0.414 and 1 to 1. It affects the result only
	// through overshoot_x, so it has no effect while the shoulder strength is 0.
	const float extra_w = std::exp2(v.shoulder_length) - 1.0f;
	const float w = initial_w + extra_w;
	const float overshoot_x = 2.0f * w * v.shoulder_strength + (out.x0 - out.y0);
	const float overshoot_y = 0.5f * v.shoulder_angle;
	// The toe is exp(lnA + B * ln x). B = x0 / y0 makes its slope 1 at x0, joining the line
	// without a kink, and lnA makes it pass through (x0, y0). The defaults give B = 2 and lnA = ln
	// 2, that is 2x², which is 0.125 at 0.25.
	out.toe_B = out.x0 / out.y0;
	out.toe_lnA = std::log(out.y0) - out.toe_B * std::log(out.x0);
	// The shoulder uses the same fit, measured backwards from the point (sh_offsetX, sh_offsetY).
	// With the defaults that point is (1.125, 1.05), the distances are 0.4375 and 0.4875, and sh_B
	// is about 0.897.
	const float sh_x0 = 1.0f + overshoot_x - out.x1;
	const float sh_y0 = 1.0f + overshoot_y - y1;
	out.sh_B = sh_x0 / sh_y0;
	out.sh_lnA = std::log(sh_y0) - out.sh_B * std::log(sh_x0);
	out.sh_offsetX = 1.0f + overshoot_x;
	out.sh_offsetY = 1.0f + overshoot_y;
	return out;
}

TonemapperAlgorithm name_to_tonemapper(const char* name)
{
	TQX_string lower = name != nullptr ? name : "";
	// Taking unsigned char matters: tolower is undefined for negative values, which plain char can
	// hold for non-ASCII text.
	std::transform(lower.begin(), lower.end(), lower.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	for (const auto& t : Tonemappers) {
		for (const char* accepted : t.accepted) {
			if (accepted != nullptr && lower == accepted) {
				return t.value;
			}
		}
	}
	// Null, empty and unknown names all end here.
	return TonemapperAlgorithm::Invalid;
}

// The text can be passed back to name_to_tonemapper, which ignores case; only HdrScene's name
// doesn't return its own value.
const char* tonemapper_to_name(TonemapperAlgorithm value)
{
	for (const auto& t : Tonemappers) {
		if (t.value == value) {
			return t.display;
		}
	}
	return "<unknown algorithm>";
}

void lab_set_exposure(float x)
{
	Current.exposure = x;
}
void lab_set_rtao_radius(float x)
{
	Current.rtao_radius = x;
}
void lab_set_rtao_strength(float x)
{
	Current.rtao_strength = x;
}
void lab_set_tonemapper(TonemapperAlgorithm t)
{
	Current.tonemapper = t;
}
// Values are stored unclamped, and lab_get_ppc returns them as given; limits apply only inside
// calc_intermediates.
void lab_set_ppc(piecewise_power_curve_values values)
{
	Current.ppc_values = values;
}
piecewise_power_curve_values lab_get_ppc()
{
	return Current.ppc_values;
}
void lab_set_light(float x)
{
	Current.overall_brightness.set_multiplier(x);
}
void lab_set_ambient(float x)
{
	Current.ambient_light_brightness.set_multiplier(x);
}
// Ambient and emissive share one adjustment: ambient is its multiplier, emissive its additive
// part, floored at 0 as in reset().
void lab_set_emissive(float x)
{
	Current.ambient_light_brightness.set_adjust(std::max(0.0f, x));
}
float lab_get_light()
{
	float v = 0.0f;
	Current.overall_brightness.read_multiplier(&v);
	return v;
}
float lab_get_ambient()
{
	float v = 0.0f;
	Current.ambient_light_brightness.read_multiplier(&v);
	return v;
}
float lab_get_emissive()
{
	float v = 0.0f;
	Current.ambient_light_brightness.read_adjust(&v);
	return v;
}

// The name is saved in the initialiser, before the body's switch replaces Current.
set_non_mission_profile::set_non_mission_profile() : previous_(Current.name)
{
	switch_to_non_mission();
}

// Restores by name from Profiles, so lab edits made before construction don't come back. Nested
// objects unwind correctly, since they are destroyed in reverse order.
set_non_mission_profile::~set_non_mission_profile()
{
	switch_to(previous_.c_str());
}

} // namespace lighting_profiles
