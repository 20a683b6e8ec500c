#include "vantor2/vantor2.h"

// The model dump needs the model loader, which is not part of the engine yet; it does nothing until then.
void game_spew_qmf_info() {}
