/*
 * Turns table text such as "fbm 2 3" into a small noise program and samples it as three channels
 * of 2D gradient noise. compile checks the words and keeps only a frequency and an octave count;
 * evaluate then sums calls to simplex2, which adds up the contributions of the three corners of
 * the triangle around the point. Gradients are picked through a constant permutation table, so
 * sampling changes no shared state.
 */
#include "nebula/noise.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "globalincs/pstypes.h"

namespace noise {

namespace {

// A fixed permutation, so a table's noise looks the same on every run and machine.
constexpr std::array<uint8_t, 256> make_permutation()
{
	std::array<uint8_t, 256> p{};
	for (int i = 0; i < 256; ++i) {
		p[i] = static_cast<uint8_t>(i);
	}
	uint32_t state = 0x9E3779B9u;
	// Fisher-Yates shuffle: j falls in 0..i, so each value still occurs exactly once. The low bits
	// of state are dropped because they repeat quickly in this kind of generator.
	for (int i = 255; i > 0; --i) {
		state = state * 1664525u + 1013904223u;
		const int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
		const uint8_t t = p[i];
		p[i] = p[j];
		p[j] = t;
	}
	return p;
}

constexpr std::array<uint8_t, 256> Perm = make_permutation();

int hash(int i, int j)
{
	return Perm[(Perm[i & 255] + j) & 255];
}

constexpr float Grad[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                              {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};

float corner(int gi, float x, float y)
{
	float t = 0.5f - x * x - y * y;
	// Beyond this radius the corner must add nothing; squaring a negative t would make it count
	// again.
	if (t < 0.0f) {
		return 0.0f;
	}
	t *= t;
	return t * t * (Grad[gi & 7][0] * x + Grad[gi & 7][1] * y);
}

// Offsets that give the three channels unrelated values.
constexpr float ChannelOffset[3][2] = {{0.0f, 0.0f}, {31.416f, 47.853f}, {-73.251f, 12.907f}};

} // namespace

float simplex2(float xin, float yin)
{
	constexpr float F2 = 0.36602540378f; // (sqrt(3) - 1) / 2
	constexpr float G2 = 0.21132486540f; // (3 - sqrt(3)) / 6
	const float s = (xin + yin) * F2;
	const int i = static_cast<int>(std::floor(xin + s));
	const int j = static_cast<int>(std::floor(yin + s));
	const float t = static_cast<float>(i + j) * G2;
	const float x0 = xin - (static_cast<float>(i) - t);
	const float y0 = yin - (static_cast<float>(j) - t);
	const int i1 = x0 > y0 ? 1 : 0;
	const int j1 = 1 - i1;
	const float x1 = x0 - static_cast<float>(i1) + G2;
	const float y1 = y0 - static_cast<float>(j1) + G2;
	const float x2 = x0 - 1.0f + 2.0f * G2;
	const float y2 = y0 - 1.0f + 2.0f * G2;
	const float n = corner(hash(i, j), x0, y0) + corner(hash(i + i1, j + j1), x1, y1) +
	                corner(hash(i + 1, j + 1), x2, y2);
	return 70.0f * n;
}

std::optional<NoiseProgram> NoiseProgram::compile(const std::string& text)
{
	std::istringstream in(text);
	std::string kind;
	if (!(in >> kind)) {
		return std::nullopt;
	}
	NoiseProgram program;
	const bool fbm = !stricmp(kind.c_str(), "fbm");
	if (!fbm && stricmp(kind.c_str(), "simplex") != 0) {
		return std::nullopt;
	}
	program.m_octaves = fbm ? 4 : 1;
	std::string word;
	if (in >> word) {
		char* end = nullptr;
		const float f = std::strtof(word.c_str(), &end);
		// The whole word must be a number: "2x" fails on the leftover text, and "inf" on the
		// finite check.
		if (*end != '\0' || !std::isfinite(f) || f <= 0.0f) {
			return std::nullopt;
		}
		program.m_frequency = f;
	}
	if (in >> word) {
		char* end = nullptr;
		const long n = std::strtol(word.c_str(), &end, 10);
		// An octave count is accepted for fbm only, so "simplex 2 1" is rejected.
		if (!fbm || *end != '\0' || n < 1 || n > 8) {
			return std::nullopt;
		}
		program.m_octaves = static_cast<int>(n);
	}
	if (in >> word) {
		return std::nullopt;
	}
	return program;
}

std::array<float, 3> NoiseProgram::evaluate(float x, float y) const
{
	std::array<float, 3> out{};
	for (int c = 0; c < 3; ++c) {
		float frequency = m_frequency;
		float weight = 1.0f;
		float total = 0.0f;
		float norm = 0.0f;
		for (int o = 0; o < m_octaves; ++o) {
			total += weight * simplex2(x * frequency + ChannelOffset[c][0], y * frequency + ChannelOffset[c][1]);
			norm += weight;
			frequency *= 2.0f;
			weight *= 0.5f;
		}
		// Dividing by the summed weights keeps the range independent of the octave count; four
		// octaves sum to 1.875.
		out[c] = total / norm;
	}
	return out;
}

} // namespace noise
