/*
 * Defines the global float Sexp_fov and starts it at zero.
 */
#include "parse/sexp.h"

float Sexp_fov = 0.0f;
