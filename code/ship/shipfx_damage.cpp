// What a hit does besides taking strength: the damage hook and its snapshot, the push, tags,
// battle music, the player's pain flash and the damage sparks.

#include "ship/shipfx.h"

#include "ai/ai.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "physics/physics.h"
#include "hud/hud.h"
#include "math/floating.h"
#include "popup/popup.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

// ---- Damage hook --------------------------------------------------------------------------------

namespace scripting {
namespace hooks {
// The parameter names and types here mirror the list that ship_run_damage_hook builds, so adding
// or renaming one means changing both.
const std::shared_ptr<Hook<ShipDamageConditions>> OnShipDamage = Hook<ShipDamageConditions>::Factory(
	"On Ship Damage",
	"Called after damage is applied to a ship; lethal hits run before the On Ship Death Started hook.  Only called "
	"where damage is applied: in single player and on a multiplayer server, not on multiplayer clients.",
	{{"Target", "ship", "The ship that took the damage."},
	 {"Source", "object", "The weapon, beam, shockwave, or other object that caused the damage. Could be nil."},
	 {"Attacker", "object", "The source ship or parent object, if available."},
	 {"SourceKind", "string",
	  "NON_BEAM_WEAPON, BEAM, SHOCKWAVE, COLLISION, EXPLOSION, WASH, SELF (the ship damaged itself, such as a "
	  "self-destruct), or OTHER."},
	 {"DamageType", "string", "The damage type, or UNKNOWN if none is defined."},
	 {"ShieldDamage", "number", "Actual total shield strength removed by this damage application."},
	 {"HullDamage", "number", "Actual hull strength removed, clamped to the target's remaining hull."},
	 {"SubsystemDamage", "table",
	  "Maps each subsystem's CanonicalName to the strength it lost in this damage application. Only subsystems that "
	  "lost strength are listed, in no particular order."},
	 {"Quadrant", "number", "Shield quadrant hit, or -1 when no single quadrant applies."},
	 {"LethalHit", "boolean", "Whether this hit reduced positive hull strength to zero or below."}});
const std::shared_ptr<Hook<>> OnPainFlash = Hook<>::Factory(
	"On Pain Flash", "Called when a pain flash is displayed.",
	{{"Pain_Type", "number", "The type of pain flash displayed: shield = 0 and hull = 1."}});
} // namespace hooks
} // namespace scripting

// Must be taken before the damage is applied, since ship_run_damage_hook finds each loss by
// subtracting the current values from these. The entries hold pointers into the ship's subsystem
// list, so a snapshot is of use only while those subsystems exist. The object must be a ship,
// because its instance indexes Ships unchecked.
void ship_take_damage_snapshot(object* ship_objp, ship_damage_snapshot& snapshot)
{
	snapshot.hull_strength = ship_objp->hull_strength;
	snapshot.shield_strength = shield_get_strength(ship_objp);
	// Clearing first lets a caller reuse one snapshot without entries from an earlier ship
	// remaining in it.
	snapshot.subsystem_hits.clear();
	ship* shipp = &Ships[ship_objp->instance];
	for (ship_subsys& ss : shipp->subsys_list) {
		snapshot.subsystem_hits.emplace_back(&ss, ss.current_hits);
	}
}

