/*
 * Gives sexp_music_close() a body that does nothing beyond invoking LEAST_CALL().
 */
#include "parse/sexp.h"

#include "globalincs/least_calls.h"

void sexp_music_close() { LEAST_CALL(); }
