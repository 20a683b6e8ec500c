#pragma once

// The "sexpvariable" script type: one mission variable by slot, remembered with its name so that
// a handle dies with its variable and does not wake up on another variable in the same slot.

#include "globalincs/pstypes.h"

struct sexp_variable;

namespace scripting {
namespace api {

struct sexpvar_h {
	int idx = -1;
	char variable_name[NAME_LENGTH] = {};

	sexpvar_h() = default;
	// The name is taken from the slot when it is in use.
	explicit sexpvar_h(int index);
	bool isValid() const;
	// The variable, or null when the handle is not valid.
	sexp_variable* get() const;
};

} // namespace api
} // namespace scripting
