/* Snapshots: registered for a line, captured the first time the line is
 * reached in a request (the call stack, the locals of the innermost frames,
 * the watch expressions), then collected for the agent or handed to its
 * callback. */
#ifndef MOORLANTERN_DEBUGGER_SNAPSHOT_H
#define MOORLANTERN_DEBUGGER_SNAPSHOT_H

#include "breakpoint/breakpoint.h"

#include <cstddef>
#include <type_traits>

struct mld_snapshot_globals {
	HashTable *snapshots_by_file;   /* full path => list of snapshot records */
	HashTable *snapshots_by_id;     /* id => snapshot record (owning) */
	HashTable *collected_snapshots; /* id => snapshot record that fired without callback */
};
#define MLDG_SNAPSHOT(v) MLD_G(snapshot.v)

/* The function whose calls the compile hook places at a snapshot's line. */
#define SNAPSHOT_TRIGGER_FUNCTION "moorlantern_debugger_snapshot"

void snapshots_request_init();
void snapshots_request_shutdown();

struct snapshot_record {
	breakpoint_record breakpoint;
	bool fired;
	zend_long max_depth;    /* innermost frames that get their locals; 0: all */
	zval callback;          /* IS_NULL when there is none */
	HashTable *expressions; /* list of watch-expression strings */
	/* Filled at capture, in the shape the agent receives and shared with
	 * every array handed out; empty arrays until then. */
	zval evaluated_expressions; /* expression => value */
	zval stackframes;           /* list of frame arrays, innermost first */
	zval expression_errors;     /* expression => its first warning or failure; UNDEF when none */
};

static_assert(std::is_standard_layout<snapshot_record>::value && offsetof(snapshot_record, breakpoint) == 0,
              "the trigger gate reaches a snapshot through its breakpoint fields");

/* A snapshot is found through its breakpoint fields, which come first. */
inline snapshot_record *snapshot_of(breakpoint_record *record)
{
	return reinterpret_cast<snapshot_record *>(record);
}

/* Between the files of snapshots. */
void deliver_snapshot(snapshot_record *snapshot);

#endif
