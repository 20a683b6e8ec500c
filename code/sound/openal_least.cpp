/*
 * Answers the platform query with a value-initialized OpenALInformation; no device is touched.
 */
#include "sound/openal.h"

OpenALInformation openal_get_platform_information()
{
	return {};
}
