// The full nebula: poof table, mission lifecycle, fog queries, poof control, the detail option and
// the console commands. Drawing is in neb_render.cpp.

#include "nebula/neb.h"

#include <algorithm>
#include <cmath>

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "nebula/neblightning.h"
#include "nebula/neb_internal.h"
#include "nebula/volumetrics.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "pcxutils/pcxutils.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "vantor2/vantor2.h"

// A type's index in this vector is its identity: Neb2_poof_flags, Poof_accum and each poof's
// poof_info_index refer to it, so entries must not be reordered or removed while those are in use.
TQX_vector<poof_info> Poof_info;
TQX_vector<poof> Neb2_poofs;
TQX_vector<ubyte> Neb2_poof_flags;
TQX_vector<TQX_string> Neb2_bitmap_filenames;
TQX_vector<float> Poof_accum;
float Poof_dist_threshold = 9999.0f;
float Poof_density_multiplier = 1.0f;
vec3d Poof_last_gen_pos = {{{999999.0f, 999999.0f, 999999.0f}}};
int neb_rand_seed = 0;
float nNf_near = 10.0f;
float nNf_density = 1.0f;
int neb_skip_opt = 0;

int Neb2_render_mode = 0;
char Neb2_texture_name[32] = {};
int Neb2_fog_color[3] = {0, 0, 0};
float Neb2_awacs = -1.0f;
neb2_fog_settings Neb2_fog;
bool Neb2_fog_save_legacy_values = false;
bool Nebula_sexp_used = false;

namespace {

int Neb2_background_color[3] = {0, 0, 255};
float neb2_flash_fade = 0.3f;

// Placeholder for "no generation yet". It lies so far out that the eye's distance from it exceeds
// Poof_dist_threshold, which is at most 9999, and the next drawn frame fills the whole field.
constexpr vec3d Never_generated = {{{999999.0f, 999999.0f, 999999.0f}}};
constexpr int Default_fog_color[3] = {30, 52, 157};

bool image_exists(const char* name)
{
	return generic_bitmap_exists(name) || generic_anim_exists(name);
}

// ---- Reading a table -------------------------------------------------------------------------

void parse_pattern_list()
{
	while (!optional_string("#end")) {
		if (check_for_eof()) {
			throw parse::ParseException("Missing [#end] after the nebula bitmaps");
		}
		optional_string("+Nebula:");
		char name[32];
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		if (!image_exists(name)) {
			error_display(0, "Nebula bitmap %s was not found!, skipping!", name);
			continue;
		}
		Neb2_bitmap_filenames.emplace_back(name);
	}
}

// Fills one poof type from its keys. Each key is tested once, in this order, so a key out of place
// is left unread and parse_nebula_table then rejects it. Only a new type must name a bitmap; for
// an existing type, keys that are absent keep their earlier values.
void parse_poof_keys(poof_info& p, bool is_new)
{
	if (is_new ? required_string("$Bitmap:") : optional_string("$Bitmap:")) {
		stuff_string(p.bitmap_filename, STRING_TYPE_NAME, sizeof(p.bitmap_filename));
		generic_anim_init(&p.bitmap, p.bitmap_filename);
		if (!image_exists(p.bitmap_filename)) {
			error_display(0, "Bitmap defined for nebula poof %s was not found!", p.name);
		}
	}
	if (optional_string("$Scale:")) {
		p.scale = util::ParsedRandomRange<float>::parseRandomRange(0.01f, 100000.0f);
	}
	// The table gives a spacing in metres, stored as poofs per cubic metre: 110 becomes 1 /
	// 1,331,000. The negated comparison also catches NaN, and a rejected value falls back to a
	// spacing of 150.
	if (optional_string("$Density:")) {
		float spacing = 0.0f;
		stuff_float(&spacing);
		if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
			error_display(0, "Poof %s must have a density greater than 0.", p.name);
			spacing = 150.0f;
		}
		p.density = 1.0f / (spacing * spacing * spacing);
	}
	if (optional_string("$Alignment:")) {
		char word[NAME_LENGTH];
		stuff_string(word, STRING_TYPE_NAME, sizeof(word));
		if (!stricmp(word, "VERTICAL")) {
			p.alignment = vmd_y_vector;
		} else {
			error_display(0, "Unrecognized alignment type '%s' for nebula poof %s", word, p.name);
		}
	}
	if (optional_string("$Rotation:")) {
		p.rotation = util::ParsedRandomRange<float>::parseRandomRange(-1000.0f, 1000.0f);
	}
	if (optional_string("$View Distance:")) {
		stuff_float(&p.view_dist);
		if (p.view_dist < 0.0f || !std::isfinite(p.view_dist)) {
			error_display(0, "Poof %s must have a positive view distance.", p.name);
			p.view_dist = 360.0f;
		}
		// Volume of the view sphere times the density, so this relies on $Density having been read
		// above. With the defaults, a radius of 250 and a spacing of 110, it comes to about 49
		// poofs. A large result is only reported; the values stay.
		const double in_sphere = 4.18879 * std::pow(static_cast<double>(p.view_dist), 3.0) * p.density;
		if (in_sphere > 100000.0) {
			error_display(0,
			              "Poof %s will have over 100,000 poofs on the field at once, and could cause serious "
			              "performance issues. Remember that as $Density decreases and $View Distance increases, "
			              "the total number of poofs increases exponentially.",
			              p.name);
		}
	}
	if (optional_string("$Alpha:")) {
		p.alpha = util::ParsedRandomRange<float>::parseRandomRange(0.0f, 1.0f);
	}
}