namespace {
// The order of the tests decides the answer. An explicit source wins over the object's type, so
// ramming another ship reports COLLISION, not OTHER. Wash is tested before the null check, so wash
// damage with no object behind it still reports WASH.
const char* source_kind(const object* ship_objp, const object* other_obj, DamageSource source, bool wash_damage)
{
	if (source == DamageSource::Collision) {
		return "COLLISION";
	}
	if (source == DamageSource::Explosion) {
		return "EXPLOSION";
	}
	if (wash_damage) {
		return "WASH";
	}
	if (other_obj == nullptr) {
		return "OTHER";
	}
	if (other_obj == ship_objp) {
		return "SELF";
	}
	switch (other_obj->type) {
	case OBJ_WEAPON:
		return "NON_BEAM_WEAPON";
	case OBJ_SHOCKWAVE:
		return "SHOCKWAVE";
	case OBJ_BEAM:
		return "BEAM";
	// Damage passed with another ship as the object, but neither as a collision nor as an
	// explosion, ends here.
	default:
		return "OTHER";
	}
}

// A ship answers for itself; anything else answers through its parent link. Object slots are
// reused, so the stored signature must still match: a weapon whose firer is gone gives null rather
// than whatever now occupies the slot. The parent's type is not tested, so the result need not be
// a ship.
object* attacker_of(object* other_obj)
{
	if (other_obj == nullptr) {
		return nullptr;
	}
	if (other_obj->type == OBJ_SHIP) {
		return other_obj;
	}
	// A beam's parent is its firing ship too, through the same parent link.
	if (other_obj->parent >= 0 && other_obj->parent < MAX_OBJECTS &&
	    Objects[other_obj->parent].signature == other_obj->parent_sig) {
		return &Objects[other_obj->parent];
	}
	return nullptr;
}
} // namespace

// Works purely by comparing the snapshot with the ship's present state, so it must run after
// shields, subsystems and hull have all been reduced.
void ship_run_damage_hook(object* ship_objp, object* other_obj, int weapon_info_index, int damage_type_idx,
                          int quadrant, DamageSource source, bool wash_damage, const ship_damage_snapshot& before)
{
	const float shield_loss = std::max(0.0f, before.shield_strength - shield_get_strength(ship_objp));
	// Both sides are clamped at zero so that overkill is not counted: a hull going from 30 to -20
	// lost 30, not 50. A hull that gained strength reports 0.
	const float hull_loss = std::max(0.0f, std::max(0.0f, before.hull_strength) - std::max(0.0f, ship_objp->hull_strength));
	const bool subsystem_hit =
		std::any_of(before.subsystem_hits.begin(), before.subsystem_hits.end(),
		            [](const auto& p) { return p.first->current_hits < p.second; });
	// A hit that took nothing from shield, hull or subsystems never reaches the scripts.
	if (shield_loss <= 0.0f && hull_loss <= 0.0f && !subsystem_hit) {
		return;
	}
	// Only the hit that crosses zero is lethal. Later hits on a ship already at or below zero
	// report false, so a script sees one lethal hit per death.
	const bool lethal = before.hull_strength > 0.0f && ship_objp->hull_strength <= 0.0f;

	scripting::HookTable subsystems;
	for (const auto& [ss, hits] : before.subsystem_hits) {
		const float loss = hits - ss->current_hits;
		if (loss <= 0.0f) {
			continue;
		}
		const TQX_string name = ship_subsys_get_canonical_name(ss);
		auto same = std::find_if(subsystems.begin(), subsystems.end(), [&](const auto& e) { return e.first == name; });
		if (same != subsystems.end()) {
			same->second = loss;
		} else {
			subsystems.emplace_back(name, loss);
		}
	}

	const weapon_info* wip = weapon_info_index >= 0 && weapon_info_index < static_cast<int>(Weapon_info.size())
	                             ? &Weapon_info[static_cast<size_t>(weapon_info_index)]
	                             : nullptr;
	// A valid damage type from the caller takes precedence, and the weapon's own type is only the
	// fallback. That one may be unset too, which is why the index is range-checked again before
	// the name is read.
	if ((damage_type_idx < 0 || damage_type_idx >= static_cast<int>(Damage_types.size())) && wip != nullptr) {
		damage_type_idx = wip->damage_type_idx;
	}
	const char* type_name = damage_type_idx >= 0 && damage_type_idx < static_cast<int>(Damage_types.size())
	                            ? Damage_types[static_cast<size_t>(damage_type_idx)].name
	                            : "UNKNOWN";
	object* attacker = attacker_of(other_obj);

	using scripting::hook_param;
	scripting::hooks::OnShipDamage->run(
		scripting::hooks::ShipDamageConditions{&Ships[ship_objp->instance], weapon_info_index},
		scripting::hook_param_list(
			hook_param("Target", 'o', ship_objp), hook_param("Source", 'o', other_obj, other_obj != nullptr),
			hook_param("Attacker", 'o', attacker, attacker != nullptr),
			hook_param("SourceKind", 's', source_kind(ship_objp, other_obj, source, wash_damage)),
			hook_param("DamageType", 's', type_name), hook_param("ShieldDamage", 'f', static_cast<double>(shield_loss)),
			hook_param("HullDamage", 'f', static_cast<double>(hull_loss)),
			scripting::HookVariable{"SubsystemDamage", 't', std::move(subsystems)},
			hook_param("Quadrant", 'i', quadrant), hook_param("LethalHit", 'b', lethal)));
}

