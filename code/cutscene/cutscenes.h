#pragma once

// Cutscenes ("cutscenes.tbl"): the least the start-up sequence calls until movies land.

void cutscene_init();
