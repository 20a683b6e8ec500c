#pragma once

// Nebulae: the least the start-up sequence calls until the space background lands.

void neb2_init();