// ---- Push, tag, music and pain ------------------------------------------------------------------

void ship_apply_whack(const vec3d* force, const vec3d* hit_pos, object* objp)
{
	Assertion(objp != nullptr && force != nullptr && hit_pos != nullptr, "ship_apply_whack invalid argument(s)");
	if (objp == nullptr || force == nullptr || hit_pos == nullptr) {
		return;
	}
	// The player's ship also gets a whack effect driven by the x and y parts of the force, with
	// signs reversed; the physical push below still follows.
	if (objp == Player_obj) {
		mprintf(("Playing stupid joystick effect\n"));
		vec3d local;
		vm_vec_unrotate(&local, force, &objp->orient);
		game_whack_apply(-local.xyz.x, -local.xyz.y);
	}
	if ((Game_mode & GM_MULTIPLAYER) && objp->type == OBJ_SHIP) {
		if (oo_interp_record* rec = multi_oo_interp_record(OBJ_INDEX(objp))) {
			rec->force_interpolation_mode = true;
		}
	}
	// A docked object is pushed together with whatever it is docked to, so this path returns;
	// falling through would apply the same force a second time.
	if (object_is_docked(objp)) {
		dock_calculate_and_apply_whack_docked_object(force, hit_pos, objp);
		return;
	}
	// The single-object routine wants the hit as an offset from the object's centre, whereas the
	// docked routine above is given the world position.
	vec3d rel_hit_pos;
	vm_vec_sub(&rel_hit_pos, hit_pos, &objp->pos);
	physics_calculate_and_apply_whack(force, &rel_hit_pos, &objp->phys_info, &objp->orient, &objp->phys_info.I_body_inv);
}

// Levels 1 and 2 start a timer on the ship, while level 3 leaves no timer and instead calls a
// strike on the target. Only level 3 uses target, start and the ssm arguments, so the other levels
// can pass null for them.
void ship_apply_tag(ship* shipp, int tag_level, float tag_time, object* target, const vec3d* start, int ssm_index,
                    int ssm_team)
{
	// Zero means not tagged yet, so only the first tag records its time and later ones leave it.
	if (shipp->time_first_tagged == 0) {
		shipp->time_first_tagged = Missiontime;
	}
	if (tag_level == 1) {
		// A new tag replaces the remaining time rather than adding to it: 5 seconds left and a new
		// tag of 3 leaves 3. Both fields are set together so that left never starts above total.
		shipp->tag_left = shipp->tag_total = tag_time;
	} else if (tag_level == 2) {
		shipp->level2_tag_left = shipp->level2_tag_total = tag_time;
	} else if (tag_level == 3) {
		Assertion(target != nullptr && start != nullptr, "target != nullptr && start != nullptr");
		// A negative index means no strike is defined; the test also has to precede the cast to
		// size_t, which would turn -1 into a huge index.
		if (target != nullptr && start != nullptr && ssm_index >= 0) {
			ssm_create(target, start, static_cast<size_t>(ssm_index), nullptr, ssm_team);
		}
	}
}

