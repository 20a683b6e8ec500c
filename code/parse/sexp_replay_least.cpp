// Least forms of the operators' replay functions until the operator set lands: each notes its call
// and reads nothing, so the packet reader skips the entry's values.

#include "globalincs/least_calls.h"
#include "parse/sexp.h"

#define SEXP_REPLAY(function, op) \
	void function() { LEAST_CALL(); }
#define SEXP_REPLAY_BUILT(function, op)
#include "parse/sexp_replay.def"
#undef SEXP_REPLAY

