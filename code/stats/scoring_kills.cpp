// Kill, hit and assist scoring: who damaged each ship, who gets its kill and assists, points by
// skill level, bombs shot down, and hits for the accuracy statistics. In a network game only the
// server scores.

#include "stats/scoring.h"

#include "ai/ai_profiles.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <unordered_map>

// Indexed by skill level, so the same kill pays more at a higher one: a ship worth 100 gives 40
// points at level 1 and 125 at level 4.
const float Scoring_scale_factors[NUM_SKILL_LEVELS] = {0.2f, 0.4f, 0.7f, 1.0f, 1.25f};

namespace {

constexpr int Kills_gauge = 33;
constexpr int Kills_popup_ms = 4000;

// Signature -> object slot of the attackers seen, so that the liveness check of the damager slots
// does not walk the ship list on every hull hit. A slot that holds another object now, or no
// ship, means the attacker is gone; signatures are not reused.
std::unordered_map<int, int> Scoring_attacker_slots;

// Answers from the cache where it can; the signature search runs only on the first question about
// an unknown attacker.
bool scoring_attacker_alive(int signature)
{
	auto it = Scoring_attacker_slots.find(signature);
	if (it == Scoring_attacker_slots.end()) {
		const int shipnum = ship_get_by_signature(signature);
		const int objnum = shipnum >= 0 ? Ships[static_cast<size_t>(shipnum)].objnum : -1;
		// A failed search is stored as -1 too, so it is not repeated on each hit. The entry stays
		// until scoring_note_attacker overwrites it or the cache is cleared.
		it = Scoring_attacker_slots.emplace(signature, objnum).first;
	}
	const int objnum = it->second;
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return false;
	}
	const object& obj = Objects[objnum];
	// The signature test catches an object slot that was reused after the attacker died.
	return obj.type == OBJ_SHIP && obj.signature == signature && !obj.flags[Object::Object_Flags::Should_be_dead];
}

void scoring_note_attacker(const object* attacker)
{
	// Overwrites any older entry, so an attacker that has just done damage is found without a
	// search.
	Scoring_attacker_slots[attacker->signature] = OBJ_INDEX(attacker);
}

// Runs before slots are searched or compared, so a dead attacker neither blocks a newcomer nor
// wins the kill. Its damage stays in total_damage_received: if it did 60 of 100 and a living
// attacker 35, the latter's share is 0.35, not 1.
void scoring_free_dead_slots(ship* shipp)
{
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		// Signature 0 is never given to an object: such a slot is free as well.
		if (shipp->damage_ship_id[i] == 0) {
			shipp->damage_ship_id[i] = -1;
		} else if (shipp->damage_ship_id[i] > 0 && !scoring_attacker_alive(shipp->damage_ship_id[i])) {
			shipp->damage_ship_id[i] = -1;
			shipp->damage_ship[i] = 0.0f;
		}
	}
}

bool scoring_is_dogfight()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT);
}

int scoring_skill()
{
	// Used as an array index, so a level out of range becomes 0.
	return Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS ? Game_skill_level : 0;
}

// The player whose ship carries the signature: the network slot in a network game (net_slot set),
// the local player in single player; null when no player flies it.
player* scoring_player_by_signature(int signature, int* net_slot)
{
	*net_slot = -1;
	// Free damager slots hold -1, so callers may pass a slot's id without testing it first.
	if (signature < 0) {
		return nullptr;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		for (int i = 0; i < MAX_PLAYERS; ++i) {
			const net_player& np = Net_players[i];
			if (!MULTI_CONNECTED(np) || np.m_player == nullptr) {
				continue;
			}
			const int objnum = np.m_player->objnum;
			// Compares signatures rather than object numbers, because an object slot can be reused
			// by another ship.
			if (objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].signature == signature) {
				*net_slot = i;
				return np.m_player;
			}
		}
		return nullptr;
	}
	if (Player != nullptr && Player_obj != nullptr && Player_obj->signature == signature) {
		return Player;
	}
	return nullptr;
}

bool scoring_this_machine_scores()
{
	return !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER;
}