namespace {
// A ship with no AI, or with a class outside the table, counts as not "none", so missing data does
// not silence the battle music.
bool ai_class_is_none(const ship* shipp)
{
	if (shipp->ai_index < 0) {
		return false;
	}
	const int cls = Ai_info[shipp->ai_index].ai_class;
	return cls >= 0 && cls < static_cast<int>(Ai_class_names.size()) &&
	       !stricmp(Ai_class_names[static_cast<size_t>(cls)].c_str(), "none");
}
} // namespace

// Music starts only if the attacker's team is one that attacks the team of the ship hit, and
// neither ship has the AI class "none". Only ships and weapons count as attackers; other objects
// leave the music alone.
void ship_hit_music(object* ship_objp, object* other_obj)
{
	Assertion(ship_objp != nullptr && other_obj != nullptr, "ship_objp != nullptr && other_obj != nullptr");
	const ship* hit = &Ships[ship_objp->instance];
	if (ai_class_is_none(hit)) {
		return;
	}
	int attacker_team;
	if (other_obj->type == OBJ_SHIP) {
		const ship* attacker = &Ships[other_obj->instance];
		if (ai_class_is_none(attacker)) {
			return;
		}
		attacker_team = attacker->team;
	} else if (other_obj->type == OBJ_WEAPON) {
		const object* parent = other_obj->parent >= 0 && other_obj->parent < MAX_OBJECTS ? &Objects[other_obj->parent] : nullptr;
		// A weapon whose firing ship can no longer be identified takes the team of the ship it
		// hit, so the test below then asks whether that team attacks itself.
		attacker_team = parent != nullptr && parent->signature == other_obj->parent_sig && parent->type == OBJ_SHIP
		                    ? Ships[parent->instance].team
		                    : hit->team;
	} else {
		return;
	}
	// Teams outside the IFF table (no table read yet) start no battle.
	const int teams = static_cast<int>(Iff_info.size());
	if (attacker_team >= 0 && attacker_team < teams && hit->team >= 0 && hit->team < teams &&
	    iff_x_attacks_y(attacker_team, hit->team)) {
		event_music_battle_start();
	}
}

// The caller decides which flash is wanted through quadrant: zero or more asks for the shield
// flash, a negative value for the hull flash. The hull flash is also used when the shield factor
// is 0 or the player has no shield.
void ship_hit_pain(float damage, int quadrant)
{
	if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP &&
	    !Player_obj->flags[Object::Object_Flags::Invulnerable]) {
		int pain_type;
		const ship_info* sip = ship_info_of(Player_obj);
		const float max_shield = shield_get_max_strength(Player_obj, false);
		if (Shield_pain_flash_factor != 0.0f && quadrant >= 0 && sip != nullptr && max_shield > 0.0f) {
			// The quadrant's strength is measured against its even share of the maximum: 25 in one
			// of four quadrants under a maximum of 100 gives 1. With a positive factor the flash
			// therefore grows with the shield that is left.
			float effect = Shield_pain_flash_factor * shield_get_quad(Player_obj, quadrant) *
			               static_cast<float>(Player_obj->shield_quadrant.size()) / max_shield;
			// A negative factor turns the scale round, so weaker shields flash harder. With -4, a
			// full quadrant gives -4 + 4 = 0 and a quarter-full one gives -1 + 4 = 3.
			if (Shield_pain_flash_factor < 0.0f) {
				effect -= Shield_pain_flash_factor;
			}
			game_flash(sip->shield_color[0] * effect / 255.0f, sip->shield_color[1] * effect / 255.0f,
			           sip->shield_color[2] * effect / 255.0f);
			pain_type = 0;
		} else {
			// Red rises while green and blue fall by half as much, which tints the screen red:
			// damage 30 with a factor of 1 gives 2, -1, -1.
			game_flash(damage * Generic_pain_flash_factor / 15.0f, -damage * Generic_pain_flash_factor / 30.0f,
			           -damage * Generic_pain_flash_factor / 30.0f);
			pain_type = 1;
		}
		if (scripting::hooks::OnPainFlash->isActive()) {
			scripting::hooks::OnPainFlash->run(
				scripting::hook_param_list(scripting::hook_param("Pain_Type", 'i', pain_type)));
		}
	}
	// Stands outside the player test, so an open popup is closed in multiplayer even when the
	// player is invulnerable and sees no flash.
	if (Game_mode & GM_MULTIPLAYER) {
		popup_kill_any_active();
	}
}

