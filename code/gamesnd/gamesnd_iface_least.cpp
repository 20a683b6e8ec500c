#include "gamesnd/gamesnd.h"

// Least version until the interface sound table lands: it holds no sounds to play.
void gamesnd_play_iface(int) {}
