#pragma once

// Lookups remember their answers; code that changes files on disk outside cfopen, cf_delete and
// cf_rename calls this so the next lookup probes again.
void cf_forget_lookups();
