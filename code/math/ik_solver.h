#pragma once

// Bends a chain of submodels so that its last joint reaches a target position (and optionally
// orientation), each joint limited by a rotation constraint. Positions are in the frame of the
// chain's root, whose joint sits at the origin. Game thread only.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

struct bsp_info;

class ik_constraint {
  public:
	// localRot is the joint's rotation relative to its parent; returns true when it changed it.
	virtual bool constrain(matrix& localRot, bool backwardsPass) const;
	virtual ~ik_constraint() = default;
};

class ik_constraint_hinge : public ik_constraint {
  public:
	explicit ik_constraint_hinge(const vec3d& hingeAxis) : axis(hingeAxis) {}
	bool constrain(matrix& localRot, bool backwardsPass) const override;

	vec3d axis;
};

class ik_constraint_window : public ik_constraint {
  public:
	explicit ik_constraint_window(const angles& limit) : absLimit(limit) {}
	bool constrain(matrix& localRot, bool backwardsPass) const override;

	angles absLimit;
};

struct ik_node {
	const bsp_info* submodel = nullptr;
	const ik_constraint* constraint = nullptr;
	vec3d calculatedPos = vmd_zero_vector;
	vec3d lastPos = vmd_zero_vector;
	matrix calculatedRot = vmd_identity_matrix;
	float distance = 0.0f;

	void calculateGlobalRotation(const ik_node& child);
};

class ik_solver {
  public:
	virtual void solve(const vec3d& targetPos, const matrix* targetOrient) = 0;
	virtual ~ik_solver() = default;

	// The solver borrows both; they must outlive it.
	void addNode(const bsp_info* submodel, const ik_constraint* constraint);

	TQX_vector<ik_node>::const_iterator begin() const { return m_nodes.begin(); }
	TQX_vector<ik_node>::const_iterator end() const { return m_nodes.end(); }

  protected:
	TQX_vector<ik_node> m_nodes;
};

class ik_solver_fabrik : public ik_solver {
  public:
	ik_solver_fabrik(unsigned int maxIterations, float targetDistance, float minProgress)
		: m_maxIterations(maxIterations), m_targetDistance(targetDistance), m_minProgress(minProgress)
	{
	}

	// Afterwards each node's calculatedRot is relative to its parent joint.
	void solve(const vec3d& targetPos, const matrix* targetOrient) override;

  private:
	unsigned int m_maxIterations;
	float m_targetDistance;
	float m_minProgress;
};
