#pragma once

// Mass properties of a model file (2009 and later) for writers that weigh their bodies. Kept out
// of qmf_writer.h: the fixtures there write fixed values (mass 10, identity) that tests rely on.

#include "qmf_writer.h"

namespace qmf {

// The inertia rows are the inverse inertia tensor, which ship physics takes as is.
struct mass_props {
	float mass = 10.0f;
	vec center = {0, 0, 0};
	std::array<vec, 3> inverse_inertia = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

// A solid box spanning mn..mx by the engine's own rule for a body of that volume: mass 4.65 V^(2/3)
// and a box's inertia for that mass. A box without volume keeps the fixed values.
mass_props solid_box_mass(const vec& mn, const vec& mx);

bytes header_body(const model& m, const mass_props& mass);
bytes write(const model& m, const mass_props& mass);

} // namespace qmf
