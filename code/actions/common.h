#pragma once

// What every action program sees: its context flags, its run state and its variables.

#include "actions/expression/ProgramVariables.h"
#include "globalincs/flagset.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "object/object.h"

namespace actions {

enum class ProgramContextFlags { HasObject, HasSubobject, NUM_VALUES };
using ProgramContextFlagset = flagset<ProgramContextFlags>;

enum class ProgramState { Running = 0, Done = 1, Errored = 2 };

struct ProgramLocals {
	object_h host;
	vec3d localPosition = vmd_zero_vector;
	matrix localOrient = vmd_identity_matrix;
	int hostSubobject = -1;
	TIMESTAMP waitTimestamp;
	expression::ProgramVariables variables;
};

// Declares scope "locals" with the Vector members "position" and "direction".
expression::ParseContext getTableParseContext();
// locals.position = (0, 0, 0), locals.direction = (0, 0, 1).
expression::ProgramVariables getDefaultTableVariables();

} // namespace actions
