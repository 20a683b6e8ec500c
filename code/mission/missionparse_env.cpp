// The data sections of a mission file: variables and containers (with the values a campaign or
// the pilot carries over from earlier missions) and the designer's custom data.

#include <cstring>

#include "globalincs/systemvars.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "playerman/player.h"

namespace {

// Either bit is enough to make a variable persistent, since the mask is tested with & against
// zero.
constexpr int Variable_persistence = SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS | SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE;
// Covers bits 27 to 30 of a container type; non_persistent() clears them before two types are
// compared.
constexpr uint32_t Container_persistence_mask = 0x78000000u;

// Names match without regard to case and the first match wins. The result points into the list, so
// it holds only as long as the list is not changed; nullptr means no match.
const sexp_variable* find_variable(const TQX_vector<sexp_variable>& list, const char* name)
{
	for (const auto& v : list) {
		if (!stricmp(v.variable_name, name)) {
			return &v;
		}
	}
	return nullptr;
}

// Copies the whole type word, flags included, along with the text. The name stays that of the
// mission variable.
void take_value(sexp_variable& into, const sexp_variable& from)
{
	into.type = from.type;
	strcpy_s(into.text, from.text);
}

// Works from the mission's variables outwards. A variable that is persistent but not eternal takes
// the campaign's value, one that is both takes the player's, and a name clash in other cases only
// gives a warning and keeps the mission's value.
void carry_variables_over()
{
	for (auto& v : Sexp_variables) {
		if (v.type & SEXP_VARIABLE_NOT_USED) {
			continue;
		}
		// Both properties are read before take_value() can overwrite v.type, so the player check
		// further down still judges the flags given by the mission file.
		const bool eternal = (v.type & SEXP_VARIABLE_SAVE_TO_PLAYER_FILE) != 0;
		const bool persistent = (v.type & Variable_persistence) != 0;
		if (const sexp_variable* stored = find_variable(Campaign.persistent_variables, v.variable_name)) {
			if (eternal) {
				parse_warning_or_record("Variable %s is marked eternal in the mission file but has the same name as another non-eternal persistent variable in the campaign.  One of these should be renamed to avoid confusion.",
				                        v.variable_name);
			} else if (persistent) {
				take_value(v, *stored);
			} else {
				parse_warning_or_record("Variable %s is not marked persistent in the mission file but has the same name as another persistent variable in the campaign.  One of these should be renamed to avoid confusion, or the mission variable should be marked persistent.",
				                        v.variable_name);
			}
		}
		// Without a player only the campaign's values are carried over.
		if (Player == nullptr) {
			continue;
		}
		if (const sexp_variable* stored = find_variable(Player->variables, v.variable_name)) {
			if (!eternal || !persistent) {
				parse_warning_or_record("Variable %s is not marked persistent and/or not marked eternal in the mission file but has the same name as another eternally persistent variable.  This may be an unintentional name collision, or the mission variable may need to be marked eternally persistent.",
				                        v.variable_name);
			} else {
				take_value(v, *stored);
			}
		}
	}
}

// Strips the persistence bits so that two containers with different save settings still compare
// equal: 0x08000002 and 0x10000002 both become 0x2.
uint32_t non_persistent(ContainerType t)
{
	return static_cast<uint32_t>(t) & ~Container_persistence_mask;
}

// Copies contents only. Unlike take_value() it leaves the type alone, so callers compare the types
// first.
void take_contents(sexp_container& into, const sexp_container& from)
{
	into.list_data = from.list_data;
	into.map_data = from.map_data;
}

// Goes the other way round from carry_variables_over(): it walks the stored containers and looks
// up each one in the mission. Stored containers without a namesake there are skipped.
void carry_containers_over()
{
	for (const auto& stored : Campaign.persistent_containers) {
		sexp_container* c = get_sexp_container(stored.container_name.c_str());
		if (c == nullptr) {
			continue;
		}
		const char* name = c->container_name.c_str();
		if (c->is_eternal()) {
			parse_warning_or_record("SEXP container %s is marked eternal in the mission file but has the same name as another non-eternal persistent container in the campaign.  One of these should be renamed to avoid confusion.",
			                        name);
		} else if (!c->is_persistent()) {
			parse_warning_or_record("SEXP container %s is not marked persistent in the mission file but has the same name as another persistent container in the campaign.  One of these should be renamed to avoid confusion, or the mission container should be marked persistent.",
			                        name);
		} else if (non_persistent(c->type) == non_persistent(stored.type)) {
			// Contents are taken only if the types agree apart from the persistence bits;
			// otherwise the mission's own contents stay.
			take_contents(*c, stored);
		} else {
			parse_warning_or_record("SEXP container %s is marked persistent in the mission file but its type (%x) doesn't match a similarly named persistent container's type (%x) in the campaign.  One of these should be renamed to avoid confusion.",
			                        name, non_persistent(c->type), non_persistent(stored.type));
		}
	}
	if (Player == nullptr) {
		return;
	}
	// The player's containers need both the eternal and the persistent flag on the mission side,
	// whereas the campaign's loop above rejects eternal ones.
	for (const auto& stored : Player->containers) {
		sexp_container* c = get_sexp_container(stored.container_name.c_str());
		if (c == nullptr) {
			continue;
		}
		const char* name = c->container_name.c_str();
		if (!c->is_eternal() || !c->is_persistent()) {
			parse_warning_or_record("SEXP container %s is not marked persistent and/or not marked eternal in the mission file but has the same name as another eternally persistent container.  This may be an unintentional name collision, or the mission container may need to be marked eternally persistent.",
			                        name);
		} else if (non_persistent(c->type) == non_persistent(stored.type)) {
			take_contents(*c, stored);
		} else {
			parse_warning_or_record("SEXP container %s is marked persistent in the mission file but its type (%x) doesn't match a similarly named persistent container's type (%x) in the player file.  One of these should be renamed to avoid confusion.",
			                        name, non_persistent(c->type), non_persistent(stored.type));
		}
	}
}

// Reads "+Val:" entries until the end marker, which is consumed too. Each entry is split at its
// first blank: "+Val: color dark red" gives the key "color" and the value "dark red".
void read_string_map(TQX_map<TQX_string, TQX_string>& out, const char* end_marker)
{
	while (!optional_string(end_marker)) {
		required_string("+Val:");
		TQX_string line;
		stuff_string(line, STRING_TYPE_NAME);
		drop_white_space(line);
		// If there is no blank, find_first_of() returns npos; substr() then takes the whole line
		// as the key and the value stays empty.
		const size_t blank = line.find_first_of(" \t");
		TQX_string key = line.substr(0, blank);
		TQX_string value = blank == TQX_string::npos ? TQX_string() : line.substr(blank);
		drop_white_space(value);
		// An empty line has no key to store under, so it is reported and skipped, and reading goes
		// on with the next entry.
		if (key.empty()) {
			parse_warning_or_record("%s", "Empty entry in string map.");
			continue;
		}
		out.emplace(std::move(key), std::move(value));
	}
}

} // namespace

