#pragma once

// Loading the model of a ship class.

class ship_info;

// The class's tech-room model when preferred and named (without its subsystems), else its own
// model with them; failure is fatal.
int model_load(ship_info* sip, bool prefer_tech_model);
