#pragma once

// Scene lights: the least the game shell calls until the scene pipeline lands.

void light_reset();
