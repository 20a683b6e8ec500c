// Ship entry key groups about how a class looks in flight: engine flames, glows and particles,
// contrails, manoeuvring thrusters, glow point presets and passive arcs.

#include <algorithm>
#include <cstdlib>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "iff_defs/iff_defs.h"
#include "globalincs/systemvars.h"
#include "math/curve.h"
#include "mod_table/mod_table.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

namespace {

// A glow point preset may name at most this many banks; larger ranges are typos, not models.
constexpr int Max_glowpoint_override_banks = 64;

bool valid_name(const char* name)
{
	// The comparisons ignore letter case, so "None" and "<NONE>" also count as no name.
	return name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// A name key whose empty or "none" value leaves the field alone.
bool name_key(const char* key, char* name)
{
	if (!optional_string(key)) {
		return false;
	}
	// The text is consumed and the buffer overwritten even when the result is false, so callers
	// may use the buffer only after a true result. It must have room for NAME_LENGTH characters.
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	return valid_name(name);
}

// Sets the animation up under its new name without asking for a load here, unlike glow_key, which
// loads at once.
void anim_key(const char* key, generic_anim* ga)
{
	char name[NAME_LENGTH];
	if (name_key(key, name)) {
		generic_anim_init(ga, name);
	}
}

void glow_key(const char* key, generic_anim* ga)
{
	char name[NAME_LENGTH];
	if (name_key(key, name)) {
		// The name has to be in place first, because thruster_glow_anim_load takes the file to
		// load from the structure itself. If the load fails, the new name stays there with a
		// negative first frame.
		strcpy_s(ga->filename, name);
		thruster_glow_anim_load(ga);
	}
}

void bitmap_key(const char* key, generic_bitmap* gb)
{
	char name[NAME_LENGTH];
	if (name_key(key, name)) {
		generic_bitmap_init(gb, name);
	}
}

void float_key(const char* key, float* field)
{
	if (optional_string(key)) {
		stuff_float(field);
	}
}

// The identity curve the older thruster particle blocks scale by; made once, then found by name.
int thruster_identity_curve()
{
	static const char* const name = ";ShipParticleThruster";
	// Looking the curve up by name lets each older particle block share one curve instead of
	// adding another to Curves.
	const int existing = curve_get_by_name(name);
	if (existing >= 0) {
		return existing;
	}
	// Two linear keyframes on the diagonal make the output equal the input from 0 to 100000: an
	// input of 250 gives 250.
	Curve curve(name);
	curve_keyframe k0;
	k0.pos = {0.0f, 0.0f};
	k0.interp_func = CurveInterpFunction::Linear;
	curve_keyframe k1;
	k1.pos = {100000.0f, 100000.0f};
	k1.interp_func = CurveInterpFunction::Linear;
	curve.keyframes = {k0, k1};
	Curves.push_back(std::move(curve));
	// The new curve was appended, so it is the last one. An index is returned because growing the
	// vector may move its elements and break a pointer.
	return static_cast<int>(Curves.size()) - 1;
}

// Rebuilds an older particle block as an effect, so both table forms end in a handle. The radii
// and variance from the table act as factors, which the curves added at the end scale by the
// thruster's own values when the effect is triggered.
ParticleEffectHandle legacy_thruster_effect(generic_anim* anim, float min_rad, float max_rad, int min_n, int max_n,
                                            float variance)
{
	// The load must come before the effect is built, since the bitmap list below takes its first
	// frame.
	generic_anim_load(anim);
	// A standalone server gets no effect. The caller still stores its entry, so users of the list
	// have to expect an invalid handle.
	if (Is_standalone) {
		return ParticleEffectHandle::invalid();
	}
	using Output = particle::ParticleEffect::ParticleCurvesOutput;
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(static_cast<float>(min_n), static_cast<float>(max_n));
	effect.m_duration = particle::ParticleEffect::Duration::ONETIME;
	effect.m_direction = particle::ParticleEffect::ShapeDirection::ALIGNED;
	effect.m_vel_inherit = ::util::UniformFloatRange(1.0f);
	effect.m_vel_inherit_absolute = true;
	effect.m_velocityVolume = std::make_shared<particle::LegacyAACuboidVolume>(variance, 1.0f, true);
	effect.m_velocity_scaling = ::util::UniformFloatRange(0.75f, 1.25f);
	effect.m_affectedByDetail = true;
	effect.m_distanceCulled = 1.0f;
	effect.m_lifetime = ::util::UniformFloatRange(0.0f, 1.0f);
	effect.m_radius = ::util::UniformFloatRange(min_rad, max_rad);
	effect.m_bitmap_list = {anim->first_frame};

	modular_curves_entry entry;
	// One identity curve serves all three outputs, so each multiplier is the trigger value itself.
	// With table radii of 0.5 to 1 and a trigger radius of 4, particles come out at 2 to 4.
	entry.curve_idx = thruster_identity_curve();
	effect.m_modular_curves.add_curve("Trigger Velocity", Output::VOLUME_VELOCITY_MULT, entry);
	effect.m_modular_curves.add_curve("Trigger Velocity", Output::INHERIT_VELOCITY_MULT, entry);
	effect.m_modular_curves.add_curve("Trigger Radius", Output::RADIUS_MULT, entry);
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

// Reads one block whose opening key the caller has already consumed. The key that follows decides
// two things at once: which list the result joins, and whether the older numeric form or an effect
// is read. Results are appended, so blocks in a later entry add to those already there.
void parse_thruster_particles(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	thruster_particles tp;
	bool afterburner = false;
	bool older_form = true;
	// The empty body is intended: the flags already start out describing a normal thruster in the
	// older form.
	if (optional_string("$Thruster Particle Bitmap:")) {
	} else if (optional_string("$Afterburner Particle Bitmap:")) {
		afterburner = true;
	} else if (optional_string("$Thruster Effect:")) {
		older_form = false;
	} else if (optional_string("$Afterburner Effect:")) {
		afterburner = true;
		older_form = false;
	} else {
		Error(LOCATION, "formatting error in the thruster's particle section for %s '%s'\n", ctx.info_type_name,
		      sip->name);
		// Leaves before the append at the end, so a malformed block adds no entry.
		return;
	}
	if (older_form) {
		generic_anim_init(&tp.thruster_bitmap);
		// In the older form the bitmap name follows the key directly, and the five numbers after
		// it are all required, in this order.
		stuff_string(tp.thruster_bitmap.filename, STRING_TYPE_NAME, NAME_LENGTH);
		float min_rad = 0.0f, max_rad = 0.0f, variance = 0.0f;
		int min_n = 0, max_n = 0;
		required_string("$Min Radius:");
		stuff_float(&min_rad);
		required_string("$Max Radius:");
		stuff_float(&max_rad);
		required_string("$Min created:");
		stuff_int(&min_n);
		required_string("$Max created:");
		stuff_int(&max_n);
		required_string("$Variance:");
		stuff_float(&variance);
		tp.particle_handle = legacy_thruster_effect(&tp.thruster_bitmap, min_rad, max_rad, min_n, max_n, variance);
	} else {
		tp.particle_handle = particle::util::parseEffect(sip->name);
	}
	(afterburner ? sip->afterburner_thruster_particles : sip->normal_thruster_particles).push_back(std::move(tp));
}

void parse_contrail(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("+ClearAll")) {
		// Resets each slot of the array, not just those in use, before the count returns to zero.
		// The contrail that follows then lands in slot 0.
		for (trail_info& ci : sip->ct_info) {
			ci = trail_info{};
		}
		sip->ct_count = 0;
	}
	// There is no bounds check here. The loop in parse_ship_trails_and_thrusters guarantees a free
	// slot: it calls this with the count below MAX_SHIP_CONTRAILS, or with "+ClearAll" next in the
	// text, which has just emptied the array.
	trail_info* ci = &sip->ct_info[sip->ct_count++];
	trail_info_init(ci);
	required_string("+Offset:");
	stuff_vec3d(&ci->pt);
	required_string("+Start Width:");
	stuff_float(&ci->w_start);
	required_string("+End Width:");
	stuff_float(&ci->w_end);
	required_string("+Start Alpha:");
	stuff_float(&ci->a_start);
	required_string("+End Alpha:");
	stuff_float(&ci->a_end);
	if (optional_string("+Alpha Decay Exponent:")) {
		stuff_float(&ci->a_decay_exponent);
		// Zero is accepted as an exponent; a negative value becomes 1.
		if (ci->a_decay_exponent < 0.0f) {
			table_warning("Trail Alpha Decay Exponent of ship %s cannot be negative. Resetting to 1.\n", sip->name);
			ci->a_decay_exponent = 1.0f;
		}
	}
	required_string("+Max Life:");
	stuff_float(&ci->max_life);
	float_key("+Spread:", &ci->spread);
	required_string("+Spew Time:");
	stuff_int(&ci->spew_duration);
	required_string("+Bitmap:");
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	generic_bitmap_init(&ci->texture, name);
	generic_bitmap_load(&ci->texture);
	// A missing bitmap gives a warning and nothing more. The contrail keeps its slot and counts
	// toward the maximum, and the remaining keys of its block are still read.
	if (ci->texture.bitmap_id < 0) {
		table_warning("Trail bitmap %s could not be loaded. Trail will not be rendered.", name);
	}
	if (optional_string("+Bitmap Stretch:")) {
		stuff_float(&ci->texture_stretch);
		if (ci->texture_stretch == 0.0f) {
			table_warning("Trail bitmap stretch of ship %s cannot be 0.  Setting to 1.\n", sip->name);
			ci->texture_stretch = 1.0f;
		}
	}
	if (optional_string("+Faded Out Sections:")) {
		stuff_int(&ci->n_fade_out_sections);
	}
}

// A word added here is picked up without further changes, because parse_rcs_thruster derives the
// entry count from the array's size.
const flag_def_list_new<Ship::Thruster_Flags> Rcs_types[] = {
    {"Bank right", Ship::Thruster_Flags::Bank_right, true},   {"Bank left", Ship::Thruster_Flags::Bank_left, true},
    {"Pitch up", Ship::Thruster_Flags::Pitch_up, true},       {"Pitch down", Ship::Thruster_Flags::Pitch_down, true},
    {"Yaw right", Ship::Thruster_Flags::Yaw_right, true},     {"Yaw left", Ship::Thruster_Flags::Yaw_left, true},
    {"Slide right", Ship::Thruster_Flags::Slide_right, true}, {"Slide left", Ship::Thruster_Flags::Slide_left, true},
    {"Slide up", Ship::Thruster_Flags::Slide_up, true},       {"Slide down", Ship::Thruster_Flags::Slide_down, true},
    {"Forward", Ship::Thruster_Flags::Forward, true},         {"Reverse", Ship::Thruster_Flags::Reverse, true},
};

// Either adds a thruster or edits one in place, depending on "+index:". With three thrusters
// present, no index or a negative one appends a fourth, 2 edits the last, and 3 is refused. When
// editing, keys that are not given leave their fields as they are.
void parse_rcs_thruster(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	int index = -1;
	if (optional_string("+index:")) {
		stuff_int(&index);
	}
	// A refused index still needs a target: the block's keys are read into this throwaway object,
	// so the parser gets past them and no real thruster changes.
	rcs_thruster_info scratch;
	rcs_thruster_info* mtp = &scratch;
	const int count = static_cast<int>(sip->rcs_thrusters.size());
	if (index < 0) {
		sip->rcs_thrusters.emplace_back();
		// The pointer into the vector stays valid because nothing below adds another thruster.
		mtp = &sip->rcs_thrusters.back();
	} else if (index < count) {
		mtp = &sip->rcs_thrusters[static_cast<size_t>(index)];
	} else {
		table_warning("Invalid index (%d) specified for maneuvering thruster on %s '%s'", index, ctx.info_type_name,
		              sip->name);
	}

	if (optional_string("+Used for:")) {
		TQX_vector<TQX_string> unknown;
		// Words missing from the type table are collected in unknown, so they can be checked for
		// older names before a warning is given.
		parse_string_flag_list(mtp->use_flags, Rcs_types, sizeof(Rcs_types) / sizeof(Rcs_types[0]), &unknown);
		// Older tables name the roll thrusters by words the type table never had.
		for (const TQX_string& word : unknown) {
			if (!stricmp(word.c_str(), "Roll right")) {
				mtp->use_flags.set(Ship::Thruster_Flags::Yaw_right);
			} else if (!stricmp(word.c_str(), "Roll left")) {
				mtp->use_flags.set(Ship::Thruster_Flags::Yaw_left);
			} else {
				table_warning("Unrecognized string in %s $Thruster +Used for: %s", sip->name, word.c_str());
			}
		}
	}
	if (optional_string("+Position:")) {
		stuff_float_list(mtp->pos.a1d, 3);
	}
	if (optional_string("+Normal:")) {
		stuff_float_list(mtp->norm.a1d, 3);
	}
	if (optional_string("+Texture:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		int nframes = 0;
		int fps = 0;
		// An animation is tried first, then a still image under the same name, which counts as one
		// frame at 0 frames per second.
		int handle = bm_load_animation(name, &nframes, &fps, nullptr, nullptr, true);
		if (handle < 0) {
			handle = bm_load(name);
			nframes = 1;
			fps = 0;
		}
		if (handle < 0) {
			mprintf(("Failed to load thruster texture %s\n", name));
		} else {
			// The old texture is released only once its replacement has loaded, so a failed load
			// leaves an edited thruster with the texture it had.
			if (mtp->tex_id >= 0) {
				bm_unload(mtp->tex_id);
			}
			mtp->tex_id = handle;
			mtp->tex_fps = fps;
			mtp->tex_nframes = nframes;
		}
	}
	float_key("+Radius:", &mtp->radius);
	float_key("+Length:", &mtp->length);

	// The length of the normal given in the table scales the flame, so it is taken out of the
	// normal and multiplied into the length: a normal of (0, 0, 2) with length 3 becomes (0, 0, 1)
	// with length 6. This must follow the reading of both keys. A thruster edited without a new
	// normal has a unit one already, and its length stays practically the same.
	float magnitude = vm_vec_mag(&mtp->norm);
	if (magnitude > 0.0f) {
		vm_vec_scale(&mtp->norm, 1.0f / magnitude);
	} else {
		// A zero normal cannot be scaled to unit length, so the x axis stands in, and a magnitude
		// of 1 keeps the length as given.
		mtp->norm = vmd_x_vector;
		magnitude = 1.0f;
	}
	mtp->length *= magnitude;

	parse_game_sound("+StartSnd:", &mtp->start_snd);
	parse_game_sound("+LoopSnd:", &mtp->loop_snd);
	parse_game_sound("+StopSnd:", &mtp->stop_snd);
}

// A bank number of a preset entry, counting from 1. Text that is not a number is refused
// instead of silently meaning every bank.
bool glowpoint_bank_number(const TQX_string& text, int* bank)
{
	// Leading blanks are skipped and atoi stops at the first character after the digits, so "1 -
	// 3", split at the dash, still reads as 1 and 3. An empty piece or one that starts with a sign
	// is refused, and the output is then left alone.
	const char* p = text.c_str();
	while (*p == ' ' || *p == '\t') {
		++p;
	}
	if (*p < '0' || *p > '9') {
		return false;
	}
	*bank = atoi(p);
	return true;
}

// Each token is a preset name, a colon, and either "*" or a comma-separated list of banks and
// ranges. A bad token or piece gets a warning and is skipped, while the rest still apply. When two
// tokens name the same bank, the later one wins.
void parse_glowpoint_overrides(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	TQX_vector<TQX_string> tokens;
	stuff_string_list(tokens);
	for (const TQX_string& token : tokens) {
		const size_t colon = token.find(':');
		if (colon == TQX_string::npos) {
			table_warning("Couldn't find ':' separator in Glowpoint override for ship %s ignoring token", sip->name);
			continue;
		}
		const TQX_string preset = token.substr(0, colon);
		const TQX_string banks = token.substr(colon + 1);
		const auto found = get_glowpoint_bank_override_by_name(preset.c_str());
		if (found == glowpoint_bank_overrides.end()) {
			table_warning("Couldn't find preset %s in glowpoints.tbl when parsing ship: %s", preset.c_str(), sip->name);
			continue;
		}
		// The map stores the preset's position in the list, not the iterator.
		const size_t preset_index = static_cast<size_t>(found - glowpoint_bank_overrides.begin());
		if (banks == "*") {
			// Key -1 stands for every bank. It cannot clash with a numbered bank, as those are
			// stored from 0 up.
			sip->glowpoint_bank_override_map[-1] = preset_index;
			continue;
		}
		size_t start = 0;
		// For "1-3,5" the pieces are "1-3" and then "5", after which start is 6, past the size of
		// 5, and the loop ends. Using <= lets an empty list through once as an empty piece, so it
		// is reported instead of passing silently.
		while (start <= banks.size()) {
			size_t comma = banks.find(',', start);
			if (comma == TQX_string::npos) {
				comma = banks.size();
			}
			const TQX_string piece = banks.substr(start, comma - start);
			// Moves on before the piece is checked, because the continue for a bad piece would
			// otherwise meet the same piece forever.
			start = comma + 1;
			const size_t dash = piece.find('-');
			int from = 0;
			int to = 0;
			// A single number is read into both ends, so the code below can treat it as a range of
			// one bank.
			const bool ok = dash == TQX_string::npos
			                    ? glowpoint_bank_number(piece, &from) && glowpoint_bank_number(piece, &to)
			                    : glowpoint_bank_number(piece.substr(0, dash), &from) &&
			                          glowpoint_bank_number(piece.substr(dash + 1), &to);
			// The upper limit also bounds the loop below, so a mistyped huge range cannot fill the
			// map.
			if (!ok || from < 1 || to < from || to > Max_glowpoint_override_banks) {
				table_warning("Invalid glow point bank '%s' in Glowpoint override for ship %s; banks run from 1 to "
				              "%d. Ignoring it.",
				              piece.c_str(), sip->name, Max_glowpoint_override_banks);
				continue;
			}
			for (int bank = from; bank <= to; ++bank) {
				// Banks count from 1 in the table and from 0 in the map: "1-3" sets keys 0, 1 and
				// 2.
				sip->glowpoint_bank_override_map[bank - 1] = preset_index;
			}
		}
	}
}

// Writes the colour in either case: from the table when one of the two spellings is present,
// otherwise from the fallback. Components are limited to 0 through 255, so 300 becomes 255.
void arc_color_key(const char* key_color, const char* key_colour, color* out, const mod_table_rgb& fallback)
{
	if (optional_string_either(key_color, key_colour) >= 0) {
		int rgb[3] = {0, 0, 0};
		stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
		gr_init_color(out, std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255), std::clamp(rgb[2], 0, 255));
	} else {
		gr_init_color(out, fallback.r, fallback.g, fallback.b);
	}
}

} // namespace

// Expects the file name to be set already. Returns 0 on success and -1 when there is no usable
// name or the image cannot be loaded; the frame count and time are then left as they were.
int thruster_glow_anim_load(generic_anim* ga)
{
	if (!valid_name(ga->filename)) {
		return -1;
	}
	ga->first_frame = bm_load(ga->filename);
	if (ga->first_frame < 0) {
		Warning(LOCATION,
		        "Couldn't load thruster glow animation '%s'\nPrimary glow type effect does not accept .EFF or .ANI "
		        "effects",
		        ga->filename);
		return -1;
	}
	// bm_load brings in a single image and reports no timing, so the frame count and duration are
	// set to fixed values here.
	ga->num_frames = 15;
	ga->total_time = 1.0f;
	return 0;
}

void parse_ship_thruster_graphics(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	// The species graphics are a starting point for the keys below, which replace just the parts
	// they name. Copying on the first entry alone keeps a later entry from wiping out what an
	// earlier one set, and the range check guards the lookup against a class with no valid
	// species.
	if (ctx.first_time && sip->species >= 0 && sip->species < static_cast<int>(Species_info.size())) {
		const species_info& species = Species_info[static_cast<size_t>(sip->species)];
		sip->thruster_flame_info = species.thruster_info.flames;
		sip->thruster_glow_info = species.thruster_info.glow;
		sip->thruster_secondary_glow_info = species.thruster_secondary_glow_info;
		sip->thruster_tertiary_glow_info = species.thruster_tertiary_glow_info;
		sip->thruster_distortion_info = species.thruster_distortion_info;
	}
	anim_key("$Thruster Normal Flame:", &sip->thruster_flame_info.normal);
	anim_key("$Thruster Afterburner Flame:", &sip->thruster_flame_info.afterburn);
	glow_key("$Thruster Bitmap 1:", &sip->thruster_glow_info.normal);
	glow_key("$Thruster Bitmap 1a:", &sip->thruster_glow_info.afterburn);
	float_key("$Thruster01 Radius factor:", &sip->thruster01_glow_rad_factor);
	bitmap_key("$Thruster Bitmap 2:", &sip->thruster_secondary_glow_info.normal);
	bitmap_key("$Thruster Bitmap 2a:", &sip->thruster_secondary_glow_info.afterburn);
	float_key("$Thruster02 Radius factor:", &sip->thruster02_glow_rad_factor);
	// The older spelling writes the same field as the key read after it, so if an entry has both
	// in this order, the newer spelling wins.
	if (optional_string("$Thruster01 Length factor:")) {
		stuff_float(&sip->thruster02_glow_len_factor);
		table_warning("Deprecated spelling: \"$Thruster01 Length factor:\".  Use \"$Thruster02 Length factor:\" "
		              "instead.");
	}
	float_key("$Thruster02 Length factor:", &sip->thruster02_glow_len_factor);
	bitmap_key("$Thruster Bitmap 3:", &sip->thruster_tertiary_glow_info.normal);
	bitmap_key("$Thruster Bitmap 3a:", &sip->thruster_tertiary_glow_info.afterburn);
	float_key("$Thruster03 Radius factor:", &sip->thruster03_glow_rad_factor);
	bitmap_key("$Thruster Bitmap Distortion:", &sip->thruster_distortion_info.normal);
	bitmap_key("$Thruster Bitmap Distortion a:", &sip->thruster_distortion_info.afterburn);
	float_key("$Thruster Distortion Radius factor:", &sip->thruster_dist_rad_factor);
	float_key("$Thruster Distortion Length factor:", &sip->thruster_dist_len_factor);
	if (optional_string("$Thruster Distortion:")) {
		stuff_boolean(&sip->draw_distortion);
	}
	float_key("$Thruster Glow Noise Mult:", &sip->thruster_glow_noise_mult);
	while (optional_string("$Thruster Particles:")) {
		parse_thruster_particles(ctx);
	}
}

void parse_ship_trails_and_thrusters(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	// The form with the colon must be tried first: the bare word is a prefix of it and would match
	// too, leaving the colon behind in the text.
	if (optional_string("$Stealth:")) {
		sip->flags.set(Ship::Info_Flags::Stealth);
	} else if (optional_string("$Stealth")) {
		table_warning("%s '%s' is missing the colon after \"$Stealth\". Note that you may also use the ship flag "
		              "\"stealth\".",
		              ctx.info_type_name, sip->name);
		sip->flags.set(Ship::Info_Flags::Stealth);
	}
	if (optional_string("$max decals:")) {
		// The number is read just to move the parser past it, so that the next key can be
		// recognised.
		int discarded = 0;
		stuff_int(&discarded);
		WarningEx(LOCATION, "The decal system has been deactivated in VNO builds. Entries will be discarded.\n");
		mprintf(("WARNING: The decal system has been deactivated in VNO builds. Entries will be discarded.\n"));
	}
	while (optional_string("$Trail:")) {
		// A full array is acceptable if the block starts with "+ClearAll", because parse_contrail
		// empties the array before taking a slot. The check must leave that key in the text for
		// parse_contrail to consume.
		if (sip->ct_count >= MAX_SHIP_CONTRAILS && !check_for_string("+ClearAll")) {
			table_warning("%s '%s' has more contrails than the max of %d", ctx.info_type_name, sip->name,
			              MAX_SHIP_CONTRAILS);
			// The block's sub-keys stay in the text; the rest of the entry meets them.
			break;
		}
		parse_contrail(ctx);
	}
	while (optional_string("$Thruster:")) {
		parse_rcs_thruster(ctx);
	}
	if (optional_string("$Glowpoint overrides:")) {
		parse_glowpoint_overrides(ctx);
	}
}

namespace {

// The colour a class shows to one IFF when it has another. Out-of-range components are clamped
// as the other colour keys are, and an entry naming an unknown IFF is dropped: it could never be
// looked up and its colour would be made from whatever the table held.
void parse_ship_iff_color(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	char seen_by[NAME_LENGTH];
	char when_is[NAME_LENGTH];
	required_string("+Seen By:");
	stuff_string(seen_by, STRING_TYPE_NAME, NAME_LENGTH);
	required_string("+When IFF Is:");
	stuff_string(when_is, STRING_TYPE_NAME, NAME_LENGTH);
	const int seen_by_iff = iff_lookup(seen_by);
	const int when_iff = iff_lookup(when_is);
	// An unknown name does not end the function yet. The colour keys still have to be read, or
	// they would be left in front of the next key; the return comes after them.
	if (seen_by_iff < 0) {
		WarningEx(LOCATION, "%s '%s'\nIFF colour seen by \"%s\" invalid!", ctx.info_type_name, sip->name, seen_by);
	}
	if (when_iff < 0) {
		WarningEx(LOCATION, "%s '%s'\nIFF colour when IFF is \"%s\" invalid!", ctx.info_type_name, sip->name,
		          when_is);
	}
	required_string_either("+As Color:", "+As Colour:");
	int rgb[3] = {0, 0, 0};
	stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
	if (seen_by_iff < 0 || when_iff < 0) {
		return;
	}
	// The pair is ordered: the viewer's IFF first, then the IFF the ship has. A repeated pair
	// replaces the earlier colour.
	sip->ship_iff_info[{seen_by_iff, when_iff}] =
	    iff_init_color(std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255), std::clamp(rgb[2], 0, 255));
}

void parse_target_priority_groups(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	TQX_vector<TQX_string> groups;
	stuff_string_list(groups);
	// "+Override" stands after the list of names in the table, so the names are gathered first and
	// applied once it is known.
	bool reset = optional_string("+Override");
	// Groups hold class indices, and an index exists only for an entry that lives inside
	// Ship_info. For a template or an entry outside the array, the subtraction below would give a
	// meaningless number.
	const bool in_table = !ctx.is_template && !Ship_info.empty() && sip >= &Ship_info.front() && sip <= &Ship_info.back();
	for (const TQX_string& name : groups) {
		const auto group = std::find_if(Ai_tp_list.begin(), Ai_tp_list.end(), [&name](const ai_target_priority& tp) {
			return !stricmp(tp.name, name.c_str());
		});
		if (group == Ai_tp_list.end()) {
			table_warning("Unidentified priority group '%s' set for %s '%s'\n", name.c_str(), ctx.info_type_name,
			              sip->name);
			continue;
		}
		if (reset) {
			group->ship_class.clear();
			reset = false;
		}
		if (in_table) {
			group->ship_class.push_back(static_cast<int>(sip - &Ship_info.front()));
		}
	}
}

} // namespace

