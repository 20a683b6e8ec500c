#include "globalincs/alphacolors.h"
#include "graphics/2d.h"

// Least version until the colour table lands: fixed bright and normal text colours.
color Color_bright = [] {
	color c;
	gr_init_alphacolor(&c, 220, 220, 255, 255, AC_TYPE_NONE);
	return c;
}();
color Color_normal = [] {
	color c;
	gr_init_alphacolor(&c, 160, 160, 160, 255, AC_TYPE_NONE);
	return c;
}();
