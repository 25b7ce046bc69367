/* Answers kept for the process between requests, by string: an agent
 * registers the same breakpoints in every request, and some steps of a
 * registration (looking up a file's name, asking the opcode cache about
 * it) give the same answer again until something changes. Each answer is a
 * number (a time, a stamp) and an optional string; the caller decides when
 * it is still good. Shared by the threads of a process, under a lock;
 * bounded: a memo that fills up starts over. */
#include "core/core.h"

struct memo_entry {
	uint64_t number;
	zend_string *text; /* persistent; null for none */
};

static void free_memo_entry(zval *value)
{
	memo_entry *entry = static_cast<memo_entry *>(Z_PTR_P(value));
	if (entry->text != nullptr) {
		zend_string_release_ex(entry->text, 1);
	}
	pefree(entry, 1);
}

void process_memo_init(process_memo *memo, uint32_t max_entries)
{
	zend_hash_init(&memo->table, 16, nullptr, free_memo_entry, 1);
	memo->max_entries = max_entries;
}

void process_memo_destroy(process_memo *memo)
{
	zend_hash_destroy(&memo->table);
}

/* The answer kept under key: its number, and its string copied into the
 * request (null when it has none). */
bool process_memo_find(process_memo *memo, zend_string *key, uint64_t *number, zend_string **text)
{
	mutex_hold hold(memo->lock);
	const memo_entry *entry = static_cast<memo_entry *>(zend_hash_find_ptr(&memo->table, key));
	if (entry == nullptr) {
		return false;
	}
	*number = entry->number;
	if (text != nullptr) {
		*text = entry->text != nullptr ? zend_string_init(ZSTR_VAL(entry->text), ZSTR_LEN(entry->text), 0)
					       : nullptr;
	}
	return true;
}

/* Whether the answer kept under key has the string text (length bytes),
 * compared in place. */
bool process_memo_holds(process_memo *memo, zend_string *key, const char *text, size_t length)
{
	mutex_hold hold(memo->lock);
	const memo_entry *entry = static_cast<memo_entry *>(zend_hash_find_ptr(&memo->table, key));
	return entry != nullptr && entry->text != nullptr && zend_string_equals_cstr(entry->text, text, length);
}

/* text: null for none. */
void process_memo_store(process_memo *memo, zend_string *key, uint64_t number, const char *text, size_t length)
{
	memo_entry *entry = static_cast<memo_entry *>(pemalloc(sizeof(memo_entry), 1));
	entry->number = number;
	entry->text = text != nullptr ? zend_string_init(text, length, 1) : nullptr;
	zend_string *persistent_key = zend_string_init(ZSTR_VAL(key), ZSTR_LEN(key), 1);
	mutex_hold hold(memo->lock);
	if (zend_hash_num_elements(&memo->table) >= memo->max_entries) {
		zend_hash_clean(&memo->table);
	}
	zend_hash_update_ptr(&memo->table, persistent_key, entry);
	zend_string_release_ex(persistent_key, 1);
}

/* What an agent has said in this process (an error it logs once per
 * process and cause), so that it needs no file of its own to remember it
 * between requests. Bounded as the others: a process that fills it may say
 * a thing again. */
static process_memo things_said;
static const uint32_t max_things_said = 4096;

void things_said_module_init()
{
	process_memo_init(&things_said, max_things_said);
}

void things_said_module_shutdown()
{
	process_memo_destroy(&things_said);
}

ZEND_FUNCTION(moorlantern_debugger_first_in_process)
{
	zend_string *key = nullptr;
	ZEND_PARSE_PARAMETERS_START(1, 1)
		Z_PARAM_STR(key)
	ZEND_PARSE_PARAMETERS_END();
	uint64_t ignored = 0;
	if (process_memo_find(&things_said, key, &ignored, nullptr)) {
		RETURN_FALSE;
	}
	process_memo_store(&things_said, key, 0, nullptr, 0);
	RETURN_TRUE;
}
