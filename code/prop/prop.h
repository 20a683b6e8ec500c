#pragma once

// Least version of the props: the call the object layer uses.

class object;

void prop_delete(object* objp);

void prop_init();
