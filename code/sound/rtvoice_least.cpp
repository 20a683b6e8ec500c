/*
 * Supplies an empty dscap_close(), so calling it has no effect.
 */
#include "sound/rtvoice.h"

void dscap_close() {}
