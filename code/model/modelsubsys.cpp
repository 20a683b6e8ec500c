// Model subsystems: the subsystems a model file names are matched with the ship class's list and
// filled from their property text; thruster banks are tied to engines and turret chunks to
// turrets; subsystems the class does not list are reported and dumped for its table.

#include <cctype>
#include <cmath>
#include <limits>

#include "cfile/cfile.h"
#include "model/model.h"
#include "parse/string_utils.h"
#include "ship/ship.h"

namespace {

// These flags limit each warning to one per model. model_do_deferred_subsystem_tasks clears them
// before it goes through a model's subsystems.
bool ss_warning_shown_null = false;
bool ss_warning_shown_mismatch = false;
// Dump file shared by all unmatched subsystems of one model. do_new_subsystem opens it at the
// first of them, and model_do_deferred_subsystem_tasks closes it after the last.
CFILE* ss_fp = nullptr;

constexpr float Pi = 3.14159265358979f;
constexpr float Two_pi = 2.0f * Pi;
constexpr float Epsilon = std::numeric_limits<float>::epsilon();

// The value after a key found without regard to case; false when the key is absent.
bool prop_value(const char* props, const char* key, char* buf, size_t size)
{
	// The key is found anywhere in the text. Its leading dollar sign matters: it keeps "$fov" from
	// matching inside "$base_fov".
	const char* at = stristr(props, key);
	if (at == nullptr) {
		return false;
	}
	get_user_prop_value(at + std::strlen(key), buf, size);
	return true;
}

// The value after the first of up to three keys found with case; -1 when none is present.
int prop_value_exact(const char* props, char* buf, size_t size, const char* key1, const char* key2 = nullptr,
                     const char* key3 = nullptr)
{
	const char* pos = nullptr;
	// The result tells which key was found, counted from 0, so the order of the keys is part of
	// the meaning for the caller.
	const int which = prop_string(props, &pos, key1, key2, key3);
	if (which >= 0) {
		get_user_prop_value(pos, buf, size);
	}
	return which;
}

float prop_float(const char* props, const char* key, float fallback, bool* present = nullptr)
{
	char buf[64];
	const bool found = prop_value(props, key, buf, sizeof(buf));
	if (present != nullptr) {
		*present = found;
	}
	// The fallback covers only a missing key. A value that is not a number reads as 0 and is left
	// for the caller to check.
	return found ? static_cast<float>(std::atof(buf)) : fallback;
}

void copy_name(char* dest, const char* src)
{
	// Longer names are cut to NAME_LENGTH - 1 characters so that the terminator fits. dest must
	// have room for NAME_LENGTH.
	const size_t n = std::min(std::strlen(src), static_cast<size_t>(NAME_LENGTH - 1));
	std::memcpy(dest, src, n);
	dest[n] = '\0';
}

int subsystem_type_of(const char* dname, const char* filename)
{
	std::string lower(dname);
	for (char& c : lower) {
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	}
	// "engine" comes before "turret": an engine_turret is an engine.
	static const std::pair<const char*, int> kinds[] = {
	    {"engine", 1},        {"radar", 3},  {"turret", 2}, {"navigation", 4}, {"communication", 5},
	    {"weapon", 6},        {"sensor", 7}, {"solar", 8},  {"gas", 9},        {"activator", 10},
	};
	for (const auto& [part, type] : kinds) {
		// The first entry found wins, so the order of the table matters: "WeaponTurret01" contains
		// two of the words and becomes a turret. The numbers are stored as the subsystem type and
		// must agree with the SUBSYSTEM constants.
		if (lower.find(part) != std::string::npos) {
			return type;
		}
	}
	mprintf(("Subsystem '%s' on ship %s is not recognized as a common subsystem type\n", dname, filename));
	return SUBSYSTEM_UNKNOWN;
}

float fov_cosine(const char* props, const char* key, float lo, float hi, bool half, float fallback)
{
	char buf[64];
	if (!prop_value(props, key, buf, sizeof(buf))) {
		return fallback;
	}
	// Angles are read as whole degrees and held within the limits before they become radians.
	const float v = std::clamp(static_cast<float>(std::atoi(buf)), lo, hi) * Pi / 180.0f;
	// Fields of view are stored as cosines. A full cone is halved first, so 90 degrees gives cos
	// 45 or about 0.707. The other kind is measured up from the horizon, so 30 degrees gives cos
	// 60 or 0.5.
	return half ? std::cos(v / 2.0f) : std::cos(Pi / 2.0f - v);
}

// Reads the acceleration key: "instant" sets the flag and gives 0, a negative value is negated.
float read_accel(const char* props, const char* key, const char* filename, const char* dname,
                 Model::Submodel_flags instant_flag, bsp_info* sm)
{
	char buf[64];
	// Without the key the acceleration is 0.5 and the instant flag is left alone.
	if (!prop_value(props, key, buf, sizeof(buf))) {
		return 0.5f;
	}
	if (stricmp(buf, "instant") == 0) {
		if (sm != nullptr) {
			sm->flags.set(instant_flag);
		}
		return 0.0f;
	}
	float v = static_cast<float>(std::atof(buf));
	if (v < 0.0f) {
		Warning(LOCATION, "Model %s, submodel %s, %s %f cannot be negative!", filename, dname, key, v);
		v = -v;
	}
	return v;
}

// Stepping is only sound with a transit that takes time and a cycle that does.
void read_step_timing(const char* props, const char* filename, const char* dname, float& t_pause, float& t_transit,
                      float& fraction, bool ask_transit)
{
	bool present = false;
	t_pause = prop_float(props, "$t_paused", 2.0f, &present);
	// The check for a finite value is needed because a NaN passes the comparison with 0.
	if (t_pause < 0.0f || !std::isfinite(t_pause)) {
		Warning(LOCATION, "In model %s, subsystem %s, $t_paused must not be negative!", filename, dname);
		t_pause = 2.0f;
	}
	// Translation passes false here and works out its transit time from distance and rate, so
	// t_transit is left untouched.
	if (ask_transit) {
		t_transit = prop_float(props, "$t_transit", 2.0f, &present);
		// Written as a negated comparison so that NaN is refused too. Zero is refused because the
		// caller divides by this time.
		if (!(t_transit > 0.0f) || !std::isfinite(t_transit)) {
			Warning(LOCATION, "In model %s, subsystem %s, $t_transit must not be negative!", filename, dname);
			t_transit = 2.0f;
		}
	}
	fraction = prop_float(props, "$fraction_accel", 0.3f, &present);
	// The fraction is spent once on speeding up and once on slowing down. At 0.5 the two fill the
	// whole transit, so a larger value would make them overlap.
	if (fraction < 0.0f || fraction > 0.5f || !std::isfinite(fraction)) {
		Warning(LOCATION,
		        "In model %s, subsystem %s, $fraction_accel must not be negative and must be less than or equal to "
		        "0.5!",
		        filename, dname);
		fraction = 0.3f;
	}
}

} // namespace

