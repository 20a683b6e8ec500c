#pragma once

// Interface colours ("colors.tbl"): the least the start-up sequence calls.

void alpha_colors_init();

struct color;

// The standard bright and normal interface text colours.
extern color Color_bright;
extern color Color_normal;

// Whether colors.tbl defines a team colour of that name. Least version: no team colour is read yet.
bool team_color_exists(const char* name);
