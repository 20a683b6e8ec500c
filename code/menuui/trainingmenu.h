#pragma once

// Training menu: the least the shutdown sequence calls.

void training_menu_close();
