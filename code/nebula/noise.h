#pragma once

// Smooth 2D noise for particle effects and the volumetric nebula: three decorrelated channels of
// simplex noise, optionally summed over octaves. Programs are compiled once from table text.
//
// Text form: a kind word, then up to two numbers, separated by blanks:
//   "simplex [frequency]"            one octave, frequency default 1
//   "fbm [frequency] [octaves]"      octaves 1..8 (default 4), each twice the frequency, half the weight
// Words are matched without regard to case. Tables written for other noise languages do not carry over.

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace noise {

// One 2D simplex sample in about [-1, 1].
float simplex2(float x, float y);

class NoiseProgram {
  public:
	// None when the text is not of the form above.
	static std::optional<NoiseProgram> compile(const std::string& text);

	// The three channels at (x, y), each in about [-1, 1].
	std::array<float, 3> evaluate(float x, float y) const;

	float frequency() const { return m_frequency; }
	int octaves() const { return m_octaves; }

  private:
	float m_frequency = 1.0f;
	int m_octaves = 1;
};

} // namespace noise