void set_subsystem_info(int model_num, model_subsystem* subsystemp, char* props, const char* dname)
{
	polymodel* pm = model_get(model_num);
	const char* filename = pm->filename;
	char buf[64];

	if (prop_value(props, "$name", buf, sizeof(buf))) {
		copy_name(subsystemp->name, buf);
	} else {
		copy_name(subsystemp->name, dname);
	}
	// Stays null when the subsystem has no valid submodel. Every later write through it has to
	// check for that.
	bsp_info* sm = (subsystemp->subobj_num >= 0 && subsystemp->subobj_num < pm->n_models)
	                   ? &pm->submodel[static_cast<size_t>(subsystemp->subobj_num)]
	                   : nullptr;

	// The type follows from the submodel's name, not from a "$name" in the properties, which only
	// changes the displayed name.
	subsystemp->type = subsystem_type_of(dname, filename);

	if (subsystemp->type == SUBSYSTEM_TURRET) {
		// Each of the three angles may have been set by the table already. Those values win over
		// the model's.
		if (!subsystemp->flags[Model::Subsystem_Flags::Turret_barrel_fov_overridden]) {
			// The fallbacks are cosines as well: 0 stands for a full cone of 180 degrees here, -1
			// for 360 degrees at the base, and 1 for a maximum of 90 degrees.
			subsystemp->turret_fov = fov_cosine(props, "$fov", 0.0f, 360.0f, true, 0.0f);
		}
		if (!subsystemp->flags[Model::Subsystem_Flags::Turret_base_fov_overridden]) {
			subsystemp->turret_base_fov = fov_cosine(props, "$base_fov", 0.0f, 360.0f, true, -1.0f);
		}
		if (!subsystemp->flags[Model::Subsystem_Flags::Turret_max_fov_overridden]) {
			subsystemp->turret_max_fov = fov_cosine(props, "$max_fov", 0.0f, 90.0f, false, 1.0f);
		}
		// The firing points come later, when model_do_deferred_subsystem_tasks handles the turret
		// chunks.
		subsystemp->turret_num_firing_points = 0;
		if (prop_value(props, "$crewspot", buf, sizeof(buf))) {
			subsystemp->flags.set(Model::Subsystem_Flags::Crewpoint);
			copy_name(subsystemp->crewspot, buf);
		}
	}

	// A triggered subsystem may turn or shift, so it is marked for both whatever other keys it
	// has.
	if (in(props, "$triggered")) {
		subsystemp->flags.set(Model::Subsystem_Flags::Rotates);
		subsystemp->flags.set(Model::Subsystem_Flags::Translates);
		subsystemp->flags.set(Model::Subsystem_Flags::Triggered);
	}

	// Only the presence of the key is asked for, so no position is taken.
	const bool dumb = prop_string(props, nullptr, "$dumb_rotate") >= 0;
	const bool look_at = in(props, "$look_at");
	// These two kinds leave before the rotation and translation keys are read. A plain rotation
	// key beside them gets a warning and has no effect.
	if (dumb || look_at) {
		if (prop_string(props, nullptr, "$rotate") >= 0) {
			Warning(LOCATION,
			        dumb ? "Subsystem '%s' on ship %s cannot have both rotation and dumb-rotation!"
			             : "Subsystem '%s' on ship %s cannot have both rotation and look-at!",
			        dname, filename);
		}
		return;
	}

	// "$rotate" is the beginning of both other keys and therefore has to come last. Key 1 holds a
	// rate, keys 0 and 2 the time for a full turn.
	const int rotation_key = prop_value_exact(props, buf, sizeof(buf), "$rotate_time", "$rotate_rate", "$rotate");
	if (rotation_key >= 0) {
		subsystemp->flags.set(Model::Subsystem_Flags::Rotates);
		const float value = static_cast<float>(std::atof(buf));
		float turn_rate = value;
		if (rotation_key != 1) {
			// Times close to 0 would give a huge or infinite rate, so the rate becomes 1 instead.
			if (std::fabs(value) < 0.01f) {
				Warning(LOCATION, "Rotation has a turn time of 0 for subsystem '%s' on ship %s!", dname, filename);
				turn_rate = 1.0f;
			} else {
				// Turns the time for one revolution into radians. A time of 10 gives about 0.628,
				// and a negative time gives a negative rate.
				turn_rate = Two_pi / value;
			}
		}
		if (prop_value(props, "$pbank", buf, sizeof(buf))) {
			subsystemp->flags.set(Model::Subsystem_Flags::Artillery);
			subsystemp->weapon_rotation_pbank = std::atoi(buf);
		}
		if (in(props, "$stepped")) {
			auto steps = std::make_shared<stepped_rotation>();
			subsystemp->flags.set(Model::Subsystem_Flags::Stepped_rotate);
			bool present = false;
			const float n = prop_float(props, "$steps", 8.0f, &present);
			steps->num_steps = static_cast<int>(n);
			// At least one step is needed, since the full circle is divided by this number below.
			if (steps->num_steps < 1) {
				Warning(LOCATION, "In model %s, subsystem %s, $steps must be greater than 0!", filename, dname);
				steps->num_steps = 8;
			}
			read_step_timing(props, filename, dname, steps->t_pause, steps->t_transit, steps->fraction, true);
			// With steps, the rate contributes only its sign. The speed follows from the step
			// angle and the transit time.
			steps->backwards = turn_rate < 0.0f;
			const float step = Two_pi / static_cast<float>(steps->num_steps);
			const float f = steps->fraction;
			// Acceleration that reaches the top rate after the fraction f of the transit. Eight
			// steps, a transit of 2 and f = 0.3 give a step of 0.785 and 0.785 / (0.3 * 0.7 * 4),
			// about 0.935. With f = 0 the division is skipped and 0 is stored.
			steps->max_turn_accel = std::fabs(f) < Epsilon ? 0.0f : step / (f * (1.0f - f) * steps->t_transit * steps->t_transit);
			// With equal ramps at both ends, the area under the speed curve is rate * (1 - f) *
			// transit, which must equal one step. The numbers above give about 0.561.
			steps->max_turn_rate = step / ((1.0f - f) * steps->t_transit);
			subsystemp->stepped_rotation = steps;
		} else if (sm != nullptr) {
			sm->default_turn_rate = turn_rate;
		}
		const float accel =
		    read_accel(props, "$rotate_accel", filename, dname, Model::Submodel_flags::Instant_rotate_accel, sm);
		if (sm != nullptr) {
			sm->default_turn_accel = accel;
		}
		// Rotation ends the function here, so translation keys next to a rotation key are not
		// read.
		return;
	}

	// The longer key comes first, because "$translate" is also its beginning.
	const int translation_key = prop_value_exact(props, buf, sizeof(buf), "$translate_rate", "$translate");
	if (translation_key < 0) {
		return;
	}
	subsystemp->flags.set(Model::Subsystem_Flags::Translates);
	// The rate has to be taken out of buf only after a key was found, as buf is not filled
	// otherwise.
	const float shift_rate = static_cast<float>(std::atof(buf));
	if (in(props, "$stepped")) {
		auto steps = std::make_shared<stepped_translation>();
		subsystemp->flags.set(Model::Subsystem_Flags::Stepped_translate);
		char value[64];
		// Going back after a step is the default. Only the value "false", in any case, turns it
		// off.
		steps->reverse_after_step =
		    !(prop_value(props, "$reverse_after_step", value, sizeof(value)) && stricmp(value, "false") == 0);
		steps->step_distance = prop_float(props, "$step_distance", 25.0f);
		// A step of no distance or a rate of 0 would make the transit time 0 or endless.
		if (!(steps->step_distance > 0.0f) || !std::isfinite(steps->step_distance)) {
			Warning(LOCATION, "In model %s, subsystem %s, $step_distance must not be negative!", filename, dname);
			steps->step_distance = 25.0f;
		}
		read_step_timing(props, filename, dname, steps->t_pause, steps->t_transit, steps->fraction, false);
		float rate = shift_rate;
		if (!std::isfinite(rate) || std::fabs(rate) < Epsilon) {
			Warning(LOCATION, "In model %s, subsystem %s, $translate_rate must not be 0!", filename, dname);
			rate = 1.0f;
		}
		// The given rate is the average over a step: 25 units at a rate of 5 take 5. The sign is
		// dropped here and kept in backwards.
		steps->t_transit = std::fabs(steps->step_distance / rate);
		steps->backwards = rate < 0.0f;
		const float f = steps->fraction;
		steps->max_shift_accel = std::fabs(f) < Epsilon ? 0.0f
		                                                : steps->step_distance /
		                                                      (f * (1.0f - f) * steps->t_transit * steps->t_transit);
		// The top rate lies above the given one to make up for the ramps. In the example with f =
		// 0.3 it is 25 / (0.7 * 5), about 7.14.
		steps->max_shift_rate = steps->step_distance / ((1.0f - f) * steps->t_transit);
		subsystemp->stepped_translation = steps;
	} else if (sm != nullptr) {
		sm->default_shift_rate = shift_rate;
	}
	const float accel =
	    read_accel(props, "$translate_accel", filename, dname, Model::Submodel_flags::Instant_translate_accel, sm);
	if (sm != nullptr) {
		sm->default_shift_accel = accel;
	}
}

