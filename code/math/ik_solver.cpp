/*
 * Solves the chain by alternating two sweeps over the node list: one drags the joints from the
 * target back to the root, the other re-anchors the root and lays the bones out again towards the
 * tip. Both use reach to keep bone lengths, calculateGlobalRotation to turn positions into
 * rotations, and the constraint objects to limit joints. During the sweeps rotations are in the
 * root's frame; the last step of solve makes them relative to the parent. Nodes must be added root
 * first, at least two of them, before solve is called.
 */
#include "math/ik_solver.h"

#include <cfloat>
#include <cmath>

#include "model/model.h"

namespace {

// In radians. A hinge rotation closer than this to its allowed axis is left alone.
constexpr float HALF_DEGREE = 0.008726646f;

// Moves `moving` onto the sphere of radius distance around `fixed`. Coincident joints have no
// direction to keep, so the bone takes its rest direction instead of dividing by zero.
void reach(vec3d* moving, const vec3d* fixed, float distance, const vec3d* rest_dir_from_fixed)
{
	const float span = vm_vec_dist(moving, fixed);
	if (span <= 0.0f) {
		vec3d dir;
		vm_vec_copy_normalize_safe(&dir, rest_dir_from_fixed, false);
		vm_vec_scale_add(moving, fixed, &dir, distance);
		return;
	}
	// Blends the two points, so the result stays on their line: with distance 2 and span 4, lambda
	// is 0.5 and moving lands halfway to fixed.
	const float lambda = distance / span;
	vec3d a, b;
	vm_vec_copy_scale(&a, moving, lambda);
	vm_vec_copy_scale(&b, fixed, 1.0f - lambda);
	vm_vec_add(moving, &a, &b);
}

} // namespace

bool ik_constraint::constrain(matrix& /*localRot*/, bool /*backwardsPass*/) const
{
	return false;
}

bool ik_constraint_hinge::constrain(matrix& localRot, bool /*backwardsPass*/) const
{
	float angle;
	const float distance = vm_closest_angle_to_matrix(&localRot, &axis, &angle);
	if (distance < HALF_DEGREE) {
		return false;
	}
	// Replaces the whole joint rotation with a pure turn about axis, by the closest angle just
	// found.
	vm_quaternion_rotate(&localRot, angle, &axis);
	return true;
}

bool ik_constraint_window::constrain(matrix& localRot, bool /*backwardsPass*/) const
{
	angles a;
	vm_extract_angles_matrix_alternate(&a, &localRot);
	bool clamped = false;
	const auto clamp = [&clamped](float& value, float limit) {
		if (std::fabs(value) > limit) {
			// Keeps the side the joint was bent to: -0.8 with a limit of 0.5 becomes -0.5.
			value = std::copysign(limit, value);
			clamped = true;
		}
	};
	clamp(a.p, absLimit.p);
	clamp(a.b, absLimit.b);
	clamp(a.h, absLimit.h);
	if (clamped) {
		vm_angles_2_matrix(&localRot, &a);
	}
	return clamped;
}

void ik_node::calculateGlobalRotation(const ik_node& child)
{
	vec3d n_diff;
	vm_vec_sub(&n_diff, &child.calculatedPos, &calculatedPos);
	vm_vec_normalize(&n_diff);
	vec3d n_off;
	vm_vec_copy_normalize(&n_off, &child.submodel->offset);

	const vec3d d = n_diff - n_off;
	// Both vectors have unit length, so a tiny difference means the bone still points along its
	// rest direction. Leaving here also means that a vanishing cross product below can only come
	// from opposite directions.
	if (static_cast<double>(vm_vec_mag(&d)) <= 0.001) {
		calculatedRot = vmd_identity_matrix;
		return;
	}

	vec3d rotax;
	vm_vec_cross(&rotax, &n_off, &n_diff);
	if (!vm_maybe_normalize(&rotax, &rotax, 10.0f * FLT_EPSILON)) {
		// Exactly reversed: any axis perpendicular to the rest direction turns it half way round.
		vm_orthogonalize_one_vec(&rotax, &n_off, nullptr);
		vm_vec_normalize_safe(&rotax, false);
	}
	vm_quaternion_rotate(&calculatedRot, acosf_safe(vm_vec_dot(&n_diff, &n_off)), &rotax);
}

// solve calls every node's constraint without a null check, so a joint with no limits needs a
// plain ik_constraint.
void ik_solver::addNode(const bsp_info* submodel, const ik_constraint* constraint)
{
	ik_node node;
	node.submodel = submodel;
	node.constraint = constraint;
	m_nodes.push_back(node);
}