// Null when the player's object is not a ship at present; callers then treat the team as unknown.
const ship* scoring_player_ship(const player* p)
{
	if (p->objnum < 0 || p->objnum >= MAX_OBJECTS || Objects[p->objnum].type != OBJ_SHIP) {
		return nullptr;
	}
	return &Ships[static_cast<size_t>(Objects[p->objnum].instance)];
}

// A copied class scores as the class it copies; when that base class is missing, as itself.
int scoring_credited_class(int ship_class)
{
	if (ship_class < 0 || static_cast<size_t>(ship_class) >= Ship_info.size()) {
		return -1;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	if (!sip.flags[Ship::Info_Flags::Ship_copy]) {
		return ship_class;
	}
	// The name is cut in a local copy, because the shared Ship_info entry must keep its full name.
	char base[NAME_LENGTH];
	strcpy_s(base, sip.name);
	end_string_at_first_hash_symbol(base);
	const int found = ship_info_lookup(base);
	return found >= 0 ? found : ship_class;
}

void scoring_count_class(TQX_vector<int>& list, int ship_class)
{
	// Grown before counting, so that a kill of a class added after the record was made is not
	// lost.
	if (list.size() < Ship_info.size()) {
		list.resize(Ship_info.size(), 0);
	}
	if (list.in_bounds(ship_class)) {
		++list[static_cast<size_t>(ship_class)];
	}
}

} // namespace

// Dogfights pay the same at each skill level, so the table is used for other games only.
float scoring_get_scale_factor()
{
	if (scoring_is_dogfight()) {
		return 1.0f;
	}
	Assertion((Game_skill_level >= 0) && (Game_skill_level < NUM_SKILL_LEVELS),
	          "(Game_skill_level >= 0) && (Game_skill_level < NUM_SKILL_LEVELS)");
	return Scoring_scale_factors[scoring_skill()];
}

// Keeps the damage record from which scoring_eval_kill and scoring_eval_assists work out their
// shares. In a network game it does nothing on machines other than the master.
void scoring_add_damage(const object* ship_objp, const object* other_obj, float damage)
{
	if (!scoring_this_machine_scores() || ship_objp == nullptr || other_obj == nullptr) {
		return;
	}
	ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr) {
		return;
	}
	const object* attacker = other_obj;
	// A weapon or blast is credited to its parent; an object without a valid parent stands for
	// itself.
	if (other_obj->parent >= 0 && other_obj->parent < MAX_OBJECTS) {
		attacker = &Objects[other_obj->parent];
	}
	// Damage a ship does to itself is left out of the total as well, so it does not thin out the
	// shares of others.
	if (attacker == ship_objp) {
		return;
	}

	float counted = damage;
	// Hull below zero is damage beyond what the ship had left. A hit of 50 that leaves the hull at
	// -20 counts as 30, so a heavy last shot does not inflate its owner's share.
	if (ship_objp->hull_strength < 0.0f) {
		counted += ship_objp->hull_strength;
	}
	if (counted < 0.0f) {
		counted = 0.0f;
	}
	// Added before the attacker's type is tested: damage from something other than a ship gets no
	// slot but still lowers every attacker's share.
	shipp->total_damage_received += counted;

	scoring_free_dead_slots(shipp);
	if (attacker->type != OBJ_SHIP) {
		return;
	}
	scoring_note_attacker(attacker);

	// The attacker's own slot comes first, so that one attacker's damage never splits over two.
	const int sig = attacker->signature;
	int slot = -1;
	int free_slot = -1;
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		if (shipp->damage_ship_id[i] == sig) {
			slot = i;
			break;
		}
		// Free slots are negative here, since scoring_free_dead_slots has just turned every 0 into
		// -1.
		if (free_slot < 0 && shipp->damage_ship_id[i] < 0) {
			free_slot = i;
		}
	}
	if (slot >= 0) {
		shipp->damage_ship[slot] += counted;
		return;
	}
	if (free_slot >= 0) {
		shipp->damage_ship_id[free_slot] = sig;
		// Assigned, not added, because a freed slot may still hold an old amount.
		shipp->damage_ship[free_slot] = counted;
		return;
	}
	// With all slots taken by living attackers, the one with the least damage gives way. Its
	// amount is dropped from the slots but stays in the total.
	int smallest = 0;
	for (int i = 1; i < MAX_DAMAGE_SLOTS; ++i) {
		if (shipp->damage_ship[i] < shipp->damage_ship[smallest]) {
			smallest = i;
		}
	}
	shipp->damage_ship_id[smallest] = sig;
	shipp->damage_ship[smallest] = counted;
}

