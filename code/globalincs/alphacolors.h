#pragma once

// Interface colours ("colors.tbl"): the least the start-up sequence calls.

void alpha_colors_init();
