#pragma once
#include "platform/script/ast.h"

#include <memory>

// Parses script text into a Chunk, or one expression into an ExprChunk.
// A syntax error throws a ScriptException with syntax set and the line and
// column of the offending token; nothing is returned then.
namespace tw::script {

std::unique_ptr<Chunk> parseChunk(const QString &text, NameTable &names);
std::unique_ptr<ExprChunk> parseExpression(const QString &text, NameTable &names);

} // namespace tw::script