// Picks the living attacker with the most damage, scores the kill if its share is large enough,
// then hands over to scoring_eval_assists. Deaths are counted first, so they are recorded even
// when nobody can be credited.
int scoring_eval_kill(const object* ship_objp)
{
	if (!scoring_this_machine_scores() || ship_objp == nullptr || ship_objp->type != OBJ_SHIP ||
	    ship_objp->instance < 0 || ship_objp->instance >= MAX_SHIPS) {
		return -1;
	}
	ship* dead_ship = &Ships[static_cast<size_t>(ship_objp->instance)];
	const bool dogfight = scoring_is_dogfight();

	bool is_enemy_player = false;
	player* dead_player = nullptr;
	if (Game_mode & GM_MULTIPLAYER) {
		const int slot = multi_find_player_by_object(ship_objp);
		if (slot >= 0 && Net_players[slot].m_player != nullptr) {
			dead_player = Net_players[slot].m_player;
			++dead_player->stats.m_player_deaths;
			nprintf(("Network", "Setting player %s deaths to %d\n", dead_player->callsign,
			         dead_player->stats.m_player_deaths));
			is_enemy_player = true;
		}
	} else if (ship_objp == Player_obj && Player != nullptr) {
		++Player->stats.m_player_deaths;
	}

	scoring_free_dead_slots(dead_ship);
	int best = -1;
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		if (dead_ship->damage_ship_id[i] < 0) {
			continue;
		}
		// The strict comparison gives a tie to the lower slot.
		if (best < 0 || dead_ship->damage_ship[i] > dead_ship->damage_ship[best]) {
			best = i;
		}
	}
	if (best < 0) {
		return -1;
	}

	const ai_profile_t* profile = The_mission.ai_profile();
	float share = dead_ship->total_damage_received > 0.0f
	                  ? dead_ship->damage_ship[best] / dead_ship->total_damage_received
	                  : 0.0f;
	share = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);

	int killer_sig = -1;
	// Below the threshold killer_sig stays -1: nobody gets the kill, but assists are still
	// evaluated and the slot is still returned.
	if (share >= Kill_percentage) {
		killer_sig = dead_ship->damage_ship_id[best];
		// With the profile flag set, a killer who did half of the damage gets half of the points;
		// otherwise the points are paid in full.
		const float damage_scale =
		    profile->flags[AI::Profile_Flags::Kill_scoring_scales_with_damage] ? share : 1.0f;
		int killer_slot = -1;
		player* killer = scoring_player_by_signature(killer_sig, &killer_slot);
		if (killer != nullptr) {
			if (killer->objnum < 0 || killer->objnum >= MAX_OBJECTS) {
				return -1;
			}
			const ship* killer_ship = scoring_player_ship(killer);
			const int killer_team = killer_ship != nullptr ? killer_ship->team : -1;
			const int credited = scoring_credited_class(dead_ship->ship_info_index);
			scoring_struct& ks = killer->stats;

			if (killer_team != dead_ship->team || dogfight) {
				// In a dogfight only the death of a player earns credit. Other ships still reach
				// the m_kills count further down.
				if (!(dogfight && dead_player == nullptr)) {
					scoring_count_class(ks.m_okKills, credited);
					++ks.m_kill_count_ok;
					// Killing a player pays without the skill factor. A ship worth 100, at skill
					// level 1 and with a damage scale of 0.5, gives 100 * 0.4 * 0.5 = 20 points;
					// the cast cuts off any fraction.
					const float points = is_enemy_player
					                         ? static_cast<float>(dead_ship->score) * damage_scale
					                         : static_cast<float>(dead_ship->score) * scoring_get_scale_factor() *
					                               damage_scale;
					ks.m_score += static_cast<int>(points);
					hud_gauge_popup_start(Kills_gauge, Kills_popup_ms);
					if (killer_slot >= 0) {
						multi_team_maybe_add_score(dead_ship->score, Net_players[killer_slot].p_info.team);
						const ship_info* dead_sip = dead_ship->ship_info_index >= 0
						                                ? &Ship_info[static_cast<size_t>(dead_ship->ship_info_index)]
						                                : nullptr;
						if (!dogfight && dead_sip != nullptr && dead_sip->is_big_or_huge()) {
							// For a big ship, connected teammates of the killer share in the
							// reward whether or not they hit it. A ship worth 100 with an award
							// share of 0.25 gives each of them 25 points.
							const float award = static_cast<float>(dead_ship->score) *
							                    profile->assist_award_percentage_scale[scoring_skill()];
							for (int i = 0; i < MAX_PLAYERS; ++i) {
								net_player& np = Net_players[i];
								if (i != killer_slot && MULTI_CONNECTED(np) && np.m_player != nullptr &&
								    np.p_info.team == Net_players[killer_slot].p_info.team) {
									np.m_player->stats.m_score += static_cast<int>(award);
								}
							}
						}
						if (MULTIPLAYER_MASTER && dead_player != nullptr) {
							char text[1024];
							snprintf(text, sizeof(text), "%s gets the kill for %s", killer->callsign,
							         dead_player->callsign);
							send_game_chat_packet(Net_player, text, 0, nullptr, nullptr, 2);
							HUD_printf("%s", text);
						}
					}
				}
			} else if (!The_mission.flags[Mission::Mission_Flags::No_traitor]) {
				// A kill on the killer's own team costs points and counts as a bonehead kill,
				// unless the mission sets No_traitor; then neither happens.
				++ks.m_bonehead_kills;
				ks.m_score -= static_cast<int>(static_cast<float>(dead_ship->score) * scoring_get_scale_factor());
				if (killer_slot >= 0) {
					multi_team_maybe_add_score(-dead_ship->score, Net_players[killer_slot].p_info.team);
				}
			}
			// Outside the team test, because these two count friendly kills as well as credited
			// ones.
			scoring_count_class(ks.m_kills, credited);
			++ks.m_kill_count;

			if (killer_slot >= 0 && dogfight && dead_player != nullptr) {
				// Finds the victim's network slot, which is the index into m_dogfight_kills. A
				// player who killed himself is not counted.
				for (int i = 0; i < MAX_PLAYERS; ++i) {
					if (Net_players[i].m_player == dead_player && dead_player != killer) {
						++ks.m_dogfight_kills[i];
					}
				}
			}
		}
	}

	// Comes last because it needs killer_sig, so that the killer does not collect an assist for
	// the same ship.
	scoring_eval_assists(dead_ship, killer_sig, is_enemy_player);
	return best;
}

