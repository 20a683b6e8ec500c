#include "network/multi.h"

#include "globalincs/pstypes.h"
#include "parse/generic_log.h"

multi_global_options Multi_options_g;

void multi_init() {}
void multi_unload_common_icons() {}
void multi_voice_close() {}
void multi_log_close() {}
void ml_string(const char* text, int add_time)
{
	log_string(LOGFILE_MULTI_LOG, text, add_time);
	nprintf(("Network", "%s\n", text));
}
