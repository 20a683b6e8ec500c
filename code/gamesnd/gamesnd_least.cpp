#include "gamesnd/gamesnd.h"

void gamesnd_parse_soundstbl(bool) {}
void gamesnd_close() {}
