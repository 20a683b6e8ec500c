// Weapon flag lists: the name table with its handlers, "+override" and the checks between flags.

#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "weapon/weapon.h"

namespace {

using WIF = Weapon::Info_Flags;
using flag_row = special_flag_def_list_new<WIF, weapon_info*, flagset<WIF>&>;

// Looks at the flags the class already holds, not at the list being read. No row of the table sets
// either homing flag, so the homing type must have been stored before parse_wi_flags runs.
bool homes_after_lock(const weapon_info* wip)
{
	return wip->wi_flags[WIF::Homing_aspect] || wip->wi_flags[WIF::Homing_javelin];
}

const TQX_vector<flag_row>& weapon_flag_table()
{
	// Built on the first call and shared by all later ones. Row order matters for the handler
	// rows, since place_words takes the first one whose name begins the word.
	static const TQX_vector<flag_row> rows = [] {
		TQX_vector<flag_row> t;
		// The handler gets the text after "spawn" with leading blanks removed. "spawn Dart,5"
		// arrives as "Dart,5": the comma is at 4, the count is 5 and the name is "Dart". Without a
		// comma the count is 10 and the whole text is the name.
		t.emplace_back("spawn", WIF::Spawn, true, [](const TQX_string& arg, weapon_info* wip, flagset<WIF>& flags) {
			// Tested before the slot is used, because num_spawn_weapons_defined is also the index
			// of the next free entry in spawn_info.
			if (wip->num_spawn_weapons_defined >= MAX_SPAWN_TYPES_PER_WEAPON) {
				table_warning("Illegal to have more than %d spawn types for one weapon.\nIgnoring weapon %s",
				              MAX_SPAWN_TYPES_PER_WEAPON, wip->name);
				return;
			}
			// A word that carries a name after "spawn" does not equal the row's name, so the
			// whole-name pass has not set this flag and the handler has to.
			flags.set(WIF::Spawn);
			auto& info = wip->spawn_info[wip->num_spawn_weapons_defined];
			// The index is taken before the name is pushed: with three names stored it is 3, which
			// is where push_back puts the new one. The name is not looked up here, so it may
			// belong to a class that is read later.
			info.spawn_wep_index = static_cast<short>(Spawn_names.size());
			const size_t comma = arg.find(',');
			info.spawn_count = comma == TQX_string::npos ? 10 : static_cast<short>(atoi(arg.c_str() + comma + 1));
			wip->maximum_children_spawned += info.spawn_count;
			Spawn_names.push_back(arg.substr(0, comma));
			++wip->num_spawn_weapons_defined;
		});
		for (const auto& [name, flag] :
		     std::initializer_list<std::pair<const char*, WIF>>{{"remote detonate", WIF::Remote},
		                                                        {"puncture", WIF::Puncture},
		                                                        {"big ship", WIF::Big_only},
		                                                        {"huge", WIF::Huge},
		                                                        {"bomber+", WIF::Bomber_plus},
		                                                        {"child", WIF::Child},
		                                                        {"bomb", WIF::Bomb},
		                                                        {"no dumbfire", WIF::No_dumbfire},
		                                                        {"no doublefire", WIF::No_doublefire},
		                                                        {"in tech database", WIF::In_tech_database},
		                                                        {"default player weapon", WIF::Default_player_weapon},
		                                                        {"player allowed", WIF::Player_allowed},
		                                                        {"particle spew", WIF::Particle_spew},
		                                                        {"emp", WIF::Emp},
		                                                        {"esuck", WIF::Energy_suck},
		                                                        {"flak", WIF::Flak},
		                                                        {"corkscrew", WIF::Corkscrew},
		                                                        {"shudder", WIF::Shudder},
		                                                        {"electronics", WIF::Electronics},
		                                                        {"lockarm", WIF::Lockarm}}) {
			t.emplace_back(name, flag, true);
		}
		// A beam also pierces shields. The flag goes into the fresh set, and the word "no pierce
		// shields" can still take it away, since parse_wi_flags applies that word after the merge.
		t.emplace_back("beam", WIF::Beam, true,
		               [](const TQX_string&, weapon_info*, flagset<WIF>& flags) { flags.set(WIF::Pierce_shields); });
		// NUM_VALUES together with false marks a word that sets no flag: place_words skips the set
		// step for such a row, and the handler is its entire effect.
		t.emplace_back("stream", WIF::NUM_VALUES, false, [](const TQX_string&, weapon_info* wip, flagset<WIF>&) {
			mprintf(("Ignoring \"stream\" flag on weapon %s...\n", wip->name));
		});
		for (const auto& [name, flag] :
		     std::initializer_list<std::pair<const char*, WIF>>{{"supercap", WIF::Supercap},
		                                                        {"countermeasure", WIF::Cmeasure},
		                                                        {"ballistic", WIF::Ballistic},
		                                                        {"pierce shields", WIF::Pierce_shields},
		                                                        {"local ssm", WIF::Local_ssm},
		                                                        {"tagged only", WIF::Tagged_only}}) {
			t.emplace_back(name, flag, true);
		}
		// This name begins with "beam", which is an earlier handler row. It reaches its own
		// handler because place_words tries whole names before beginnings.
		t.emplace_back("beam no whack", WIF::NUM_VALUES, false, [](const TQX_string&, weapon_info* wip, flagset<WIF>&) {
			table_warning("The \"beam no whack\" flag has been deprecated.  Set the beam's mass to 0 instead.  "
			              "This has been done for you.\n");
			wip->mass = 0.0f;
		});
		// Stored as a firing pattern of the class and not as a flag, so it takes effect at once
		// and stays outside the merge of the fresh flags.
		t.emplace_back("cycle", WIF::NUM_VALUES, false, [](const TQX_string&, weapon_info* wip, flagset<WIF>&) {
			wip->firing_pattern = FiringPattern::CYCLE_FORWARD;
		});
		for (const auto& [name, flag] : std::initializer_list<std::pair<const char*, WIF>>{
		         {"small only", WIF::Small_only},
		         {"same turret cooldown", WIF::Same_turret_cooldown},
		         {"apply no light", WIF::Mr_no_lighting},
		         {"training", WIF::Training},
		         {"smart spawn", WIF::Smart_spawn},
		         {"inherit parent target", WIF::Inherit_parent_target},
		         {"no emp kill", WIF::No_emp_kill},
		         {"untargeted heat seeker", WIF::Untargeted_heat_seeker},
		         {"no radius doubling", WIF::No_radius_doubling},
		         {"no subsystem homing", WIF::Non_subsys_homing},
		         {"no lifeleft penalty", WIF::No_life_lost_if_missed},
		         {"can be targeted", WIF::Can_be_targeted},
		         {"show on radar", WIF::Shown_on_radar},
		         {"show friendly on radar", WIF::Show_friendly},
		         {"capital+", WIF::Capital_plus},
		         {"chain external model fps", WIF::External_weapon_fp},
		         {"external model launcher", WIF::External_weapon_lnch},
		         {"takes blast damage", WIF::Takes_blast_damage},
		         {"takes shockwave damage", WIF::Takes_shockwave_damage},
		         {"hide from radar", WIF::Dont_show_on_radar},
		         {"render flak", WIF::Render_flak},
		         {"ciws", WIF::Ciws},
		         {"anti-subsystem beam", WIF::Antisubsysbeam},
		         {"no primary linking", WIF::Nolink},
		         {"same emp time for capships", WIF::Use_emp_time_for_capship_turrets},
		         {"no primary linked penalty", WIF::No_linked_penalty},
		         {"no homing speed ramp", WIF::No_homing_speed_ramp},
		         {"pulls aspect seekers", WIF::Cmeasure_aspect_home_on},
		         {"turret interceptable", WIF::Turret_Interceptable},
		         {"fighter interceptable", WIF::Fighter_Interceptable},
		         {"aoe electronics", WIF::Aoe_Electronics},
		         {"apply recoil", WIF::Apply_Recoil},
		         {"don't spawn if shot", WIF::Dont_spawn_if_shot}}) {
			t.emplace_back(name, flag, true);
		}
		// The whole-name pass has already set the flag when this handler runs, so its job is to
		// take the flag back for a class with another homing type.
		t.emplace_back("die on lost lock", WIF::Die_on_lost_lock, true,
		               [](const TQX_string&, weapon_info* wip, flagset<WIF>& flags) {
			               if (!homes_after_lock(wip)) {
				               table_warning("\"die on lost lock\" may only be used for Homing Type ASPECT/JAVELIN!");
				               flags.remove(WIF::Die_on_lost_lock);
			               }
		               });
		for (const auto& [name, flag] : std::initializer_list<std::pair<const char*, WIF>>{
		         {"no impact spew", WIF::No_impact_spew},
		         {"require exact los", WIF::Require_exact_los},
		         {"can damage shooter", WIF::Can_damage_shooter},
		         {"heals", WIF::Heals},
		         {"vampiric", WIF::Vampiric},
		         {"secondary no ammo", WIF::SecondaryNoAmmo},
		         {"no collide", WIF::No_collide},
		         {"multilock target dead subsys", WIF::Multilock_target_dead_subsys},
		         {"no evasion", WIF::No_evasion},
		         {"don't merge lead indicators", WIF::Dont_merge_indicators},
		         {"no_quim", WIF::No_quim},
		         {"detonate on expiration", WIF::Detonate_on_expiration},
		         {"ignores countermeasures", WIF::Ignores_countermeasures}}) {
			t.emplace_back(name, flag, true);
		}
		// Works like "die on lost lock": set by the whole-name pass, then withdrawn from the fresh
		// set unless the class already homes by aspect or javelin.
		t.emplace_back("vantor 1 missile behavior", WIF::Vantor_1_missile_behavior, true,
		               [](const TQX_string&, weapon_info* wip, flagset<WIF>& flags) {
			               if (!homes_after_lock(wip)) {
				               table_warning("\"vantor 1 missile behavior\" only applies to aspect seekers.");
				               flags.remove(WIF::Vantor_1_missile_behavior);
			               }
		               });
		t.emplace_back("dogfight variant", WIF::Dogfight_weapon, true);
		t.emplace_back("mine", WIF::Mine, true);
		return t;
	}();
	return rows;
}

// Flags that survive "+override"; every other flag of the class is cleared before the new list is
// applied. Some of them, such as the homing types, have no row in the table, so the new list could
// not restore them.
const WIF Override_kept[] = {WIF::Homing_heat,
                             WIF::Homing_aspect,
                             WIF::Cmeasure,
                             WIF::Homing_javelin,
                             WIF::Turns,
                             WIF::Swarm,
                             WIF::Trail,
                             WIF::Particle_spew,
                             WIF::Beam,
                             WIF::Tag,
                             WIF::Shudder,
                             WIF::Transparent,
                             WIF::Variable_lead_homing,
                             WIF::Custom_seeker_str,
                             WIF::Aoe_Electronics,
                             WIF::Apply_Recoil,
                             WIF::Has_display_name,
                             WIF::Vampiric,
                             WIF::Detonate_on_expiration};

// The words of a list against the rows: plain rows first, then the handler rows by whole name,
// then by the first handler name the word begins with.
void place_words(const TQX_vector<TQX_string>& words, weapon_info* wip, flagset<WIF>& flags,
                 TQX_vector<TQX_string>& unplaced)
{
	const auto& rows = weapon_flag_table();
	for (const auto& word : words) {
		bool placed = false;
		// The loop runs through all rows without stopping. A plain row settles the word, while a
		// handler row sets its flag if it has one and leaves the word open, so that the handler is
		// still called below.
		for (const auto& row : rows) {
			if (stricmp(word.c_str(), row.name) != 0) {
				continue;
			}
			if (row.in_use) {
				flags.set(row.def);
			}
			if (!row.is_special) {
				placed = true;
			}
		}
		if (placed) {
			continue;
		}
		const flag_row* taker = nullptr;
		for (const auto& row : rows) {
			if (row.is_special && !stricmp(word.c_str(), row.name)) {
				taker = &row;
				break;
			}
		}
		// Reached by words that carry an argument. "spawn Dart,5" equals no row but begins with
		// "spawn", so that row takes it. Run before the whole-name search, this step would hand
		// "beam no whack" to the "beam" handler.
		if (taker == nullptr) {
			for (const auto& row : rows) {
				if (row.is_special && !strnicmp(word.c_str(), row.name, strlen(row.name))) {
					taker = &row;
					break;
				}
			}
		}
		if (taker == nullptr) {
			// Left to the caller without a warning, because parse_wi_flags knows two more words
			// that have no row here.
			unplaced.push_back(word);
			continue;
		}
		// The argument starts after the name and its blanks. For a word that is just the name, pos
		// equals the word's length and substr gives an empty argument.
		size_t pos = strlen(taker->name);
		while (pos < word.size() && (word[pos] == ' ' || word[pos] == '\t')) {
			++pos;
		}
		taker->parse_special(word.substr(pos), wip, flags);
	}
}

} // namespace