// Reads one "$Name:" entry, which either adds a type or, in a modular table, changes the existing
// type of that name in place so that its index stays the same.
void parse_poof_entry(bool modular)
{
	char name[32];
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	bool nocreate = false;
	if (optional_string("+nocreate")) {
		if (!modular) {
			error_display(0, "+nocreate flag used for nebula poof in non-modular table\n");
		} else {
			nocreate = true;
		}
	}
	const int existing = neb2_get_poof_index(name);
	size_t index = 0;
	bool is_new = false;
	if (existing >= 0) {
		if (!modular) {
			error_display(1, "Error:  Nebula Poof %s already exists.  All nebula poof names must be unique.", name);
		}
		index = static_cast<size_t>(existing);
	} else if (nocreate) {
		if (!skip_to_start_of_string_either("$Name:", "#end")) {
			error_display(1, "Missing [#end] or [$Name] after nebula poof %s", name);
		}
		return;
	} else {
		Poof_info.emplace_back();
		strcpy_s(Poof_info.back().name, name);
		index = Poof_info.size() - 1;
		is_new = true;
	}
	// The element is looked up only now because emplace_back may move the vector's storage, which
	// would leave an earlier reference dangling.
	parse_poof_keys(Poof_info[index], is_new);
}

// The old form has no keys: the name is also the bitmap's file name and everything else keeps the
// struct defaults. Without an image the type is not added at all, whereas a "$Name:" entry stays
// in the list.
void parse_old_poof()
{
	poof_info p;
	stuff_string(p.name, STRING_TYPE_NAME, sizeof(p.name));
	strcpy_s(p.bitmap_filename, p.name);
	if (!image_exists(p.bitmap_filename)) {
		error_display(0, "Bitmap defined for nebula poof %s was not found. Skipping!", p.name);
		return;
	}
	generic_anim_init(&p.bitmap, p.bitmap_filename);
	Poof_info.push_back(p);
}

// ---- The detail option -----------------------------------------------------------------------

