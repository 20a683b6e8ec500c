#include "mission/missionparse.h"

mission The_mission;
