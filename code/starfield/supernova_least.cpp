#include "starfield/supernova.h"

void supernova_process() {}
int supernova_stage()
{
	return 0;
}
void supernova_level_init() {}
