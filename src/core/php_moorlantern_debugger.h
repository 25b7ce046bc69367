/* The one header shared by all parts of the extension: the per-thread
 * request state, the process-wide state, and the operations that one part
 * calls in another. */
#ifndef PHP_MOORLANTERN_DEBUGGER_H
#define PHP_MOORLANTERN_DEBUGGER_H

#include "core/engine_compat.h"

#include <atomic>
#include <cstddef>
#include <sys/time.h>
#include <cstdint>
#include <type_traits>

#define PHP_MOORLANTERN_DEBUGGER_EXTNAME "moorlantern_debugger"
#define PHP_MOORLANTERN_DEBUGGER_VERSION "0.2.0"

extern "C" {
extern zend_module_entry moorlantern_debugger_module_entry;
}
#define phpext_moorlantern_debugger_ptr &moorlantern_debugger_module_entry

struct direct_node;

/* Code compiled on first use and kept for the rest of the request. */
struct compiled_code {
	zend_op_array *op_array; /* null until compiled, or when it did not compile */
	direct_node *direct;     /* the same code for evaluate_directly(), when it has that form */
	bool tried;
};

/* The fields that both kinds of breakpoint begin with; the compile hook and
 * the trigger gate read them alike. */
struct breakpoint_record {
	zend_string *id;        /* own reference */
	zend_string *filename;  /* full path, own reference */
	zend_long lineno;
	zend_string *condition; /* null when there is none */
	compiled_code compiled_condition;
};

struct snapshot_record {
	breakpoint_record breakpoint;
	bool fired;
	zend_long max_depth;              /* innermost frames that get their locals; 0: all */
	zval callback;                    /* IS_NULL when there is none */
	HashTable *expressions;           /* list of watch-expression strings */
	/* Filled at capture, in the shape the agent receives and shared with
	 * every array handed out; empty arrays until then. */
	zval evaluated_expressions;       /* expression => value */
	zval stackframes;                 /* list of frame arrays, innermost first */
};

static_assert(std::is_standard_layout<snapshot_record>::value && offsetof(snapshot_record, breakpoint) == 0,
              "the trigger gate reaches a snapshot through its breakpoint fields");

/* A snapshot is found through its breakpoint fields, which come first. */
inline snapshot_record *snapshot_of(breakpoint_record *record)
{
	return reinterpret_cast<snapshot_record *>(record);
}

/* State of the request that the current thread runs. The tables exist only
 * between request start and request end. */
ZEND_BEGIN_MODULE_GLOBALS(moorlantern_debugger)
    HashTable *user_function_whitelist; /* names from the function_whitelist setting */
    HashTable *snapshots_by_file;       /* full path => list of snapshot records */
    HashTable *snapshots_by_id;         /* id => snapshot record (owning) */
    HashTable *collected_snapshots;     /* id => snapshot record that fired without callback */
    HashTable *logpoints_by_file;       /* full path => list of logpoint records */
    HashTable *logpoints_by_id;         /* id => logpoint record (owning) */
    HashTable *collected_messages;      /* list of messages of logpoints without callback */
    HashTable *ast_to_clean;            /* syntax-tree nodes allocated by the compile hook */
    HashTable *placed_breakpoints;      /* full path => ids this request's latest compilation placed */
    double time_spent;                  /* seconds spent in trigger calls this request */
    double request_start;               /* wall-clock seconds at request start */
    uint64_t memory_used;               /* bytes of engine memory growth charged to breakpoints */
    uint64_t max_memory;                /* memory budget of a request, bytes */
    double max_time;                    /* the max_time setting, milliseconds */
    double max_time_percentage;         /* the max_time_percentage setting */
    bool opcache_enabled;               /* opcode-cache invalidation available this request */
    bool firing;                        /* a breakpoint is firing: triggers do nothing */
    bool time_budget_known;             /* time_budget_seconds is current: see over_time_budget() */
    double time_budget_seconds;         /* time_budget() as of request figures time_budget_version */
    uint64_t time_budget_version;
ZEND_END_MODULE_GLOBALS(moorlantern_debugger)

ZEND_EXTERN_MODULE_GLOBALS(moorlantern_debugger)
MLD_TSRMLS_CACHE_EXTERN()

#define MLD_G(v) ZEND_MODULE_GLOBALS_ACCESSOR(moorlantern_debugger, v)

/* The PHP functions. */
/* Handlers never let a C++ exception reach the engine. */
ZEND_FUNCTION(moorlantern_debugger_version) noexcept;
ZEND_FUNCTION(moorlantern_debugger_snapshot) noexcept;
ZEND_FUNCTION(moorlantern_debugger_add_snapshot) noexcept;
ZEND_FUNCTION(moorlantern_debugger_list_snapshots) noexcept;
ZEND_FUNCTION(moorlantern_debugger_logpoint) noexcept;
ZEND_FUNCTION(moorlantern_debugger_add_logpoint) noexcept;
ZEND_FUNCTION(moorlantern_debugger_list_logpoints) noexcept;
ZEND_FUNCTION(moorlantern_debugger_valid_statement) noexcept;


