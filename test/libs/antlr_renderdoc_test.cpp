/*
 * Checks two thin wrappers around outside libraries without running either library for real. The
 * parser's error listener is handed made-up tokens and must turn each call into one stored
 * diagnostic. The graphics debugger's functions are called with no debugger attached and must
 * return quietly.
 */
#include <gtest/gtest.h>

#include <CommonToken.h>

#include "libs/antlr/ErrorListener.h"
#include "libs/renderdoc/renderdoc.h"

namespace {

// Both indices are inclusive character positions, so 10 to 14 spans five characters.
antlr4::CommonToken token_spanning(size_t start, size_t stop)
{
	antlr4::CommonToken token(1, "x");
	token.setStartIndex(start);
	token.setStopIndex(stop);
	return token;
}

} // namespace

TEST(ParserErrorListenerTest, RecordsPositionsAndTokenWidths)
{
	libs::antlr::ErrorListener listener;
	EXPECT_TRUE(listener.diagnostics.empty());

	auto one = token_spanning(4, 4);
	auto five = token_spanning(10, 14);
	// Stop lies before start here. The width is still counted as the distance plus one, 9 - 6 + 1
	// = 4, rather than wrapping round as an unsigned difference would.
	auto reversed = token_spanning(9, 6);
	listener.syntaxError(nullptr, &one, 1, 4, "extraneous input ')'", nullptr);
	listener.syntaxError(nullptr, &five, 2, 3, "mismatched input 'while'", nullptr);
	listener.syntaxError(nullptr, &reversed, 3, 0, "missing ';'", nullptr);

	ASSERT_EQ(listener.diagnostics.size(), 3u);
	const struct {
		size_t line, column, length;
		const char* message;
	} expected[] = {{1, 4, 1, "extraneous input ')'"}, {2, 3, 5, "mismatched input 'while'"}, {3, 0, 4, "missing ';'"}};
	for (size_t i = 0; i < 3; ++i) {
		const auto& d = listener.diagnostics[i];
		EXPECT_EQ(d.line, expected[i].line) << i;
		EXPECT_EQ(d.columnInLine, expected[i].column) << i;
		EXPECT_EQ(d.tokenLength, expected[i].length) << i;
		EXPECT_EQ(d.errorMessage, expected[i].message) << i;
	}
}

TEST(GraphicsDebuggerTest, AbsentDebuggerMakesCallsDoNothing)
{
	// The debugger's library is never in this process: the lookup fails every time.
	EXPECT_FALSE(renderdoc::loadApi());
	EXPECT_FALSE(renderdoc::loadApi());
	renderdoc::triggerCapture();
	renderdoc::startCapture();
	// A start that found no debugger must not leave a capture marked as running.
	EXPECT_FALSE(renderdoc::isCapturing());
	renderdoc::endCapture();
}
