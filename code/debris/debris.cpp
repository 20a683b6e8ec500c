// Debris pieces: creation from ships and scripts, flight, arcs, expiry and the death roll.

#include "scripting/ship_hooks.h"
#include "ship/shipfx.h"
#include "debris/debris.h"

#include <cmath>

#include "ai/ai_profiles.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "mission/missionparse.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "particle/particle.h"
#include "particle/hosts/EffectHosts.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "species_defs/species_defs.h"
#include "utils/Random.h"

// Keeps the pool of debris records, each tied to an object both ways: obj->instance is the
// record's index and objnum points back. debris_create_only picks model, lifetime and hit points
// and fills a slot; debris_create then adds velocity, the script hook and flames.
// debris_process_post runs down lifetime and arcs, and damage arrives through debris_hit. Either
// can lead to debris_start_death_roll, which only marks the object, while debris_delete frees the
// slot. debris_init must come before debris_page_in, because it resets the model numbers that
// paging in sets.
TQX_vector<debris> Debris;
// Number of records with OnHullDebrisList set, not of all hull pieces: those from parents at or
// above Min_radius_for_persistent_debris are left out. Change it only through
// debris_add_to_hull_list and debris_remove_from_hull_list.
int Num_hull_pieces = 0;
int Debris_model = -1;
int Debris_vaporize_model = -1;
int Debris_num_submodels = 0;
int Debris_inited = 0;
// Built once by debris_init and shared by every hit. It stays invalid when the particle manager is
// not yet initialized at that time, and start_hit_particles then does nothing.
ParticleEffectHandle Debris_hit_particle;
int mon_NumHullDebris = 0;
int mon_NumSmallDebris = 0;
int mon_NumHullDebrisRend = 0;
int mon_NumSmallDebrisRend = 0;

