/*
 * Works out where an effect's particles appear, which way they face and whether the place they
 * come from still exists. Object-based hosts store a slot and signature when built; isValid()
 * compares them with the live tables, and the other methods then index those tables unchecked, so
 * it must have returned true first. Positions come out either in the parent's frame or in the
 * world, with interp running back from the current frame to the last. An orientation override is
 * either combined with the host's natural orientation or taken as a world orientation, which is
 * converted when the parent's frame is asked for.
 */
#include "particle/hosts/EffectHosts.h"

#include "math/floating.h"
#include "model/model.h"
#include "object/object.h"
#include "particle/ParticleEffect.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

namespace {

// The range test comes first, so the -1 stored for a null object never indexes the table. The
// signature catches reuse: if slot 5 was stored with signature 812 and now holds 950, the result
// is null.
const object* live_object(int objnum, int sig)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].signature != sig) {
		return nullptr;
	}
	return &Objects[objnum];
}

vec3d object_pos_at(const object& obj, float interp)
{
	vec3d pos;
	vm_vec_linear_interpolate(&pos, &obj.pos, &obj.last_pos, interp);
	return pos;
}

// INVALID also stands for "no state to watch": objects other than weapons and beams get it, and
// the isValid() methods then skip their state comparison.
int weapon_state_of(const object* objp)
{
	if (objp == nullptr || objp->instance < 0) {
		return static_cast<int>(WeaponState::INVALID);
	}
	if (objp->type == OBJ_WEAPON && objp->instance < MAX_WEAPONS) {
		return static_cast<int>(Weapons[objp->instance].weapon_state);
	}
	if (objp->type == OBJ_BEAM && objp->instance < MAX_BEAMS) {
		return static_cast<int>(Beams[objp->instance].weapon_state);
	}
	return static_cast<int>(WeaponState::INVALID);
}

// The turret data of the host: a fighter's beam data, or the subsystem on the submodel.
const model_subsystem* turret_info(const object* objp, int submodel, bool fighterbeam)
{
	// The result points into the ship's own data or its subsystem's, so use it at once and don't
	// store it. For a fighter beam the submodel is ignored.
	ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return nullptr;
	}
	if (fighterbeam) {
		return &shipp->beam_sys_info;
	}
	const ship_subsys* ss = ship_get_subsys_for_submodel(shipp, submodel);
	return ss != nullptr ? ss->system_info : nullptr;
}

} // namespace

// ---- Object --------------------------------------------------------------------------------

EffectHostObject::EffectHostObject(const object* objp, const vec3d& offset, const matrix& orientationOverride,
                                   bool orientationOverrideRelative)
    : EffectHost(orientationOverride, orientationOverrideRelative), m_offset(offset),
      m_objnum(objp != nullptr ? OBJ_INDEX(objp) : -1), m_objsig(objp != nullptr ? objp->signature : -1),
      m_weaponState(weapon_state_of(objp))
{
}

// Both offsets are in the object's frame and are summed before any rotation.
std::pair<vec3d, matrix> EffectHostObject::getPositionAndOrientation(bool relativeToParent, float interp,
                                                                     const std::optional<vec3d>& tabled_offset) const
{
	const object& obj = Objects[m_objnum];
	vec3d p = m_offset;
	if (tabled_offset) {
		p += *tabled_offset;
	}
	// Neither interp nor the object's position enters here, as the result is relative to the
	// object. A world override must be turned into the object's frame, or the parent's orientation
	// would be applied on top of it.
	if (relativeToParent) {
		return {p, m_orientationOverrideRelative ? m_orientationOverride
		                                         : effect_orient_out(m_orientationOverride, obj.orient)};
	}
	// The offset is turned into world axes before the blended position is added; the other order
	// would rotate the position too.
	vec3d world;
	vm_vec_unrotate(&world, &p, &obj.orient);
	world += object_pos_at(obj, interp);
	return {world, m_orientationOverrideRelative ? effect_orient_in(m_orientationOverride, obj.orient)
	                                             : m_orientationOverride};
}

