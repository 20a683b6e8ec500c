#include "parse/sexp.h"

// Least version until the mission language lands: the pool is filled only by its owner.
TQX_vector<sexp_node> Sexp_nodes;
