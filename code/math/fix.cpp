#include "math/fix.h"

#include "windows_stub/stubs.h"

int f2i(fix a)
{
	return a >> 16;
}

fix i2f(int i)
{
	// Through unsigned so that negative values shift without undefined behaviour.
	return static_cast<fix>(static_cast<uint>(i) << 16);
}

fix fixmul(fix a, fix b)
{
	return static_cast<fix>((static_cast<int64>(a) * b) >> 16);
}

fix fixdiv(fix a, fix b)
{
	return MulDiv(a, 65536, b);
}

fix fixmuldiv(fix a, fix b, fix c)
{
	return MulDiv(a, b, c);
}
