/* Files reached with plain system calls, for what the agent writes while
 * the application runs (a snapshot's claim, results flushed from a trigger
 * call): no stream wrapper (the application may have replaced the one for
 * plain files), no stat cache, no message. Locks are flock(2) locks, as
 * PHP's flock() takes them, and only tried, for a few milliseconds. */
#include "core/core.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static const long lock_retry_nanoseconds = 250 * 1000;
static const long append_lock_wait_nanoseconds = 20 * 1000 * 1000;

static long elapsed_nanoseconds(const timespec &since)
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (now.tv_sec - since.tv_sec) * 1000000000L + (now.tv_nsec - since.tv_nsec);
}

plain_lock lock_plain_file(int descriptor, long wait_nanoseconds)
{
	timespec started;
	clock_gettime(CLOCK_MONOTONIC, &started);
	while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
		if (errno != EWOULDBLOCK && errno != EINTR) {
			return plain_lock::failed;
		}
		if (elapsed_nanoseconds(started) >= wait_nanoseconds) {
			return plain_lock::busy;
		}
		const timespec pause = {0, lock_retry_nanoseconds};
		nanosleep(&pause, nullptr);
	}
	return plain_lock::taken;
}

bool append_to_plain_file(int descriptor, const char *bytes, size_t length)
{
	if (lseek(descriptor, 0, SEEK_END) < 0) {
		return false;
	}
	while (length > 0) {
		const ssize_t written = write(descriptor, bytes, length);
		if (written < 0 && errno == EINTR) {
			continue;
		}
		if (written <= 0) {
			return false;
		}
		bytes += written;
		length -= static_cast<size_t>(written);
	}
	return true;
}

/* All of data or nothing: a write that fails halfway (a full disk) is cut
 * off again, so that no reader meets half a record. */
static bool append_whole(const char *path, const char *data, size_t length)
{
	const int descriptor = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
	if (descriptor < 0) {
		return false;
	}
	bool written = false;
	struct stat before;
	if (lock_plain_file(descriptor, append_lock_wait_nanoseconds) == plain_lock::taken
	    && fstat(descriptor, &before) == 0) {
		written = append_to_plain_file(descriptor, data, length);
		if (!written) {
			/* should this fail too, a reader meets a line without its end */
			const int cut = ftruncate(descriptor, before.st_size);
			(void)cut;
		}
	}
	close(descriptor); /* releases the lock */
	return written;
}

ZEND_FUNCTION(moorlantern_debugger_append_file)
{
	zend_string *path = nullptr;
	zend_string *data = nullptr;
	ZEND_PARSE_PARAMETERS_START(2, 2)
		Z_PARAM_PATH_STR(path)
		Z_PARAM_STR(data)
	ZEND_PARSE_PARAMETERS_END();
	if (php_check_open_basedir_ex(ZSTR_VAL(path), 0) != 0) {
		RETURN_FALSE;
	}
	RETURN_BOOL(append_whole(ZSTR_VAL(path), ZSTR_VAL(data), ZSTR_LEN(data)));
}
