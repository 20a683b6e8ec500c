#include "io/joy.h"

// Linear until the joystick's dead zone and sensitivity settings exist.
int joy_get_scaled_reading(int raw)
{
	const int centred = raw - 32768;
	const int scaled = centred * 2;
	return scaled < -65536 ? -65536 : (scaled > 65536 ? 65536 : scaled);
}
