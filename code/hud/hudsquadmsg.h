#pragma once

// Squad messages: the least the start-up sequence calls until the HUD lands.

void hud_init_comm_orders();
