// Restoring a subsystem's submodels until subsystem destruction lands: the submodel instances are
// made whole, without the model animation the destruction may have run.

#include "globalincs/least_calls.h"
#include "model/model.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

void restore_subsystem_submodels(ship* shipp, ship_subsys* ss)
{
	least_calls::notef("restore_subsystem_submodels %s", shipp != nullptr ? shipp->ship_name : "");
	if (ss == nullptr) {
		return;
	}
	for (submodel_instance* smi : {ss->submodel_instance_1, ss->submodel_instance_2}) {
		if (smi != nullptr) {
			smi->blown_off = false;
		}
	}
}
