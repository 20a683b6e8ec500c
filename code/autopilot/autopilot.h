#pragma once

// Navigation points: the least the game shell calls until the autopilot lands.

void NavSystem_Do();
