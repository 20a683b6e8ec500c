#pragma once

// 16.16 fixed point: mission time, frame times and time compression.

#include "globalincs/pstypes.h"

// Integer part, rounded toward minus infinity.
int f2i(fix a);
fix i2f(int i);

fix fixmul(fix a, fix b);
// 0 when b is 0.
fix fixdiv(fix a, fix b);
// a·b / c through 64 bits; 0 when c is 0.
fix fixmuldiv(fix a, fix b, fix c);