/* core: the keys of the arrays handed to the agent (interned, hashed) */
struct array_key_strings {
	zend_string *id, *stackframes, *evaluated_expressions, *function, *filename, *line, *locals, *name, *value,
		*message, *timestamp, *level;
	/* the keys of the options arrays of the registration functions */
	zend_string *snapshot_id, *condition, *expressions, *source_root, *callback, *max_depth;
};
extern array_key_strings array_keys;
void array_keys_module_init();
void add_new_entry(zval *array, zend_string *key, zval *value);
void add_new_string(zval *array, zend_string *key, zend_string *value);
void add_new_long(zval *array, zend_string *key, zend_long value);

/* Arrays filled in one go, without lookups: a keyed array of up to `size`
 * entries under keys of array_keys, each added once; a list of `size`
 * entries filled with ZEND_HASH_FILL_PACKED. */
inline HashTable *new_keyed_array(zval *array, uint32_t size)
{
	array_init_size(array, size);
	zend_hash_real_init_mixed(Z_ARRVAL_P(array));
	return Z_ARRVAL_P(array);
}

inline zval *append_new_entry(HashTable *array, zend_string *key, zval *value)
{
	ZEND_ASSERT(ZSTR_IS_INTERNED(key) && array->nNumUsed < array->nTableSize);
	return _zend_hash_append_ex(array, key, value, 1);
}

inline HashTable *new_list(zval *array, uint32_t size)
{
	array_init_size(array, size);
	zend_hash_real_init_packed(Z_ARRVAL_P(array));
	return Z_ARRVAL_P(array);
}

/* core: per-request tables */
HashTable *new_request_table(uint32_t size, dtor_func_t destructor);
void free_request_table(HashTable **table);
void free_request_table_entry(zval *entry);

/* core: settings and request accounting */
void register_settings(int module_type, int module_number);
void unregister_settings(int module_type, int module_number);
/* Wall-clock seconds with microseconds; inline, as the trigger gate reads
 * it twice per call. */
inline double current_time()
{
	struct timeval now;
	gettimeofday(&now, nullptr);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}
void reset_request_accounting();
void account_finished_request(double request_start, double time_spent);

/* The figures are updated under a mutex at request end and read by the
 * trigger gate at every call without it: a reader takes both between two
 * equal, even versions, which gives a total and a count of the same update,
 * as the lock would. Inline, for the gate. */
namespace request_stats {
extern std::atomic<uint64_t> version;
extern std::atomic<double> time_total;
extern std::atomic<uint64_t> count;
extern std::atomic<bool> time_negative; /* the total is below zero (a wall clock set back) */
}

inline void read_request_stats(double *total, uint64_t *count)
{
	uint64_t before, after;
	do {
		before = request_stats::version.load(std::memory_order_acquire);
		*total = request_stats::time_total.load(std::memory_order_relaxed);
		*count = request_stats::count.load(std::memory_order_relaxed);
		std::atomic_thread_fence(std::memory_order_acquire);
		after = request_stats::version.load(std::memory_order_relaxed);
	} while (before != after || (before & 1) != 0);
}

/* Changes with every update of the figures. */
inline uint64_t request_stats_version()
{
	return request_stats::version.load(std::memory_order_acquire);
}

inline bool request_time_is_negative()
{
	return request_stats::time_negative.load(std::memory_order_relaxed);
}

/* core: the trigger gate. The firing step runs when a breakpoint fires,
 * with the trigger call's own frame. */
typedef void (*firing_step)(zend_execute_data *frame, breakpoint_record *record);
double time_budget();
void discard_exception();
void report_callback_outcome(zend_result called, const char *warning);
bool evaluate_condition(breakpoint_record *record);
zend_result evaluate_expression(zend_string *expression, compiled_code *code, zval *result);

/* The frame whose scope code at a breakpoint runs in, as eval finds it:
 * the innermost frame of PHP code. */
inline zend_execute_data *breakpoint_scope_frame()
{
	zend_execute_data *frame = EG(current_execute_data);
	while (frame != nullptr && (frame->func == nullptr || !ZEND_USER_CODE(frame->func->type))) {
		frame = frame->prev_execute_data;
	}
	return frame;
}

/* core: conditions and expressions compiled once per request */
void hold_user_error_handler(zval *held);
void give_back_user_error_handler(zval *held);
zend_result run_compiled(compiled_code *code, zend_string *text, const char *description, zval *result);
void release_compiled_code(compiled_code *code);
direct_node *build_direct_form(zend_string *text);
bool evaluate_directly(direct_node *form, zval *result);
bool evaluate_truth_directly(direct_node *form, bool *truth);
void release_direct_form(direct_node *form);
void run_trigger_gate(zend_execute_data *execute_data, zval *return_value, HashTable *records, bool fired_test,
                      firing_step fire);

/* core: code-cache invalidation */
bool opcache_available();
zend_result invalidate_cached_file(zend_string *full_path);
void invalidate_if_not_injected(zend_string *full_path, zend_string *id);

