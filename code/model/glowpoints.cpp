// Glow point presets of "glowpoints.tbl" and its modular tables, and the blink and pulse of a
// glow point bank.

#include <cmath>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "io/timer.h"
#include "model/model.h"
#include "parse/parselo.h"
#include "ship/ship.h"

// Holds the list of named glow point presets, fills it from the tables, and works out whether a
// bank is lit at a given time and how strongly it pulses. glowpoint_init empties the list and
// reads the main table, then the modular ones; an entry is built as a local record and joins the
// list only after its last key is read. The model_render functions take a bank, a preset or null,
// and a time. For each blink time they use the preset's value where its override flag is set, and
// the bank's own otherwise.
TQX_vector<glow_point_bank_override> glowpoint_bank_overrides;

namespace {

constexpr float Pi = 3.14159265358979f;

// The glow texture and its nebula variant; "none" takes the bank's texture away.
void load_preset_texture(glow_point_bank_override& gpo, const char* name)
{
	// Set before any load, because -1 is a valid preset value here: the flag is what tells "no
	// texture" from "preset gives no texture".
	gpo.glow_bitmap_override = true;
	if (stricmp(name, "none") == 0) {
		gpo.glow_bitmap = -1;
		gpo.glow_neb_bitmap = -1;
		return;
	}
	gpo.glow_bitmap = bm_load(name);
	if (gpo.glow_bitmap < 0) {
		Warning(LOCATION, "Couldn't open texture '%s'\nreferenced by glowpoint preset '%s'\n", name, gpo.name);
	} else {
		nprintf(("Model", "Glowpoint preset %s texture num is %d\n", gpo.name, gpo.glow_bitmap));
	}
	gpo.glow_neb_bitmap = -1;
	// At most 27 characters pass, so with the 4 of "-neb" the nebula name stays within 31. A
	// longer name is not tried and takes the fallback below.
	if (std::strlen(name) < 28) {
		const std::string neb = std::string(name) + "-neb";
		gpo.glow_neb_bitmap = bm_load(neb.c_str());
	} else {
		mprintf(("Texture '%s' referenced by glowpoint preset '%s' is too long for the -neb suffix!\n", name,
		         gpo.name));
	}
	if (gpo.glow_neb_bitmap < 0) {
		gpo.glow_neb_bitmap = gpo.glow_bitmap;
		nprintf(("Model", "Glowpoint preset nebula texture not found for '%s', using normal glowpoint texture instead\n",
		         gpo.name));
	} else {
		nprintf(("Model", "Glowpoint preset %s nebula texture num is %d\n", gpo.name, gpo.glow_neb_bitmap));
	}
}

// Negative times from a table would make the blink cycle shorter than its lit part or empty.
void stuff_time(int* value, const char* gpo_name, const char* key)
{
	stuff_int(value);
	if (*value < 0) {
		Warning(LOCATION, "Glowpoint preset %s has a negative %s; it is taken as 0.", gpo_name, key);
		*value = 0;
	}
}

// Reads three integers and scales them so that 255 becomes 1.0; 51 gives 0.2. Values are not
// clamped, so 510 gives 2.0.
void parse_light_color(vec3d* out)
{
	int rgb[3] = {};
	for (int& c : rgb) {
		stuff_int(&c);
	}
	out->xyz.x = static_cast<float>(rgb[0]) / 255.0f;
	out->xyz.y = static_cast<float>(rgb[1]) / 255.0f;
	out->xyz.z = static_cast<float>(rgb[2]) / 255.0f;
}

// Reads one entry, with the parser just past "$Name:". Keys are tried in the fixed order below, so
// a table has to list them in that order. The record starts from the defaults, so a key left out
// keeps its default and its override flag stays false.
void parse_glowpoint_entry()
{
	glow_point_bank_override gpo;
	glowpoint_override_defaults(&gpo);
	stuff_string(gpo.name, STRING_TYPE_NAME, NAME_LENGTH);

	bool replace = false;
	if (optional_string("+nocreate")) {
		if (!Parsing_modular_table) {
			// Outside a modular table the mark is logged and then ignored: replace stays false,
			// and an entry whose name is already taken is dropped as a duplicate.
			mprintf(("+nocreate specified in non-modular glowpoint table.\n"));
		} else {
			replace = true;
		}
	}
	if (optional_string("$On:")) {
		stuff_boolean(&gpo.is_on);
	}
	if (optional_string("$Default Off:")) {
		stuff_boolean(&gpo.default_off);
	}
	if (optional_string("$Displacement time:")) {
		stuff_time(&gpo.disp_time, gpo.name, "displacement time");
		gpo.disp_time_override = true;
	}
	if (optional_string("$On time:")) {
		stuff_time(&gpo.on_time, gpo.name, "on time");
		gpo.on_time_override = true;
	}
	if (optional_string("$Off time:")) {
		stuff_time(&gpo.off_time, gpo.name, "off time");
		gpo.off_time_override = true;
	}
	if (optional_string("$Texture:")) {
		char name[FILESPEC_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, FILESPEC_LENGTH);
		load_preset_texture(gpo, name);
	}
	if (optional_string("$Type:")) {
		stuff_int(&gpo.type);
		gpo.type_override = true;
	}
	if (optional_string("$Pulse type:")) {
		char kind[NAME_LENGTH];
		stuff_string(kind, STRING_TYPE_NAME, NAME_LENGTH);
		// The order matters: index + 1 is the pulse_type that glowpoint_pulse_value switches on,
		// so "triangle" at index 2 becomes 3. An unknown name matches nothing and leaves 0, no
		// pulse.
		const char* kinds[] = {"sine", "cosine", "triangle", "shiftedtriangle"};
		for (int i = 0; i < 4; ++i) {
			if (stricmp(kind, kinds[i]) == 0) {
				gpo.pulse_type = static_cast<ubyte>(i + 1);
			}
		}
	}
	if (optional_string("$Pulse period:")) {
		stuff_int(&gpo.pulse_period);
		gpo.pulse_period_override = true;
	}
	if (optional_string("$Pulse amplitude:")) {
		stuff_float(&gpo.pulse_amplitude);
	}
	if (optional_string("$Pulse bias:")) {
		stuff_float(&gpo.pulse_bias);
	}
	if (optional_string("$Pulse exponent:")) {
		stuff_float(&gpo.pulse_exponent);
	}

	// A bad vector only sets this mark and reading goes on, so that the rest of the entry is
	// consumed and the loop in parse_glowpoint_table finds the next "$Name:" or "#End".
	bool discard = false;
	if (optional_string("+light")) {
		gpo.is_lightsource = true;
		if (optional_string("$Light intensity:")) {
			stuff_float(&gpo.intensity);
		}
		if (optional_string("$Light radius multiplier:")) {
			stuff_float(&gpo.radius_multi);
		}
		required_string("$Light color:");
		parse_light_color(&gpo.light_color);
		if (optional_string("$Light mix color:")) {
			parse_light_color(&gpo.light_mix_color);
		}
		if (optional_string("+lightcone")) {
			gpo.lightcone = true;
			// Without an angle the cone is a hemisphere, which is what its default of 90 degrees means.
			float angle = 90.0f;
			if (optional_string("$Cone angle:")) {
				stuff_float(&angle);
			}
			// The inner angle lies 20 degrees inside the outer one, or at half of it for cones
			// under 20 degrees. An angle of 60 stores cos 40 = 0.766 and cos 60 = 0.5; an angle of
			// 10 stores cos 5 and cos 10. The inner cosine is thus the larger.
			const float d = angle < 20.0f ? angle / 2.0f : 20.0f;
			gpo.cone_inner_angle = std::cos((angle - d) * Pi / 180.0f);
			gpo.cone_angle = std::cos(angle * Pi / 180.0f);
			required_string("$Cone direction:");
			stuff_parenthesized_vec3d(&gpo.cone_direction);
			// Tested before normalizing, since a vector of no length has no direction to scale.
			if (vm_vec_mag(&gpo.cone_direction) <= 0.0f) {
				Warning(LOCATION, "Null vector specified in cone direction for glowpoint override %s. Discarding preset.",
				        gpo.name);
				discard = true;
			} else {
				vm_vec_normalize(&gpo.cone_direction);
			}
			if (optional_string("+dualcone")) {
				gpo.dualcone = true;
			}
			if (optional_string("+rotating")) {
				gpo.rotating = true;
				required_string("$Rotation axis:");
				stuff_parenthesized_vec3d(&gpo.rotation_axis);
				if (vm_vec_mag(&gpo.rotation_axis) <= 0.0f) {
					Warning(LOCATION,
					        "Null vector specified in rotation axis for glowpoint override %s. Discarding preset.",
					        gpo.name);
					discard = true;
				} else {
					vm_vec_normalize(&gpo.rotation_axis);
				}
				required_string("$Rotation speed:");
				stuff_float(&gpo.rotation_speed);
			}
		}
	}

	if (discard) {
		return;
	}
	const auto existing = get_glowpoint_bank_override_by_name(gpo.name);
	if (existing == glowpoint_bank_overrides.end()) {
		// A "+nocreate" entry with no preset to replace is dropped without a message.
		if (!replace) {
			glowpoint_bank_overrides.push_back(gpo);
		}
	} else if (replace) {
		// The new record replaces the old one whole: keys it leaves out return to their defaults
		// and are not taken from the old preset. The erase makes the iterator invalid, so it must
		// not be used afterwards.
		glowpoint_bank_overrides.erase(existing);
		glowpoint_bank_overrides.push_back(gpo);
	} else {
		Warning(LOCATION,
		        "+nocreate not specified for glowpoint override that already exists. Discarding duplicate entry: %s",
		        gpo.name);
	}
}

void parse_glowpoint_callback(const char* filename)
{
	parse_glowpoint_table(filename);
}

// Goes by the flag and not by the value, so a preset time of 0 still replaces the bank's time.
int effective(bool override_set, int preset_value, int bank_value)
{
	return override_set ? preset_value : bank_value;
}

} // namespace

