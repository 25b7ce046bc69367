/* What snapshots and logpoints share: the fields both records begin with,
 * registration (options, full paths, ids, the tables by id and by file, the
 * opcode cache after a registration), and the trigger gate that both
 * trigger functions run, with the request's time and memory budget. */
#ifndef MOORLANTERN_DEBUGGER_BREAKPOINT_H
#define MOORLANTERN_DEBUGGER_BREAKPOINT_H

#include "core/core.h"
#include "statement/statement.h"

/* What happened at a breakpoint's line in this request, for its status:
 * every trigger call that reached the breakpoint counts once in one of the
 * first six; expression_failed counts firings in which an expression
 * failed (they count as fired). */
struct breakpoint_counts {
	zend_long fired, condition_false, condition_failed, skipped_time, skipped_memory, skipped_firing;
	zend_long expression_failed;
};

/* Why a call was kept from its breakpoint. */
enum skip_reason : uint8_t { SKIPPED_BY_TIME, SKIPPED_BY_MEMORY, SKIPPED_BY_FIRING };

struct mld_breakpoint_globals {
	double time_spent;                      /* seconds spent in trigger calls this request */
	uint64_t memory_used;                   /* bytes of engine memory growth charged to breakpoints */
	uint64_t memory_held_for_agent;         /* bytes of the registrations and listings made for the agent */
	uint64_t memory_held_for_registrations; /* the registrations' part of it, which a unit of work keeps */
	uint64_t memory_handed_over;            /* the part that the last unit of work handed over */
	uint64_t raise_due_at;                  /* held bytes at which the memory_limit raise changes next */
	uint64_t max_memory;                    /* memory budget of a request, bytes */
	double max_time;                        /* the max_time setting, milliseconds */
	double max_time_seconds;                /* the same in seconds, as the gate compares it */
	double max_time_percentage;             /* the max_time_percentage setting */
	bool firing;                            /* a breakpoint is firing: triggers do nothing */
	bool time_budget_known;                 /* time_budget_seconds is current: see over_time_budget() */
	double time_budget_seconds;             /* time_budget() as of request figures time_budget_version */
	uint64_t time_budget_version;
	/* the run of skipped calls not yet added to their breakpoint's counts:
	 * see count_skipped_calls() */
	uintptr_t skipped_run; /* its id (borrowed, interned), reason and kind: see skipped_run_key(); 0: none */
	HashTable *skipped_records;
	zend_long skipped_count;
	zend_long calls_reached; /* trigger calls made in this request, whatever became of them */
	/* the time-based flush: see moorlantern_debugger_set_flush() */
	zval flush_callback; /* IS_UNDEF when there is none */
	double flush_seconds;
	double flush_due_at;  /* while flush_pending */
	bool flush_pending;   /* a breakpoint fired since the last flush */
	bool request_running; /* between this module's request start and end */
};
#define MLDG_BREAKPOINT(v) MLD_G(breakpoint.v)

void breakpoint_module_init(int module_type, int module_number);
void breakpoint_module_shutdown();
void breakpoint_paths_module_init();
void breakpoint_paths_module_shutdown();
void breakpoint_request_init();
void breakpoint_request_shutdown();

/* The kinds, as placement keys name them. */
static const char SNAPSHOT_KIND = 's';
static const char LOGPOINT_KIND = 'l';

/* The fields that both kinds of breakpoint begin with; the compile hook and
 * the trigger gate read them alike. */
struct breakpoint_record {
	zend_string *id;              /* own reference */
	char kind;                    /* SNAPSHOT_KIND or LOGPOINT_KIND */
	zend_string *filename;        /* resolved path, the engine's name of the file; own reference */
	zend_string *registered_path; /* the path as registered, for listings; own reference */
	zend_long lineno;
	zend_string *condition; /* null when there is none */
	compiled_code compiled_condition;
	breakpoint_counts counts;
};

/* A breakpoint's file: the source root (or the calling file's directory)
 * joined with the file name as given, and the name the engine compiles the
 * file under. Both own references; often the same string. */
struct breakpoint_path {
	zend_string *registered;
	zend_string *resolved;
};

void init_breakpoint_fields(breakpoint_record *record, char kind, zend_string *id, const breakpoint_path *path,
                            zend_long line);
void release_breakpoint_fields(breakpoint_record *record);

/* Registration */
struct breakpoint_options { /* borrowed from the options array */
	zend_string *id;
	zend_string *condition;
	HashTable *expressions;
	zend_string *source_root;
	zval *callback;
};
zend_result begin_registration(HashTable *records, zend_string *filename, HashTable *options,
                               breakpoint_options *given);
breakpoint_path resolve_breakpoint_path(zend_execute_data *call, zend_string *filename, zend_string *source_root);
zend_string *take_breakpoint_id(zend_string *given);
zend_result accept_statements(breakpoint_record *record, zend_string *condition, HashTable *expressions,
                              HashTable *into);
void file_breakpoint(HashTable *by_id, HashTable *by_file, breakpoint_record *record);
/* Between units of work: see moorlantern_debugger_end_unit(). */
void drop_replaced_breakpoints(HashTable *by_id);
void reset_breakpoint_counts(HashTable *by_id);
uint64_t memory_held_for_unit();
void end_unit_of_work(bool keep_breakpoints, uint64_t memory_handed_over);
bool finish_registration(breakpoint_path *path, const breakpoint_record *registered);
/* An entry of a list of breakpoints registered at once, named in warnings
 * by its key in the list. */
struct listed_breakpoint {
	HashTable *entry; /* its options, and kind, file, line... */
	zend_ulong index;
	zend_string *name; /* the string key, or null for index */
};
zend_string *listed_string(const listed_breakpoint *listed, zend_string *key);
bool listed_line(const listed_breakpoint *listed, zend_long *line);
void listed_breakpoint_error(const listed_breakpoint *listed, const char *problem);

/* The trigger gate. The firing step runs when a breakpoint fires, with the
 * trigger call's own frame; false when an expression failed. */
typedef bool (*firing_step)(zend_execute_data *frame, breakpoint_record *record);
void pass_trigger_gate(zend_execute_data *execute_data, zval *return_value, HashTable *records, bool fired_test,
                       firing_step fire, breakpoint_record *record);
void start_skipped_run(zend_execute_data *execute_data, HashTable *records, bool fired_test, skip_reason reason);
zend_result call_agent_callback(zval *callback, zval *result, uint32_t argc, zval *argv);
void report_callback_outcome(zend_result called, const char *warning);
size_t open_memory_limit_for_agent_call();
/* Appends the status of each breakpoint in a kind's table by id; the
 * skipped calls are counted first. */
void count_skipped_calls();
void add_breakpoint_statuses(zval *list, HashTable *by_id, const char *kind);
void close_memory_limit_after_agent_call(size_t memory_before);
void close_memory_limit_after_registration(size_t memory_before);
/* The time-based flush, run from the trigger calls once it is due. */
void run_flush_if_due(double now);

#endif
