/* Logpoints: registered for a line, they produce a message from a template
 * each time the line is reached, collected for the agent or handed to its
 * callback. */
#ifndef MOORLANTERN_DEBUGGER_LOGPOINT_H
#define MOORLANTERN_DEBUGGER_LOGPOINT_H

#include "breakpoint/breakpoint.h"

#include <cstddef>
#include <type_traits>

struct mld_logpoint_globals {
	HashTable *logpoints_by_file;  /* full path => list of logpoint records */
	HashTable *logpoints_by_id;    /* id => logpoint record (owning) */
	HashTable *collected_messages; /* list of messages of logpoints without callback */
};
#define MLDG_LOGPOINT(v) MLD_G(logpoint.v)

/* The function whose calls the compile hook places at a logpoint's line. */
#define LOGPOINT_TRIGGER_FUNCTION "moorlantern_debugger_logpoint"

void logpoints_request_init();
bool add_listed_logpoint(zend_execute_data *execute_data, const listed_breakpoint *listed, zval *default_callback);
void logpoints_request_shutdown();
void list_collected_messages(zval *list);
void logpoints_end_unit(bool keep_breakpoints);

/* A run of the template as written, or the placeholder of an expression. */
struct template_piece {
	uint32_t start, length; /* in the template */
	int32_t key;            /* the expression's key, or -1 for text as written */
};

struct logpoint_record {
	breakpoint_record breakpoint;
	zend_string *level;                  /* as the caller gave it */
	zend_string *format;                 /* the template with its placeholders $0, $1, ... */
	zval callback;                       /* IS_NULL when there is none */
	HashTable *expressions;              /* list of expression strings; the keys number the placeholders */
	compiled_code *compiled_expressions; /* one per expression */
	template_piece *pieces;              /* the template taken apart at its first firing; null until then */
	uint32_t piece_count;
};

static_assert(std::is_standard_layout<logpoint_record>::value && offsetof(logpoint_record, breakpoint) == 0,
              "the trigger gate reaches a logpoint through its breakpoint fields");

inline logpoint_record *logpoint_of(breakpoint_record *record)
{
	return reinterpret_cast<logpoint_record *>(record);
}

struct message_record {
	zend_string *filename;
	zend_long lineno;
	zend_string *level;
	zval message;           /* the finished message, a string */
	zval expression_errors; /* expression key => its first warning or failure; UNDEF when none */
	double timestamp;       /* when the firing began */
};

/* Between the files of logpoints. */
void destroy_message(message_record *message);

#endif
