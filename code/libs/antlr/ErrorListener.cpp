#include "libs/antlr/ErrorListener.h"

#include <algorithm>

#include <Token.h>

namespace libs {
namespace antlr {

void ErrorListener::syntaxError(antlr4::Recognizer*, antlr4::Token* offendingSymbol, size_t line,
                                size_t charPositionInLine, const std::string& msg, std::exception_ptr)
{
	// Parsers always pass the token; a lexer error would not, and then the width is one character.
	size_t length = 1;
	if (offendingSymbol != nullptr) {
		const size_t start = offendingSymbol->getStartIndex();
		const size_t stop = offendingSymbol->getStopIndex();
		length = std::max(start, stop) - std::min(start, stop) + 1;
	}
	diagnostics.push_back(Diagnostic{line, charPositionInLine, length, msg});
}

} // namespace antlr
} // namespace libs
