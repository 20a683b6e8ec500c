// Least version until the gauge table lands: the gauge type names only.
#include "hud/hudparse.h"

#include "globalincs/least_calls.h"

const gauge_type_name Hud_gauge_types[] = {
	{"Messages", 1}, {"Training messages", 2}, {"Support", 3}, {"Damage", 4}, {"Wingman status", 5},
	{"Auto speed", 6}, {"Auto target", 7}, {"Countermeasures", 8}, {"Talking head", 9}, {"Directives", 10},
	{"Weapons", 11}, {"Objective notifier", 12}, {"Comm menu", 13}, {"Lag indicator", 14}, {"Mini shield", 15},
	{"Player shield", 16}, {"Target shield", 17}, {"Escort list", 18}, {"Mission time", 19}, {"Ets weapons", 20},
	{"Ets shields", 21}, {"Ets engines", 22}, {"Target monitor", 23}, {"Extra target data", 24}, {"Radar", 25},
	{"Radar orb", 26}, {"Radar BSG", 27}, {"Afterburner energy", 28}, {"Weapon energy", 29}, {"Text warnings", 30},
	{"Center reticle", 31}, {"Throttle", 32}, {"Threat indicator", 33}, {"Lead indicator", 34}, {"Lead sight", 35},
	{"Lock indicator", 36}, {"Weapon linking", 37}, {"Multiplayer messages", 38}, {"Voice status", 39}, {"Ping", 40},
	{"Supernova", 41}, {"Offscreen indicator", 42}, {"Targeting brackets", 43}, {"Orientation", 44},
	{"Hostile direction", 45}, {"Target direction", 46}, {"Missile indicator", 47}, {"Kills", 48},
	{"Fixed messages", 49}, {"Ets retail", 50}, {"Flight path", 51}, {"Warhead count", 52}, {"Hardpoints", 53},
	{"Primary weapons", 54}, {"Secondary weapons", 55}, {"Scripting", 56},
};
const int Num_hud_gauge_types = static_cast<int>(sizeof(Hud_gauge_types) / sizeof(Hud_gauge_types[0]));

void init_hud()
{
	LEAST_CALL();
}