void do_new_subsystem(int n_subsystems, model_subsystem* slist, int subobj_num, float rad, const vec3d* pnt,
                      char* props, const char* subobj_name, int model_num)
{
	polymodel* pm = model_get(model_num);
	// With no list there is nothing to match or fill. This is logged once per model, not once per
	// subsystem.
	if (slist == nullptr) {
		if (!ss_warning_shown_null) {
			mprintf(("No subsystems found for model \"%s\".\n", pm->filename));
			ss_warning_shown_null = true;
		}
		return;
	}
	for (int i = 0; i < n_subsystems; ++i) {
		model_subsystem* sp = &slist[i];
		// The looser comparison decides the match. When the strict one disagrees, only a note is
		// logged and the entry is still used.
		const bool same_loosely = subsystem_stricmp(sp->subobj_name, subobj_name) == 0;
		if (same_loosely && stricmp(sp->subobj_name, subobj_name) != 0) {
			nprintf(("Model",
			         "NOTE: Subsystem \"%s\" in model \"%s\" is represented as \"%s\" in ships.tbl.  This works fine "
			         "in VNO v3.6 and up, but is not compatible with VT2 retail.\n",
			         subobj_name, pm->filename, sp->subobj_name));
		}
		if (!same_loosely) {
			continue;
		}
		if (subobj_num >= 0 && subobj_num < pm->n_models) {
			// Links the submodel back to its entry. The turret pass later copies this index from
			// the base to the gun.
			pm->submodel[static_cast<size_t>(subobj_num)].subsys_num = i;
		}
		sp->subobj_num = subobj_num;
		// Marks the turret as having no separate gun until the turret pass finds one.
		sp->turret_gun_sobj = -1;
		sp->model_num = model_num;
		sp->pnt = *pnt;
		sp->radius = rad;
		// Needs subobj_num to be set already, since it looks up the submodel through it.
		set_subsystem_info(model_num, sp, props, subobj_name);
		// From here on the entry carries the model's own spelling, and later lookups by name
		// compare against that.
		copy_name(sp->subobj_name, subobj_name);
		return;
	}

	// The popup appears once per model, while every missing subsystem gets its own line in the log
	// below.
	if (!ss_warning_shown_mismatch) {
		Warning(LOCATION,
		        "Not all subsystems in model \"%s\" have a record in ships.tbl.\nThis can cause game to crash.\n\nList "
		        "of subsystems not found from table is in log file.\n",
		        pm->filename);
		ss_warning_shown_mismatch = true;
	}
	mprintf(("Subsystem %s in model %s was not found in ships.tbl!\n", subobj_name, pm->filename));

	// Opened once and then reused. If opening fails the pointer stays null, so the next missing
	// subsystem tries again.
	if (ss_fp == nullptr) {
		// The dump goes into the user's tables folder under the model's bare name only.
		std::string base(pm->filename);
		// Folder and extension are stripped: "a/ship01.pof" becomes "ship01.subsystems".
		const size_t slash = base.find_last_of("/\\");
		if (slash != std::string::npos) {
			base = base.substr(slash + 1);
		}
		const size_t dot = base.rfind('.');
		if (dot != std::string::npos) {
			base = base.substr(0, dot);
		}
		const std::string dump = base + ".subsystems";
		// An empty name or one with two dots in a row opens no file, so the dump cannot lead out
		// of the tables folder.
		if (!base.empty() && base.find("..") == std::string::npos) {
			// The first writable root is the per-user folder, or the game folder in portable mode.
			ss_fp = cfopen(dump.c_str(), "wt", CF_TYPE_TABLES);
		}
		if (ss_fp != nullptr) {
			mprintf(("A subsystem was found in model %s that does not have a record in ships.tbl.\nA list of "
			         "subsystems for this ship will be dumped to:\n\ndata%stables%s%s for inclusion\ninto ships.tbl.\n",
			         pm->filename, "/", "/", dump.c_str()));
		} else {
			mprintf(("Can't open debug file for writing subsystems for %s\n", pm->filename));
		}
	}
	if (ss_fp != nullptr) {
		const std::string line = std::string("$Subsystem:\t\t\t") + subobj_name + ",1,0.0\n";
		cfputs(line.c_str(), ss_fp);
	}
}