// With a killer_sig of -1 no damager is left out, so even the leading one can earn an assist. A
// total of zero returns early, as the shares divide by it.
void scoring_eval_assists(ship* shipp, int killer_sig, bool is_enemy_player)
{
	if (shipp == nullptr || shipp->total_damage_received <= 0.0f) {
		return;
	}
	const ai_profile_t* profile = The_mission.ai_profile();
	const bool scales = profile->flags[AI::Profile_Flags::Assist_scoring_scales_with_damage];
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		const float pct = shipp->damage_ship[i] / shipp->total_damage_received;
		// When points scale with damage, small shares go on as well: they earn points below,
		// though no assist is counted for them.
		if (pct < Assist_percentage && !scales) {
			continue;
		}
		int slot = -1;
		player* p = scoring_player_by_signature(shipp->damage_ship_id[i], &slot);
		if (p == nullptr) {
			continue;
		}
		const ship* ps = scoring_player_ship(p);
		// Only players whose team attacks the victim's team qualify, so damage to a friendly ship
		// earns nothing here.
		if (ps == nullptr || !iff_x_attacks_y(ps->team, shipp->team) ||
		    Objects[p->objnum].signature == killer_sig) {
			continue;
		}
		if (pct >= Assist_percentage) {
			++p->stats.m_assists;
			nprintf(("Network", "-==============GAVE PLAYER %s AN ASSIST=====================-\n", p->callsign));
		}
		if (is_enemy_player) {
			Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
		}
		const float mult = is_enemy_player ? 1.0f : scoring_get_scale_factor();
		// With scaling, a share of 0.25 in a ship worth 200 pays 50 points at a multiplier of 1.
		// Without it, the ship's own assist_score_pct replaces the share, so each assistant gets
		// the same amount.
		const float points = scales ? static_cast<float>(shipp->score) * pct * mult
		                            : static_cast<float>(shipp->score) * shipp->assist_score_pct * mult;
		p->stats.m_score += static_cast<int>(points);
	}
}

