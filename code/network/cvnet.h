#pragma once

// Network transport: the least the start-up sequence calls. No transport exists yet, so it never becomes active.

void cvnet_init(int port);
void cvnet_close();
bool cvnet_is_active();
