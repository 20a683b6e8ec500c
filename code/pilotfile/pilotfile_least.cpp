#include "pilotfile/pilotfile.h"

pilotfile Pilot;

bool pilotfile::save_player(player*)
{
	return false;
}

bool pilotfile::save_savefile()
{
	return false;
}

void convert_pilot_files() {}
