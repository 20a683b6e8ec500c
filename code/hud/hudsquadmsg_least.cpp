/*
 * Copies five wing numbers over the current contents of Squadron_wings.
 */
#include "hud/hudsquadmsg.h"

#include "ship/ship.h"


void hud_set_new_squadron_wings(const int (&new_squad_wingnums)[5])
{
	for (int i = 0; i < 5; ++i) {
		Squadron_wings[i] = new_squad_wingnums[i];
	}
}
