#pragma once

// The vector path renderer that shapes and TrueType text are drawn with. Least version until the
// path renderer lands: fills and strokes are tessellated on the CPU into triangles and drawn with
// the vector-path material; text is measured with its TrueType face but handed to the text sink
// rather than drawn.

#include <functional>

#include "globalincs/pstypes.h"

struct color;

namespace graphics {
namespace paths {

enum TextAlign { ALIGN_LEFT = 1 << 0, ALIGN_CENTER = 1 << 1, ALIGN_RIGHT = 1 << 2, ALIGN_TOP = 1 << 3 };
enum Direction { DIR_CCW = 1, DIR_CW = 2 };

struct Paint {
	float start_x = 0.0f, start_y = 0.0f, end_x = 0.0f, end_y = 0.0f;
	float start_rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float end_rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	bool gradient = false;
};

class PathRenderer {
  public:
	static PathRenderer* instance();
	static void init();
	static void shutdown();

	void beginFrame();
	void endFrame();
	bool inFrame() const { return in_frame_; }

	void saveState();
	void resetState();
	void restoreState();

	void translate(float x, float y);
	void scale(float x, float y);
	void rotate(float angle);
	void scissor(float x, float y, float w, float h);
	void resetScissor();

	void beginPath();
	void moveTo(float x, float y);
	void lineTo(float x, float y);
	void closePath();
	void circle(float x, float y, float r);
	void arc(float cx, float cy, float r, float a0, float a1, Direction dir);
	void rectangle(float x, float y, float w, float h);

	void setStrokeWidth(float width);
	void setFillColor(const color* clr);
	void setStrokeColor(const color* clr);
	void setFillPaint(const Paint& paint);
	void setStrokePaint(const Paint& paint);
	Paint createLinearGradient(float sx, float sy, float ex, float ey, const color* start, const color* end);

	void fill();
	void stroke();

	// A face over TrueType bytes the caller keeps; negative when they cannot be read.
	int createFontMem(const char* name, unsigned char* data, int ndata, int freeData);
	void fontFaceId(int id);
	void fontSize(float size);
	void textLetterSpacing(float spacing);
	void textAlign(int align);
	void text(float x, float y, const char* begin, const char* end = nullptr);
	// The horizontal advance of the text; bounds, when given, get its box.
	float textBounds(float x, float y, const char* begin, const char* end, float* bounds);
	void textMetrics(float* ascender, float* descender, float* lineHeight);

	// Where text goes until glyphs are drawn: the transformed position and the text.
	std::function<void(float x, float y, const TQX_string& text)> text_sink;

	struct Transform {
		float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, e = 0.0f, f = 0.0f;
		void apply(float x, float y, float& ox, float& oy) const
		{
			ox = a * x + c * y + e;
			oy = b * x + d * y + f;
		}
	};
	struct State {
		Transform xform;
		Paint fill;
		Paint stroke;
		float stroke_width = 1.0f;
		float font_size = 16.0f;
		int font_face = -1;
		float letter_spacing = 0.0f;
		int align = ALIGN_LEFT | ALIGN_TOP;
	};

  private:
	void emit(const TQX_vector<float>& xy, const TQX_vector<float>& rgba, int primitive);
	void append_point(float x, float y);

	bool in_frame_ = false;
	State state_;
	TQX_vector<State> saved_;
	// Subpaths in transformed (screen) coordinates.
	TQX_vector<TQX_vector<float>> subpaths_;
	TQX_vector<bool> closed_;
};

} // namespace paths
} // namespace graphics
