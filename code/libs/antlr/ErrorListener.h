#pragma once

// Collects the syntax errors of a generated parser as diagnostics instead of console output.

#include <BaseErrorListener.h>

#include "globalincs/pstypes.h"

namespace libs {
namespace antlr {

struct Diagnostic {
	size_t line = 0;
	size_t columnInLine = 0;
	size_t tokenLength = 1; // at least 1
	TQX_string errorMessage;
};

class ErrorListener : public antlr4::BaseErrorListener {
  public:
	// In the order the errors were reported.
	TQX_vector<Diagnostic> diagnostics;

	void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offendingSymbol, size_t line,
	                 size_t charPositionInLine, const std::string& msg, std::exception_ptr e) override;
};

} // namespace antlr
} // namespace libs
