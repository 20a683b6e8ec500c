/*
 * Stub key translation: the result is null whatever name comes in.
 */
#include "controlconfig/controlsconfig.h"

const char* translate_key(char*)
{
	return nullptr;
}
