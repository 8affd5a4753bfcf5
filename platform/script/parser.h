#pragma once
#include "platform/script/ast.h"

#include <memory>

// Parses script text into a Chunk, or one expression into an ExprChunk.
// A syntax error throws a ScriptException with syntax set and the line and
// column of the offending token; nothing is returned then.
//
// With dynamic set (text that Execute or Eval runs inside a procedure or a
// class), the names outside procedures are marked to be looked up by name
// in the caller's scope when they run.
namespace tw::script {

std::unique_ptr<Chunk> parseChunk(const QString &text, NameTable &names, bool dynamic = false);
std::unique_ptr<ExprChunk> parseExpression(const QString &text, NameTable &names, bool dynamic = false);

} // namespace tw::script
