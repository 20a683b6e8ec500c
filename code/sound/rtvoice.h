#pragma once

// Received voice of multiplayer games; recording is not offered.

void dscap_close();
