#pragma once

// Menu region selection: the least the game shell calls until the front-end menus land.

void snazzy_flush();