// Scores only when weapon_obj is a bomb and other_obj a weapon fired by a ship; any other pair
// returns -1 before a score is touched.
int scoring_eval_kill_on_weapon(object* weapon_obj, object* other_obj)
{
	if (!scoring_this_machine_scores() || weapon_obj == nullptr || weapon_obj->type != OBJ_WEAPON ||
	    weapon_obj->instance < 0 || weapon_obj->instance >= MAX_WEAPONS || other_obj == nullptr ||
	    other_obj->type != OBJ_WEAPON || other_obj->instance < 0 || other_obj->instance >= MAX_WEAPONS ||
	    other_obj->parent < 0 || other_obj->parent >= MAX_OBJECTS || Objects[other_obj->parent].type != OBJ_SHIP) {
		return -1;
	}
	const weapon& bomb = Weapons[weapon_obj->instance];
	if (bomb.weapon_info_index < 0 || static_cast<size_t>(bomb.weapon_info_index) >= Weapon_info.size()) {
		return -1;
	}
	const weapon_info& bomb_info = Weapon_info[static_cast<size_t>(bomb.weapon_info_index)];
	if (!bomb_info.wi_flags[Weapon::Info_Flags::Bomb]) {
		return -1;
	}
	const int killer_sig = Objects[other_obj->parent].signature;
	int killer_slot = -1;
	player* killer = scoring_player_by_signature(killer_sig, &killer_slot);
	if (killer == nullptr) {
		// The signature is returned even when no player flies the ship, since the caller may still
		// want to know who destroyed the bomb.
		return killer_sig;
	}
	if (killer->objnum < 0 || killer->objnum >= MAX_OBJECTS) {
		return -1;
	}
	const ship* ks = scoring_player_ship(killer);
	const int killer_team = ks != nullptr ? ks->team : -1;
	const bool dogfight = scoring_is_dogfight();
	if (killer_team != bomb.team || dogfight) {
		// Bombs pay nothing in a dogfight, though the signature is still returned.
		if (!dogfight) {
			killer->stats.m_score += bomb_info.score;
			hud_gauge_popup_start(Kills_gauge, Kills_popup_ms);
			if (killer_slot >= 0) {
				multi_team_maybe_add_score(bomb_info.score, Net_players[killer_slot].p_info.team);
			}
		}
	} else if (!The_mission.flags[Mission::Mission_Flags::No_traitor]) {
		++killer->stats.m_bonehead_kills;
		killer->stats.m_score -= static_cast<int>(static_cast<float>(bomb_info.score) * scoring_get_scale_factor());
		if (killer_slot >= 0) {
			multi_team_maybe_add_score(-bomb_info.score, Net_players[killer_slot].p_info.team);
		}
	}
	return killer_sig;
}

