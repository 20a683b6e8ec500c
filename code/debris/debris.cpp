#include "debris/debris.h"

#include "object/object.h"

TQX_vector<debris> Debris;

void debris_delete(object*) {}
void debris_process_post(object*, float) {}

int debris_get_team(const object* objp)
{
	const int num = objp->instance;
	return num >= 0 && num < static_cast<int>(Debris.size()) ? Debris[num].team : -1;
}