void model_do_deferred_subsystem_tasks(polymodel* pm, int n_subsystems, model_subsystem* subsystems,
                                       model_read_deferred_tasks& deferredTasks)
{
	// Both warnings are armed again for this model.
	ss_warning_shown_null = false;
	ss_warning_shown_mismatch = false;
	// This pass has to come first. The engine and turret passes below read the submodel numbers
	// and links it stores in the entries.
	for (auto& [name, parsed] : deferredTasks.model_subsystems) {
		// The parser takes a writable C string, so the text is copied and given its terminator.
		// The copy lives only for this call.
		std::vector<char> props(parsed.props.begin(), parsed.props.end());
		props.push_back('\0');
		do_new_subsystem(n_subsystems, subsystems, parsed.subobj_nr, parsed.rad, &parsed.pnt, props.data(),
		                 name.c_str(), pm->id);
	}
	// Closing the file and clearing the pointer lets the next model open a dump of its own.
	if (ss_fp != nullptr) {
		cfclose(ss_fp);
		ss_fp = nullptr;
	}

	for (const auto& [bank, engine] : deferredTasks.engine_subsystems) {
		// Bank numbers come from the model's data and are checked before they index the thrusters.
		if (bank < 0 || bank >= pm->n_thrusters) {
			continue;
		}
		thruster_bank& thruster = pm->thrusters[static_cast<size_t>(bank)];
		bool matched = false;
		for (int k = 0; k < n_subsystems && subsystems != nullptr; ++k) {
			if (subsystem_stricmp(subsystems[k].subobj_name, engine.subsystem_name.c_str()) != 0) {
				continue;
			}
			thruster.submodel_num = subsystems[k].subobj_num;
			thruster.wash_info_pointer = subsystems[k].engine_wash_pointer;
			// A lone thruster bank gets no subsystem index here. The index lets
			// model_should_render_engine_glow darken a bank when its engine fails.
			if (pm->n_thrusters > 1) {
				thruster.obj_num = k;
			}
			matched = true;
			break;
		}
		// A class without subsystems could not match anything, so it gets no warning.
		if (!matched && n_subsystems > 0) {
			Warning(LOCATION,
			        "Inconsistent model: Engine wash engine subsystem does not match any ship subsytem names for ship "
			        "model %s",
			        pm->filename);
		}
	}

	if (subsystems == nullptr) {
		return;
	}
	for (const auto& [base, turret] : deferredTasks.weapons_subsystems) {
		model_subsystem* sp = nullptr;
		for (int k = 0; k < n_subsystems; ++k) {
			// Turrets are found by the submodel number of their base, which the first pass stored,
			// and not by name.
			if (subsystems[k].subobj_num == base) {
				sp = &subsystems[k];
				break;
			}
		}
		if (sp == nullptr) {
			nprintf(("Warning", "Turret submodel %i not found for turret %i in model %s\n", base, turret.turret_nr,
			         pm->filename));
			continue;
		}
		sp->turret_norm = turret.turretNorm;
		sp->turret_gun_sobj = turret.gun_subobj_nr;
		// A turret without firing points was reported by the reader; it keeps none here.
		const int n = std::min<int>(static_cast<int>(turret.firingpoints.size()), MAX_TFP);
		sp->turret_firing_point.assign(turret.firingpoints.begin(), turret.firingpoints.begin() + n);
		sp->turret_num_firing_points = n;
		// A gun with a submodel of its own takes over the index of the base, so both parts lead to
		// the same subsystem.
		if (base >= 0 && base < pm->n_models && turret.gun_subobj_nr >= 0 && turret.gun_subobj_nr < pm->n_models) {
			Assertion(pm->submodel[static_cast<size_t>(base)].subsys_num >= 0,
			          "Turret gun base should have a subsystem index!");
			pm->submodel[static_cast<size_t>(turret.gun_subobj_nr)].subsys_num =
			    pm->submodel[static_cast<size_t>(base)].subsys_num;
		}
	}
}

