/*
 * Gives the training menu a close call that does nothing.
 */
#include "menuui/trainingmenu.h"

void training_menu_close() {}
