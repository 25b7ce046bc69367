/* Snapshots: registered for a line, captured the first time the line is
 * reached in a request (the call stack, the locals of the innermost frames,
 * the watch expressions), then collected for the agent or handed to its
 * callback. */
#ifndef MOORLANTERN_DEBUGGER_SNAPSHOT_H
#define MOORLANTERN_DEBUGGER_SNAPSHOT_H

#include "breakpoint/breakpoint.h"

#include <cstddef>
#include <type_traits>

/* How much of the application's values a snapshot copies: the capture
 * settings. */
struct capture_limits {
	uint32_t max_nesting;      /* levels of arrays and objects that get their content */
	uint32_t max_items;        /* items of an array, properties of an object */
	uint32_t max_string_bytes; /* bytes kept of a string */
	uint32_t max_values;       /* values recorded in one snapshot */
};

/* One firing's copy in progress: what it may still record, and the arrays
 * and objects it has met. The tables are made at the first one met and
 * freed when the firing ends, or at request end after a bailout. */
struct detached_copy {
	capture_limits limits;
	uint32_t values_left;
	size_t memory_ceiling;   /* engine memory past which nothing more is recorded; 0: none */
	HashTable *seen_arrays;  /* address of an application array => our copy; null while copying it */
	HashTable *seen_objects; /* object handle => null */
};

struct mld_snapshot_globals {
	HashTable *snapshots_by_file;   /* full path => list of snapshot records */
	HashTable *snapshots_by_id;     /* id => snapshot record (owning) */
	HashTable *collected_snapshots; /* id => snapshot record that fired without callback */
	capture_limits limits;          /* as the settings are */
	detached_copy copy;             /* the firing's copy */
};
#define MLDG_SNAPSHOT(v) MLD_G(snapshot.v)

void snapshot_module_init(int module_type, int module_number);

/* The function whose calls the compile hook places at a snapshot's line. */
#define SNAPSHOT_TRIGGER_FUNCTION "moorlantern_debugger_snapshot"

void snapshots_request_init();
bool add_listed_snapshot(zend_execute_data *execute_data, const listed_breakpoint *listed, zval *default_callback);
void snapshots_request_shutdown();
void list_collected_snapshots(zval *list);
void snapshots_end_unit(bool keep_breakpoints);

struct snapshot_record {
	breakpoint_record breakpoint;
	bool fired;
	double timestamp;       /* when it fired */
	zend_long max_depth;    /* innermost frames that get their locals; 0: all */
	zval callback;          /* IS_NULL when there is none */
	HashTable *expressions; /* list of watch-expression strings */
	/* Filled at capture with copies of the application's values (see
	 * snapshot_values.cpp), in the shape the agent receives and shared with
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

/* The copy a snapshot records of a value: see snapshot_values.cpp. */
void begin_detached_copy(detached_copy *copy);
void end_detached_copy(detached_copy *copy);
void forget_seen_values(detached_copy *copy);
void detach_value(zval *into, zval *value, detached_copy *copy);
zend_ulong recorded_string_hash(zval *recorded);
void mark_detached(HashTable *array);

#endif
