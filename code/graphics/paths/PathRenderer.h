#pragma once

// The one entry point of immediate-mode vector drawing: frames of paths filled and stroked with
// colours or paints, a transform and scissor with a save/restore stack, and TrueType text. It
// forwards to the vector-graphics context it owns, which draws through the engine's own vector
// backend at the end of each frame.

#include <functional>

#include "globalincs/pstypes.h"
#include "graphics/paths/nanovg.h"

struct color;

namespace graphics {
namespace paths {

enum Solidity { SOLIDITY_SOLID = 0, SOLIDITY_HOLE = 1 };
enum Direction { DIR_CCW = 0, DIR_CW = 1 };
enum TextAlign {
	ALIGN_LEFT = 1 << 0,
	ALIGN_CENTER = 1 << 1,
	ALIGN_RIGHT = 1 << 2,
	ALIGN_TOP = 1 << 3,
	ALIGN_MIDDLE = 1 << 4,
	ALIGN_BOTTOM = 1 << 5,
	ALIGN_BASELINE = 1 << 6,
};

// One paint of the vector context (transform, extent, radius, feather, colours, image).
struct DrawPaint {
	NVGpaint nvg;
};

// The vector context's colour of an engine colour: alpha only for alpha colours.
NVGcolor vtColorToNVG(const color* clr);

class PathRenderer {
  public:
	// Created by graphics start-up, destroyed by its shutdown.
	static bool init();
	static void shutdown();
	// Null outside init and shutdown.
	static PathRenderer* instance();

	PathRenderer();
	~PathRenderer();
	PathRenderer(const PathRenderer&) = delete;
	PathRenderer& operator=(const PathRenderer&) = delete;

	void beginFrame();
	void endFrame();
	void cancelFrame();

	void saveState();
	void restoreState();
	void resetState();

	void resetTransform();
	void translate(float x, float y);
	void rotate(float angle);
	void skewX(float angle);
	void skewY(float angle);
	void scale(float x, float y);

	void scissor(float x, float y, float w, float h);
	void resetScissor();
	void setAlpha(float alpha);

	void setFillColor(const color* clr);
	void setStrokeColor(const color* clr);
	void setFillPaint(const DrawPaint& paint);
	void setStrokePaint(const DrawPaint& paint);
	void setStrokeWidth(float width);
	DrawPaint createLinearGradient(float sx, float sy, float ex, float ey, const color* inner, const color* outer);

	void beginPath();
	void moveTo(float x, float y);
	void lineTo(float x, float y);
	void closePath();
	void setSolidity(Solidity solidity);
	void rectangle(float x, float y, float w, float h);
	void roundedRectangle(float x, float y, float w, float h, float radius);
	void circle(float cx, float cy, float r);
	void ellipse(float cx, float cy, float rx, float ry);
	void arc(float cx, float cy, float r, float a0, float a1, Direction dir);
	void fill();
	void stroke();

	// A face over TrueType bytes; with `freeData` 0 the caller keeps them. Negative on failure.
	int createFontMem(const char* name, unsigned char* data, int ndata, int freeData);
	void fontFaceId(int handle);
	void fontSize(float size);
	void textLetterSpacing(float spacing);
	void textAlign(int flags);
	void text(float x, float y, const char* string, const char* end = nullptr);
	// The horizontal advance of the text; bounds, when given, get its box.
	float textBounds(float x, float y, const char* string, const char* end, float* bounds);
	void textMetrics(float* ascender, float* descender, float* lineHeight);

	// Sees each text drawn, at its transformed position: for tools and checks.
	std::function<void(float x, float y, const TQX_string& text)> text_sink;

	NVGcontext* context() const { return m_context; }

  private:
	NVGcontext* m_context = nullptr;
	bool m_inFrame = false;
};

} // namespace paths
} // namespace graphics
