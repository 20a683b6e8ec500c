// Artillery strikes: the strike table, firing plans and the per-frame warp-in of projectiles.

#include "hud/hudartillery.h"

#include "ai/ai.h"
#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstdio>

// Strikes refer to their type by position in this vector, so removing or reordering entries while
// strikes are pending would point them at the wrong type.
TQX_vector<ssm_info> Ssm_info;
// A list, so erasing one finished strike leaves iterators to the others valid.
std::list<ssm_strike> Ssm_strikes;

namespace {

// A "+Min X:" value requires its "+Max X:"; "+X:" alone is a fixed value.
template <typename T>
void parse_ranged(const char* fixed, const char* min, const char* max, T* value, T* max_value)
{
	auto stuff = [](T* v) {
		// The choice is made at compile time, since the branch for the other type would not accept
		// this pointer.
		if constexpr (std::is_same_v<T, int>) {
			stuff_int(v);
		} else {
			stuff_float(v);
		}
	};
	if (optional_string(fixed)) {
		stuff(value);
	} else if (optional_string(min)) {
		stuff(value);
		required_string(max);
		stuff(max_value);
	}
}

// Accepts either a fireball index or a unique name. A bad index or name is reported and leaves
// fireball_type as it was.
void parse_warp_effect(ssm_info& s)
{
	if (!optional_string("+WarpEffect:")) {
		return;
	}
	int index = -1;
	// A result of 2 means a number was read; otherwise the text is still unread and is taken as a
	// name below.
	if (stuff_int_optional(&index) == 2) {
		if (index >= 0 && index < static_cast<int>(Fireball_info.size())) {
			s.fireball_type = index;
		} else {
			error_display(0, "Fireball index [%d] out of range (should be 0-%d) for SSM strike [%s]", index,
			              static_cast<int>(Fireball_info.size()) - 1, s.name);
		}
		return;
	}
	char unique_id[NAME_LENGTH];
	stuff_string(unique_id, STRING_TYPE_NAME, NAME_LENGTH);
	const int found = fireball_info_lookup(unique_id);
	if (found >= 0) {
		s.fireball_type = found;
	} else {
		error_display(0, "Unknown fireball [%s] to use as warp effect for SSM strike [%s]", unique_id, s.name);
	}
}

void parse_entry_body(ssm_info& s)
{
	if (optional_string("+Weapon:")) {
		char weapon_name[NAME_LENGTH];
		stuff_string(weapon_name, STRING_TYPE_NAME, NAME_LENGTH);
		s.weapon_info_index = weapon_info_lookup(weapon_name);
		// The negative index is kept on purpose as the mark by which ssm_init discards the entry
		// after all tables are read.
		if (s.weapon_info_index < 0) {
			error_display(0, "Unknown weapon [%s] for SSM strike [%s]; this SSM strike will be discarded.", weapon_name,
			              s.name);
		}
	}
	parse_ranged("+Count:", "+Min Count:", "+Max Count:", &s.count, &s.max_count);
	parse_warp_effect(s);
	if (optional_string("+WarpRadius:")) {
		stuff_float(&s.warp_radius);
	}
	if (optional_string("+WarpTime:")) {
		stuff_float(&s.warp_time);
		// Written as a negated comparison so that a value that is not a number is caught too. The
		// minimum also keeps the division by warp_time in ssm_create away from zero.
		if (!(s.warp_time >= 4.0f)) {
			error_display(0,
			              "Expected a '+WarpTime:' value equal or greater than 4.0, found '%f' in SSM strike [%s].\n"
			              "Setting to 4.0, please check and set to a number 4.0 or greater!",
			              s.warp_time, s.name);
			s.warp_time = 4.0f;
		}
	}
	parse_ranged("+Radius:", "+Min Radius:", "+Max Radius:", &s.radius, &s.max_radius);
	parse_ranged("+Offset:", "+Min Offset:", "+Max Offset:", &s.offset, &s.max_offset);
	if (optional_string("+Shape:")) {
		if (optional_string("Point")) {
			s.shape = SSM_SHAPE_POINT;
		} else if (optional_string("Circle")) {
			s.shape = SSM_SHAPE_CIRCLE;
		} else if (optional_string("Sphere")) {
			s.shape = SSM_SHAPE_SPHERE;
		} else {
			// An unknown word stays unread on its line; skip it so the entry goes on.
			advance_to_eoln(nullptr);
			s.shape = SSM_SHAPE_CIRCLE;
		}
	}
	if (optional_string("+HUD Message:")) {
		stuff_boolean(&s.send_message);
	}
	if (optional_string("+Custom Message:")) {
		stuff_string(s.custom_message, STRING_TYPE_NAME, NAME_LENGTH);
		s.use_custom_message = true;
	}
	parse_game_sound("+Alarm Sound:", &s.sound_index);
}

// A uniform value from min to max, or min alone when no maximum is set.
float pick(float min, float max)
{
	return max != -1.0f ? frand_range(min, max) : min;
}

} // namespace