// The velocity of the object as a whole: what its spin adds at m_offset is not included.
vec3d EffectHostObject::getVelocity() const
{
	return Objects[m_objnum].phys_info.vel;
}

effects::EffectAttachment EffectHostObject::getParentAttachment() const
{
	return effects::EffectAttachment(effects::attachment_object{m_objnum, m_objsig});
}

// A laser's radius is scaled by its curve, so radius 2 with an output of 1.5 gives 3. Other
// objects, and weapons with an index out of range, give the plain radius.
float EffectHostObject::getHostRadius() const
{
	const object& obj = Objects[m_objnum];
	if (obj.type == OBJ_WEAPON && obj.instance >= 0 && obj.instance < MAX_WEAPONS) {
		const weapon& wp = Weapons[obj.instance];
		if (wp.weapon_info_index >= 0 && wp.weapon_info_index < static_cast<int>(Weapon_info.size())) {
			const weapon_info& wip = Weapon_info[wp.weapon_info_index];
			if (wip.render_type == WRT_LASER) {
				return obj.radius * wip.weapon_curves.get_output(
				                        weapon_info::WeaponCurveOutputs::LASER_RADIUS_MULT, wp,
				                        &wp.modular_curves_instance);
			}
		}
	}
	return obj.radius;
}

// A host built on a weapon also ends when the weapon leaves the state it had at construction, even
// though the object lives on.
bool EffectHostObject::isValid() const
{
	const object* obj = live_object(m_objnum, m_objsig);
	if (obj == nullptr) {
		return false;
	}
	return m_weaponState == static_cast<int>(WeaponState::INVALID) || weapon_state_of(obj) == m_weaponState;
}

// Effects on a missile without an offset of their own start at its engine.
void EffectHostObject::setupProcessing()
{
	if (!fl_near_zero(m_offset.xyz.x) || !fl_near_zero(m_offset.xyz.y) || !fl_near_zero(m_offset.xyz.z)) {
		return;
	}
	// Reads the slot without a signature check, so the host must be valid when this is called.
	const object& obj = Objects[m_objnum];
	if (obj.type != OBJ_WEAPON || obj.instance < 0 || obj.instance >= MAX_WEAPONS) {
		return;
	}
	const int wi = Weapons[obj.instance].weapon_info_index;
	if (wi < 0 || wi >= static_cast<int>(Weapon_info.size()) || Weapon_info[static_cast<size_t>(wi)].subtype != WP_MISSILE) {
		return;
	}
	const polymodel* pm = model_get(Weapon_info[static_cast<size_t>(wi)].model_num);
	// Both counts are tested because the code below takes the first point of the first bank.
	if (pm == nullptr || pm->n_thrusters < 1 || pm->thrusters[0].num_points < 1) {
		return;
	}
	const thruster_bank& bank = pm->thrusters[0];
	// Called without an object orientation or position, this leaves the point in the model's
	// frame, which is what m_offset holds. A repeated call does no harm: it either stops at the
	// offset test or finds the same point again.
	model_local_to_global_point(&m_offset, &bank.points[0].pnt, pm, bank.submodel_num);
}

// ---- Submodel ------------------------------------------------------------------------------

EffectHostSubmodel::EffectHostSubmodel(const object* objp, int submodel, const vec3d& offset,
                                       const matrix& orientationOverride, bool orientationOverrideRelative)
    : EffectHost(orientationOverride, orientationOverrideRelative), m_offset(offset),
      m_objnum(objp != nullptr ? OBJ_INDEX(objp) : -1), m_objsig(objp != nullptr ? objp->signature : -1),
      m_submodel(submodel), m_modelnum(objp != nullptr ? object_get_model_num(objp) : -1)
{
}

