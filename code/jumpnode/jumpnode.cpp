#include "jumpnode/jumpnode.h"

void jumpnode_delete(object*) {}