// Arcs are appended for each block found. Submodels are kept by name, with both indices set to -1,
// since nothing here looks them up in a model.
void parse_ship_passive_arcs(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	while (optional_string("$Passive Lightning Arcs:")) {
		ship_passive_arc_info arc;
		required_string("+Submodel 1:");
		stuff_string(arc.submodel_strings.first, STRING_TYPE_NAME);
		required_string("+Position 1:");
		stuff_vec3d(&arc.pos.first);
		required_string("+Submodel 2:");
		stuff_string(arc.submodel_strings.second, STRING_TYPE_NAME);
		required_string("+Position 2:");
		stuff_vec3d(&arc.pos.second);
		arc.submodels = {-1, -1};
		required_string("+Duration:");
		stuff_float(&arc.duration);
		required_string("+Frequency:");
		stuff_float(&arc.frequency);
		float_key("+Width:", &arc.width);
		// The three colours fall back to the damage arc colours of the mod table, each on its own,
		// so a block may set just one.
		arc_color_key("+Primary color 1:", "+Primary colour 1:", &arc.primary_color_1, Arc_color_damage_p1);
		arc_color_key("+Primary color 2:", "+Primary colour 2:", &arc.primary_color_2, Arc_color_damage_p2);
		arc_color_key("+Secondary color:", "+Secondary colour:", &arc.secondary_color, Arc_color_damage_s1);
		sip->ship_passive_arcs.push_back(std::move(arc));
	}
}

