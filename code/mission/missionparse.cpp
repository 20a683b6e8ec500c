// The mission record, the parse object record and the mission-wide tables parse objects refer
// to: subsystem status entries, anchors, hangar path restrictions, alternate names and callsigns.

#include "mission/missionparse.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "iff_defs/iff_defs.h"
#include "object/objectdock.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"

// Holds the state of the loaded mission: its record, the parse objects, and side tables that are
// referred to by index. Each parse object owns one unbroken run of Subsys_status, given by a start
// and a count, and inserting into a run shifts the runs behind it. Anchors are either a team code
// or an index into Parse_names. Path restrictions, alternate names and callsigns fill fixed arrays
// from the front and report failure as -1. Alternate names are added first and have their "#"
// marks processed once afterwards.
mission The_mission;
int Mission_all_attack = 0;

using PF = Mission::Parse_Object_Flags;
// Ties each flag's spelling to its value. The spellings have to stay exactly as they are, odd ones
// included: "no_collide" has an underscore where others have hyphens.
const parse_object_flag_name Parse_object_flags[] = {
	{"cargo-known", PF::SF_Cargo_known},
	{"ignore-count", PF::SF_Ignore_count},
	{"protect-ship", PF::OF_Protected},
	{"reinforcement", PF::SF_Reinforcement},
	{"no-shields", PF::OF_No_shields},
	{"escort", PF::SF_Escort},
	{"player-start", PF::OF_Player_start},
	{"no-arrival-music", PF::SF_No_arrival_music},
	{"no-arrival-warp", PF::SF_No_arrival_warp},
	{"no-departure-warp", PF::SF_No_departure_warp},
	{"locked", PF::SF_Locked},
	{"invulnerable", PF::OF_Invulnerable},
	{"hidden-from-sensors", PF::SF_Hidden_from_sensors},
	{"scannable", PF::SF_Scannable},
	{"kamikaze", PF::AIF_Kamikaze},
	{"no-dynamic", PF::AIF_No_dynamic},
	{"red-alert-carry", PF::SF_Red_alert_store_status},
	{"beam-protect-ship", PF::OF_Beam_protected},
	{"flak-protect-ship", PF::OF_Flak_protected},
	{"laser-protect-ship", PF::OF_Laser_protected},
	{"missile-protect-ship", PF::OF_Missile_protected},
	{"guardian", PF::SF_Guardian},
	{"special-warp", PF::Orvath_warp_in},
	{"vaporize", PF::SF_Vaporize},
	{"stealth", PF::SF_Stealth},
	{"friendly-stealth-invisible", PF::SF_Friendly_stealth_invis},
	{"don't-collide-invisible", PF::SF_Dont_collide_invis},
	{"primitive-sensors", PF::SF_Primitive_sensors},
	{"no-subspace-drive", PF::SF_No_subspace_drive},
	{"nav-carry-status", PF::SF_Nav_carry_status},
	{"affected-by-gravity", PF::SF_Affected_by_gravity},
	{"toggle-subsystem-scanning", PF::SF_Toggle_subsystem_scanning},
	{"targetable-as-bomb", PF::OF_Targetable_as_bomb},
	{"no-builtin-messages", PF::SF_No_builtin_messages},
	{"primaries-locked", PF::SF_Primaries_locked},
	{"secondaries-locked", PF::SF_Secondaries_locked},
	{"no-death-scream", PF::SF_No_death_scream},
	{"always-death-scream", PF::SF_Always_death_scream},
	{"nav-needslink", PF::SF_Nav_needslink},
	{"hide-ship-name", PF::SF_Hide_ship_name},
	{"set-class-dynamically", PF::SF_Set_class_dynamically},
	{"lock-all-turrets", PF::SF_Lock_all_turrets_initially},
	{"afterburners-locked", PF::SF_Afterburner_locked},
	{"force-shields-on", PF::OF_Force_shields_on},
	{"immobile", PF::OF_Immobile},
	{"don't-change-position", PF::OF_Dont_change_position},
	{"don't-change-orientation", PF::OF_Dont_change_orientation},
	{"no-ets", PF::SF_No_ets},
	{"cloaked", PF::SF_Cloaked},
	{"ship-locked", PF::SF_Ship_locked},
	{"weapons-locked", PF::SF_Weapons_locked},
	{"scramble-messages", PF::SF_Scramble_messages},
	{"no_collide", PF::OF_No_collide},
	{"no-disabled-self-destruct", PF::SF_No_disabled_self_destruct},
	{"hide-in-mission-log", PF::SF_Hide_mission_log},
	{"same-arrival-warp-when-docked", PF::SF_Same_arrival_warp_when_docked},
	{"same-departure-warp-when-docked", PF::SF_Same_departure_warp_when_docked},
	{"ai-attackable-if-no-collide", PF::OF_Attackable_if_no_collide},
	{"fail-sound-locked-primary", PF::SF_Fail_sound_locked_primary},
	{"fail-sound-locked-secondary", PF::SF_Fail_sound_locked_secondary},
	{"aspect-immune", PF::SF_Aspect_immune},
	{"cannot-perform-scan-hide-cargo", PF::SF_Cannot_perform_scan_hide_cargo},
	{"cannot-perform-scan-show-cargo", PF::SF_Cannot_perform_scan_show_cargo},
	{"no-targeting-limits", PF::SF_No_targeting_limits},
	{"no-scanned-cargo", PF::SF_No_scanned_cargo},
};
const size_t Num_parse_object_flags = sizeof(Parse_object_flags) / sizeof(Parse_object_flags[0]);
// Adding or removing a row stops the build until this number is changed to match.
static_assert(sizeof(Parse_object_flags) / sizeof(Parse_object_flags[0]) == 65, "the file knows 65 flag names");

