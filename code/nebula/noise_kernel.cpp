/*
 * Builds and evaluates 3D noise graphs: instructions are appended to a kernel's node list, and
 * evaluate walks them from a root index. Mission text reaches the same builder methods through a
 * recursive-descent parser, which appends operands before the node that uses them. That order is
 * the rule everything rests on, since a child's index is always below its parent's. default_noise
 * assembles a fixed graph by hand, and map3d_seamless samples any root into a cube that repeats
 * without a seam.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "nebula/noise.h"

namespace noise {

namespace {

// Mixes a lattice point and seed into 32 well-spread bits. The arithmetic is unsigned, so negative
// coordinates and overflow wrap in a defined way and give the same result everywhere.
uint32_t hash3(int x, int y, int z, uint32_t seed)
{
	uint32_t h = seed * 0x27d4eb2du;
	h ^= static_cast<uint32_t>(x) * 0x8da6b343u;
	h ^= static_cast<uint32_t>(y) * 0xd8163841u;
	h ^= static_cast<uint32_t>(z) * 0xcb1ab31fu;
	h ^= h >> 15;
	h *= 0x2c1b3c6du;
	h ^= h >> 12;
	h *= 0x297a2d39u;
	h ^= h >> 15;
	return h;
}

// -1..1 at a lattice point.
double lattice_value(int x, int y, int z, uint32_t seed)
{
	// The low 24 bits span 0..16777215, so dividing by 8388607.5 gives 0..2 and the subtraction
	// makes it exactly -1..1.
	return static_cast<double>(hash3(x, y, z, seed) & 0xffffffu) / 8388607.5 - 1.0;
}

double interp_weight(double t, int kind)
{
	switch (kind) {
	case 0: return 0.0;
	case 1: return t;
	case 2: return t * t * (3.0 - 2.0 * t);
	default: return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
	}
}

double lerp(double a, double b, double t)
{
	return a + (b - a) * t;
}

double value_noise(double x, double y, double z, int kind, uint32_t seed)
{
	// floor, not truncation, keeps cells even across zero: x = -0.25 lies in cell -1 with fraction
	// 0.75.
	const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
	const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
	const double tx = interp_weight(x - fx, kind), ty = interp_weight(y - fy, kind), tz = interp_weight(z - fz, kind);
	double c[2][2];
	for (int dz = 0; dz < 2; ++dz) {
		for (int dy = 0; dy < 2; ++dy) {
			c[dz][dy] = lerp(lattice_value(ix, iy + dy, iz + dz, seed), lattice_value(ix + 1, iy + dy, iz + dz, seed), tx);
		}
	}
	return lerp(lerp(c[0][0], c[0][1], ty), lerp(c[1][0], c[1][1], ty), tz);
}

constexpr double Grad3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                                 {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

double simplex_noise(double x, double y, double z, uint32_t seed)
{
	constexpr double F3 = 1.0 / 3.0;
	constexpr double G3 = 1.0 / 6.0;
	// Skewing the point along the diagonal turns the tetrahedral grid into unit cubes, so floor
	// finds the cell; t then undoes the skew to get the offset from the cell's first corner.
	const double s = (x + y + z) * F3;
	const int i = static_cast<int>(std::floor(x + s));
	const int j = static_cast<int>(std::floor(y + s));
	const int k = static_cast<int>(std::floor(z + s));
	const double t = (i + j + k) * G3;
	const double x0 = x - (i - t), y0 = y - (j - t), z0 = z - (k - t);
	int i1, j1, k1, i2, j2, k2;
	// Ranking the offsets tells which of the cube's six tetrahedra holds the point. The walk steps
	// along the largest axis first, then the second: offsets (0.5, 0.2, 0.3) visit (1,0,0) and
	// then (1,0,1).
	if (x0 >= y0) {
		if (y0 >= z0) {
			i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
		} else if (x0 >= z0) {
			i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
		} else {
			i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
		}
	} else {
		if (y0 < z0) {
			i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
		} else if (x0 < z0) {
			i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
		} else {
			i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
		}
	}
	const double offsets[4][3] = {{x0, y0, z0},
	                              {x0 - i1 + G3, y0 - j1 + G3, z0 - k1 + G3},
	                              {x0 - i2 + 2 * G3, y0 - j2 + 2 * G3, z0 - k2 + 2 * G3},
	                              {x0 - 1 + 3 * G3, y0 - 1 + 3 * G3, z0 - 1 + 3 * G3}};
	const int corners[4][3] = {{i, j, k}, {i + i1, j + j1, k + k1}, {i + i2, j + j2, k + k2}, {i + 1, j + 1, k + 1}};
	double n = 0.0;
	for (int c = 0; c < 4; ++c) {
		const double* o = offsets[c];
		double w = 0.6 - o[0] * o[0] - o[1] * o[1] - o[2] * o[2];
		// Corners out of reach are skipped, as the squaring below would turn a negative w into a
		// positive weight.
		if (w <= 0.0) {
			continue;
		}
		const double* g = Grad3[hash3(corners[c][0], corners[c][1], corners[c][2], seed) % 12];
		w *= w;
		n += w * w * (g[0] * o[0] + g[1] * o[1] + g[2] * o[2]);
	}
	return 32.0 * n;
}

// ---- Expressions -------------------------------------------------------------------------------

class ExpressionParser {
  public:
	// Keeps a reference to text, which must therefore outlive the parser.
	ExpressionParser(NoiseKernel& kernel, const std::string& text) : m_kernel(kernel), m_text(text) {}

	// Succeeds only when one expression uses up the whole text. A recorded error decides the
	// result, not root, because trailing text is found after a root already exists. The reported
	// position counts from 1 and is where reading stopped.
	std::optional<NoiseKernel::Index> parse(std::string* error)
	{
		const auto root = expression(0);
		skip_blanks();
		if (root && m_pos != m_text.size()) {
			fail("unexpected text");
		}
		if (!m_error.empty()) {
			if (error != nullptr) {
				*error = m_error + " at character " + std::to_string(m_pos + 1);
			}
			return std::nullopt;
		}
		return root;
	}

  private:
	using Index = NoiseKernel::Index;

	std::optional<Index> fail(const char* reason)
	{
		if (m_error.empty()) {
			m_error = reason;
		}
		return std::nullopt;
	}

	void skip_blanks()
	{
		while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
			++m_pos;
		}
	}

	bool accept(char c)
	{
		skip_blanks();
		if (m_pos < m_text.size() && m_text[m_pos] == c) {
			++m_pos;
			return true;
		}
		return false;
	}

	// Passes on a freshly appended node unless this expression has used up its node budget.
	// Checking here, at each step, stops a long flat expression that the depth limit would not
	// catch.
	std::optional<Index> node(std::optional<Index> index)
	{
		if (index && m_kernel.size() > Max_expression_nodes + m_start_size) {
			return fail("expression is too large");
		}
		return index;
	}

	// Handles + and - over terms, grouping from the left: "5-2-1" becomes (5-2)-1. Since term
	// reads its * and / first, those bind tighter.
	std::optional<Index> expression(int depth)
	{
		auto left = term(depth);
		while (left) {
			if (accept('+')) {
				const auto right = term(depth);
				if (!right) {
					return std::nullopt;
				}
				left = node(m_kernel.add(*left, *right));
			} else if (accept('-')) {
				const auto right = term(depth);
				if (!right) {
					return std::nullopt;
				}
				left = node(m_kernel.subtract(*left, *right));
			} else {
				break;
			}
		}
		return left;
	}

	std::optional<Index> term(int depth)
	{
		auto left = unary(depth);
		while (left) {
			if (accept('*')) {
				const auto right = unary(depth);
				if (!right) {
					return std::nullopt;
				}
				left = node(m_kernel.multiply(*left, *right));
			} else if (accept('/')) {
				const auto right = unary(depth);
				if (!right) {
					return std::nullopt;
				}
				left = node(m_kernel.divide(*left, *right));
			} else {
				break;
			}
		}
		return left;
	}

	std::optional<Index> unary(int depth)
	{
		// The only depth check, and enough because all nesting passes through here. Each
		// parenthesis, call or minus sign adds one level, so 31 nested parentheses compile and a
		// 32nd fails; chained operators add none.
		if (depth >= Max_expression_depth) {
			return fail("expression is nested too deeply");
		}
		if (accept('-')) {
			const auto operand = unary(depth + 1);
			if (!operand) {
				return std::nullopt;
			}
			// There is no negate instruction, so a minus sign becomes 0 - operand. It binds
			// tighter than *, and "2*-3" works because term reads its right side through unary.
			return node(m_kernel.subtract(m_kernel.constant(0.0), *operand));
		}
		return primary(depth + 1);
	}

	std::optional<Index> primary(int depth)
	{
		skip_blanks();
		if (m_pos >= m_text.size()) {
			return fail("expression ends early");
		}
		if (accept('(')) {
			const auto inner = expression(depth);
			if (inner && !accept(')')) {
				return fail("missing ')'");
			}
			return inner;
		}
		const char c = m_text[m_pos];
		if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
			const char* begin = m_text.c_str() + m_pos;
			char* end = nullptr;
			const double value = std::strtod(begin, &end);
			// A lone "." consumes nothing, and "1e999" overflows to infinity; both are refused
			// here so that no such constant enters the kernel.
			if (end == begin || !std::isfinite(value)) {
				return fail("bad number");
			}
			m_pos += static_cast<size_t>(end - begin);
			return node(m_kernel.constant(value));
		}
		if (!std::isalpha(static_cast<unsigned char>(c))) {
			return fail("unexpected character");
		}
		const size_t start = m_pos;
		while (m_pos < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[m_pos]))) {
			++m_pos;
		}
		return call(m_text.substr(start, m_pos - start), depth);
	}

	// Reads exactly count comma-separated expressions into out, which must have room for them. On
	// false the reason is already recorded, so the caller only has to give up.
	bool arguments(int depth, size_t count, Index* out)
	{
		if (!accept('(')) {
			fail("missing '('");
			return false;
		}
		for (size_t i = 0; i < count; ++i) {
			if (i > 0 && !accept(',')) {
				fail("missing ','");
				return false;
			}
			const auto arg = expression(depth);
			if (!arg) {
				return false;
			}
			out[i] = *arg;
		}
		if (!accept(')')) {
			fail("missing ')'");
			return false;
		}
		return true;
	}

	std::optional<Index> call(const std::string& name, int depth)
	{
		struct function {
			const char* name;
			size_t args;
		};
		static constexpr function Functions[] = {{"constant", 1},        {"seed", 1},         {"valueBasis", 2},
		                                         {"simplexBasis", 1},    {"scaleDomain", 2},  {"translateDomain", 2},
		                                         {"bias", 2},            {"multiply", 2},     {"add", 2}};
		for (const function& f : Functions) {
			if (name != f.name) {
				continue;
			}
			// Sized for the largest args value in the table; a function with more arguments needs
			// a larger array.
			Index a[2] = {0, 0};
			if (!arguments(depth, f.args, a)) {
				return std::nullopt;
			}
			const std::string n = f.name;
			// Both just hand back their argument's node, so seed(3) and 3 compile alike, and
			// seed(1+2) is allowed.
			if (n == "constant" || n == "seed") {
				return a[0];
			}
			if (n == "valueBasis") {
				return node(m_kernel.valueBasis(a[0], a[1]));
			}
			if (n == "simplexBasis") {
				return node(m_kernel.simplexBasis(a[0]));
			}
			if (n == "scaleDomain") {
				return node(m_kernel.scaleDomain(a[0], a[1]));
			}
			if (n == "translateDomain") {
				return node(m_kernel.translateDomain(a[0], a[1]));
			}
			if (n == "bias") {
				return node(m_kernel.bias(a[0], a[1]));
			}
			if (n == "multiply") {
				return node(m_kernel.multiply(a[0], a[1]));
			}
			// Whatever matched the table but none of the tests above becomes an add, so a new
			// table entry needs its own test before this line.
			return node(m_kernel.add(a[0], a[1]));
		}
		return fail("unknown function");
	}

	NoiseKernel& m_kernel;
	const std::string& m_text;
	size_t m_pos = 0;
	// Size before parsing, so that earlier expressions in a shared kernel do not count against
	// this one's limit. It is initialized from m_kernel and must stay declared after it.
	size_t m_start_size = m_kernel.size();
	std::string m_error;
};

} // namespace

// Appends a node and returns its index. Operands must already be in the list; evaluate treats an
// operand at or after its parent as 0. Unused operands are -1.
NoiseKernel::Index NoiseKernel::push(Op op, Index a, Index b, double value)
{
	m_nodes.push_back(Node{op, a, b, value});
	return static_cast<Index>(m_nodes.size() - 1);
}

NoiseKernel::Index NoiseKernel::constant(double value)
{
	return push(Op::Constant, -1, -1, value);
}

NoiseKernel::Index NoiseKernel::seed(unsigned int value)
{
	return push(Op::Constant, -1, -1, static_cast<double>(value));
}

NoiseKernel::Index NoiseKernel::valueBasis(Index interp, Index seed)
{
	return push(Op::ValueBasis, interp, seed);
}

NoiseKernel::Index NoiseKernel::simplexBasis(Index seed)
{
	return push(Op::SimplexBasis, seed, -1);
}

NoiseKernel::Index NoiseKernel::scaleDomain(Index source, Index scale)
{
	return push(Op::ScaleDomain, source, scale);
}

NoiseKernel::Index NoiseKernel::translateDomain(Index source, Index by)
{
	return push(Op::TranslateDomain, source, by);
}

NoiseKernel::Index NoiseKernel::bias(Index source, Index b)
{
	return push(Op::Bias, source, b);
}

NoiseKernel::Index NoiseKernel::multiply(Index a, Index b)
{
	return push(Op::Multiply, a, b);
}

NoiseKernel::Index NoiseKernel::add(Index a, Index b)
{
	return push(Op::Add, a, b);
}

NoiseKernel::Index NoiseKernel::subtract(Index a, Index b)
{
	return push(Op::Subtract, a, b);
}

NoiseKernel::Index NoiseKernel::divide(Index a, Index b)
{
	return push(Op::Divide, a, b);
}

double NoiseKernel::evaluate(Index root, double x, double y, double z) const
{
	// Children always precede their parent, so the recursion is bounded by the kernel's size and
	// a bad index yields 0 rather than a read out of bounds.
	if (root < 0 || static_cast<size_t>(root) >= m_nodes.size()) {
		return 0.0;
	}
	const Node& n = m_nodes[static_cast<size_t>(root)];
	const auto child = [&](Index i, double cx, double cy, double cz) {
		// Demanding a smaller index on every step down rules out cycles. A shared child is
		// evaluated anew for each parent, as nothing is cached.
		return i < root ? evaluate(i, cx, cy, cz) : 0.0;
	};
	const auto seed_of = [&](Index i) {
		const double s = child(i, x, y, z);
		// Fractions are cut off and negatives wrap, so 3.7 seeds as 3 and -1 as 0xffffffff.
		return std::isfinite(s) ? static_cast<uint32_t>(static_cast<int64_t>(s) & 0xffffffff) : 0u;
	};
	switch (n.op) {
	case Op::Constant: return n.value;
	case Op::ValueBasis: {
		const double kind = child(n.a, x, y, z);
		return value_noise(x, y, z, std::isfinite(kind) ? static_cast<int>(std::clamp(kind, 0.0, 3.0)) : 3, seed_of(n.b));
	}
	case Op::SimplexBasis: return simplex_noise(x, y, z, seed_of(n.a));
	case Op::ScaleDomain: {
		// The scale is evaluated at the incoming point and only the source sees the scaled one.
		// Either can be noise, so a domain may be warped by another node.
		const double s = child(n.b, x, y, z);
		return child(n.a, x * s, y * s, z * s);
	}
	case Op::TranslateDomain: {
		const double t = child(n.b, x, y, z);
		return child(n.a, x + t, y + t, z + t);
	}
	case Op::Bias: {
		const double v = std::clamp(child(n.a, x, y, z), 0.0, 1.0);
		// b is kept off 0 and 1, where the exponent would become infinite or zero. With b = 0.25
		// the exponent is 2, so a value of 0.5 maps to 0.25.
		const double b = std::clamp(child(n.b, x, y, z), 1e-6, 1.0 - 1e-6);
		return std::pow(v, std::log(b) / std::log(0.5));
	}
	case Op::Multiply: return child(n.a, x, y, z) * child(n.b, x, y, z);
	case Op::Add: return child(n.a, x, y, z) + child(n.b, x, y, z);
	case Op::Subtract: return child(n.a, x, y, z) - child(n.b, x, y, z);
	case Op::Divide: {
		const double d = child(n.b, x, y, z);
		return d == 0.0 ? 0.0 : child(n.a, x, y, z) / d;
	}
	}
	return 0.0;
}

// Layers coarse value noise, biased by a finer one, and shifts the result diagonally by simplex
// noise of strength 0.6. It uses three consecutive seeds from seed_offset, so callers wanting
// unrelated noises should space their offsets by 3.
NoiseKernel::Index default_noise(NoiseKernel& k, unsigned int seed_offset)
{
	const auto a = k.scaleDomain(k.valueBasis(k.constant(3), k.seed(seed_offset)), k.constant(3));
	const auto b = k.scaleDomain(k.valueBasis(k.constant(3), k.seed(seed_offset + 1)), k.constant(8));
	const auto c = k.bias(a, b);
	const auto d = k.multiply(k.scaleDomain(k.simplexBasis(k.seed(seed_offset + 2)), k.constant(4)), k.constant(0.6));
	return k.translateDomain(c, d);
}

// The returned index is valid only in the given kernel. After a parse failure the nodes appended
// so far stay there, unused; a text that is too long leaves the kernel untouched.
std::optional<NoiseKernel::Index> compile_expression(NoiseKernel& kernel, const std::string& text, std::string* error)
{
	if (text.size() > Max_expression_length) {
		if (error != nullptr) {
			*error = "expression is longer than " + std::to_string(Max_expression_length) + " characters";
		}
		return std::nullopt;
	}
	ExpressionParser parser(kernel, text);
	return parser.parse(error);
}

TQX_vector<float> map3d_seamless(const NoiseKernel& kernel, NoiseKernel::Index root, int side)
{
	TQX_vector<float> out;
	if (side <= 0) {
		return out;
	}
	out.resize(static_cast<size_t>(side) * side * side);
	const double step = 1.0 / side;
	// Blending each sample with its copies one period away along every axis makes the last texel
	// flow into the first.
	for (int z = 0; z < side; ++z) {
		const double pz = z * step;
		for (int y = 0; y < side; ++y) {
			const double py = y * step;
			for (int x = 0; x < side; ++x) {
				const double px = x * step;
				double total = 0.0;
				for (int corner = 0; corner < 8; ++corner) {
					const int ax = corner & 1, ay = (corner >> 1) & 1, az = (corner >> 2) & 1;
					// The eight weights sum to 1, so the blend stays within the source's range. On
					// one axis with side 4, x = 3 mixes 0.25 of f(0.75) with 0.75 of f(-0.25),
					// leading smoothly into f(0) at x = 0.
					const double w = (ax ? px : 1.0 - px) * (ay ? py : 1.0 - py) * (az ? pz : 1.0 - pz);
					// On the planes where a coordinate is 0 half the copies or more have no
					// weight, and skipping them saves full graph evaluations.
					if (w == 0.0) {
						continue;
					}
					total += w * kernel.evaluate(root, px - ax, py - ay, pz - az);
				}
				out[(static_cast<size_t>(z) * side + y) * side + x] = static_cast<float>(total);
			}
		}
	}
	return out;
}

} // namespace noise
