/* The compile hook: when the engine has parsed a file for which breakpoints
 * are registered, it places a call of the kind's trigger function in front
 * of the statement at each breakpoint's line. */
#ifndef MOORLANTERN_DEBUGGER_AST_H
#define MOORLANTERN_DEBUGGER_AST_H

#include "core/core.h"

struct mld_ast_globals {
	HashTable *ast_to_clean; /* syntax-tree nodes allocated by the compile hook */
};
#define MLDG_AST(v) MLD_G(ast.v)

void ast_module_init();
void ast_module_shutdown();
void ast_request_init();
void ast_request_shutdown();

#endif