void parse_wi_flags(weapon_info* wip)
{
	// Without the entry nothing changes, and the checks between flags at the end are skipped too.
	if (!optional_string("$Flags:")) {
		return;
	}
	// "+override" stands after the list but must act before it, as it clears flags and spawn slots
	// that the words then fill. So the list is read once to look behind it, the position is
	// restored, and the list is read again for its words.
	pause_parse();
	try {
		TQX_vector<TQX_string> ahead;
		stuff_string_list(ahead);
		if (optional_string("+override")) {
			flagset<WIF> kept;
			for (const WIF f : Override_kept) {
				// Copies the present state of each listed flag, set or not; flags outside the list
				// stay clear in the new set.
				kept.set(f, wip->wi_flags[f]);
			}
			wip->wi_flags = kept;
			// Spawn entries are filled again from slot 0, so the list's own "spawn" words replace
			// the inherited ones instead of being added to them.
			wip->num_spawn_weapons_defined = 0;
		}
	} catch (const parse::ParseException&) {
		// The pause has to be undone on the error path as well, or the parser would stay paused
		// for whoever catches the exception.
		unpause_parse();
		throw;
	}
	unpause_parse();

	TQX_vector<TQX_string> words;
	stuff_string_list(words);
	// Steps over the word so that parsing goes on behind it. Its effect was applied during the
	// look ahead, so the result is not needed.
	optional_string("+override");
	// Collected apart from wi_flags, so handlers can withdraw a flag of this list while
	// homes_after_lock still sees the flags held before it.
	flagset<WIF> fresh;
	TQX_vector<TQX_string> unplaced;
	place_words(words, wip, fresh, unplaced);
	// The merge can add flags but not clear any: without "+override" a later list extends the
	// earlier one.
	wip->wi_flags |= fresh;

	bool drop_pierce = false;
	// Runs after the merge, so the order of words does not matter: "no pierce shields" wins over
	// "beam" whether it stands before or after it.
	for (const auto& word : unplaced) {
		if (!stricmp(word.c_str(), "no pierce shields")) {
			drop_pierce = true;
		} else if (!stricmp(word.c_str(), "interceptable")) {
			wip->wi_flags.set(WIF::Turret_Interceptable).set(WIF::Fighter_Interceptable);
		} else {
			table_warning("Unrecognized flag in flag list for weapon %s: \"%s\"", wip->name, word.c_str());
		}
	}

	// The checks below see the merged flags, so they also catch a conflict between an inherited
	// flag and one from this list.
	auto& f = wip->wi_flags;
	if (drop_pierce) {
		f.remove(WIF::Pierce_shields);
	}
	if (f[WIF::In_tech_database]) {
		f.set(WIF::Default_in_tech_database);
	}
	// Comes before the check of Swarm against Corkscrew. A flak weapon loses both here, so that
	// later check does not report it a second time.
	if (f[WIF::Flak] && (f[WIF::Swarm] || f[WIF::Corkscrew])) {
		f.remove(WIF::Swarm).remove(WIF::Corkscrew);
		table_warning(
		    "Swarm, Corkscrew, and Flak are mutually exclusive!  Removing Swarm and Corkscrew attributes from "
		    "weapon %s.\n",
		    wip->name);
	}
	// A factor of 1.0 changes nothing, so other values alone are worth a message. The factors are
	// left as they are. Damage and factors must be read before the flags for this to see them.
	if (f[WIF::Beam] && wip->damage != 0.0f && !Beams_use_damage_factors) {
		if (wip->armor_factor != 1.0f) {
			table_warning(
			    "Armor factor defined as %f for beam type weapon %s while damage factors are disabled for beams!",
			    wip->armor_factor, wip->name);
		}
		if (wip->shield_factor != 1.0f) {
			table_warning(
			    "Shield factor defined as %f for beam type weapon %s while damage factors are disabled for beams!",
			    wip->shield_factor, wip->name);
		}
		if (wip->subsystem_factor != 1.0f) {
			table_warning(
			    "Subsystem factor defined as %f for beam type weapon %s while damage factors are disabled for beams!",
			    wip->subsystem_factor, wip->name);
		}
	}
	if (f[WIF::Swarm] && f[WIF::Corkscrew]) {
		f.remove(WIF::Corkscrew);
		table_warning("Swarm and Corkscrew are mutually exclusive!  Defaulting to Swarm on weapon %s.\n", wip->name);
	}
	// This check and the next three report the combination and keep the flags. The last check
	// differs: it removes "pulls aspect seekers" from a class that is no countermeasure.
	if (f[WIF::Local_ssm] && (!wip->is_homing() || wip->subtype != WP_MISSILE)) {
		table_warning("local ssm must be guided missile: %s", wip->name);
	}
	if (f[WIF::Small_only] && f[WIF::Huge]) {
		table_warning(
		    "\"small only\" and \"huge\" flags are mutually exclusive.\nThey are used together in %s\nThe AI can not "
		    "use this weapon on any targets",
		    wip->name);
	}
	if (f[WIF::Smart_spawn] && !f[WIF::Spawn]) {
		table_warning("\"smart spawn\" flag used without \"spawn\" flag in %s\n", wip->name);
	}
	if (f[WIF::Untargeted_heat_seeker] && !f[WIF::Homing_heat]) {
		table_warning("Weapon '%s' has the \"untargeted heat seeker\" flag, but Homing Type is not set to \"HEAT\".",
		              wip->name);
	}
	if (f[WIF::Cmeasure_aspect_home_on] && !f[WIF::Cmeasure]) {
		f.remove(WIF::Cmeasure_aspect_home_on);
		table_warning("Weapon %s has the \"pulls aspect seekers\" flag, but is not a countermeasure.\n", wip->name);
	}
}