namespace {

// The record of a debris object, or null when the object has none (a stray object of the type).
debris* debris_of(const object* obj)
{
	// The index alone is not proof, since a slot can be reused. The record must also name this
	// object in objnum, which debris_delete sets to -1.
	const int num = obj->instance;
	if (num < 0 || num >= static_cast<int>(Debris.size())) {
		return nullptr;
	}
	return Debris[num].objnum == OBJ_INDEX(obj) ? &Debris[num] : nullptr;
}

const ship_info* class_of(const debris* db)
{
	return db->ship_info_index >= 0 && db->ship_info_index < static_cast<int>(Ship_info.size())
	           ? &Ship_info[db->ship_info_index]
	           : nullptr;
}

const ship* ship_of_object(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const object* objp = &Objects[objnum];
	if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

// Scans the counted hull pieces for the smallest time_started. Pieces already marked
// Should_be_dead are skipped, so several creations before the deletions run each pick a different
// victim. Returns -1 when no piece qualifies.
int debris_find_oldest()
{
	int oldest = -1;
	fix oldest_time = 0;
	for (size_t i = 0; i < Debris.size(); ++i) {
		const debris& db = Debris[i];
		if (!db.flags[Debris_Flags::Debris_Flags::OnHullDebrisList] || db.objnum < 0 ||
		    Objects[db.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		if (oldest < 0 || db.time_started < oldest_time) {
			oldest = static_cast<int>(i);
			oldest_time = db.time_started;
		}
	}
	return oldest;
}

// Ten short fire sparks thrown off the hit point, carried along with the piece.
ParticleEffectHandle make_hit_particle()
{
	if (!particle::ParticleManager::initialized()) {
		return ParticleEffectHandle();
	}
	using E = particle::ParticleEffect;
	E effect("", ::util::UniformFloatRange(10.0f), E::Duration::ONETIME, ::util::UniformFloatRange(0.0f),
	         ::util::UniformFloatRange(-1.0f), E::ShapeDirection::ALIGNED, ::util::UniformFloatRange(1.0f), false,
	         std::make_shared<particle::LegacyAACuboidVolume>(0.3f, 1.0f, true),
	         ::util::UniformFloatRange(0.0f, 10.0f), E::VelocityScaling::NONE, std::nullopt, std::nullopt, nullptr,
	         ParticleEffectHandle(), 1.0f, true, 1.0f, true, false, false, false, false, std::nullopt,
	         std::nullopt, ::util::UniformFloatRange(0.25f, 0.75f), ::util::UniformFloatRange(0.2f, 0.4f),
	         particle::Anim_bitmap_id_fire);
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

void start_hit_particles(const object* obj, const vec3d& hitpos)
{
	if (!Debris_hit_particle.isValid() || !particle::ParticleManager::initialized()) {
		return;
	}
	particle::ParticleSource* source = particle::ParticleManager::get()->createSource(Debris_hit_particle);
	if (source == nullptr) {
		return;
	}
	// The sparks face outward, from the centre of the piece through the hit point. The safe
	// normalize matters because a hit exactly at the centre gives a zero vector.
	vec3d out;
	vm_vec_sub(&out, &hitpos, &obj->pos);
	vm_vec_normalize_safe(&out);
	matrix orient;
	vm_vector_2_matrix_norm(&orient, &out);
	auto host = std::make_unique<EffectHostVector>(hitpos, orient, obj->phys_info.vel);
	host->setRadius(obj->radius);
	source->setHost(std::move(host));
	source->finishCreation();
}

void start_end_particles(const object* obj, ParticleEffectHandle effect)
{
	if (!effect.isValid() || !particle::ParticleManager::initialized()) {
		return;
	}
	particle::ParticleSource* source = particle::ParticleManager::get()->createSource(effect);
	if (source == nullptr) {
		return;
	}
	auto host = std::make_unique<EffectHostVector>(obj->pos, obj->orient, obj->phys_info.vel);
	host->setRadius(obj->radius);
	source->setHost(std::move(host));
	source->setNormal(obj->orient.vec.uvec);
	source->finishCreation();
}

void play_piece_sound(gamesnd_id sound, const vec3d* pos, float radius)
{
	if (gamesnd_game_sound_valid(sound)) {
		snd_play_3d(gamesnd_get_game_sound(sound), pos, &View_position, radius, nullptr, false, 1.0f, 1, nullptr,
		            1.0f);
	}
}

gamesnd_id arc_sound(int lifetime)
{
	// Longer arcs get a higher-numbered sound. The tests run from the longest down, so 600 ms
	// fails the first and takes DEBRIS_ARC_04.
	if (lifetime > 750) {
		return gamesnd_of(GameSounds::DEBRIS_ARC_05);
	}
	if (lifetime > 500) {
		return gamesnd_of(GameSounds::DEBRIS_ARC_04);
	}
	if (lifetime > 250) {
		return gamesnd_of(GameSounds::DEBRIS_ARC_03);
	}
	if (lifetime > 100) {
		return gamesnd_of(GameSounds::DEBRIS_ARC_02);
	}
	return gamesnd_of(GameSounds::DEBRIS_ARC_01);
}

// Reuses an expired arc (negative timestamp) before growing the list, and returns null once
// MAX_DEBRIS_ARCS are live. Growing may move the elements, so a pointer from an earlier call must
// not be kept across the next one.
ship_electrical_arc* free_arc_slot(debris* db)
{
	for (auto& arc : db->electrical_arcs) {
		if (arc.timestamp < 0) {
			return &arc;
		}
	}
	if (db->electrical_arcs.size() < MAX_DEBRIS_ARCS) {
		db->electrical_arcs.emplace_back();
		return &db->electrical_arcs.back();
	}
	return nullptr;
}

void debris_spawn_arcs(object* obj, debris* db)
{
	// The wait is drawn from one to two times arc_frequency, which then grows by 100, so bursts
	// thin out with age: 1000 to 2000 ms first, then 1100 to 2200.
	db->arc_next_time = _timestamp_rand(db->arc_frequency, db->arc_frequency * 2);
	db->arc_frequency += 100;
	if (!db->is_hull) {
		return;
	}
	const int n = util::Random::next(1, 3);
	vec3d points[4];
	for (auto& p : points) {
		p = submodel_get_random_point(db->model_num, db->submodel_num, -1);
	}
	// All arcs of a burst share one lifetime, which also picks the single sound played for them.
	const int lifetime = util::Random::next(100, 1000);
	for (int k = 0; k < n; ++k) {
		ship_electrical_arc* arc = free_arc_slot(db);
		if (arc == nullptr) {
			continue;
		}
		arc->timestamp = timestamp(lifetime);
		// The arcs form a connected figure around points[1]: 0 to 1, then 1 to 2, then 1 to 3.
		// That shared point is also where the sound is placed.
		switch (k) {
		case 0:
			arc->endpoint_1 = points[0];
			arc->endpoint_2 = points[1];
			break;
		case 1:
			arc->endpoint_1 = points[1];
			arc->endpoint_2 = points[2];
			break;
		case 2:
			arc->endpoint_1 = points[1];
			arc->endpoint_2 = points[3];
			break;
		default:
			Assertion(false, "Unhandled case %d for electrical arc creation in debris_process_post()!", k);
			break;
		}
	}
	// Arc points are in the model's own frame, so the point is rotated by the object's orientation
	// and moved to its position before the sound is played.
	vec3d world;
	vm_vec_unrotate(&world, &points[1], &obj->orient);
	vm_vec_add2(&world, &obj->pos);
	play_piece_sound(arc_sound(lifetime), &world, obj->radius);
}

void debris_age_arcs(debris* db)
{
	for (auto& arc : db->electrical_arcs) {
		if (arc.timestamp < 0) {
			continue;
		}
		// Setting -1 both hides the arc from debris_render and hands its slot back to
		// free_arc_slot.
		if (timestamp_elapsed(arc.timestamp)) {
			arc.timestamp = -1;
			continue;
		}
		// One draw serves twice: its size decides whether the arc jumps at all, and its lowest bit
		// decides which endpoint moves to a new random point.
		const int draw = util::Random::next();
		if (draw < 429496729) {
			const vec3d p = submodel_get_random_point(db->model_num, db->submodel_num, -1);
			(draw & 1 ? arc.endpoint_2 : arc.endpoint_1) = p;
		}
	}
}

matrix random_orientation()
{
	vec3d fvec;
	vm_vec_rand_vec(&fvec);
	matrix m;
	vm_vector_2_matrix_norm(&m, &fvec);
	return m;
}

} // namespace

void debris_init()
{
	Debris_inited = 1;
	Debris_model = -1;
	Debris_vaporize_model = -1;
	Debris_num_submodels = 0;
	Debris.clear();
	// Only a starting capacity. debris_create_only appends when no slot is free, so the pool can
	// grow past MAX_HULL_PIECES.
	Debris.reserve(MAX_HULL_PIECES);
	Num_hull_pieces = 0;
	Debris_hit_particle = make_hit_particle();
}

void debris_page_in()
{
	Debris_model = model_load("debris01.qmf", nullptr, ErrorType::FATAL_ERROR);
	if (Debris_model >= 0) {
		const polymodel* pm = model_get(Debris_model);
		Debris_num_submodels = pm != nullptr ? pm->n_models : 0;
	}
	Debris_vaporize_model = model_load("debris02.qmf", nullptr, ErrorType::FATAL_ERROR);

	for (auto& species : Species_info) {
		nprintf(("Paging", "Paging in debris texture '%s'\n", species.debris_texture.filename));
		species.debris_texture.bitmap_id = bm_load(species.debris_texture.filename);
		if (species.debris_texture.bitmap_id < 0) {
			Warning(LOCATION, "Couldn't load species %s debris\ntexture, '%s'\n", species.species_name,
			        species.debris_texture.filename);
		}
		bm_page_in_texture(species.debris_texture.bitmap_id);
	}
}

void debris_add_to_hull_list(debris* db)
{
	// The flag makes a repeated call harmless, so a piece is counted once at most. Small pieces
	// are never counted.
	if (!db->is_hull || db->flags[Debris_Flags::Debris_Flags::OnHullDebrisList]) {
		return;
	}
	++Num_hull_pieces;
	db->flags.set(Debris_Flags::Debris_Flags::OnHullDebrisList);
}

void debris_remove_from_hull_list(debris* db)
{
	// Does nothing for a piece that is not on the list, which keeps Num_hull_pieces from falling
	// twice for one piece.
	if (!db->is_hull || !db->flags[Debris_Flags::Debris_Flags::OnHullDebrisList]) {
		return;
	}
	--Num_hull_pieces;
	db->flags.remove(Debris_Flags::Debris_Flags::OnHullDebrisList);
}

bool debris_is_generic(const debris* db)
{
	return db->model_num == Debris_model;
}

bool debris_is_vaporized(const debris* db)
{
	return db->model_num == Debris_vaporize_model;
}

// Makes the record and its object but sets no velocity; debris_create_set_velocity does that.
// Negative numbers and null pointers ask for defaults taken from the parent where there is one.
// Returns null when the piece is refused, which for small pieces is an ordinary outcome, so
// callers must check.
object* debris_create_only(int parent_objnum, int parent_ship_class, int alt_type_index, int team, float hull_strength,
                           int spark_timeout, int model_num, int submodel_num, const vec3d* pos, const matrix* orient,
                           bool hull_flag, bool vaporize, int damage_type_idx)
{
	const object* parent = parent_objnum >= 0 && parent_objnum < MAX_OBJECTS ? &Objects[parent_objnum] : nullptr;
	const ship* parent_ship = ship_of_object(parent_objnum);
	const ship_info* sip = parent_ship_class >= 0 && parent_ship_class < static_cast<int>(Ship_info.size())
	                           ? &Ship_info[parent_ship_class]
	                           : nullptr;

	// Refusals first: a creation that fails must not cost an existing piece its life.
	if (hull_flag && sip == nullptr) {
		Warning(LOCATION, "Cannot create hull debris without a ship class!");
		return nullptr;
	}
	if (hull_flag && (model_num < 0 || submodel_num < 0)) {
		Warning(LOCATION, "Model and submodel numbers must be specified for hull debris!");
		return nullptr;
	}

	// Position falls back from the caller to the parent and then to the origin. For orientation,
	// only hull pieces follow the parent; a small piece without one gets a random facing.
	const vec3d where = pos != nullptr ? *pos : parent != nullptr ? parent->pos : vmd_zero_vector;
	const matrix facing = orient != nullptr                ? *orient
	                      : hull_flag && parent != nullptr ? parent->orient
	                                                       : random_orientation();

	// A negative strength means an eighth of the parent ship's maximum, so 800 gives 100, or 10
	// when the parent is not a ship. The class limits further down may still change it for hull
	// pieces.
	if (hull_strength < 0.0f) {
		hull_strength = parent_ship != nullptr ? parent_ship->ship_max_hull_strength / 8.0f : 10.0f;
	}
	if (hull_flag && team < 0) {
		team = parent_ship != nullptr ? parent_ship->team
		       : Player_obj != nullptr && Player_obj->type == OBJ_SHIP ? Ships[Player_obj->instance].team
		                                                               : 0;
	}
	if (damage_type_idx < 0 && parent_ship != nullptr) {
		damage_type_idx = parent_ship->debris_damage_type_idx;
	}

	// For small pieces the caller's submodel_num is ignored and a random one is drawn. A given
	// model uses the class's submodel count; without one, the shared debris models stand in.
	if (!hull_flag) {
		if (model_num >= 0) {
			const int count = sip != nullptr ? sip->generic_debris_num_submodels : 0;
			submodel_num = count > 0 ? util::Random::next(count) : 0;
		} else {
			model_num = vaporize ? Debris_vaporize_model : Debris_model;
			submodel_num = Debris_num_submodels > 0 ? util::Random::next(Debris_num_submodels) : 0;
		}
		if (model_num < 0) {
			return nullptr;
		}
	}
	const float radius = submodel_get_radius(model_num, submodel_num);

	// Small pieces too far from the eye to matter are not made. With radius 2 the limit is 400
	// units, or 800 for a vaporized ship, whose distance is halved.
	if (!hull_flag) {
		float dist = vm_vec_dist(&where, &Eye_position);
		if (vaporize) {
			dist /= 2.0f;
		}
		if (dist > 200.0f * radius) {
			return nullptr;
		}
	}

	if (Num_objects >= MAX_OBJECTS) {
		mprintf(("Couldn't create debris object -- out of object slots\n"));
		return nullptr;
	}

	// Only now that the piece will be made does the oldest counted one go.
	if (hull_flag && Num_hull_pieces >= MAX_HULL_PIECES) {
		// The death roll only marks the old piece. Num_hull_pieces drops in debris_delete, so the
		// count can stand above MAX_HULL_PIECES for a while.
		const int oldest = debris_find_oldest();
		if (oldest >= 0) {
			debris_start_death_roll(&Objects[Debris[oldest].objnum], &Debris[oldest]);
		}
	}

	int index = -1;
	// Takes the lowest unused slot and appends only when all are in use. The index becomes the
	// object's instance, so a live record must never be moved to another slot.
	for (size_t i = 0; i < Debris.size(); ++i) {
		if (!Debris[i].flags[Debris_Flags::Debris_Flags::Used]) {
			index = static_cast<int>(i);
			break;
		}
	}
	if (index < 0) {
		index = static_cast<int>(Debris.size());
		Debris.emplace_back();
	}

	// The record is built aside and stored only after obj_create succeeds. On failure the slot
	// keeps its unused state and can be taken by the next piece.
	debris fresh;
	if (hull_flag) {
		// A negative class limit means not set. With both set, the lifetime is spread evenly
		// between them: 5 and 15 with a draw of 0.5 give 10 seconds.
		const bool has_min = sip->debris_min_lifetime >= 0.0f;
		const bool has_max = sip->debris_max_lifetime >= 0.0f;
		if (has_min && has_max) {
			fresh.lifeleft = sip->debris_min_lifetime + (sip->debris_max_lifetime - sip->debris_min_lifetime) * frand();
		} else if (has_min || has_max) {
			// A single bound bounds the short classic lifetime, so the piece always expires.
			fresh.lifeleft = 0.5f + 2.0f * frand();
			// The short lifetime lies between 0.5 and 2.5 seconds, so a lone minimum of 4 always
			// gives 4, while a lone maximum of 1 gives 0.5 to 1.
			if (has_min) {
				fresh.lifeleft = std::max(fresh.lifeleft, sip->debris_min_lifetime);
			}
			if (has_max) {
				fresh.lifeleft = std::min(fresh.lifeleft, sip->debris_max_lifetime);
			}
		} else if (util::Random::next() < 357913941) {
			fresh.lifeleft = 0.5f + 2.0f * frand();
		} else {
			// Such a piece goes only through damage, eviction as the oldest counted piece, or
			// outside action. The -1 lets debris_process_post see that no lifetime was ever set if
			// the flag is cleared later.
			fresh.flags.set(Debris_Flags::Debris_Flags::DoNotExpire);
			fresh.lifeleft = -1.0f;
		}
	} else {
		// Bigger fragments last longer, but only by the square root: radius 4 gives about 0.2 to
		// 4.2 seconds.
		fresh.lifeleft = (0.1f + 2.0f * frand()) * std::sqrt(radius);
	}
	if (vaporize && !fresh.flags[Debris_Flags::Debris_Flags::DoNotExpire]) {
		fresh.lifeleft *= 3.0f;
	}

	fresh.flags.set(Debris_Flags::Debris_Flags::Used);
	fresh.is_hull = hull_flag;
	fresh.source_objnum = parent_objnum;
	fresh.damage_type_idx = damage_type_idx;
	fresh.ship_info_index = sip != nullptr ? parent_ship_class : -1;
	fresh.team = team;
	fresh.ambient_sound = sip != nullptr ? sip->debris_ambient_sound : gamesnd_id();
	fresh.arc_timeout = TIMESTAMP::never();
	fresh.time_started = Missiontime;
	fresh.species = sip != nullptr ? sip->species : -1;
	fresh.parent_alt_name = alt_type_index;
	fresh.damage_mult = 1.0f;
	// Zero switches arcs off for good, as debris_process_post tests for a positive value. Small
	// pieces start with zero; a hull piece gets 1000 ms with the chance set by its class.
	fresh.arc_frequency = hull_flag && sip != nullptr && frand() < sip->debris_arc_percent ? 1000 : 0;
	fresh.arc_next_time = _timestamp_rand(500, 2000);
	fresh.model_num = model_num;
	fresh.submodel_num = submodel_num;

	flagset<Object::Object_Flags> oflags{Object::Object_Flags::Renders, Object::Object_Flags::Physics};
	if (hull_flag) {
		oflags.set(Object::Object_Flags::Collides);
	}
	const int objnum = obj_create(OBJ_DEBRIS, parent_objnum, index, &facing, &where, radius, oflags, false);
	if (objnum < 0) {
		mprintf(("Couldn't create debris object -- out of object slots\n"));
		return nullptr;
	}
	debris* db = &Debris[index];
	*db = std::move(fresh);
	db->objnum = objnum;
	object* obj = &Objects[objnum];

	if (hull_flag) {
		db->model_instance_num = model_create_instance(objnum, model_num);
		// Takes over the parent's replacement textures, so a piece torn from a reskinned ship
		// keeps that look. Without a parent instance the model's own textures remain.
		const int parent_instance = parent != nullptr ? object_get_model_instance_num(parent) : -1;
		polymodel_instance* pmi = model_get_instance(db->model_instance_num);
		const polymodel_instance* ppmi = parent_instance >= 0 ? model_get_instance(parent_instance) : nullptr;
		if (pmi != nullptr && ppmi != nullptr) {
			pmi->texture_replace = ppmi->texture_replace;
		}
	}
	obj->net_signature = 0;

	obj->hull_strength = hull_strength;
	if (hull_flag) {
		float min_hp = sip->debris_min_hitpoints;
		float max_hp = sip->debris_max_hitpoints;
		if (sip->debris_hitpoints_radius_multi >= 0.0f) {
			min_hp *= sip->debris_hitpoints_radius_multi * radius;
			max_hp *= sip->debris_hitpoints_radius_multi * radius;
		}
		// With both limits set, the random value replaces the strength worked out earlier. A
		// single limit only raises or lowers that strength to meet it.
		if (min_hp >= 0.0f && max_hp >= 0.0f) {
			obj->hull_strength = min_hp + (max_hp - min_hp) * frand();
		} else if (min_hp >= 0.0f) {
			obj->hull_strength = std::max(obj->hull_strength, min_hp);
		} else if (max_hp >= 0.0f) {
			obj->hull_strength = std::min(obj->hull_strength, max_hp);
		}

		db->damage_mult = sip->debris_damage_mult;
		db->sound_delay = _timestamp(DEBRIS_SOUND_DELAY);
		if (spark_timeout >= 0) {
			db->arc_timeout = _timestamp(spark_timeout);
		} else if (parent != nullptr) {
			// Sparking lasts longer for larger parents: radius 30 gives a fixed 10 seconds plus up
			// to 90 random ones. The test on spread avoids drawing from an empty range for a tiny
			// parent.
			const int spread = static_cast<int>(3000.0f * parent->radius);
			db->arc_timeout = _timestamp(static_cast<int>(1000.0f * parent->radius / 3.0f) +
			                             (spread > 0 ? util::Random::next(spread) : 0));
		} else {
			db->arc_timeout = TIMESTAMP::immediate();
		}
		// Pieces of small or absent parents join the counted list and can be evicted. Those of
		// large parents stay off it and never expire by time, which overrides any lifetime chosen
		// above.
		if (parent == nullptr || parent->radius < Min_radius_for_persistent_debris) {
			debris_add_to_hull_list(db);
		} else {
			db->flags.set(Debris_Flags::Debris_Flags::DoNotExpire);
			db->lifeleft = -1.0f;
		}
	}

	db->max_hull = obj->hull_strength;
	++(hull_flag ? mon_NumHullDebris : mon_NumSmallDebris);
	return obj;
}

void calc_debris_physics_properties(physics_info* pi, const vec3d* mins, const vec3d* maxs, float density)
{
	const float dx = maxs->xyz.x - mins->xyz.x;
	const float dy = maxs->xyz.y - mins->xyz.y;
	const float dz = maxs->xyz.z - mins->xyz.z;
	// Mass follows the box volume to the power 2/3, so it grows like surface area. A 10 by 10 by
	// 10 box at density 1 gives 4.65 * 120^(2/3), about 113.
	pi->mass = 4.65f * std::pow(0.12f * dx * dy * dz, 2.0f / 3.0f) * density;
	pi->I_body_inv = vmd_zero_matrix;
	// Inverse inertia of a solid box about one axis, 12 / (m * (a² + b²)), from the two sides
	// across that axis. A box with no mass or extent gets 0 instead of a division by zero.
	const auto inverse = [&](float a, float b) {
		const float d = pi->mass * (a * a + b * b);
		return d > 0.0f ? 12.0f / d : 0.0f;
	};
	pi->I_body_inv.vec.rvec.xyz.x = inverse(dy, dz);
	pi->I_body_inv.vec.uvec.xyz.y = inverse(dx, dz);
	pi->I_body_inv.vec.fvec.xyz.z = inverse(dx, dy);
}

void debris_create_set_velocity(debris* db, const ship* source_shipp, const vec3d* exp_center, float exp_force,
                                const ship_subsys* source_subsys)
{
	object* obj = &Objects[db->objnum];
	physics_info* pi = &obj->phys_info;
	const object* source_obj = source_shipp != nullptr && source_shipp->objnum >= 0 ? &Objects[source_shipp->objnum]
	                                                                                 : nullptr;

	vec3d to_center = vmd_zero_vector;
	if (exp_center != nullptr) {
		vm_vec_sub(&to_center, &obj->pos, exp_center);
	}
	const float scale = exp_force * static_cast<float>(util::Random::next(10, 29));

	if (db->is_hull) {
		const polymodel* pm = model_get(db->model_num);
		const ship_info* sip = class_of(db);
		// Density comes from the destroyed subsystem when there is one, then from the ship class,
		// then 1.
		const float density = source_subsys != nullptr && source_subsys->system_info != nullptr
		                          ? source_subsys->system_info->density
		                          : sip != nullptr ? sip->debris_density
		                                           : 1.0f;
		if (pm != nullptr && db->submodel_num >= 0 && db->submodel_num < pm->n_models) {
			const bsp_info& sm = pm->submodel[db->submodel_num];
			calc_debris_physics_properties(pi, &sm.min, &sm.max, density);
		}
	}

	vec3d radial;
	// With no blast centre, or one practically at the piece, there is no usable direction to
	// normalize, so a random one is taken.
	if (vm_vec_mag_squared(&to_center) < 0.1f) {
		vm_vec_rand_vec(&radial);
		vm_vec_scale(&radial, scale);
	} else {
		vm_vec_normalize(&to_center);
		vm_vec_copy_scale(&radial, &to_center, scale);
	}

	if (source_obj != nullptr) {
		vec3d world_spin, spin_push;
		// The ship's spin is turned into world space and crossed with the direction from the
		// blast, so pieces of a spinning ship are also flung sideways. to_center was normalized
		// above, so the distance from the blast does not affect this push.
		vm_vec_unrotate(&world_spin, &source_obj->phys_info.rotvel, &source_obj->orient);
		vm_vec_cross(&spin_push, &world_spin, &to_center);
		vm_vec_scale(&spin_push, 5.0f);
		vm_vec_add(&pi->vel, &radial, &source_obj->phys_info.vel);
		vm_vec_add2(&pi->vel, &spin_push);
	}

	const float d = std::max(1.0f, submodel_get_radius(db->model_num, db->submodel_num));
	vm_vec_rand_vec(&pi->rotvel);
	// Larger pieces tumble more slowly: radius 20 gives factors from 0.3 to 0.45. The floor of 1
	// on the radius keeps tiny pieces from spinning wildly.
	vm_vec_scale(&pi->rotvel, (6.0f + static_cast<float>(util::Random::next(4))) / d);

	pi->flags |= PHYS_DEAD_DAMP | PHYS_BALLISTIC;
	check_rotvel_limit(pi);

	// Must follow the velocity sums above, since the limit has to apply to the final speed.
	if (db->is_hull && source_obj != nullptr) {
		shipfx_debris_limit_speed(db, source_shipp);
	}
	pi->rotdamp = 10000.0f;
	pi->gravity_const = source_obj != nullptr && class_of(db) != nullptr ? class_of(db)->debris_gravity_const : 1.0f;
	pi->max_vel = vmd_zero_vector;
	pi->max_rotvel = vmd_zero_vector;
	Assertion(!std::isnan(pi->vel.xyz.x) && !std::isnan(pi->vel.xyz.y) && !std::isnan(pi->vel.xyz.z), "!vm_is_vec_nan(&obj->phys_info.vel)");
}

void debris_create_fire_hook(object* obj, object* source_obj)
{
	if (!scripting::hooks::OnDebrisCreated->isActive()) {
		return;
	}
	// Only a real ship is passed to the hook conditions. A ghost source gives null there, though
	// the script still receives the object as Source.
	const ship* source_shipp = source_obj != nullptr && source_obj->type == OBJ_SHIP && source_obj->instance >= 0 &&
	                                   source_obj->instance < MAX_SHIPS
	                               ? &Ships[source_obj->instance]
	                               : nullptr;
	scripting::hooks::OnDebrisCreated->run(scripting::hooks::ShipSourceConditions{source_shipp},
	                                       scripting::hook_param_list(scripting::hook_param("Debris", 'o', obj),
	                                                                  scripting::hook_param("Source", 'o', source_obj)));
}

object* debris_create(object* source_obj, int model_num, int submodel_num, const vec3d* pos, const vec3d* exp_center,
                      bool hull_flag, float exp_force, const ship_subsys* source_subsys)
{
	Assertion(source_obj->type == OBJ_SHIP || source_obj->type == OBJ_GHOST, "debris_create needs a ship or ghost");
	Assertion(source_obj->instance >= 0 && source_obj->instance < MAX_SHIPS, "ship index out of range");
	if ((source_obj->type != OBJ_SHIP && source_obj->type != OBJ_GHOST) || source_obj->instance < 0 ||
	    source_obj->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const ship* shipp = &Ships[source_obj->instance];
	// Read from the ship's flags here, because debris_create_only takes vaporizing as a plain
	// argument that scripts can also choose.
	const bool vaporize = shipp->flags[Ship::Ship_Flags::Vaporize];

	object* obj = debris_create_only(OBJ_INDEX(source_obj), shipp->ship_info_index, shipp->alt_type_index, shipp->team,
	                                 -1.0f, -1, model_num, submodel_num, pos, nullptr, hull_flag, vaporize,
	                                 shipp->debris_damage_type_idx);
	if (obj == nullptr) {
		return nullptr;
	}
	debris* db = &Debris[obj->instance];
	debris_create_set_velocity(db, shipp, exp_center, exp_force, source_subsys);
	debris_create_fire_hook(obj, source_obj);

	const ship_info* sip = class_of(db);
	if (sip == nullptr) {
		return obj;
	}
	ParticleEffectHandle flame;
	// Flames are looked up from specific to general: the subsystem's own effect, then the class
	// default for subsystem debris. The plain class effect is used only when no subsystem was
	// involved.
	if (source_subsys != nullptr && source_subsys->system_info != nullptr) {
		flame = hull_flag ? source_subsys->system_info->debris_flame_particles
		                  : source_subsys->system_info->shrapnel_flame_particles;
		if (!flame.isValid()) {
			flame = hull_flag ? sip->default_subsys_debris_flame_particles
			                  : sip->default_subsys_shrapnel_flame_particles;
		}
	} else {
		flame = hull_flag ? sip->debris_flame_particles : sip->shrapnel_flame_particles;
	}
	if (flame.isValid() && particle::ParticleManager::initialized()) {
		particle::ParticleSource* source = particle::ParticleManager::get()->createSource(flame);
		if (source != nullptr) {
			// The effect is attached to the debris object, so it follows the piece, while its
			// triggers use the size and speed of the source ship.
			source->setHost(std::make_unique<EffectHostObject>(obj, vmd_zero_vector));
			source->setTriggerRadius(source_obj->radius);
			source->setTriggerVelocity(vm_vec_mag(&source_obj->phys_info.vel));
			source->finishCreation();
		}
	}
	return obj;
}

void create_generic_debris(object* ship_objp, const vec3d* pos, float min_num_debris, float max_num_debris,
                           float speed_mult, bool use_ship_debris)
{
	Assertion(ship_objp->type == OBJ_SHIP, "create_generic_debris called for a non-ship, only ships can spew debris!");
	if (ship_objp->type != OBJ_SHIP) {
		return;
	}
	const ship_info& sip = Ship_info[Ships[ship_objp->instance].ship_info_index];
	const int model = use_ship_debris ? sip.generic_debris_model_num : -1;
	// A negative model stands for the shared debris models, which a mod can switch off; custom
	// class debris is still made.
	if (model < 0 && Disable_all_noncustom_generic_debris) {
		return;
	}
	// The detail setting scales the number: setting 4 gives the full amount and setting 0 a ninth.
	// The loop rounds up, so 10 pieces at setting 0 become 1.11 and two are tried.
	const float n = frand_range(min_num_debris, max_num_debris) * (static_cast<float>(Detail.num_small_debris) + 0.5f) /
	                4.5f;
	for (int i = 0; static_cast<float>(i) < n; ++i) {
		// The same point serves as position and blast centre, so debris_create_set_velocity finds
		// no direction and sends each piece off at random.
		debris_create(ship_objp, model, -1, pos, pos, false, speed_mult);
	}
}

void debris_process_post(object* obj, float frame_time)
{
	debris* db = debris_of(obj);
	if (db == nullptr) {
		return;
	}

	// Runs once per piece: the delay is made invalid afterwards, even if the class has no valid
	// sound.
	if (db->is_hull && db->sound_delay.isValid() && timestamp_elapsed(db->sound_delay)) {
		if (gamesnd_game_sound_valid(db->ambient_sound)) {
			obj_snd_assign(OBJ_INDEX(obj), db->ambient_sound, &vmd_zero_vector);
		}
		db->sound_delay = TIMESTAMP::invalid();
	}

	if (!db->flags[Debris_Flags::Debris_Flags::DoNotExpire]) {
		// Scripts may clear DoNotExpire on a piece that never had a lifetime: give it one.
		if (db->lifeleft < 0.0f) {
			db->lifeleft = 0.5f + 2.0f * frand();
		}
		db->lifeleft -= frame_time;
		if (db->lifeleft < 0.0f) {
			debris_start_death_roll(obj, db);
		}
	}

	if (db->arc_frequency > 0) {
		// After arc_timeout no new arcs start, but the ageing below still runs so that live ones
		// can finish.
		if (!timestamp_elapsed(db->arc_timeout) && timestamp_elapsed(db->arc_next_time)) {
			debris_spawn_arcs(obj, db);
		}
		debris_age_arcs(db);
	}
}

// Plays the ending effects, runs the script hook and marks the object, in that order, so scripts
// still see an unmarked object. A piece without a valid class skips the effects but is still
// reported and marked. hitpos is null when the piece was not shot.
void debris_start_death_roll(object* debris_obj, debris* debris_p, const vec3d* hitpos)
{
	const ship_info* sip = class_of(debris_p);
	if (sip != nullptr) {
		if (debris_p->is_hull) {
			if (sip->debris_end_particles.isValid()) {
				start_end_particles(debris_obj, sip->debris_end_particles);
			} else {
				int type = fireball_ship_explosion_type(sip);
				// A class without its own explosion type gets one of the two large ones at random.
				// Class end particles, where set, replace the fireball entirely.
				if (type < 0) {
					type = util::Random::flip_coin() ? FIREBALL_EXPLOSION_LARGE1 : FIREBALL_EXPLOSION_LARGE2;
				}
				if (type < static_cast<int>(Fireball_info.size())) {
					fireball_create(&debris_obj->pos, type, FIREBALL_LARGE_EXPLOSION, OBJ_INDEX(debris_obj),
					                debris_obj->radius * 1.75f);
				}
			}
			// A piece that dies within two seconds stays silent, so a fresh breakup does not set
			// off a burst of explosion sounds.
			if (Missiontime - debris_p->time_started > i2f(2) && sip->debris_explosion_sound.isValid()) {
				play_piece_sound(sip->debris_explosion_sound, &debris_obj->pos, debris_obj->radius);
			}
		} else if (sip->shrapnel_end_particles.isValid()) {
			start_end_particles(debris_obj, sip->shrapnel_end_particles);
		}
	}
	if (scripting::hooks::OnDebrisDeath->isActive()) {
		scripting::HookVariable hit = scripting::hook_param("Hitpos", 'v', hitpos != nullptr ? *hitpos : vmd_zero_vector);
		hit.enabled = hitpos != nullptr;
		scripting::hooks::OnDebrisDeath->run(
			scripting::hook_param_list(scripting::hook_param("Debris", 'o', debris_obj), hit));
	}
	debris_obj->flags.set(Object::Object_Flags::Should_be_dead);
}

void debris_delete(object* obj)
{
	debris* db = debris_of(obj);
	if (db == nullptr) {
		return;
	}
	if (db->model_instance_num >= 0) {
		model_delete_instance(db->model_instance_num);
		db->model_instance_num = -1;
	}
	// Must run before the flags are cleared. List membership is one of those flags, and without it
	// Num_hull_pieces would never come down.
	debris_remove_from_hull_list(db);
	// Clearing the flags also drops Used, which lets debris_create_only take the slot again.
	db->flags = {};
	db->objnum = -1;
}

int debris_get_team(const object* objp)
{
	// Goes by index alone and, unlike debris_of, does not check that the record belongs to this
	// object. An index outside the pool gives -1.
	const int num = objp->instance;
	return num >= 0 && num < static_cast<int>(Debris.size()) ? Debris[num].team : -1;
}

void debris_hit(object* debris_obj, object*, const vec3d* hitpos, float damage, const vec3d* force)
{
	debris* db = debris_of(debris_obj);
	if (db == nullptr) {
		return;
	}
	if (hitpos != nullptr) {
		start_hit_particles(debris_obj, *hitpos);
	}
	// Clients show hits; only the server changes hit points.
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	// Negative damage counts as none, so a hit cannot repair a piece.
	damage = std::max(damage, 0.0f);
	if (hitpos != nullptr && force != nullptr &&
	    The_mission.ai_profile()->flags[AI::Profile_Flags::Whackable_debris]) {
		vec3d rel;
		vm_vec_sub(&rel, hitpos, &debris_obj->pos);
		physics_calculate_and_apply_whack(force, &rel, &debris_obj->phys_info, &debris_obj->orient,
		                                  &debris_obj->phys_info.I_body_inv);
	}
	debris_obj->hull_strength -= damage;
	// Hit points of exactly zero still leave the piece alive; it takes a value below zero to start
	// the death roll.
	if (debris_obj->hull_strength < 0.0f) {
		debris_start_death_roll(debris_obj, db, hitpos);
	}
}

void debris_render(object* obj, model_draw_list* scene)
{
	debris* db = debris_of(obj);
	if (db == nullptr) {
		return;
	}
	Assertion(db->flags[Debris_Flags::Debris_Flags::Used], "db->flags[Debris_Flags::Used]");
	polymodel* pm = model_get(db->model_num);
	if (pm == nullptr) {
		return;
	}
	model_clear_instance(db->model_num);

	// A single-texture piece shows its species' debris texture.
	int swapped = -1;
	if (db->species >= 0 && db->species < static_cast<int>(Species_info.size()) && pm->n_textures == 1) {
		// The texture is changed in the model that every piece with this model number draws from,
		// so the old one is kept and put back after queuing.
		texture_info& base = pm->maps[0].textures[TM_BASE_TYPE];
		swapped = base.GetTexture();
		base.SetTexture(Species_info[db->species].debris_texture.bitmap_id);
	}

	model_render_params params;
	params.set_object_number(OBJ_INDEX(obj));
	// Only hull pieces carry a model instance; small pieces draw from the shared debris model.
	polymodel_instance* pmi = db->model_instance_num >= 0 ? model_get_instance(db->model_instance_num) : nullptr;
	if (pmi != nullptr) {
		// Arcs are added again on every draw, so the old ones must be cleared first or they would
		// pile up. Beyond 50 radii they are left out: a piece of radius 10 shows none from 500
		// units on.
		model_instance_clear_arcs(pm, pmi);
		if (vm_vec_dist(&obj->pos, &Eye_position) < obj->radius * 50.0f) {
			for (const auto& arc : db->electrical_arcs) {
				if (arc.timestamp >= 0) {
					model_instance_add_arc(pm, pmi, db->submodel_num, &arc.endpoint_1, &arc.endpoint_2, nullptr, 0);
				}
			}
		}
		params.set_replacement_textures(pmi->texture_replace);
	}
	++(db->is_hull ? mon_NumHullDebrisRend : mon_NumSmallDebrisRend);
	submodel_render_queue(&params, scene, pm, pmi, db->submodel_num, &obj->orient, &obj->pos);

	if (swapped >= 0) {
		pm->maps[0].textures[TM_BASE_TYPE].SetTexture(swapped);
	}
}
