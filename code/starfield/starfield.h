#pragma once

// Stars and backgrounds: the least the start-up and shutdown sequences call.

void stars_init();
void stars_close();