// Entries are appended to Ssm_info, or with +nocreate merged into the existing one of that name. A
// parse error is logged, and entries completed before it remain.
void parse_ssm(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		while (required_string_either("#end", "$SSM:", false)) {
			required_string("$SSM:");
			ssm_info s;
			stuff_string(s.name, STRING_TYPE_NAME, NAME_LENGTH);
			if (s.name[0] == '\0') {
				// The number is the current table size, so an unnamed entry read after two others
				// becomes "SSM 2".
				snprintf(s.name, sizeof(s.name), "SSM %zu", Ssm_info.size());
				mprintf(("Found an SSM entry without a name.  Assigning \"%s\".\n", s.name));
			}
			const bool no_create = optional_string("+nocreate") != 0;
			if (no_create) {
				const int existing = ssm_info_lookup(s.name);
				// An unknown type is read and dropped.
				ssm_info scratch;
				ssm_info& target = existing >= 0 ? Ssm_info[static_cast<size_t>(existing)] : scratch;
				parse_entry_body(target);
			} else {
				parse_entry_body(s);
				Ssm_info.push_back(s);
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void ssm_init()
{
	if (cf_exists_full("ssm.tbl", CF_TYPE_TABLES)) {
		mprintf(("TABLES => Starting parse of 'ssm.tbl'...\n"));
		parse_ssm("ssm.tbl");
	}
	parse_modular_table("*-ssm.tbm", parse_ssm, CF_TYPE_TABLES, CF_SORT_REVERSE);
	// Discarding waits until the modular tables are read, so a later +nocreate entry can still
	// supply a valid weapon.
	Ssm_info.erase(std::remove_if(Ssm_info.begin(), Ssm_info.end(),
	                              [](const ssm_info& s) { return s.weapon_info_index < 0; }),
	               Ssm_info.end());
	// Runs after the removal, when entries have reached their final positions.
	validate_SSM_entries();
}

// Ignores case and returns the first entry with the name, or -1 for a null or unknown one.
int ssm_info_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ssm_info.size(); ++i) {
		if (!stricmp(name, Ssm_info[i].name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void ssm_level_init()
{
	// A strike left over from the last mission would fire into this one.
	Ssm_strikes.clear();
}
void hud_init_artillery() {}
void hud_artillery_update() {}

// Radius and offset are drawn anew on each call, so projectiles of one strike can differ in both.
// The index must be valid; it is not checked here.
void ssm_get_random_start_pos(vec3d* out, const vec3d* start, const matrix* orient, size_t ssm_index)
{
	const ssm_info& s = Ssm_info[ssm_index];
	const float radius = pick(s.radius, s.max_radius);
	const float offset = pick(s.offset, s.max_offset);
	vec3d temp;
	switch (s.shape) {
	case SSM_SHAPE_POINT:
		// The radius acts as a distance along the forward vector: with radius 100 and offset 50
		// the result lies 150 units ahead of start.
		vm_vec_scale_add(&temp, start, &orient->vec.fvec, radius);
		break;
	case SSM_SHAPE_CIRCLE:
		// The last argument puts the point on the rim rather than anywhere inside; the sphere case
		// likewise uses its surface.
		vm_vec_random_in_circle(&temp, start, orient, radius, true);
		break;
	case SSM_SHAPE_SPHERE:
		vm_vec_random_in_sphere(&temp, start, radius, true);
		break;
	default:
		os::dialogs::Error(LOCATION, "Unknown shape '%d' in SSM type #%zu ('%s'). This should not be possible; get a coder!\n",
		                   s.shape, ssm_index, s.name);
		temp = *start;
		break;
	}
	vm_vec_scale_add(out, &temp, &orient->vec.fvec, offset);
}

// Plans a strike and queues it; nothing is fired until ssm_process runs. A supplied firing plan is
// copied and replaces the random one, including its count.
void ssm_create(object* target, const vec3d* start, size_t ssm_index, const ssm_firing_info* override, int team)
{
	Assertion(target != nullptr, "target != NULL");
	Assertion(start != nullptr, "start != NULL");
	if (target == nullptr || start == nullptr || ssm_index >= Ssm_info.size()) {
		return;
	}
	const ssm_info& s = Ssm_info[ssm_index];
	int count = s.count;
	// A maximum at or below the minimum is ignored, leaving the plain count.
	if (s.max_count != -1 && s.max_count > s.count) {
		count = util::Random::next(s.count, s.max_count);
	}
	ssm_strike strike;
	if (override != nullptr) {
		strike.sinfo = *override;
	} else {
		vec3d dir;
		// The direction runs from start to target, so the forward offset applied to each start
		// position moves it toward the target.
		vm_vec_normalized_dir(&dir, &target->pos, start);
		matrix orient;
		vm_vector_2_matrix(&orient, &dir);
		strike.sinfo.count = count;
		strike.sinfo.ssm_index = ssm_index;
		strike.sinfo.target = object_h(target);
		strike.sinfo.ssm_team = team;
		for (int i = 0; i < count; ++i) {
			// Each projectile waits between 1 and 1200 milliseconds, which staggers the warp
			// holes.
			strike.sinfo.delay_stamp.push_back(_timestamp(200 + util::Random::next(-199, 1000)));
			vec3d pos;
			ssm_get_random_start_pos(&pos, start, &orient, ssm_index);
			strike.sinfo.start_pos.push_back(pos);
		}
		// The fraction of the warp hole's life that must pass before firing; half is the default
		// for weapons that are not beams.
		strike.sinfo.duration = 0.5f;
		const weapon_info* wip = &Weapon_info[static_cast<size_t>(s.weapon_info_index)];
		if (wip->wi_flags[Weapon::Info_Flags::Beam]) {
			const float beam_time = static_cast<float>(wip->b_info.beam_warmup) / 1000.0f + wip->b_info.beam_life +
			                        static_cast<float>(wip->b_info.beam_warmdown) / 1000.0f;
			// Centres the beam's whole run in the life of the hole. With a warp time of 4 seconds
			// and a beam lasting 2, the result is 0.25: it starts after 1 second and ends 1 second
			// before the hole does.
			strike.sinfo.duration = (s.warp_time - beam_time) / 2.0f / s.warp_time;
		}
	}
	// A plan handed in may be shorter than its count says; never index past it.
	const size_t planned = std::min({static_cast<size_t>(std::max(strike.sinfo.count, 0)),
	                                 strike.sinfo.delay_stamp.size(), strike.sinfo.start_pos.size()});
	strike.sinfo.count = static_cast<int>(planned);
	// ssm_process loops over done_flags and uses the same index for the other arrays, so its size
	// must not exceed theirs. An empty plan is still queued and is erased on the next pass.
	strike.done_flags.assign(planned, false);
	strike.fireballs.assign(planned, -1);
	if (s.send_message) {
		HUD_printf("%s", s.use_custom_message ? s.custom_message : XSTR("Firing artillery", 1570));
	}
	if (s.sound_index.isValid()) {
		snd_play(gamesnd_get_game_sound(s.sound_index));
	}
	Ssm_strikes.push_back(std::move(strike));
}

// The iterator is invalid afterwards, so a loop must not advance from it.
void ssm_delete(std::list<ssm_strike>::iterator ssm)
{
	Ssm_strikes.erase(ssm);
}

namespace {

// Fires from the planned position toward where the target is now, not where it was when the strike
// was created.
void fire_projectile(const ssm_strike& strike, size_t i, object* target)
{
	const ssm_firing_info& si = strike.sinfo;
	const ssm_info& s = Ssm_info[si.ssm_index];
	const vec3d& pos = si.start_pos[i];
	vec3d dir;
	vm_vec_normalized_dir(&dir, &target->pos, &pos);
	matrix orient;
	vm_vector_2_matrix(&orient, &dir);
	const weapon_info& wip = Weapon_info[static_cast<size_t>(s.weapon_info_index)];
	if (wip.wi_flags[Weapon::Info_Flags::Beam]) {
		const auto& pattern = wip.b_info.t5info.burst_rot_pattern;
		// An omni beam with a burst pattern fires one beam per pattern entry, told apart by
		// burst_index; other beams fire once.
		const int beams =
		    wip.b_info.beam_type == BeamType::OMNI && pattern.size() > 1 ? static_cast<int>(pattern.size()) : 1;
		for (int b = 0; b < beams; ++b) {
			beam_fire_info fire;
			fire.beam_info_index = s.weapon_info_index;
			fire.accuracy = 0.000001f;
			fire.target = target;
			fire.bfi_flags = BFI_FLAG_FLOATING;
			fire.starting_pos = pos;
			// The aim point lies one unit from the start along the normalized direction.
			vm_vec_add(&fire.target_pos1, &pos, &dir);
			fire.team = static_cast<char>(si.ssm_team);
			fire.fire_method = BEAM_FIRE_STRIKE;
			fire.burst_index = b;
			beam_fire(&fire);
		}
		return;
	}
	const int wobj = weapon_create(&pos, &orient, s.weapon_info_index, -1, -1, true);
	if (wobj >= 0) {
		weapon& wp = Weapons[Objects[wobj].instance];
		// The projectile is created without a parent to take a team from, so the strike's team is
		// set by hand, as is the homing target.
		wp.team = si.ssm_team;
		wp.homing_object = target;
		wp.target_sig = target->signature;
	}
}

} // namespace

// Moves each projectile through waiting, warp hole open and fired. The iterator advances only when
// a strike is kept, because erase already returns the next one.
void ssm_process()
{
	for (auto it = Ssm_strikes.begin(); it != Ssm_strikes.end();) {
		ssm_strike& strike = *it;
		Assertion(strike.sinfo.ssm_index < Ssm_info.size(), "Invalid SSM index detected!");
		if (strike.sinfo.ssm_index >= Ssm_info.size()) {
			it = Ssm_strikes.erase(it);
			continue;
		}
		const ssm_info& s = Ssm_info[strike.sinfo.ssm_index];
		object* target = strike.sinfo.target.objp_or_null();
		if (target == nullptr) {
			// Nothing left to aim at: the warp holes already open close on their own.
			it = Ssm_strikes.erase(it);
			continue;
		}
		bool finished = true;
		for (size_t i = 0; i < strike.done_flags.size(); ++i) {
			if (strike.done_flags[i]) {
				continue;
			}
			// Cleared before the projectile has its turn, so a strike is erased on the pass after
			// its last shot.
			finished = false;
			const vec3d& pos = strike.sinfo.start_pos[i];
			// A negative entry means no hole is open yet. If creating one yields a negative index,
			// the delay has still elapsed and the next pass tries again.
			if (strike.fireballs[i] < 0) {
				if (strike.sinfo.delay_stamp[i].isValid() && timestamp_elapsed(strike.sinfo.delay_stamp[i])) {
					vec3d dir;
					vm_vec_normalized_dir(&dir, &target->pos, &pos);
					matrix orient;
					vm_vector_2_matrix(&orient, &dir);
					strike.fireballs[i] = fireball_create(&pos, s.fireball_type, FIREBALL_WARP_EFFECT, -1, s.warp_radius,
					                                      false, &vmd_zero_vector, s.warp_time, 0, &orient);
				}
				continue;
			}
			object* warp = &Objects[strike.fireballs[i]];
			// Compares the used part of the hole's life with the planned fraction: at 0.5 and a
			// warp time of 4 seconds, it fires after about 2.
			if (1.0f - fireball_lifeleft_percent(warp) >= strike.sinfo.duration) {
				fire_projectile(strike, i, target);
				// Set whether or not the weapon could be created, so a failed shot is not
				// repeated.
				strike.done_flags[i] = true;
			}
		}
		if (finished) {
			it = Ssm_strikes.erase(it);
		} else {
			++it;
		}
	}
}

// Prints the player's artillery lock time as a plain number near the screen centre offset, only
// while artillery_objnum holds an object index.
void hud_artillery_render()
{
	if (Player_ai == nullptr || Player_ai->artillery_objnum < 0) {
		return;
	}
	gr_set_color_fast(&Color_bright_blue);
	gr_printf_no_resize(gr_screen.center_offset_x + 10, gr_screen.center_offset_y + 50, "%f",
	                    Player_ai->artillery_lock_time);
}
