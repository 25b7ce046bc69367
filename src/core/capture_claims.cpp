/* A capture claimed in a claims file: a line appended while fewer lines of
 * the same definition (its prefix) than allowed are in the file, all under
 * the file's exclusive lock, which is only tried, for a few milliseconds. A
 * snapshot's callback claims its capture while the snapshot fires, so the
 * file is reached with plain system calls: no stream wrapper (the
 * application may have replaced the one for plain files), no stat cache, no
 * message. */
#include "core/core.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

enum claim_verdict : zend_long { CLAIM_GRANTED, CLAIM_USED_UP, CLAIM_BUSY, CLAIM_UNAVAILABLE };

static const long lock_wait_nanoseconds = 5 * 1000 * 1000;

/* How often prefix occurs in the file; -1 when it cannot be read. */
static zend_long count_occurrences(int descriptor, zend_string *prefix)
{
	struct stat info;
	if (fstat(descriptor, &info) != 0 || info.st_size < 0) {
		return -1;
	}
	const size_t size = static_cast<size_t>(info.st_size);
	char *content = static_cast<char *>(emalloc(size + 1));
	size_t got = 0;
	while (got < size) {
		const ssize_t chunk = pread(descriptor, content + got, size - got, static_cast<off_t>(got));
		if (chunk < 0 && errno == EINTR) {
			continue;
		}
		if (chunk <= 0) {
			break;
		}
		got += static_cast<size_t>(chunk);
	}
	zend_long count = 0;
	const char *end = content + got;
	for (const char *at = content; ZSTR_LEN(prefix) > 0 && at < end;) {
		const char *found = static_cast<const char *>(
			memmem(at, static_cast<size_t>(end - at), ZSTR_VAL(prefix), ZSTR_LEN(prefix)));
		if (found == nullptr) {
			break;
		}
		count++;
		at = found + ZSTR_LEN(prefix);
	}
	efree(content);
	return count;
}

/* [verdict, count]: verdict 0 granted, 1 used up, 2 busy, 3 unavailable;
 * count the captures counted, the granted one included. */
static claim_verdict claim_in_file(const char *path, zend_string *prefix, zend_string *line, zend_long hits,
                                   zend_long recorded, zend_long *count)
{
	*count = 0;
	const int descriptor = open(path, O_RDWR | O_CLOEXEC);
	if (descriptor < 0) {
		return CLAIM_UNAVAILABLE;
	}
	const plain_lock lock = lock_plain_file(descriptor, lock_wait_nanoseconds);
	claim_verdict verdict = lock == plain_lock::taken ? CLAIM_GRANTED
		: lock == plain_lock::busy                ? CLAIM_BUSY
							  : CLAIM_UNAVAILABLE;
	if (verdict == CLAIM_GRANTED) {
		const zend_long found = count_occurrences(descriptor, prefix);
		if (found < 0) {
			verdict = CLAIM_UNAVAILABLE;
		} else if (found >= hits || recorded >= hits) {
			*count = found > recorded ? found : recorded;
			verdict = CLAIM_USED_UP;
		} else {
			/* a count kept elsewhere before is carried into the file */
			const zend_long lines = (recorded > found ? recorded - found : 0) + 1;
			bool written = true;
			for (zend_long i = 0; i < lines && written; i++) {
				written = append_to_plain_file(descriptor, ZSTR_VAL(line), ZSTR_LEN(line));
			}
			*count = found + lines;
			verdict = written ? CLAIM_GRANTED : CLAIM_UNAVAILABLE;
		}
	}
	close(descriptor); /* releases the lock */
	return verdict;
}

ZEND_FUNCTION(moorlantern_debugger_claim_capture)
{
	zend_string *path = nullptr;
	zend_string *prefix = nullptr;
	zend_string *line = nullptr;
	zend_long hits = 0;
	zend_long recorded = 0;
	ZEND_PARSE_PARAMETERS_START(4, 5)
		Z_PARAM_PATH_STR(path)
		Z_PARAM_STR(prefix)
		Z_PARAM_STR(line)
		Z_PARAM_LONG(hits)
		Z_PARAM_OPTIONAL
		Z_PARAM_LONG(recorded)
	ZEND_PARSE_PARAMETERS_END();
	zend_long count = 0;
	const claim_verdict verdict = php_check_open_basedir_ex(ZSTR_VAL(path), 0) != 0
		? CLAIM_UNAVAILABLE
		: claim_in_file(ZSTR_VAL(path), prefix, line, hits, recorded, &count);
	array_init_size(return_value, 2);
	add_next_index_long(return_value, verdict);
	add_next_index_long(return_value, count);
}