void parse_ship_radar_and_iff(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Radar Image 2D:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		sip->radar_image_2d_idx = bm_load(name);
		// This key, the image size and the blip multiplier are looked for only after a 2D radar
		// image, so they have no effect without one.
		if (optional_string("$Radar Color Image 2D:")) {
			stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
			sip->radar_color_image_2d_idx = bm_load(name);
		}
		if (optional_string("$Radar Image Size:")) {
			stuff_int(&sip->radar_image_size);
			// The radar divides by the icon's scale; no size means the image's own.
			if (sip->radar_image_size <= 0 && sip->radar_image_size != -1) {
				table_warning("Radar image size %d of ship %s must be above 0; using the image's own size.",
				              sip->radar_image_size, sip->name);
				sip->radar_image_size = -1;
			}
		}
		float_key("$3D Radar Blip Size Multiplier:", &sip->radar_projection_size_mult);
		// Checks the field even when its key is absent, so a value set earlier must also be above
		// zero.
		if (sip->radar_projection_size_mult <= 0.0f) {
			table_warning("3D radar blip size multiplier %f of ship %s must be above 0; using 1.0.",
			              sip->radar_projection_size_mult, sip->name);
			sip->radar_projection_size_mult = 1.0f;
		}
	}
	while (optional_string_either("$Ship IFF Colors:", "$Ship IFF Colours:") >= 0) {
		parse_ship_iff_color(ctx);
	}
	if (optional_string("$Target Priority Groups:")) {
		parse_target_priority_groups(ctx);
	}
	float_key("$EMP Resistance Modifier:", &sip->emp_resistance_mod);
	if (optional_string("$Piercing Damage Draw Limit:")) {
		float percent = 0.0f;
		stuff_float(&percent);
		// The table gives a percentage and the field holds a fraction: 10 becomes 0.1.
		sip->piercing_damage_draw_limit = percent / 100.0f;
	}
	while (optional_string("$Path Metadata:")) {
		char path[64];
		stuff_string(path, STRING_TYPE_NAME, sizeof(path));
		path_metadata metadata;
		// The metadata starts from its initial values for each block. A second block for the same
		// path therefore replaces the first completely, and keys it leaves out do not carry over.
		init_path_metadata(metadata);
		if (optional_string("+arrival rvec:")) {
			stuff_vec3d(&metadata.arrival_rvec);
		}
		if (optional_string("+departure rvec:")) {
			stuff_vec3d(&metadata.departure_rvec);
		}
		float_key("+arrive speed multiplier:", &metadata.arrive_speed_mult);
		float_key("+depart speed multiplier:", &metadata.depart_speed_mult);
		sip->pathMetadata[path] = metadata;
	}
}