void ik_solver_fabrik::solve(const vec3d& targetPos, const matrix* targetOrient)
{
	Assertion(m_nodes.size() > 1, "Node-list for IK does not contain at least two nodes.");
	if (m_nodes.size() < 2) {
		return;
	}
	const size_t n = m_nodes.size();
	ik_node& last = m_nodes[n - 1];

	for (size_t i = 1; i < n; ++i) {
		// Each bone's length is kept on its parent end. The loop also resets the chain to its rest
		// pose, so an earlier solve does not influence this one.
		m_nodes[i - 1].distance = vm_vec_mag(&m_nodes[i].submodel->offset);
		vm_vec_add(&m_nodes[i].calculatedPos, &m_nodes[i - 1].calculatedPos, &m_nodes[i].submodel->offset);
	}

	unsigned int iterationCounter = 0;
	float endEffectorDistance = FLT_MAX;
	float endEffectorDistanceDelta = FLT_MAX;

	while (iterationCounter++ < m_maxIterations && endEffectorDistance > m_targetDistance &&
		   endEffectorDistanceDelta > m_minProgress) {
		endEffectorDistanceDelta = endEffectorDistance;
		for (ik_node& node : m_nodes) {
			node.lastPos = node.calculatedPos;
		}
		last.calculatedPos = targetPos;

		// Counts down from n - 2 to 0 without the unsigned index wrapping; with three nodes k is
		// 1, then 0.
		for (size_t k = n - 1; k-- > 0;) {
			ik_node& parent = m_nodes[k];
			ik_node& child = m_nodes[k + 1];
			vec3d rest_back = child.submodel->offset;
			vm_vec_scale(&rest_back, -1.0f);
			reach(&parent.calculatedPos, &child.calculatedPos, parent.distance, &rest_back);
			parent.calculateGlobalRotation(child);
			// The tip has no child to derive a rotation from, so it takes the requested
			// orientation or follows its parent.
			if (k == n - 2) {
				child.calculatedRot = targetOrient != nullptr ? *targetOrient : parent.calculatedRot;
			}
			matrix parentT, localRot;
			vm_copy_transpose(&parentT, &parent.calculatedRot);
			vm_matrix_x_matrix(&localRot, &child.calculatedRot, &parentT);
			if (child.constraint->constrain(localRot, true)) {
				matrix localT;
				vm_copy_transpose(&localT, &localRot);
				// The child is already placed in this sweep, so the correction goes to the parent:
				// its rotation is recovered from the limited local one, and its position is moved
				// to keep the bone attached.
				vm_matrix_x_matrix(&parent.calculatedRot, &localT, &child.calculatedRot);
				vec3d offset;
				vm_vec_unrotate(&offset, &child.submodel->offset, &parent.calculatedRot);
				vm_vec_sub(&parent.calculatedPos, &child.calculatedPos, &offset);
			}
		}

		m_nodes[0].calculatedPos = vmd_zero_vector;
		m_nodes[0].calculatedRot = vmd_identity_matrix;
		for (size_t k = 0; k + 1 < n; ++k) {
			ik_node& parent = m_nodes[k];
			ik_node& child = m_nodes[k + 1];
			reach(&child.calculatedPos, &parent.calculatedPos, parent.distance, &child.submodel->offset);
			parent.calculateGlobalRotation(child);
			// Node k - 1 already has its final rotation for this sweep, which is why the sweep
			// must run from root to tip.
			const matrix parentRot = (k == 0) ? vmd_identity_matrix : m_nodes[k - 1].calculatedRot;
			matrix parentT, localRot;
			vm_copy_transpose(&parentT, &parentRot);
			vm_matrix_x_matrix(&localRot, &parent.calculatedRot, &parentT);
			if (parent.constraint->constrain(localRot, false)) {
				vm_matrix_x_matrix(&parent.calculatedRot, &localRot, &parentRot);
				vec3d offset;
				vm_vec_unrotate(&offset, &child.submodel->offset, &parent.calculatedRot);
				vm_vec_add(&child.calculatedPos, &parent.calculatedPos, &offset);
			}
		}

		const matrix parentRot = m_nodes[n - 2].calculatedRot;
		last.calculatedRot = targetOrient != nullptr ? *targetOrient : parentRot;
		matrix parentT, localRot;
		vm_copy_transpose(&parentT, &parentRot);
		vm_matrix_x_matrix(&localRot, &last.calculatedRot, &parentT);
		if (last.constraint->constrain(localRot, false)) {
			vm_matrix_x_matrix(&last.calculatedRot, &localRot, &parentRot);
		}

		endEffectorDistance = vm_vec_dist(&targetPos, &last.calculatedPos);
		endEffectorDistanceDelta -= endEffectorDistance;
	}

	// A negative delta means the last pass moved the tip away from the target, for example from 5
	// to 7 giving -2, so the positions saved before that pass are restored.
	if (endEffectorDistanceDelta < 0.0f) {
		for (ik_node& node : m_nodes) {
			node.calculatedPos = node.lastPos;
		}
		for (size_t k = 0; k + 1 < n; ++k) {
			m_nodes[k].calculateGlobalRotation(m_nodes[k + 1]);
		}
	}

	// Runs from the tip to the root so that each parent's rotation is still in the root's frame
	// when its child needs it.
	for (size_t k = n - 1; k >= 1; --k) {
		matrix parentT;
		vm_copy_transpose(&parentT, &m_nodes[k - 1].calculatedRot);
		vm_matrix_x_matrix(&m_nodes[k].calculatedRot, &parentT, &m_nodes[k].calculatedRot);
	}
}