// The model instance supplies the submodel's current pose, so the effect follows a part that turns
// or moves on its object.
std::pair<vec3d, matrix> EffectHostSubmodel::getPositionAndOrientation(bool relativeToParent, float interp,
                                                                       const std::optional<vec3d>& tabled_offset) const
{
	const object& obj = Objects[m_objnum];
	vec3d p = m_offset;
	if (tabled_offset) {
		p += *tabled_offset;
	}
	const polymodel* pm = model_get(m_modelnum);
	const polymodel_instance* pmi = object_get_model_instance(&obj);
	const vec3d objpos = object_pos_at(obj, interp);
	vec3d pos;
	matrix orient;
	// Without the object's orientation and position the call stops at the object's frame; the
	// world branch below passes both.
	if (relativeToParent) {
		model_instance_local_to_global_point_orient(&pos, &orient, &p, &m_orientationOverride, pm, pmi, m_submodel);
		// The orientation just computed has the override combined with the submodel, so a world
		// override has to replace it.
		if (!m_orientationOverrideRelative) {
			orient = effect_orient_out(m_orientationOverride, obj.orient);
		}
		return {pos, orient};
	}
	model_instance_local_to_global_point_orient(&pos, &orient, &p, &m_orientationOverride, pm, pmi, m_submodel,
	                                            &obj.orient, &objpos);
	return {pos, m_orientationOverrideRelative ? orient : m_orientationOverride};
}

vec3d EffectHostSubmodel::getVelocity() const
{
	return Objects[m_objnum].phys_info.vel;
}

effects::EffectAttachment EffectHostSubmodel::getParentAttachment() const
{
	return effects::EffectAttachment(effects::attachment_object{m_objnum, m_objsig});
}

float EffectHostSubmodel::getHostRadius() const
{
	return Objects[m_objnum].radius;
}

// The model must still be the one recorded: the geometry comes from m_modelnum but the pose from
// the object's present instance, and the two have to describe the same model.
bool EffectHostSubmodel::isValid() const
{
	const object* obj = live_object(m_objnum, m_objsig);
	if (obj == nullptr || m_submodel < 0) {
		return false;
	}
	return object_get_model_num(obj) >= 0 && object_get_model_instance_num(obj) >= 0 &&
	       object_get_model_num(obj) == m_modelnum;
}

// ---- Turret --------------------------------------------------------------------------------

EffectHostTurret::EffectHostTurret(const object* objp, int submodel, int fire_pnt, bool is_fighterbeam,
                                   const matrix& orientationOverride, bool orientationOverrideRelative)
    : EffectHost(orientationOverride, orientationOverrideRelative), m_objnum(objp != nullptr ? OBJ_INDEX(objp) : -1),
      m_objsig(objp != nullptr ? objp->signature : -1), m_submodel(submodel), m_fire_pnt(fire_pnt),
      m_is_fighterbeam(is_fighterbeam)
{
}

