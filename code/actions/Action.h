#pragma once

// One named step of an action program.

#include "actions/common.h"

namespace actions {

enum class ActionResult { Finished = 0, Errored = 1, Wait = 2 };

class Action {
  public:
	virtual ~Action() = default;
	virtual ActionResult execute(ProgramLocals& locals) const = 0;
};

} // namespace actions