void parse_nebula_detail_func()
{
	constexpr int presets = static_cast<int>(DefaultDetailPreset::Num_detail_presets);
	int values[presets];
	const size_t count = stuff_int_list(values, presets, RAW_INTEGER_TYPE);
	for (size_t i = 0; i < count; ++i) {
		if (values[i] < 0 || values[i] > 4) {
			error_display(0, "%i is an invalid detail level value!", values[i]);
			continue;
		}
		change_default_detail_level(static_cast<DefaultDetailPreset>(i), DetailSetting::NebulaDetail, values[i]);
	}
}

// The listener just stores the level. Poof density follows when neb2_poof_setup next runs, since
// that is where Detail.nebula_detail is turned into Poof_density_multiplier.
const auto NebulaDetailOption =
    options::OptionBuilder<int>("Graphics.NebulaDetail", options::LocalizedText{"Nebula Detail", 1361},
                                options::LocalizedText{"Detail level of nebulas", 1697})
        .category({"Graphics", 1825})
        .values({{0, {"Minimum", 1680}}, {1, {"Low", 1160}}, {2, {"Medium", 1161}}, {3, {"High", 1162}},
                 {4, {"Ultra", 1721}}})
        .importance(7)
        .flags({options::OptionFlags::RetailBuiltinOption})
        .default_func([]() { return Detail.nebula_detail; })
        .change_listener([](const int& value, bool) {
	        Detail.nebula_detail = value;
	        return true;
        })
        .parser(parse_nebula_detail_func)
        .finish();

// Checks the index against both the type list and the flag bytes, because the flags are sized in
// neb2_init and a later addition to Poof_info would not enlarge them.
bool poof_index_valid(size_t idx, const char* what)
{
	if (idx < Poof_info.size() && idx / 8 < Neb2_poof_flags.size()) {
		return true;
	}
	Warning(LOCATION, "%s: poof index %zu is out of range (%zu poof types)", what, idx, Poof_info.size());
	return false;
}

} // namespace

// ---- Start-up and mission lifecycle -----------------------------------------------------------

