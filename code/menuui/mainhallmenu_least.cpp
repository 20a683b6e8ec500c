/*
 * Gives three main hall calls bodies that do nothing, apart from one LEAST_CALL.
 */
#include "menuui/mainhallmenu.h"

#include "globalincs/least_calls.h"

void main_hall_table_init() {}
void main_hall_close() {}
void main_hall_reset_ambient_vol() { LEAST_CALL(); }
