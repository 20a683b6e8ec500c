// Least version of the mod bootstrap: no description is ever active.
#include "cfile/mod_bootstrap.h"

ModBootstrap* mod_bootstrap_get()
{
	return nullptr;
}