// Takes its direction from the turret's normal as carried by the gun submodel, so the effect
// follows the barrel.
std::pair<vec3d, matrix> EffectHostTurret::getPositionAndOrientation(bool relativeToParent, float interp,
                                                                     const std::optional<vec3d>& tabled_offset) const
{
	const object& obj = Objects[m_objnum];
	const model_subsystem* tp = turret_info(&obj, m_submodel, m_is_fighterbeam);
	Assertion(tp != nullptr, "EffectHostTurret constructed with missing subsystem!");
	const ship* shipp = ship_of(&obj);
	const polymodel_instance* pmi = object_get_model_instance(&obj);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	// Without a model instance, the model of the ship's class is used instead.
	if (pm == nullptr && shipp != nullptr && shipp->ship_info_index >= 0 &&
	    Ship_info[shipp->ship_info_index].model_num >= 0) {
		pm = model_get(Ship_info[shipp->ship_info_index].model_num);
	}

	// Relies on isValid() having found at least one firing point; with none, firingPointIndex()
	// returns -1.
	const vec3d& gun_point = tp->turret_firing_point[firingPointIndex(tp->turret_num_firing_points)];
	const vec3d objpos = object_pos_at(obj, interp);
	vec3d pos, dir;
	if (relativeToParent) {
		model_instance_local_to_global_point_dir(&pos, &dir, &gun_point, &tp->turret_norm, pm, pmi,
		                                         tp->turret_gun_sobj);
	} else {
		model_instance_local_to_global_point_dir(&pos, &dir, &gun_point, &tp->turret_norm, pm, pmi,
		                                         tp->turret_gun_sobj, &obj.orient, &objpos);
	}
	// Only z of the tabled offset counts, as a distance along the barrel: z = 3 starts the effect
	// 3 units ahead of the firing point. The direction is already in the frame being returned, so
	// this serves both branches.
	if (tabled_offset) {
		pos += dir * tabled_offset->xyz.z;
	}

	matrix orient;
	// A direction alone leaves the roll open, so the submodel's up vector settles it, or the y
	// axis when the submodel can't be looked up.
	if (m_orientationOverrideRelative) {
		const bool has_submodel = pm != nullptr && m_submodel >= 0 && m_submodel < static_cast<int>(pm->submodel.size());
		const vec3d up = has_submodel ? pm->submodel[m_submodel].frame_of_reference.vec.uvec : vmd_y_vector;
		matrix natural;
		vm_vector_2_matrix_norm(&natural, &dir, &up);
		orient = effect_orient_in(m_orientationOverride, natural);
	} else {
		orient = relativeToParent ? effect_orient_out(m_orientationOverride, obj.orient) : m_orientationOverride;
	}
	return {pos, orient};
}

vec3d EffectHostTurret::getVelocity() const
{
	return Objects[m_objnum].phys_info.vel;
}

effects::EffectAttachment EffectHostTurret::getParentAttachment() const
{
	return effects::EffectAttachment(effects::attachment_object{m_objnum, m_objsig});
}

float EffectHostTurret::getHostRadius() const
{
	return Objects[m_objnum].radius;
}

// A turret without firing points or subsystem data has nothing to fire from.
bool EffectHostTurret::isValid() const
{
	const object* obj = live_object(m_objnum, m_objsig);
	if (obj == nullptr || m_submodel < 0 || obj->type != OBJ_SHIP) {
		return false;
	}
	const model_subsystem* tp = turret_info(obj, m_submodel, m_is_fighterbeam);
	// The count is checked against the array as well, because firingPointIndex() wraps by the
	// count and could otherwise pick an element past the end.
	return tp != nullptr && tp->turret_num_firing_points > 0 &&
	       tp->turret_num_firing_points <= static_cast<int>(tp->turret_firing_point.size());
}

// ---- Beam ----------------------------------------------------------------------------------

EffectHostBeam::EffectHostBeam(const object* objp, const matrix& orientationOverride, bool orientationOverrideRelative)
    : EffectHost(orientationOverride, orientationOverrideRelative), m_objnum(objp != nullptr ? OBJ_INDEX(objp) : -1),
      m_objsig(objp != nullptr ? objp->signature : -1), m_weaponState(weapon_state_of(objp))
{
}

