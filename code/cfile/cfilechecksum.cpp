// Least version of the checksums: only the table set-up that start-up calls.
#include "cfile/cfile.h"

void cf_chksum_long_init() {}
