#include "menuui/mainhallmenu.h"

void main_hall_table_init() {}
void main_hall_close() {}