void model_copy_subsystems(int n_subsystems, model_subsystem* d_sp, model_subsystem* s_sp)
{
	using Model::Subsystem_Flags;
	for (int i = 0; i < n_subsystems; ++i) {
		const model_subsystem* source = &s_sp[i];
		model_subsystem* dest = nullptr;
		// Entries are paired by name because two classes may list them in a different order. Both
		// arrays must hold n_subsystems entries, and the first match wins.
		for (int j = 0; j < n_subsystems; ++j) {
			if (subsystem_stricmp(source->subobj_name, d_sp[j].subobj_name) == 0) {
				dest = &d_sp[j];
				break;
			}
		}
		if (dest == nullptr) {
			Error(LOCATION,
			      "Subsystem '%s' could not be matched between two ship classes that share a model. The destination "
			      "ship will be missing this subsystem at runtime. Check that subsystem names are spelled identically "
			      "on both ship classes, and that any modular table extensions to one ship are mirrored on the other.",
			      source->subobj_name);
			// The remaining subsystems are still copied.
			continue;
		}
		for (const Subsystem_Flags flag :
		     {Subsystem_Flags::Crewpoint, Subsystem_Flags::Rotates, Subsystem_Flags::Translates,
		      Subsystem_Flags::Triggered, Subsystem_Flags::Artillery, Subsystem_Flags::Stepped_rotate,
		      Subsystem_Flags::Stepped_translate}) {
			// Flags are only added. Those the destination already has from its own table stay set.
			if (source->flags[flag]) {
				dest->flags.set(flag);
			}
		}
		dest->subobj_num = source->subobj_num;
		dest->model_num = source->model_num;
		dest->pnt = source->pnt;
		dest->radius = source->radius;
		dest->type = source->type;
		dest->turret_gun_sobj = source->turret_gun_sobj;
		copy_name(dest->name, source->name);
		// The type was copied just above, so this test holds for the source as well.
		if (dest->type == SUBSYSTEM_TURRET) {
			dest->turret_fov = source->turret_fov;
			dest->turret_num_firing_points = source->turret_num_firing_points;
			dest->turret_norm = source->turret_norm;
			dest->turret_firing_point = source->turret_firing_point;
			// The crew spot is copied only where the flag says there is one.
			if (dest->flags[Subsystem_Flags::Crewpoint]) {
				copy_name(dest->crewspot, source->crewspot);
			}
		}
	}
}