// Gives the flag's enum value as an int, or -1 for an unknown name; test for -1 before casting
// back. Case is ignored.
int weapon_target_priority_flag_lookup(const char* name)
{
	// These names are not the words of "$Flags:". The flag list says "huge" where this one says
	// "huge damage", and plain "huge" gives -1 here. Several names may share a flag, as "engine
	// seeking" and "javelin" do, and some, such as "turns", have no row in the flag table.
	static const std::pair<const char*, WIF> names[] = {
	    {"bomb", WIF::Bomb},
	    {"huge damage", WIF::Huge},
	    {"supercap damage", WIF::Supercap},
	    {"bomber+", WIF::Bomber_plus},
	    {"electronics", WIF::Electronics},
	    {"puncture", WIF::Puncture},
	    {"emp", WIF::Emp},
	    {"heat seeking", WIF::Homing_heat},
	    {"heat-seeking", WIF::Homing_heat},
	    {"aspect seeking", WIF::Homing_aspect},
	    {"aspect-seeking", WIF::Homing_aspect},
	    {"engine seeking", WIF::Homing_javelin},
	    {"javelin", WIF::Homing_javelin},
	    {"pierce shields", WIF::Pierce_shields},
	    {"local ssm", WIF::Local_ssm},
	    {"capital+", WIF::Capital_plus},
	    {"spawn", WIF::Spawn},
	    {"remote detonate", WIF::Remote},
	    {"countermeasure", WIF::Cmeasure},
	    {"turns", WIF::Turns},
	    {"swarm", WIF::Swarm},
	    {"trail", WIF::Trail},
	    {"big ship", WIF::Big_only},
	    {"child", WIF::Child},
	    {"no dumbfire", WIF::No_dumbfire},
	    {"no doublefire", WIF::No_doublefire},
	    {"thruster", WIF::Thruster},
	    {"in tech database", WIF::In_tech_database},
	    {"player allowed", WIF::Player_allowed},
	    {"default player weapon", WIF::Default_player_weapon},
	    {"corkscrew", WIF::Corkscrew},
	    {"particle spew", WIF::Particle_spew},
	    {"esuck", WIF::Energy_suck},
	    {"flak", WIF::Flak},
	    {"tag", WIF::Tag},
	    {"shudder", WIF::Shudder},
	    {"lockarm", WIF::Lockarm},
	    {"ballistic", WIF::Ballistic},
	    {"default in tech database", WIF::Default_in_tech_database},
	    {"tagged only", WIF::Tagged_only},
	    {"small only", WIF::Small_only},
	    {"same turret cooldown", WIF::Same_turret_cooldown},
	    {"apply no light", WIF::Mr_no_lighting},
	    {"transparent", WIF::Transparent},
	    {"training", WIF::Training},
	    {"smart spawn", WIF::Smart_spawn},
	    {"inherit parent target", WIF::Inherit_parent_target},
	    {"no emp kill", WIF::No_emp_kill},
	    {"variable lead homing", WIF::Variable_lead_homing},
	    {"untargeted heat seeker", WIF::Untargeted_heat_seeker},
	    {"no radius doubling", WIF::No_radius_doubling},
	    {"no subsystem homing", WIF::Non_subsys_homing},
	    {"no lifeleft penalty", WIF::No_life_lost_if_missed},
	    {"custom seeker str", WIF::Custom_seeker_str},
	    {"can be targeted", WIF::Can_be_targeted},
	    {"show on radar", WIF::Shown_on_radar},
	    {"show friendly on radar", WIF::Show_friendly},
	    {"chain external model fps", WIF::External_weapon_fp},
	    {"external model launcher", WIF::External_weapon_lnch},
	    {"takes blast damage", WIF::Takes_blast_damage},
	    {"takes shockwave damage", WIF::Takes_shockwave_damage},
	    {"hide from radar", WIF::Dont_show_on_radar},
	    {"render flak", WIF::Render_flak},
	    {"ciws", WIF::Ciws},
	    {"anti-subsystem beam", WIF::Antisubsysbeam},
	    {"no primary linking", WIF::Nolink},
	    {"same emp time for capships", WIF::Use_emp_time_for_capship_turrets},
	    {"no primary linked penalty", WIF::No_linked_penalty},
	    {"no homing speed ramp", WIF::No_homing_speed_ramp},
	    {"pulls aspect seekers", WIF::Cmeasure_aspect_home_on},
	    {"turret interceptable", WIF::Turret_Interceptable},
	    {"fighter interceptable", WIF::Fighter_Interceptable},
	    {"aoe electronics", WIF::Aoe_Electronics},
	    {"apply recoil", WIF::Apply_Recoil},
	    {"don't spawn if shot", WIF::Dont_spawn_if_shot},
	    {"die on lost lock", WIF::Die_on_lost_lock},
	    {"no impact spew", WIF::No_impact_spew},
	    {"require exact los", WIF::Require_exact_los},
	    {"multilock target dead subsys", WIF::Multilock_target_dead_subsys},
	    {"ignores countermeasures", WIF::Ignores_countermeasures},
	    {"vantor 1 missile behavior", WIF::Vantor_1_missile_behavior}};
	for (const auto& n : names) {
		if (!stricmp(name, n.first)) {
			return static_cast<int>(n.second);
		}
	}
	return -1;
}