support_ship_info& support_ship_info::operator=(const support_ship_info& other) = default;
support_ship_info& support_ship_info::operator=(support_ship_info&& other) noexcept = default;


// Assigning a newly constructed mission resets fields without listing them, so a new field needs
// no line here. If Default_ai_profile lies outside Ai_profiles, the profile stays as constructed.
void mission::Reset()
{
	*this = mission();
	// A mission whose header names no profile runs on the game's default one, not on zeros.
	if (Default_ai_profile >= 0 && static_cast<size_t>(Default_ai_profile) < Ai_profiles.size()) {
		profile = Ai_profiles[static_cast<size_t>(Default_ai_profile)];
	}
}

// Returns the masked bit itself, so callers should test for nonzero and not compare with 1.
int is_training_mission()
{
	return The_mission.game_type & MISSION_TYPE_TRAINING;
}

// ---- Parse objects -----------------------------------------------------------------------------

TQX_vector<p_object> Parse_objects;

// The assignment starts by freeing this object's dock list, so the members must already hold their
// initial values when the body runs.
p_object::p_object(p_object&& other) noexcept
{
	*this = std::move(other);
}

// Moves member by member. A field added to p_object needs a line here too, or its value is lost
// whenever Parse_objects grows and moves its elements. next and prev are copied as they stand and
// the neighbours' links are not touched, so a list linked before a move still refers to the old
// place.
p_object& p_object::operator=(p_object&& other) noexcept
{
	// Without this test, a self-move would free the very dock list it is about to take over.
	if (this == &other) {
		return *this;
	}
	dock_free_dock_list(this);
	std::copy(std::begin(other.name), std::end(other.name), std::begin(name));
	display_name = std::move(other.display_name);
	next = other.next;
	prev = other.prev;
	pos = other.pos;
	orient = other.orient;
	ship_class = other.ship_class;
	team = other.team;
	loadout_team = other.loadout_team;
	ai_goals = other.ai_goals;
	cargo1 = other.cargo1;
	std::copy(std::begin(other.cargo_title), std::end(other.cargo_title), std::begin(cargo_title));
	team_color_setting = std::move(other.team_color_setting);
	subsys_index = other.subsys_index;
	subsys_count = other.subsys_count;
	initial_velocity = other.initial_velocity;
	initial_hull = other.initial_hull;
	initial_shields = other.initial_shields;
	arrival_location = other.arrival_location;
	arrival_distance = other.arrival_distance;
	arrival_anchor = other.arrival_anchor;
	arrival_path_mask = other.arrival_path_mask;
	arrival_cue = other.arrival_cue;
	arrival_delay = other.arrival_delay;
	departure_location = other.departure_location;
	departure_anchor = other.departure_anchor;
	departure_path_mask = other.departure_path_mask;
	departure_cue = other.departure_cue;
	departure_delay = other.departure_delay;
	warpin_params_index = other.warpin_params_index;
	warpout_params_index = other.warpout_params_index;
	wingnum = other.wingnum;
	pos_in_wing = other.pos_in_wing;
	flags = other.flags;
	escort_priority = other.escort_priority;
	ship_guardian_threshold = other.ship_guardian_threshold;
	ai_class = other.ai_class;
	hotkey = other.hotkey;
	score = other.score;
	assist_score_pct = other.assist_score_pct;
	orders_accepted = std::move(other.orders_accepted);
	dock_list = std::move(other.dock_list);
	created_object = other.created_object;
	collision_group_id = other.collision_group_id;
	group = other.group;
	quim_layer = std::move(other.quim_layer);
	persona_index = other.persona_index;
	kamikaze_damage = other.kamikaze_damage;
	use_special_explosion = other.use_special_explosion;
	special_exp_damage = other.special_exp_damage;
	special_exp_blast = other.special_exp_blast;
	special_exp_inner = other.special_exp_inner;
	special_exp_outer = other.special_exp_outer;
	use_shockwave = other.use_shockwave;
	special_exp_shockwave_speed = other.special_exp_shockwave_speed;
	special_exp_deathroll_time = other.special_exp_deathroll_time;
	special_hitpoints = other.special_hitpoints;
	special_shield = other.special_shield;
	net_signature = other.net_signature;
	destroy_before_mission_time = other.destroy_before_mission_time;
	wing_status_wing_index = other.wing_status_wing_index;
	wing_status_wing_pos = other.wing_status_wing_pos;
	respawn_count = other.respawn_count;
	respawn_priority = other.respawn_priority;
	alt_type_index = other.alt_type_index;
	callsign_index = other.callsign_index;
	ship_max_hull_strength = other.ship_max_hull_strength;
	ship_max_shield_strength = other.ship_max_shield_strength;
	max_shield_recharge = other.max_shield_recharge;
	replacement_textures = std::move(other.replacement_textures);
	alt_classes = std::move(other.alt_classes);
	creation_warned = other.creation_warned;
	return *this;
}

