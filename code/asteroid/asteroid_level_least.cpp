#include "asteroid/asteroid.h"

#include "globalincs/least_calls.h"

void asteroid_level_init() { LEAST_CALL(); }
void asteroid_create_all() { LEAST_CALL(); }
void asteroid_page_in() { LEAST_CALL(); }
void asteroid_level_close() { LEAST_CALL(); }

TQX_vector<TQX_string> get_list_valid_asteroid_subtypes()
{
	return {};
}
int get_asteroid_subtype_index_by_name(const TQX_string&, int)
{
	return -1;
}
int get_asteroid_index(const char*)
{
	return -1;
}
void asteroid_load(int, int) { LEAST_CALL(); }