// Each call draws a new random point, so two calls in one frame differ. The result is in world
// space whatever frame is asked for, and is not interpolated.
std::pair<vec3d, matrix> EffectHostBeam::getPositionAndOrientation(bool, float,
                                                                   const std::optional<vec3d>& tabled_offset) const
{
	const beam& b = Beams[Objects[m_objnum].instance];
	// The fraction of the range that the beam covers. The division needs the positive range that
	// isValid() demands.
	const float d = vm_vec_dist(&b.last_start, &b.last_shot) / b.range;
	// The density falls linearly along the beam, so more particles appear near its start.
	const float u = frand_range((1.0f - d) * (1.0f - d), 1.0f);
	// Keeps t between 0 and d. For a range of 1000 and a length of 500, d is 0.5 and u runs from
	// 0.25 to 1; u = 0.5625 gives t = 0.25, a point 250 along. As t is a share of the range and
	// not of the length, a beam cut short loses the thin far part instead of squeezing it in.
	const float t = 1.0f - sqrtf(u);

	vec3d dir = b.last_shot - b.last_start;
	vm_vec_normalize_safe(&dir);
	matrix natural;
	vm_vector_2_matrix_norm(&natural, &dir);

	vec3d pos = b.last_start + dir * (b.range * t);
	if (tabled_offset) {
		pos += dir * tabled_offset->xyz.z;
	}
	return {pos, m_orientationOverrideRelative ? effect_orient_in(m_orientationOverride, natural)
	                                           : m_orientationOverride};
}

// Not the object's velocity but the weapon's top speed along the beam; an unknown weapon index
// gives zero.
vec3d EffectHostBeam::getVelocity() const
{
	const beam& b = Beams[Objects[m_objnum].instance];
	vec3d dir = b.last_shot - b.last_start;
	vm_vec_normalize_safe(&dir);
	const bool known = b.weapon_info_index >= 0 && b.weapon_info_index < static_cast<int>(Weapon_info.size());
	return dir * (known ? Weapon_info[b.weapon_info_index].max_speed : 0.0f);
}

// Scales the particle count with length, so the density stays even from beam to beam: 2500 units
// give 2.5, 500 give 0.5.
float EffectHostBeam::getParticleMultiplier() const
{
	const beam& b = Beams[Objects[m_objnum].instance];
	return vm_vec_dist(&b.last_start, &b.last_shot) / 1000.0f;
}

float EffectHostBeam::getHostRadius() const
{
	return Beams[Objects[m_objnum].instance].beam_light_width;
}

// A beam of no range has no length to spread particles along.
bool EffectHostBeam::isValid() const
{
	const object* obj = live_object(m_objnum, m_objsig);
	// Type and instance are tested before Beams is indexed with the instance.
	if (obj == nullptr || obj->type != OBJ_BEAM || obj->instance < 0 || obj->instance >= MAX_BEAMS) {
		return false;
	}
	const beam& b = Beams[obj->instance];
	// Written as a negated comparison so that a NaN range fails too; range <= 0 would let it
	// through.
	if (!(b.range > 0.0f)) {
		return false;
	}
	return m_weaponState == static_cast<int>(WeaponState::INVALID) ||
	       static_cast<int>(b.weapon_state) == m_weaponState;
}

// ---- Particle ------------------------------------------------------------------------------

EffectHostParticle::EffectHostParticle(particle::WeakParticlePtr particle, const matrix& orientationOverride,
                                       bool orientationOverrideRelative)
    : EffectHost(orientationOverride, orientationOverrideRelative), m_particle(std::move(particle))
{
}