void parse_nebula_table(const char* filename)
{
	const bool modular = stricmp(filename, "nebula.tbl") != 0;
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		// The main table has to open with the pattern list. A modular one may start directly with
		// poof entries, or hold nothing but patterns, in which case the text ends after the first
		// "#end".
		if (!modular || !(check_for_string("+Poof:") || check_for_string("$Name:"))) {
			parse_pattern_list();
			if (modular && check_for_eof()) {
				return;
			}
		}
		while (!optional_string("#end")) {
			if (optional_string("+Poof:")) {
				parse_old_poof();
			} else if (optional_string("$Name:")) {
				parse_poof_entry(modular);
			} else {
				// Anything else is a parse error that ends this file.
				const size_t length = std::min(strcspn(Mp, "\r\n"), size_t{32});
				throw parse::ParseException("Expected [+Poof:], [$Name:] or [#end], found [" +
				                            std::string(Mp, length) + "]");
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", "nebula.tbl", e.what()));
	}
}

// The main table is read first so that modular tables can change its types. The per-type arrays
// are sized last, once the number of types is final; 10 types need 10 / 8 + 1 = 2 flag bytes.
void neb2_init()
{
	Poof_info.clear();
	Neb2_poofs.clear();
	Neb2_bitmap_filenames.clear();
	if (cf_exists_full("nebula.tbl", CF_TYPE_TABLES)) {
		parse_nebula_table("nebula.tbl");
	}
	parse_modular_table("*-neb.tbm", parse_nebula_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	Poof_accum.assign(Poof_info.size(), 0.0f);
	Neb2_poof_flags.assign(Poof_info.size() / 8 + 1, 0);
}

// Puts the mission's nebula settings back to their defaults, so it has to run before a mission's
// own values are stored. Both clip distances then take Max_draw_distance in place of the struct's
// constants.
void neb2_pre_level_init()
{
	Neb2_awacs = -1.0f;
	Neb2_fog_save_legacy_values = false;
	Neb2_fog = neb2_fog_settings{};
	Neb2_fog.clip_distance = Max_draw_distance;
	Neb2_fog.skybox_clip_distance = Max_draw_distance;
	Neb2_texture_name[0] = '\0';
	std::fill(Neb2_poof_flags.begin(), Neb2_poof_flags.end(), ubyte{0});
	nebl_set_storm("none");
}

// Must run before the formula parser, which sets the flag; clearing it afterwards would lose the
// mission's request for a nebula.
void neb2_level_init()
{
	Nebula_sexp_used = false;
}

bool neb2_in_use()
{
	return !(Game_mode & GM_STANDALONE_SERVER) &&
	       (The_mission.flags[Mission::Mission_Flags::Fullneb] || Nebula_sexp_used);
}

// Prepares the nebula once the mission's settings are known: fog colour, poof bitmaps, cached fog
// values and an empty generation state. With fog_color_override set, Neb2_fog_color is left as it
// is instead of being derived from the pattern's palette.
void neb2_post_level_init(bool fog_color_override)
{
	if (Game_mode & GM_STANDALONE_SERVER) {
		return;
	}
	if (Quim_running) {
		Neb2_render_mode = 0;
		return;
	}
	const bool fullneb = The_mission.flags[Mission::Mission_Flags::Fullneb];
	if (!fullneb && !Nebula_sexp_used) {
		Neb2_render_mode = 0;
		Neb2_awacs = -1.0f;
		return;
	}
	if (!fog_color_override && Neb2_texture_name[0] != '\0') {
		neb2_generate_fog_color(Neb2_texture_name, Neb2_fog_color);
	}
	Neb2_render_mode = 2;

	// Loads the bitmaps of all types, not just those in use, so a type enabled during the mission
	// has its image ready. Types that are already loaded are skipped.
	for (poof_info& p : Poof_info) {
		if (p.bitmap.first_frame >= 0) {
			continue;
		}
		if (generic_anim_load(&p.bitmap) != 0) {
			// If no animation loads, a still image is treated as an animation of one frame, so
			// paging and drawing can handle both alike.
			p.bitmap.first_frame = bm_load(p.bitmap_filename);
			if (p.bitmap.first_frame >= 0) {
				p.bitmap.num_frames = 1;
				p.bitmap.total_time = 1.0f;
			} else {
				mprintf(("Could not find a usable bitmap for nebula poof '%s'!\n", p.name));
				Warning(LOCATION, "Could not find a usable bitmap (%s) for nebula poof '%s'!\n", p.bitmap_filename,
				        p.name);
			}
		}
	}

	// The mission may switch the nebula on later: its bitmaps are now loaded, but drawing stays
	// off until then.
	if (!fullneb) {
		Neb2_render_mode = 0;
		Neb2_awacs = -1.0f;
	}
	// neb2_get_fog_visibility works from these cached copies and does not look at Neb2_fog itself.
	neb2_get_adjusted_fog_values(&nNf_near, &nNf_density);
	std::fill(Poof_accum.begin(), Poof_accum.end(), 0.0f);
	Poof_last_gen_pos = Never_generated;
	neb2_poof_setup();
}

// Needs the bitmaps that neb2_post_level_init loads; types that are unused or have no image are
// passed over.
void neb2_page_in()
{
	if (!neb2_in_use()) {
		return;
	}
	for (size_t i = 0; i < Poof_info.size(); ++i) {
		if (poof_is_used(i) && Poof_info[i].bitmap.first_frame >= 0) {
			bm_page_in_texture(Poof_info[i].bitmap.first_frame, Poof_info[i].bitmap.num_frames);
		}
	}
}

void neb2_level_close()
{
	if (!neb2_in_use()) {
		return;
	}
	for (poof_info& p : Poof_info) {
		if (p.bitmap.first_frame >= 0) {
			bm_release(p.bitmap.first_frame);
			// The negative frame marks the type as unloaded, so the next neb2_post_level_init
			// loads it again instead of using a released handle.
			p.bitmap.first_frame = -1;
		}
	}
	Neb2_poofs.clear();
	// Cleared last because neb2_in_use, tested at the top, depends on this flag.
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
}

void volumetrics_level_close()
{
	The_mission.volumetrics.reset();
}

// ---- Fog -------------------------------------------------------------------------------------

void neb2_get_fog_color(ubyte* r, ubyte* g, ubyte* b)
{
	ubyte* const out[3] = {r, g, b};
	for (int i = 0; i < 3; ++i) {
		if (out[i] != nullptr) {
			*out[i] = static_cast<ubyte>(std::clamp(Neb2_fog_color[i], 0, 255));
		}
	}
}

// The setting is the fraction of light left after 1000 metres; its 1000th root is the fraction per
// metre. The default 0.0046415888 gives about 0.99464.
void neb2_get_adjusted_fog_values(float* fnear, float* fdensity)
{
	if (fnear != nullptr) {
		*fnear = Neb2_fog.near_distance;
	}
	if (fdensity != nullptr) {
		*fdensity = std::pow(Neb2_fog.visibility_1000m, 0.001f);
	}
}

// Raises the per-metre visibility to the metres of fog crossed. With default fog, a point at 1010
// metres lies behind 1000 metres of fog and shows at about 0.0046; a distance_mult of 2 halves the
// exponent and gives about 0.068. Points nearer than the near distance would exceed 1 and are
// clamped.
float neb2_get_fog_visibility(const vec3d* pos, float distance_mult)
{
	const float d = vm_vec_dist(&Eye_position, pos);
	const float v = std::pow(nNf_density, (d - nNf_near) / distance_mult);
	// A zero multiplier from a table would give NaN for points at the near distance.
	return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}

// The two nebula kinds are independent, so when both are present their factors multiply.
float nebula_handle_alpha(float alpha, const vec3d* pos, float distance_mult)
{
	if (The_mission.flags[Mission::Mission_Flags::Fullneb]) {
		alpha *= neb2_get_fog_visibility(pos, distance_mult);
	}
	if (The_mission.volumetrics) {
		alpha *= The_mission.volumetrics->getAlphaToPos(*pos, distance_mult);
	}
	return alpha;
}

bool neb2_skip_render(object* objp, float z_depth)
{
	if (neb_skip_opt == 0) {
		return false;
	}
	float fog_near = 0.0f;
	float fog_density = 1.0f;
	neb2_get_adjusted_fog_values(&fog_near, &fog_density);
	const float v = std::pow(fog_density, z_depth - fog_near + objp->radius);
	// With the default fog, v drops below 0.03 once the exponent passes about 653 metres, and
	// below the weapons' 0.05 at about 558, so weapons vanish sooner. Other object types are
	// always drawn.
	switch (objp->type) {
	case OBJ_SHIP:
	case OBJ_ASTEROID:
	case OBJ_RAW_QMF:
	case OBJ_PROP: return v < 0.03f;
	case OBJ_WEAPON: return v < 0.05f;
	default: return false;
	}
}

// Follows object to ship to class, checking each index before it is used; a broken link gives the
// neutral 1.0.
float neb2_get_lod_scale(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return 1.0f;
	}
	const int shipnum = Objects[objnum].instance;
	if (shipnum < 0 || shipnum >= MAX_SHIPS) {
		return 1.0f;
	}
	const int class_index = Ships[shipnum].ship_info_index;
	if (class_index < 0 || class_index >= static_cast<int>(Ship_info.size())) {
		return 1.0f;
	}
	const ship_info& sip = Ship_info[class_index];
	if (sip.is_small_ship()) {
		return 1.8f;
	}
	return sip.is_big_ship() ? 1.4f : 1.0f;
}

// Two linear ramps that meet at alpha on the inner radius. With alpha 0.8, magic 25, inner 100 and
// outer 250, the result is 0.4 at 62.5 metres and again at 175. The magic number must differ from
// the inner radius, as their difference is a divisor.
float neb2_get_alpha_2shell(float alpha, float inner_radius, float outer_radius, float magic_num, const vec3d* v)
{
	const float d = vm_vec_dist(&Eye_position, v);
	if (d <= inner_radius) {
		return std::max((d - magic_num) * alpha / (inner_radius - magic_num), 0.0f);
	}
	if (d <= outer_radius) {
		const float slope = alpha / (outer_radius - inner_radius);
		return slope < 0.0f ? 0.0f : slope * (outer_radius - d);
	}
	return 0.0f;
}

void neb2_get_eye_pos(vec3d* v)
{
	*v = Eye_position;
}

void neb2_get_eye_orient(matrix* m)
{
	*m = Eye_matrix;
}

void neb2_generate_fog_color(const char* palette_name, int color[3])
{
	// The default is written first so that each early return leaves a usable colour. A palette
	// that is read but wholly black gives (0, 0, 0), not this default.
	for (int i = 0; i < 3; ++i) {
		color[i] = Default_fog_color[i];
	}
	if (palette_name == nullptr || palette_name[0] == '\0') {
		return;
	}
	ubyte palette[768];
	if (pcx_read_header(palette_name, nullptr, nullptr, nullptr, nullptr, palette) != PCX_ERROR_NONE) {
		return;
	}
	uint32_t sum[3] = {0, 0, 0};
	int count = 0;
	for (int i = 0; i < 256; ++i) {
		const ubyte* entry = &palette[i * 3];
		if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0) {
			continue;
		}
		for (int c = 0; c < 3; ++c) {
			sum[c] += entry[c];
		}
		++count;
	}
	for (int c = 0; c < 3; ++c) {
		color[c] = count > 0 ? static_cast<int>(sum[c] / static_cast<uint32_t>(count)) : 0;
	}
}

