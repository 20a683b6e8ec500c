#pragma once

// Navigation points: the least the game shell calls until the autopilot lands.

void NavSystem_Do();
// Per-level reset of navigation points.
void NavSystem_Init();
