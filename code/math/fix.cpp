#include "math/fix.h"

namespace {

// a·b in 64 bits, truncated toward zero by c and kept to 32 bits.
int mul_div_64(int a, int b, int c)
{
	if (c == 0) {
		return 0;
	}
	return static_cast<int>(static_cast<int64>(a) * b / c);
}

} // namespace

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
	return mul_div_64(a, 65536, b);
}

fix fixmuldiv(fix a, fix b, fix c)
{
	return mul_div_64(a, b, c);
}
