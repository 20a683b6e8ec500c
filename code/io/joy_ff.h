#pragma once

// Force-feedback devices. The OS layer releases them on focus loss and takes them back on focus
// gain; until force feedback lands these do nothing.

void joy_unacquire_ff();
void joy_reacquire_ff();
