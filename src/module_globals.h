/* The module's per-thread state: one group of fields per part, each reached
 * through its own accessor (MLDG_CORE(v), MLDG_SNAPSHOT(v), ...), declared
 * with the group in the part's header. */
#ifndef MOORLANTERN_DEBUGGER_MODULE_GLOBALS_H
#define MOORLANTERN_DEBUGGER_MODULE_GLOBALS_H

#include "ast/ast.h"
#include "breakpoint/breakpoint.h"
#include "core/core.h"
#include "logpoint/logpoint.h"
#include "snapshot/snapshot.h"
#include "statement/statement.h"

/* The tables exist only between request start and request end. */
ZEND_BEGIN_MODULE_GLOBALS(moorlantern_debugger)
	mld_core_globals core;
	mld_statement_globals statement;
	mld_breakpoint_globals breakpoint;
	mld_ast_globals ast;
	mld_snapshot_globals snapshot;
	mld_logpoint_globals logpoint;
ZEND_END_MODULE_GLOBALS(moorlantern_debugger)

ZEND_EXTERN_MODULE_GLOBALS(moorlantern_debugger)
MLD_TSRMLS_CACHE_EXTERN()

#define MLD_G(v) ZEND_MODULE_GLOBALS_ACCESSOR(moorlantern_debugger, v)

#endif