/* ast: lifecycle steps */
void ast_module_init();
void ast_module_shutdown();
void ast_request_init();
void ast_request_shutdown();

/* ast: function whitelists */
void whitelist_module_init();
void whitelist_module_shutdown();
void whitelist_request_init();
void whitelist_request_shutdown();
void fill_global_function_whitelist(HashTable *table);
void parse_function_whitelist(const char *value, size_t length);
zend_result is_function_whitelisted(zend_string *name);
bool is_function_whitelisted_by_setting(zend_string *name);
ZEND_INI_MH(function_whitelist_on_modify) noexcept;

/* ast: statement validation. The argument checks decide whether a
 * whitelisted call may receive the arguments written in the tree. */
zend_result validate_statement(zend_string *statement);
zend_result compile_statement(zend_string *source, zend_ast **tree, zend_lex_state *saved_state);
zend_result parse_statement(zend_string *statement, zend_ast **tree, zend_lex_state *saved_state);
void release_statement_tree(zend_ast *tree, zend_lex_state *saved_state);
zend_result validate_ast(zend_ast *node);
inline bool is_string_leaf(zend_ast *node)
{
	return node != nullptr && node->kind == ZEND_AST_ZVAL && Z_TYPE_P(zend_ast_get_zval(node)) == IS_STRING;
}
zend_result check_function_call_arguments(zend_string *name, zend_ast *args);
zend_result check_static_call_arguments(zend_string *class_name, zend_string *method_name, zend_ast *args);

/* ast: the compile hook that places trigger calls */
void injection_hook_module_init();
void injection_hook_module_shutdown();
void injection_hook_request_init();
void injection_hook_request_shutdown();
zend_ast *build_trigger_statement(const char *function, zend_string *id, uint32_t line);

/* ast: which breakpoint ids each file's cached code carries, for the whole
 * process; a compilation's placements count once the cache stores it */
void injected_breakpoints_module_init();
void injected_breakpoints_module_shutdown();
void injected_breakpoints_request_init();
void injected_breakpoints_request_shutdown();
void reset_injected_breakpoints(zend_string *full_path);
void record_injected_breakpoint(zend_string *full_path, zend_string *id);
zend_result is_breakpoint_injected(zend_string *full_path, zend_string *id);

/* snapshot: registration, shared with logpoints */
struct breakpoint_options {     /* borrowed from the options array */
	zend_string *id;
	zend_string *condition;
	HashTable *expressions;
	zend_string *source_root;
	zval *callback;
};
zend_result read_breakpoint_options(HashTable *options, breakpoint_options *given);
zend_string *resolve_full_path(zend_execute_data *call, zend_string *filename, zend_string *source_root);
bool finish_registration(zend_string *full_path, zend_string *registered_id);
zend_result begin_registration(HashTable *records, zend_string *filename, HashTable *options,
                               breakpoint_options *given);
zend_string *build_full_path(const char *directory, zend_string *filename);
zend_string *calling_directory(zend_execute_data *call);
zend_string *generate_breakpoint_id();
zend_string *take_breakpoint_id(zend_string *given);
zend_result accept_statements(breakpoint_record *record, zend_string *condition, HashTable *expressions,
                              HashTable *into);
void file_breakpoint(HashTable *by_id, HashTable *by_file, breakpoint_record *record);
zend_result register_snapshot(zend_string *id, zend_string *full_path, zend_long line, zend_string *condition,
                              HashTable *expressions, zval *callback, zend_long max_depth, zend_string **registered_id);
void destroy_snapshot(snapshot_record *snapshot);

/* snapshot: capture and delivery */
void capture_snapshot(zend_execute_data *frame, breakpoint_record *record);
void deliver_snapshot(snapshot_record *snapshot);

/* logpoint: registration and firing */

/* A run of the template as written, or the placeholder of an expression. */
struct template_piece {
	uint32_t start, length; /* in the template */
	int32_t key;            /* the expression's key, or -1 for text as written */
};

struct logpoint_record {
	breakpoint_record breakpoint;
	zend_string *level;     /* as the caller gave it */
	zend_string *format;    /* the template with its placeholders $0, $1, ... */
	zval callback;          /* IS_NULL when there is none */
	HashTable *expressions; /* list of expression strings; the keys number the placeholders */
	compiled_code *compiled_expressions; /* one per expression */
	template_piece *pieces;  /* the template taken apart at its first firing; null until then */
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
	double timestamp;       /* when the firing began */
};

void destroy_logpoint(logpoint_record *logpoint);
void destroy_message(message_record *message);
zend_result register_logpoint(zend_string *id, zend_string *full_path, zend_long line, zend_string *level,
                              zend_string *condition, zend_string *format, HashTable *expressions, zval *callback,
                              zend_string **registered_id);
void fire_logpoint(zend_execute_data *frame, breakpoint_record *record);

/* snapshot and logpoint registries */
void snapshots_request_init();
void snapshots_request_shutdown();
void logpoints_request_init();
void logpoints_request_shutdown();

#endif