void model_set_subsys_path_nums(polymodel* pm, int n_subsystems, model_subsystem* subsystems)
{
	if (subsystems == nullptr) {
		return;
	}
	// Clears results from an earlier call. After the search, -1 is replaced, so it does not remain
	// in any entry.
	for (int i = 0; i < n_subsystems; ++i) {
		subsystems[i].path_num = -1;
	}
	for (int i = 0; i < n_subsystems; ++i) {
		model_subsystem& sp = subsystems[i];
		for (int j = 0; j < pm->n_paths; ++j) {
			const model_path& path = pm->paths[static_cast<size_t>(j)];
			// A path belongs to a subsystem by submodel number or by name. The test for -1 keeps a
			// subsystem without a submodel from matching a path without one.
			if ((sp.subobj_num != -1 && sp.subobj_num == path.parent_submodel) ||
			    subsystem_stricmp(sp.subobj_name, path.parent_name) == 0) {
				sp.path_num = j;
				model_maybe_fixup_subsys_path(pm, j);
				// The first matching path is taken, so the order of paths in the model decides
				// between several.
				break;
			}
		}
		if (sp.path_num == -1) {
			// Records that the search was made and found no path, as opposed to -1 for not yet
			// searched.
			sp.path_num = -2;
		}
	}
}