// ---- Poof control ----------------------------------------------------------------------------

int neb2_get_poof_index(const char* name)
{
	for (size_t i = 0; i < Poof_info.size(); ++i) {
		if (!stricmp(Poof_info[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Replaces the whole selection: the old bits are cleared first, and names that match no type are
// silently ignored.
void neb2_set_poof_bits(const TQX_vector<TQX_string>& names)
{
	std::fill(Neb2_poof_flags.begin(), Neb2_poof_flags.end(), ubyte{0});
	for (const TQX_string& name : names) {
		const int idx = neb2_get_poof_index(name.c_str());
		if (idx >= 0) {
			neb2_toggle_poof(static_cast<size_t>(idx), true);
		}
	}
}

// Unlike the functions that change a type, this answers false for an index beyond the flags
// without a warning, so it can be asked freely every frame.
bool poof_is_used(size_t idx)
{
	if (idx / 8 >= Neb2_poof_flags.size()) {
		return false;
	}
	return (Neb2_poof_flags[idx / 8] & (1u << (idx % 8))) != 0;
}

// Changes only the flag: type 10 is bit 2 of byte 1. Threshold and density multiplier depend on
// which types are in use, so neb2_poof_setup or neb2_toggle_poof_finalize should follow a change.
void neb2_toggle_poof(size_t idx, bool enabling)
{
	if (!poof_index_valid(idx, "neb2_toggle_poof")) {
		return;
	}
	const auto bit = static_cast<ubyte>(1u << (idx % 8));
	if (enabling) {
		Neb2_poof_flags[idx / 8] |= bit;
	} else {
		Neb2_poof_flags[idx / 8] &= static_cast<ubyte>(~bit);
	}
}

void neb2_toggle_poof_finalize()
{
	Neb2_poofs.clear();
	Poof_last_gen_pos = Never_generated;
	neb2_poof_setup();
}

// Only records the request. The clock starts when neb2_calc_poof_fades next runs, and a negative
// time means that no fade runs.
void neb2_fade_poof(size_t idx, int time_ms, bool fade_in)
{
	if (!poof_index_valid(idx, "neb2_fade_poof")) {
		return;
	}
	Poof_info[idx].fade_duration = time_ms;
	Poof_info[idx].fade_in = fade_in;
}

// Derives the regeneration distance and the density scale from the types in use. With no type in
// use, both keep their previous values.
void neb2_poof_setup()
{
	float threshold = 9999.0f;
	double sum_sq = 0.0;
	double sum = 0.0;
	bool any = false;
	for (size_t i = 0; i < Poof_info.size(); ++i) {
		if (!poof_is_used(i)) {
			continue;
		}
		any = true;
		// upkeep_poofs fills a sphere of 1.2 view distances, so regenerating after at most 0.2 of
		// the smallest one keeps each type's view sphere covered.
		threshold = std::min(threshold, 0.2f * Poof_info[i].view_dist);
		sum_sq += static_cast<double>(Poof_info[i].density) * Poof_info[i].density;
		sum += Poof_info[i].density;
	}
	if (!any) {
		return;
	}
	Poof_dist_threshold = threshold;
	// Scales the types so that their summed density equals the density-weighted average instead of
	// growing with each type: one type gives 1, two of equal density give 0.5 each. Detail then
	// scales this from 0.5 / 4.5, about 0.11, at level 0 to 1 at level 4.
	const double mix = sum > 0.0 ? sum_sq / (sum * sum) : 0.0;
	Poof_density_multiplier = static_cast<float>(mix * (Detail.nebula_detail + 0.5) / 4.5);
}

// ---- Console commands ------------------------------------------------------------------------

DCF(neb_skip, "Toggles culling of objects obscured by nebula")
{
	neb_skip_opt = !neb_skip_opt;
	dc_printf(neb_skip_opt ? "Using neb object skipping!\n" : "Not using neb object skipping!\n");
}

DCF(neb2, "list nebula console commands")
{
	dc_printf("neb2_select      : <int> <int>  where the first # is the bitmap to be adjusting (0 through 5), and "
	          "the second int is a 0 or 1, to turn off and on\n");
	dc_printf("neb2_mode        : switch between no nebula, polygon background, qmf background, lame, or HTL "
	          "rendering (0, 1, 2, 3 and 4 respectively)\n\n");
	dc_printf("neb2_ff          : flash fade/sec\n");
	dc_printf("neb2_background\t: rgb background color\n");
	dc_printf("neb2_fog_color   : rgb fog color\n");
}

DCF(neb2_select, "Enables/disables a poof bitmap")
{
	int index = -1;
	bool on = false;
	dc_stuff_int(&index);
	dc_stuff_boolean(&on);
	// Checked here so that a mistyped index does nothing, without the warning neb2_toggle_poof
	// would raise.
	if (index >= 0 && static_cast<size_t>(index) < Poof_info.size()) {
		neb2_toggle_poof(static_cast<size_t>(index), on);
	}
}

DCF(neb2_ff, "flash fade/sec")
{
	dc_stuff_float(&neb2_flash_fade);
}

DCF(neb2_mode, "Switches nebula render modes")
{
	int mode = -1;
	dc_stuff_int(&mode);
	switch (mode) {
	case 0:
	case 2: Neb2_render_mode = mode; break;
	// neb2_pre_render draws the star background in this mode, so a background model is set up
	// along with it.
	case 1:
		Neb2_render_mode = mode;
		stars_set_background_model("spherec.qmf", "Eraseme3", 0x1c0100, 1.0f);
		stars_set_background_orientation(nullptr);
		break;
	default: break;
	}
}

DCF(neb2_background, "Sets the RGB background color (lame rendering)")
{
	for (int& c : Neb2_background_color) {
		dc_stuff_int(&c);
	}
}

DCF(neb2_fog_color, "Sets the RGB fog color (HTL)")
{
	for (int& c : Neb2_fog_color) {
		ubyte value = 0;
		dc_stuff_ubyte(&value);
		c = value;
	}
}
