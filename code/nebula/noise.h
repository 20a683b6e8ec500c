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

#include "globalincs/pstypes.h"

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

namespace noise {

// 3D noise composed from a few instructions, each the index of a node in the kernel. Coordinates
// flow from the root down: the domain instructions transform them for their source.
class NoiseKernel {
  public:
	using Index = int;

	Index constant(double value);
	Index seed(unsigned int value);
	// Lattice value noise; interp 0 none, 1 linear, 2 cubic, 3 quintic.
	Index valueBasis(Index interp, Index seed);
	Index simplexBasis(Index seed);
	Index scaleDomain(Index source, Index scale);
	Index translateDomain(Index source, Index by);
	// source raised so that 0.5 maps to b (source clamped to 0..1 first).
	Index bias(Index source, Index b);
	Index multiply(Index a, Index b);
	Index add(Index a, Index b);
	Index subtract(Index a, Index b);
	Index divide(Index a, Index b);

	double evaluate(Index root, double x, double y, double z) const;
	size_t size() const { return m_nodes.size(); }

  private:
	enum class Op { Constant, ValueBasis, SimplexBasis, ScaleDomain, TranslateDomain, Bias, Multiply, Add, Subtract, Divide };
	struct Node {
		Op op;
		Index a;
		Index b;
		double value;
	};
	Index push(Op op, Index a, Index b, double value = 0.0);
	TQX_vector<Node> m_nodes;
};

// The cloud noise used when a mission gives no expression.
NoiseKernel::Index default_noise(NoiseKernel& kernel, unsigned int seed_offset);

// Limits on expressions read from mission text.
constexpr size_t Max_expression_length = 4096;
constexpr int Max_expression_depth = 32;
constexpr size_t Max_expression_nodes = 512;

// Compiles an expression over the kernel's instructions: numbers, + - * /, parentheses and the
// calls constant(v), seed(v), valueBasis(interp, seed), simplexBasis(seed), scaleDomain(src, s),
// translateDomain(src, t), bias(src, b), multiply(a, b), add(a, b). None, with the reason in
// error, when the text is malformed or exceeds the limits above.
std::optional<NoiseKernel::Index> compile_expression(NoiseKernel& kernel, const std::string& text, std::string* error);

// Samples root over the unit cube into side^3 values (x fastest), tiling seamlessly on every axis.
TQX_vector<float> map3d_seamless(const NoiseKernel& kernel, NoiseKernel::Index root, int side);

} // namespace noise
