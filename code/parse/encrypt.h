#pragma once

// Scrambled legacy texts. Least version: only the key set-up that start-up calls.

// Unmasks the key table once; later calls do nothing.
void encrypt_init();