// ---- Damage sparks ------------------------------------------------------------------------------

int get_max_sparks(const object* ship_objp)
{
	Assertion(ship_objp->type == OBJ_SHIP && ship_objp->instance >= 0 && ship_objp->instance < MAX_SHIPS,
	          "ship_objp->type == OBJ_SHIP");
	if (ship_objp->type != OBJ_SHIP || ship_objp->instance < 0 || ship_objp->instance >= MAX_SHIPS) {
		return 1;
	}
	const ship& s = Ships[ship_objp->instance];
	// Fighters show more sparks as the hull fails: 1 at 90% strength, 2 at 50%, 3 at 20%. A
	// maximum hull of zero counts as undamaged, which avoids the division.
	if (Ship_info[static_cast<size_t>(s.ship_info_index)].flags[Ship::Info_Flags::Fighter]) {
		const float share = s.ship_max_hull_strength > 0.0f ? ship_objp->hull_strength / s.ship_max_hull_strength : 1.0f;
		return share > 0.8f ? 1 : share > 0.3f ? 2 : 3;
	}
	// Other ships go by size, with at least 3: radius 20 gives 1 and is raised to 3, radius 60
	// gives 4. The upper cap matters because callers use counts below this limit as indices into
	// the sparks array.
	const int n = static_cast<int>(0.08f * ship_objp->radius);
	return n > MAX_SHIP_HITS ? MAX_SHIP_HITS : n > 2 ? n : 3;
}

bool spark_compare(const spark_pair& pair1, const spark_pair& pair2)
{
	Assertion(pair1.dist >= 0, "pair1.dist >= 0");
	Assertion(pair2.dist >= 0, "pair2.dist >= 0");
	return pair1.dist < pair2.dist;
}

namespace {
// A spark's position is kept in the frame of the submodel it struck, or in the ship's frame when
// submodel_num is negative. Resolving it through the model instance on each call keeps the spark
// on a part that has moved since the hit.
vec3d spark_world_pos(const object* ship_objp, const ship_spark& spark)
{
	vec3d world;
	if (spark.submodel_num < 0) {
		vm_vec_unrotate(&world, &spark.pos, &ship_objp->orient);
		vm_vec_add2(&world, &ship_objp->pos);
	} else {
		model_instance_local_to_global_point(&world, &spark.pos, Ships[ship_objp->instance].model_instance_num,
		                                     spark.submodel_num, &ship_objp->orient, &ship_objp->pos);
	}
	return world;
}
} // namespace

// Picks which existing spark a new hit replaces on a ship whose list is full, preferring one
// already at the hit point. Needs at least one spark; the caller ensures this because
// get_max_sparks never returns less than 1.
int choose_next_spark(const object* ship_objp, const vec3d* hitpos)
{
	const ship& s = Ships[ship_objp->instance];
	// A ship that entered the mission damaged can hold more sparks than its maximum; that is fine.
	const int n = std::min(s.num_sparks, MAX_SHIP_HITS);
	Assertion(n > 0, "num_sparks > 0");
	vec3d world[MAX_SHIP_HITS];
	for (int i = 0; i < n; ++i) {
		world[i] = spark_world_pos(ship_objp, s.sparks[i]);
		// Within one unit the old spark is simply renewed, so repeated fire on one spot does not
		// use up the other slots.
		if (vm_vec_dist_squared(&world[i], hitpos) < 1.0f) {
			return i;
		}
	}
	// About half the time any slot may go. Otherwise one of the two closest sparks is given up,
	// which thins clusters and keeps the sparks spread over the hull.
	if (n < 2 || frand() > 0.5f) {
		return util::Random::next(n);
	}
	spark_pair best;
	best.dist = -1.0f;
	for (int i1 = 1; i1 < n; ++i1) {
		for (int i2 = 0; i2 < i1; ++i2) {
			spark_pair p{i1, i2, vm_vec_dist_squared(&world[i1], &world[i2])};
			// The starting distance of -1 marks that no pair has been seen yet; it must be tested
			// first, as spark_compare asserts that distances are not negative.
			if (best.dist < 0.0f || spark_compare(p, best)) {
				best = p;
			}
		}
	}
	return best.index2;
}

