#pragma once

// The supernova: the least the game shell calls until the space background lands.

void supernova_process();
int supernova_stage();
void supernova_level_init();
