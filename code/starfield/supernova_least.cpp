#include "starfield/supernova.h"

#include "globalincs/least_calls.h"

void supernova_process() {}
int supernova_stage()
{
	return 0;
}
void supernova_level_init() { LEAST_CALL(); }