// Takes a hit position in world coordinates, stores it in a local frame and emits the effect at
// once. While there is room, the old count is the index of the new slot; after that a slot is
// reused.
void ship_hit_create_sparks(const object* ship_objp, const vec3d* hitpos, int submodel_num)
{
	ship& s = Ships[ship_objp->instance];
	const int max = get_max_sparks(ship_objp);
	int n = s.num_sparks;
	if (n < max) {
		++s.num_sparks;
	} else if (Ship_info[static_cast<size_t>(s.ship_info_index)].is_big_or_huge()) {
		n = choose_next_spark(ship_objp, hitpos);
	} else {
		n = util::Random::next(std::min(s.num_sparks, MAX_SHIP_HITS));
	}
	ship_spark& spark = s.sparks[n];
	const polymodel* pm = ship_class_model(&Ship_info[static_cast<size_t>(s.ship_info_index)]);
	// Hits on the main hull, detail[0], need no submodel frame and are stored relative to the ship
	// like hits with no submodel.
	if (submodel_num != -1 && pm != nullptr && submodel_num != pm->detail[0]) {
		vec3d origin;
		vec3d axes[3];
		const vec3d unit[3] = {vmd_x_vector, vmd_y_vector, vmd_z_vector};
		model_instance_local_to_global_point(&origin, &vmd_zero_vector, s.model_instance_num, submodel_num,
		                                     &ship_objp->orient, &ship_objp->pos);
		vec3d rel;
		vm_vec_sub(&rel, hitpos, &origin);
		// The submodel's axes are found by sending unit vectors to world space and taking away its
		// origin. The dot product with each axis then gives the hit in submodel coordinates, the
		// inverse of what spark_world_pos does later.
		for (int a = 0; a < 3; ++a) {
			model_instance_local_to_global_point(&axes[a], &unit[a], s.model_instance_num, submodel_num,
			                                     &ship_objp->orient, &ship_objp->pos);
			vm_vec_sub2(&axes[a], &origin);
			spark.pos.a1d[a] = vm_vec_dot(&rel, &axes[a]);
		}
		spark.submodel_num = submodel_num;
	} else {
		vec3d rel;
		vm_vec_sub(&rel, hitpos, &ship_objp->pos);
		vm_vec_rotate(&spark.pos, &rel, &ship_objp->orient);
		spark.submodel_num = -1;
	}
	// A reused slot may hold the end time of the spark it replaces; shipfx_emit_spark would return
	// early on an elapsed one, so this has to be reset before the call.
	spark.end_time = timestamp(-1);
	shipfx_emit_spark(ship_objp->instance, n);
	// Has to follow the emit call, which itself puts next_hit_spark 50 to 100 ms ahead; slot 0
	// makes the next spark due straight away instead.
	if (n == 0) {
		s.next_hit_spark = timestamp(0);
	}
}

// Stores hitpos untouched, so it must already be in the ship's own frame, unlike the world
// position ship_hit_create_sparks takes.
void ship_hit_sparks_no_rotate(object* ship_objp, vec3d* hitpos)
{
	ship& s = Ships[ship_objp->instance];
	// Held to the ship's maximum, so that a later hit's slot choice sees a full, consistent list.
	int n = s.num_sparks;
	if (n < get_max_sparks(ship_objp)) {
		++s.num_sparks;
	} else {
		n = util::Random::next(std::min(s.num_sparks, MAX_SHIP_HITS));
	}
	s.sparks[n].pos = *hitpos;
	s.sparks[n].submodel_num = -1;
	shipfx_emit_spark(ship_objp->instance, n);
	if (n == 0) {
		s.next_hit_spark = timestamp(0);
	}
}