void parse_variables()
{
	if (!optional_string("#Sexp_variables")) {
		return;
	}
	// The list has to be filled before the carry-over, which loops over Sexp_variables and
	// overwrites the values just read.
	stuff_sexp_variable_list();
	if (Game_mode & GM_CAMPAIGN_MODE) {
		carry_variables_over();
	}
}

// Lists come before maps, and each block must be closed by its own end marker. The carry-over runs
// last because it looks up the mission's containers by name.
void parse_sexp_containers()
{
	if (!optional_string("#Sexp_containers")) {
		return;
	}
	if (optional_string("$Lists")) {
		stuff_sexp_list_containers();
		required_string("$End Lists");
	}
	if (optional_string("$Maps")) {
		stuff_sexp_map_containers();
		required_string("$End Maps");
	}
	if (Game_mode & GM_CAMPAIGN_MODE) {
		carry_containers_over();
	}
}

// Both blocks are optional, but the data map has to come before the custom strings.
void parse_custom_data(mission* pm)
{
	if (!optional_string("#Custom Data")) {
		return;
	}
	if (optional_string("$begin_data_map")) {
		read_string_map(pm->custom_data, "$end_data_map");
	}
	if (optional_string("$begin_custom_strings")) {
		parse_custom_strings(pm->custom_strings);
	}
}

// The comparison is case-sensitive, unlike the variable lookup above. The pointer refers into
// The_mission.custom_strings and is nullptr if no name matches.
const custom_string* get_custom_string_by_name(const TQX_string& name)
{
	for (const auto& cs : The_mission.custom_strings) {
		if (cs.name == name) {
			return &cs;
		}
	}
	return nullptr;
}

TQX_vector<mission_default_custom_data> Default_custom_data;

// emplace() does not replace an existing key, so defaults only fill gaps. The mission's own data
// must therefore be read first if it is to take precedence.
void apply_default_custom_data(mission* pm)
{
	for (const auto& d : Default_custom_data) {
		pm->custom_data.emplace(d.key, d.value);
	}
}
