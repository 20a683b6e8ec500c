#pragma once

// Least version of the jump nodes: the call the object layer uses.

class object;

void jumpnode_delete(object* objp);