// Here n is the ship's index and sn the spark slot. A slot of zero or more means a fresh hit and
// uses impact_spew; a negative one picks a random existing spark and uses damage_spew. Callers
// raise num_sparks first, or the very first spark would be dropped by the check below.
void shipfx_emit_spark(int n, int sn)
{
	ship& s = Ships[n];
	const ship_info& si = Ship_info[static_cast<size_t>(s.ship_info_index)];
	if ((sn >= 0 && !si.impact_spew.isValid()) || (sn < 0 && !si.damage_spew.isValid()) || s.num_sparks <= 0) {
		return;
	}
	object* objp = &Objects[s.objnum];
	const float share = std::max(0.001f, get_hull_pct(objp, false));
	const int slot = sn >= 0 ? sn : util::Random::next(std::min(s.num_sparks, MAX_SHIP_HITS));
	ship_spark& spark = s.sparks[slot];
	if (timestamp_elapsed(spark.end_time)) {
		return;
	}
	const vec3d world = spark_world_pos(objp, spark);
	// During a warp in or out, part of the ship is beyond the warp plane. A spark there is skipped
	// so that it does not hang in space beside a hull that is not drawn.
	const WarpEffect* clip = nullptr;
	if (s.is_arriving(ship::warpstage::BOTH, false) && s.warpin_effect) {
		clip = s.warpin_effect.get();
	} else if (s.flags[Ship::Ship_Flags::Depart_warp] && s.warpout_effect) {
		clip = s.warpout_effect.get();
	}
	if (clip != nullptr && point_is_clipped_by_warp(&world, clip)) {
		return;
	}
	vec3d dir;
	vm_vec_normalized_dir(&dir, &world, &objp->pos);
	// Sparks fly out from the ship's centre but trail behind a moving ship: outward (1,0,0) with
	// motion along z becomes (1,0,-2) before normalizing. The speed test avoids normalizing a
	// velocity near zero.
	if (objp->phys_info.speed > 1.0f) {
		vec3d back;
		vm_vec_copy_normalize(&back, &objp->phys_info.vel);
		vm_vec_scale_add2(&dir, &back, -2.0f);
		vm_vec_normalize(&dir);
	}
	vec3d local_dir;
	// The effect's host turns with the ship or submodel, so the orientation must be given in that
	// local frame, not in world space.
	model_instance_global_to_local_dir(&local_dir, &dir, s.model_instance_num, spark.submodel_num, &objp->orient,
	                                   false);
	matrix orient;
	vm_vector_2_matrix_norm(&orient, &local_dir);

	// Only a fresh hit on a fighter sets a lifetime, and it lengthens with damage: 2 to the power
	// 1.5, about 2.8 seconds, at full hull and about 5.7 at 80%, varied by up to 30% either way.
	// At 60% or less it is 100,000 seconds, in effect for good.
	if (sn >= 0 && si.flags[Ship::Info_Flags::Fighter]) {
		if (share > 0.6f) {
			const float duration = std::pow(2.0f, -5.0f * (share - 1.3f)) * (1.0f + 0.6f * (frand() - 0.5f));
			spark.end_time = timestamp(static_cast<int>(duration * 1000.0f));
		} else {
			spark.end_time = timestamp(100000000);
		}
	}
	if (particle::ParticleManager::initialized()) {
		if (particle::ParticleSource* source =
		        particle::ParticleManager::get()->createSource(sn >= 0 ? si.impact_spew : si.damage_spew)) {
			// The host must match the frame the position was stored in, the same split as in
			// spark_world_pos, and be set before finishCreation.
			if (spark.submodel_num < 0) {
				source->setHost(std::make_unique<EffectHostObject>(objp, spark.pos, orient));
			} else {
				source->setHost(std::make_unique<EffectHostSubmodel>(objp, spark.submodel_num, spark.pos, orient));
			}
			source->finishCreation();
		}
	}
	s.next_hit_spark = timestamp_rand(50, 100);
}