p_object::~p_object()
{
	dock_free_dock_list(this);
}

// The pointer leads into the object's own storage, so it must not be kept across a change to the
// name or a move of the object.
const char* p_object::get_display_name() const
{
	return has_display_name() ? display_name.c_str() : name;
}

// Searches from the front without regard to case, so the first of two equal names wins. A null or
// unknown name gives -1.
int mission_parse_lookup_parse_object_index(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Parse_objects.size(); ++i) {
		if (!stricmp(Parse_objects[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// The pointer is good only until Parse_objects grows or is reordered; across additions, keep the
// index instead.
p_object* mission_parse_get_parse_object(const char* name)
{
	const int i = mission_parse_lookup_parse_object_index(name);
	return i >= 0 ? &Parse_objects[static_cast<size_t>(i)] : nullptr;
}

// ---- Subsystem status entries ------------------------------------------------------------------

TQX_vector<subsys_status> Subsys_status;
// The count of entries in use, and so the next free place. Subsys_status_size has to match the
// size of the vector, because growth is decided from it alone.
int Subsys_index = 0;
int Subsys_status_size = 0;

// Appends a cleared entry and returns its index. The size goes 0, 25, 50, 100: at index 24 the
// test 24 >= 25 - 1 already holds, so one place stays spare. Growth can move the whole store, so
// pointers to entries do not outlive this call.
int allocate_subsys_status()
{
	// The store grows geometrically: a fixed step copies quadratically on large missions.
	if (Subsys_index >= Subsys_status_size - 1) {
		Subsys_status_size = std::max(Subsys_status_size + 25, Subsys_status_size * 2);
		Subsys_status.resize(static_cast<size_t>(Subsys_status_size));
	}
	// Clearing the place here also covers one that was used before, should Subsys_index have been
	// set back.
	Subsys_status[static_cast<size_t>(Subsys_index)] = subsys_status();
	return Subsys_index++;
}

// Adds an entry at the end of the object's run and returns its index. Say A owns 0 and 1, B owns 2
// to 4, and 5 is free: inserting for A gives new_index 5 and target 2, entries 2 to 4 move to 3 to
// 5, place 2 is cleared, and B's start becomes 3.
int insert_subsys_status(p_object* pobjp)
{
	Assertion(pobjp != nullptr, "pobjp != nullptr");
	const int new_index = allocate_subsys_status();
	const int target = pobjp->subsys_index + pobjp->subsys_count;
	// An object without entries starts its run at the new place, and a run that already ends at
	// the end of the store simply grows. Neither needs a shift.
	if (pobjp->subsys_index < 0 || target < 0 || target >= new_index) {
		if (pobjp->subsys_index < 0) {
			pobjp->subsys_index = new_index;
		}
		++pobjp->subsys_count;
		return new_index;
	}
	// Everything from the target place on moves up one.
	for (int i = new_index; i > target; --i) {
		Subsys_status[static_cast<size_t>(i)] = Subsys_status[static_cast<size_t>(i - 1)];
	}
	Subsys_status[static_cast<size_t>(target)] = subsys_status();
	++pobjp->subsys_count;
	// Runs starting at or behind the target have moved up with their entries. Only starts held in
	// Parse_objects are corrected; an index or pointer kept elsewhere no longer names the same
	// entry.
	for (auto& other : Parse_objects) {
		if (&other != pobjp && other.subsys_index >= target) {
			++other.subsys_index;
		}
	}
	return target;
}

// Searches only the object's own run, so an equally named subsystem of another object is not
// returned. The pointer lasts until the next allocation or insertion in the store.
subsys_status* parse_get_subsys_status(p_object* pobjp, const char* subsys_name)
{
	if (pobjp == nullptr || subsys_name == nullptr || pobjp->subsys_index < 0) {
		return nullptr;
	}
	for (int i = 0; i < pobjp->subsys_count; ++i) {
		// Checked against the vector's real size, so a run reaching past its end yields no match
		// instead of a bad read.
		const size_t at = static_cast<size_t>(pobjp->subsys_index + i);
		if (at < Subsys_status.size() && !subsystem_stricmp(Subsys_status[at].name, subsys_name)) {
			return &Subsys_status[at];
		}
	}
	return nullptr;
}

namespace {
// The old-style blocks: `count` block variables from index on, all in use.
bool block_variables_present(int index, int count)
{
	// The whole run has to fit; one whose last variable is the final one in the table is still
	// accepted.
	if (index < 0 || index + count > MAX_SEXP_VARIABLES) {
		return false;
	}
	for (int i = index; i < index + count; ++i) {
		if (!(Block_variables[i].type & SEXP_VARIABLE_BLOCK)) {
			return false;
		}
	}
	return true;
}
// Text that does not start with a number counts as 0.
int block_int(int index)
{
	return atoi(Block_variables[index].text);
}
} // namespace

// Takes six consecutive block variables in a fixed order: with variable_index 10, the inner radius
// comes from 10, the outer from 11, damage from 12, blast from 13, the shockwave switch from 14
// and its speed from 15. If both methods are present, the old values replace the new ones.
void fix_old_special_explosions(p_object* pobjp, int variable_index)
{
	if (pobjp->use_special_explosion) {
		Warning(LOCATION, "Mission appears to be using both the new and old method of special explosions for %s. Old method values used", pobjp->name);
	}
	// Checked before the first assignment, so an incomplete set leaves the object as it was.
	if (!block_variables_present(variable_index, 6)) {
		Warning(LOCATION, "%s is using the old special explosions method but does not appear to have variables for all the values", pobjp->name);
		return;
	}
	pobjp->use_special_explosion = true;
	pobjp->special_exp_inner = block_int(variable_index);
	pobjp->special_exp_outer = block_int(variable_index + 1);
	pobjp->special_exp_damage = block_int(variable_index + 2);
	pobjp->special_exp_blast = block_int(variable_index + 3);
	pobjp->use_shockwave = block_int(variable_index + 4) != 0;
	pobjp->special_exp_shockwave_speed = block_int(variable_index + 5);
	// The six variables carry no deathroll time, so a value left by the new method is cleared.
	pobjp->special_exp_deathroll_time = 0;
}

void fix_old_special_hits(p_object* pobjp, int variable_index)
{
	// 0 hitpoints and a shield of -1 count as unset; a different value in either field means the
	// new method was used as well.
	if (pobjp->special_hitpoints != 0 || pobjp->special_shield != -1) {
		Warning(LOCATION, "Mission appears to be using both the new and old method of special hitpoints for %s", pobjp->name);
	}
	if (!block_variables_present(variable_index, 2)) {
		Warning(LOCATION, "%s is using the old special hitpoints method but does not appear to have variables for all the values", pobjp->name);
		return;
	}
	// The shield value comes first and the hitpoints second.
	pobjp->special_shield = block_int(variable_index);
	pobjp->special_hitpoints = block_int(variable_index + 1);
}

// ---- Anchors -----------------------------------------------------------------------------------

TQX_vector<TQX_string> Parse_names;

// Turns a team phrase into an anchor. For "<any friendly player>", the word "friendly" is looked
// up as a team, that team's index is added to ANCHOR_SPECIAL_ARRIVAL, and "player" adds the player
// bit. A null name, another opening or an unknown team gives an invalid anchor.
anchor_t get_special_anchor(const char* name)
{
	if (name == nullptr || strnicmp(name, "<any ", 5) != 0) {
		return anchor_t::invalid();
	}
	TQX_string word(name + 5);
	const size_t end = word.find_first_of(" >");
	if (end != TQX_string::npos) {
		word.resize(end);
	}
	// "enemy" is accepted as another word for the hostile team and is replaced before the lookup.
	if (!stricmp(word.c_str(), "enemy")) {
		word = "hostile";
	}
	const int team = iff_lookup(word.c_str());
	if (team < 0) {
		return anchor_t::invalid();
	}
	TQX_string lower(name);
	// The cast to unsigned char matters: tolower is undefined for negative values, which a plain
	// char can hold for non-ASCII bytes.
	std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
	int value = ANCHOR_SPECIAL_ARRIVAL + team;
	if (lower.find("player") != TQX_string::npos) {
		value |= ANCHOR_SPECIAL_ARRIVAL_PLAYER;
	}
	return anchor_t(value);
}

// Returns the index of a name, adding it if it is new. Case is ignored and the first spelling is
// the one kept. Entries hold at most NAME_LENGTH - 1 characters, and name must not be null.
int get_parse_name_index(const char* name)
{
	for (size_t i = 0; i < Parse_names.size(); ++i) {
		if (!stricmp(Parse_names[i].c_str(), name)) {
			return static_cast<int>(i);
		}
	}
	TQX_string entry(name);
	if (entry.size() >= NAME_LENGTH) {
		entry.resize(NAME_LENGTH - 1);
	}
	Parse_names.push_back(entry);
	return static_cast<int>(Parse_names.size()) - 1;
}

// Team phrases are tried first, since a valid one would otherwise be stored as an ordinary name.
// "<any ...>" with an unknown team does end up in Parse_names. The flag bit marks the value as an
// index into that table, and whether an object of that name exists is not checked here.
anchor_t get_anchor(const char* name)
{
	const anchor_t special = get_special_anchor(name);
	if (special.isValid()) {
		return special;
	}
	return anchor_t(get_parse_name_index(name) | ANCHOR_IS_PARSE_NAMES_INDEX);
}

// ---- Path restrictions -------------------------------------------------------------------------

path_restriction_t Path_restrictions[MAX_PATH_RESTRICTIONS];
int Num_path_restrictions = 0;

// Reads a list of bay paths at the parser's current place and returns the index of its entry,
// sharing one between equal lists. The result is -1 both for an empty list and for a full table.
int add_path_restriction()
{
	TQX_vector<TQX_string> names;
	stuff_string_list(names);
	if (names.empty()) {
		return -1;
	}
	// Cut before the search, so that an overlong list can match the shortened form stored earlier.
	if (names.size() > MAX_PATH_RESTRICT_NAMES) {
		Warning(LOCATION, "Too many bay paths in one list; only the first %d are used", MAX_PATH_RESTRICT_NAMES);
		names.resize(MAX_PATH_RESTRICT_NAMES);
	}
	for (int i = 0; i < Num_path_restrictions; ++i) {
		const path_restriction_t& r = Path_restrictions[i];
		if (r.num_paths != static_cast<int>(names.size())) {
			continue;
		}
		bool same = true;
		for (int j = 0; j < r.num_paths && same; ++j) {
			// Names are compared place by place without regard to case, so the same paths in
			// another order get an entry of their own.
			same = !stricmp(r.path_names[j], names[static_cast<size_t>(j)].c_str());
		}
		if (same) {
			return i;
		}
	}
	if (Num_path_restrictions >= MAX_PATH_RESTRICTIONS) {
		Warning(LOCATION, "Maximum number of path restrictions reached");
		return -1;
	}
	path_restriction_t& r = Path_restrictions[Num_path_restrictions];
	r = path_restriction_t();
	r.num_paths = static_cast<int>(names.size());
	for (int j = 0; j < r.num_paths; ++j) {
		strncpy_s(r.path_names[j], names[static_cast<size_t>(j)].c_str(), NAME_LENGTH - 1);
	}
	return Num_path_restrictions++;
}

// ---- Alternate names and callsigns -------------------------------------------------------------

char Mission_alt_types[MAX_ALT_TYPE_NAMES][NAME_LENGTH];
int Mission_alt_type_count = 0;
char Mission_callsigns[MAX_CALLSIGNS][NAME_LENGTH];
int Mission_callsign_count = 0;

namespace {
// Appends without looking for duplicates: a name added twice takes two places, and lookup_name
// finds the first. A null name or a full table gives -1, and long names are cut to fit.
int add_name(char (*list)[NAME_LENGTH], int& count, int max, const char* name)
{
	if (name == nullptr || count >= max) {
		return -1;
	}
	strncpy_s(list[count], name, NAME_LENGTH - 1);
	return count++;
}
int lookup_name(const char (*list)[NAME_LENGTH], int count, const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (int i = 0; i < count; ++i) {
		// Case matters here, unlike in the search for parse objects by name.
		if (!strcmp(list[i], name)) {
			return i;
		}
	}
	return -1;
}
// Each warning is shown once; the reset functions below do not clear these flags, so a new mission
// does not bring it back.
bool Warned_alt_index = false;
bool Warned_callsign_index = false;
} // namespace

int mission_parse_add_alt(const char* name)
{
	return add_name(Mission_alt_types, Mission_alt_type_count, MAX_ALT_TYPE_NAMES, name);
}
int mission_parse_add_callsign(const char* name)
{
	return add_name(Mission_callsigns, Mission_callsign_count, MAX_CALLSIGNS, name);
}
int mission_parse_lookup_alt(const char* name)
{
	return lookup_name(Mission_alt_types, Mission_alt_type_count, name);
}
int mission_parse_lookup_callsign(const char* name)
{
	return lookup_name(Mission_callsigns, Mission_callsign_count, name);
}
// A bad index yields an empty string, not null, so the result can be used as text directly. A good
// one yields a pointer into the table, whose contents change when names are processed or reset.
const char* mission_parse_lookup_alt_index(int index)
{
	if (index < 0 || index >= Mission_alt_type_count) {
		if (!Warned_alt_index) {
			Warned_alt_index = true;
			Warning(LOCATION, "Ship with invalid alt_name.  Get a programmer");
		}
		return "";
	}
	return Mission_alt_types[index];
}
const char* mission_parse_lookup_callsign_index(int index)
{
	if (index < 0 || index >= Mission_callsign_count) {
		if (!Warned_callsign_index) {
			Warned_callsign_index = true;
			Warning(LOCATION, "Ship with invalid callsign.  Get a programmer");
		}
		return "";
	}
	return Mission_callsigns[index];
}
// Indexes handed out earlier fall out of range here, so they have to be dropped along with the
// names.
void mission_parse_reset_alt()
{
	Mission_alt_type_count = 0;
	std::memset(Mission_alt_types, 0, sizeof(Mission_alt_types));
}
void mission_parse_reset_callsign()
{
	Mission_callsign_count = 0;
	std::memset(Mission_callsigns, 0, sizeof(Mission_callsigns));
}

// Rewrites the names in place: "Alpha##1#b" is first cut to "Alpha##1" and then becomes "Alpha#1".
// It must run only once per set of names, since a second pass would cut that to "Alpha". Lookups
// by text afterwards have to use the shortened form.
void mission_process_alt_types()
{
	for (int i = 0; i < Mission_alt_type_count; ++i) {
		char* name = Mission_alt_types[i];
		// Cut at the first "#" that is not doubled, then undouble the rest.
		for (char* p = name; *p != '\0'; ++p) {
			if (*p == '#') {
				if (p[1] == '#') {
					// Steps over the second mark of a pair so that it is not taken for a single
					// one. In "###" the first two pair up and the third cuts.
					++p;
				} else {
					*p = '\0';
					break;
				}
			}
		}
		// Reading and writing share one buffer, which works because the output never gets ahead of
		// the input.
		char* out = name;
		for (const char* in = name; *in != '\0'; ++in) {
			*out++ = *in;
			if (in[0] == '#' && in[1] == '#') {
				++in;
			}
		}
		*out = '\0';
	}
}