// Counts a hit for the player whose ship fired the weapon. Each index is checked before its table
// is read, and any mismatch returns without counting.
void scoring_eval_hit(const object* hit_obj, const object* other_obj, int from_blast)
{
	if (!scoring_this_machine_scores() || hit_obj == nullptr || other_obj == nullptr) {
		return;
	}
	if (hit_obj->type != OBJ_SHIP && hit_obj->type != OBJ_ASTEROID && hit_obj->type != OBJ_WEAPON) {
		return;
	}
	// The range comes before the weapon record is read.
	if (other_obj->type != OBJ_WEAPON || other_obj->instance < 0 || other_obj->instance >= MAX_WEAPONS) {
		return;
	}
	const weapon& shot = Weapons[other_obj->instance];
	// The flag marks a weapon whose hit was already counted. It is only read here, so it has to be
	// set elsewhere.
	if (shot.weapon_flags[Weapon::Weapon_Flags::Already_applied_stats]) {
		return;
	}
	if (other_obj->parent < 0 || other_obj->parent >= MAX_OBJECTS) {
		return;
	}
	const object& shooter = Objects[other_obj->parent];
	if (shooter.type != OBJ_SHIP || shooter.instance < 0 || shooter.instance >= MAX_SHIPS) {
		return;
	}
	if (shot.weapon_info_index < 0 || static_cast<size_t>(shot.weapon_info_index) >= Weapon_info.size()) {
		return;
	}
	const weapon_info& shot_info = Weapon_info[static_cast<size_t>(shot.weapon_info_index)];
	const int shooter_team = Ships[static_cast<size_t>(shooter.instance)].team;

	// Stays false for asteroids, which have no team test here, so hitting one counts as a normal
	// hit.
	bool friendly = false;
	if (hit_obj->type == OBJ_WEAPON) {
		if (hit_obj->instance < 0 || hit_obj->instance >= MAX_WEAPONS) {
			return;
		}
		const weapon& target = Weapons[hit_obj->instance];
		// Among weapons only bombs are valid targets; hitting other weapons does not touch the
		// accuracy figures.
		if (target.weapon_info_index < 0 || static_cast<size_t>(target.weapon_info_index) >= Weapon_info.size() ||
		    !Weapon_info[static_cast<size_t>(target.weapon_info_index)].wi_flags[Weapon::Info_Flags::Bomb]) {
			return;
		}
		friendly = target.team == shooter_team;
	} else if (hit_obj->type == OBJ_SHIP) {
		if (hit_obj->instance < 0 || hit_obj->instance >= MAX_SHIPS) {
			return;
		}
		friendly = Ships[static_cast<size_t>(hit_obj->instance)].team == shooter_team;
	}

	player* p = nullptr;
	if (Game_mode & GM_MULTIPLAYER) {
		const int slot = multi_find_player_by_object(&shooter);
		p = slot >= 0 ? Net_players[slot].m_player : nullptr;
	} else if (&shooter == Player_obj) {
		p = Player;
	}
	// Ships without a player keep no accuracy statistics.
	if (p == nullptr) {
		return;
	}

	scoring_struct& sc = p->stats;
	switch (shot_info.subtype) {
	case WP_LASER:
		if (friendly) {
			++sc.mp_bonehead_hits;
		} else {
			++sc.mp_shots_hit;
		}
		break;
	// A blast on a friendly is not held against the shooter, and a blast on others counts only
	// when the weapon is a bomb. Direct hits count either way.
	case WP_MISSILE:
		if (friendly) {
			if (!from_blast) {
				++sc.ms_bonehead_hits;
			}
		} else if (shot_info.wi_flags[Weapon::Info_Flags::Bomb] || !from_blast) {
			++sc.ms_shots_hit;
		}
		break;
	default:
		break;
	}
}

void scoring_count_shots(const object* shooter, int count, bool primary)
{
	// The count is tested before its cast to unsigned, where a negative number would turn into a
	// huge one.
	if (count <= 0 || shooter == nullptr || !scoring_this_machine_scores()) {
		return;
	}
	player* p = nullptr;
	if (Game_mode & GM_MULTIPLAYER) {
		const int slot = multi_find_player_by_object(shooter);
		p = slot >= 0 ? Net_players[slot].m_player : nullptr;
	} else if (shooter == Player_obj) {
		p = Player;
	}
	if (p == nullptr) {
		return;
	}
	(primary ? p->stats.mp_shots_fired : p->stats.ms_shots_fired) += static_cast<unsigned int>(count);
}

// Called from scoring_level_init. Damager slots checked after this go through the signature search
// once more and fill the cache again.
void scoring_forget_attackers()
{
	Scoring_attacker_slots.clear();
}