std::pair<vec3d, matrix> EffectHostParticle::getPositionAndOrientation(bool relativeToParent, float interp,
                                                                       const std::optional<vec3d>& tabled_offset) const
{
	// Used without a null test, so the particle must still exist; isValid() tells.
	const auto part = m_particle.lock();
	vec3d local = part->pos;
	// Steps back along the particle's path, as there is no stored last position here. At speed
	// 100, factor 1 and a frame of 0.02 s it moves 2 units, so interp 0.5 lands 1 unit back.
	if (interp != 0.0f) {
		const vec3d back = part->pos - part->velocity * (particle::getVelocityFactor(*part) * flFrametime);
		local = part->pos + (back - part->pos) * interp;
	}
	// The particle's velocity is relative to its own attachment, so it is taken to world space
	// before it serves as a direction.
	vec3d dir = part->attachment.local_vel_to_global(part->velocity);
	vm_vec_normalize_safe(&dir);
	const vec3d world = part->attachment.local_pos_to_global(local, interp);

	vec3d pos;
	matrix orient;
	if (!relativeToParent) {
		pos = world;
		matrix natural;
		vm_vector_2_matrix(&natural, &dir);
		orient = m_orientationOverrideRelative ? effect_orient_in(m_orientationOverride, natural)
		                                       : m_orientationOverride;
	} else {
		// Goes through world space because the particle's own attachment and the resolved parent
		// may have different frames.
		const auto parent = getParentAttachment();
		pos = parent.global_pos_to_local(world);
		const auto [fp, fo] = parent.get_frame(interp);
		vec3d local_dir;
		vm_vec_rotate(&local_dir, &dir, &fo);
		dir = local_dir;
		matrix natural;
		vm_vector_2_matrix(&natural, &dir);
		orient = m_orientationOverrideRelative ? effect_orient_in(m_orientationOverride, natural)
		                                       : effect_orient_out(m_orientationOverride, fo);
	}
	// dir is by now in the same frame as pos, in either branch; x and y of the offset are ignored.
	if (tabled_offset) {
		pos += dir * tabled_offset->xyz.z;
	}
	return {pos, orient};
}

vec3d EffectHostParticle::getVelocity() const
{
	const auto part = m_particle.lock();
	return part ? part->velocity : vmd_zero_vector;
}

// Resolves past the particle itself, so that this matches the frame the relative branch of
// getPositionAndOrientation() uses.
effects::EffectAttachment EffectHostParticle::getParentAttachment() const
{
	Assertion(!m_particle.expired(), "Tried to query particle attachment on an invalid particle");
	return effects::EffectAttachment(effects::attachment_particle{m_particle}).resolve_true_parent();
}

// The time left, such as 1.8 for a life of 3 at age 1.2; -1 once the particle is gone.
float EffectHostParticle::getLifetime() const
{
	const auto part = m_particle.lock();
	return part ? part->max_life - part->age : -1.0f;
}

// The particle's current size: its radius times the lifetime curve's output. The curve is given
// the speed after the velocity factor. A vanished particle gives 1.
float EffectHostParticle::getScale() const
{
	const auto part = m_particle.lock();
	if (!part) {
		return 1.0f;
	}
	const float speed = vm_vec_mag(&part->velocity) * particle::getVelocityFactor(*part);
	const auto& effect = part->parent_effect.getParticleEffect();
	return part->radius * effect.m_lifetime_curves.get_output(
	                          particle::ParticleEffect::ParticleLifetimeCurvesOutput::RADIUS_MULT,
	                          std::forward_as_tuple(*part, speed));
}

// ---- Vector --------------------------------------------------------------------------------

EffectHostVector::EffectHostVector(const vec3d& position, const matrix& orientation, const vec3d& velocity,
                                   const matrix& orientationOverride, bool orientationOverrideRelative)
    : EffectHost(orientationOverride, orientationOverrideRelative), m_position(position), m_orientation(orientation),
      m_velocity(velocity)
{
}

// A free point has no parent frame, so the flag and interp are ignored. The tabled offset follows
// m_orientation on all three axes, and the override doesn't affect it.
std::pair<vec3d, matrix> EffectHostVector::getPositionAndOrientation(bool, float,
                                                                     const std::optional<vec3d>& tabled_offset) const
{
	vec3d pos = m_position;
	if (tabled_offset) {
		vec3d off;
		vm_vec_unrotate(&off, &*tabled_offset, &m_orientation);
		pos += off;
	}
	return {pos, m_orientationOverrideRelative ? effect_orient_in(m_orientationOverride, m_orientation)
	                                           : m_orientationOverride};
}

// The override changes only this magnitude; getVelocity() still returns the stored vector.
float EffectHostVector::getVelocityMagnitude() const
{
	return m_velocityMagnitudeOverride ? *m_velocityMagnitudeOverride : vm_vec_mag(&m_velocity);
}
