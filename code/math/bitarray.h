#pragma once

// Byte-packed bit arrays of n bits held in n / 8 + 1 bytes, least significant bit first.

#include "globalincs/pstypes.h"

template <typename T>
constexpr T bit_array_num_bytes(T num_bits)
{
	return num_bits / 8 + 1;
}

template <typename T>
void bit_array_set_from_int(ubyte* array, T num_bits, int input)
{
	const auto bits = static_cast<uint>(input);
	for (T i = 0; i <= num_bits / 8; ++i) {
		array[i] = (i < 4) ? static_cast<ubyte>((bits >> (8 * i)) & 0xFF) : 0;
	}
}

template <typename T>
bool any_bits_set(const ubyte* array, T num_bits)
{
	for (T i = 0; i <= num_bits / 8; ++i) {
		if (array[i] != 0) {
			return true;
		}
	}
	return false;
}