void glowpoint_override_defaults(glow_point_bank_override* gpo)
{
	*gpo = glow_point_bank_override();
}

// The iterator points into a vector that parsing appends to and erases from, so it should not be
// kept across a table read.
TQX_vector<glow_point_bank_override>::iterator get_glowpoint_bank_override_by_name(const char* name)
{
	return std::find_if(glowpoint_bank_overrides.begin(), glowpoint_bank_overrides.end(),
	                    [name](const glow_point_bank_override& gpo) { return std::strcmp(gpo.name, name) == 0; });
}

void parse_glowpoint_table(const char* filename)
{
	if (!cf_exists_full(filename, CF_TYPE_TABLES)) {
		return;
	}
	// Entries are added one by one, so an error part way through a file loses the entry being read
	// and those after it, while the earlier ones stay in the list.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		if (!skip_to_string("#Glowpoint overrides")) {
			return;
		}
		// Each entry starts with "$Name:"; "#End" (consumed here) ends the list.
		while (required_string_either("$Name:", "#End") == 0) {
			parse_glowpoint_entry();
		}
	} catch (const parse::ParseException& e) {
		mprintf(("Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void glowpoint_init()
{
	Assertion(!Ships_inited, "glowpoint_init() must be called before ship_init() and prop_init()");
	glowpoint_bank_overrides.clear();
	// The main table goes first so that "+nocreate" entries of the modular tables find the presets
	// they replace.
	parse_glowpoint_table("glowpoints.tbl");
	parse_modular_table("*-gpo.tbm", parse_glowpoint_callback, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

bool model_render_glow_bank_lit(const glow_point_bank* bank, const glow_point_bank_override* gpo, int now)
{
	const int on = gpo != nullptr ? effective(gpo->on_time_override, gpo->on_time, bank->on_time) : bank->on_time;
	const int off = gpo != nullptr ? effective(gpo->off_time_override, gpo->off_time, bank->off_time) : bank->off_time;
	const int disp =
	    gpo != nullptr ? effective(gpo->disp_time_override, gpo->disp_time, bank->disp_time) : bank->disp_time;
	// A cycle of no length (times from a model file may be negative) cannot blink.
	if (off == 0 || on + off <= 0) {
		return bank->is_on;
	}
	// With on 300, off 700 and disp 100, time 350 gives 250, below 300, so lit; time 500 gives
	// 400, so dark.
	return ((now - disp) % (on + off)) < on;
}

void model_render_update_glow_bank(glow_point_bank* bank, const glow_point_bank_override* gpo, int now)
{
	// A stamp of 0 means not yet set, so the first update stamps the bank even when its state does
	// not change.
	if (bank->glow_timestamp == 0) {
		bank->glow_timestamp = now;
	}
	const bool lit = model_render_glow_bank_lit(bank, gpo, now);
	// Compared before is_on is overwritten, or no change would be seen. A bank that does not blink
	// gets its own is_on back and so keeps its state and stamp.
	if (lit != bank->is_on) {
		bank->glow_timestamp = now;
	}
	bank->is_on = lit;
}

float model_render_get_point_activation(const glow_point_bank* bank, const glow_point_bank_override* gpo, int now)
{
	if (gpo == nullptr || gpo->pulse_type == 0) {
		return 1.0f;
	}
	const int on = effective(gpo->on_time_override, gpo->on_time, bank->on_time);
	const int off = effective(gpo->off_time_override, gpo->off_time, bank->off_time);
	const int disp = effective(gpo->disp_time_override, gpo->disp_time, bank->disp_time);
	// Without a period of its own the pulse takes twice the lit time, so half a wave lasts as long
	// as the bank is lit: on 500 gives 1000. A period given as 0 or less does not fall back to
	// this and ends in the return of 0.
	const int period = gpo->pulse_period_override ? gpo->pulse_period : 2 * on;
	if (period <= 0) {
		return 0.0f;
	}
	const bool cycled = off != 0 && on + off > 0;
	int x = cycled ? ((now - disp) % (on + off)) - off : (now - disp) % period;
	return glowpoint_pulse_value(gpo->pulse_type, x, period, cycled ? on + off : 0, gpo->pulse_amplitude,
	                             gpo->pulse_bias, gpo->pulse_exponent);
}

float glowpoint_pulse_value(int pulse_type, int x, int period, int cycle, float amplitude, float bias, float exponent)
{
	// Repeated here because the function can be called directly, and the period is a divisor both
	// in the curves and in the remainder of case 4.
	if (period <= 0) {
		return 0.0f;
	}
	const float p = static_cast<float>(period);
	switch (pulse_type) {
	case 1:
		// With period 1000, amplitude 0.5, bias 0.5 and exponent 1, x = 0 gives 0.5 and x = 250
		// gives the peak of 1.0.
		return bias + amplitude * std::pow(std::sin(2.0f * Pi * static_cast<float>(x) / p), exponent);
	case 2:
		return bias + amplitude * std::pow(std::cos(2.0f * Pi * static_cast<float>(x) / p), exponent);
	case 4:
		// Moves the triangle on by a quarter period, then falls into its code: with period 1000, x
		// = 0 becomes 250, so the curve starts at its peak. The sum wraps at the blink cycle if
		// there is one, otherwise at the period.
		x = cycle > 0 ? (x + period / 4) % cycle : (x + period / 4) % period;
		[[fallthrough]];
	case 3: {
		const float s = x > period / 2 ? -1.0f : 1.0f;
		if (x > period / 4) {
			return bias + amplitude * s *
			                  std::pow(1.0f - 4.0f * static_cast<float>(x - period / 4) / p, exponent);
		}
		// The rising first quarter: with period 1000 and exponent 1, x = 125 gives half the
		// amplitude above the bias and x = 250 all of it.
		return bias + amplitude * s * std::pow(4.0f * static_cast<float>(x) / p, exponent);
	}
	default:
		return 1.0f;
	}
}
