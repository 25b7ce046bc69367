/* What a file is now, in a string that changes whenever the file does,
 * looked up at most once a second per process: the agent asks in every
 * request whether its breakpoints file changed, and a request that asks
 * again within the second gets the answer kept for the process, with no
 * system call. The string holds the device, inode, size and the
 * modification and change times to the nanosecond; while the modification
 * is recent, two writes of the same size may share a time stamp (the
 * kernel's clock is coarse), so it then holds a hash of the content too.
 * The file is read with plain system calls, never through a stream
 * wrapper, and within open_basedir only. */
#include "core/core.h"

extern "C" {
#include "ext/standard/md5.h"
}

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const double signature_lifetime = 1.0;
static const time_t recent_seconds = 2;
static const size_t max_hashed_bytes = 4 * 1024 * 1024;
static const uint32_t max_watched_files = 64;

struct watched_file {
	double taken_at;
	zend_string *signature; /* persistent; null when the file could not be looked at */
};

static HashTable watched_files; /* path => watched_file */
#ifdef ZTS
static MUTEX_T watched_files_lock;
#endif

static void free_watched_file(zval *value)
{
	watched_file *file = static_cast<watched_file *>(Z_PTR_P(value));
	if (file->signature != nullptr) {
		zend_string_release_ex(file->signature, 1);
	}
	pefree(file, 1);
}

void file_signature_module_init()
{
	zend_hash_init(&watched_files, 8, nullptr, free_watched_file, 1);
#ifdef ZTS
	watched_files_lock = tsrm_mutex_alloc();
#endif
}

void file_signature_module_shutdown()
{
	zend_hash_destroy(&watched_files);
#ifdef ZTS
	tsrm_mutex_free(watched_files_lock);
#endif
}

/* The MD5 of the file's content as hex, into `hex` (33 bytes); false when it
 * could not be read whole. */
static bool hash_content(const char *path, char *hex)
{
	const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
	if (descriptor < 0) {
		return false;
	}
	PHP_MD5_CTX context;
	PHP_MD5Init(&context);
	unsigned char buffer[8192];
	size_t total = 0;
	ssize_t got;
	while ((got = read(descriptor, buffer, sizeof(buffer))) > 0 && total <= max_hashed_bytes) {
		PHP_MD5Update(&context, buffer, static_cast<size_t>(got));
		total += static_cast<size_t>(got);
	}
	close(descriptor);
	if (got < 0) {
		return false;
	}
	unsigned char digest[16];
	PHP_MD5Final(digest, &context);
	make_digest_ex(hex, digest, 16);
	return true;
}

/* A new persistent signature of the file, or null when it cannot be looked at. */
static zend_string *take_signature(const char *path)
{
	struct stat info;
	if (stat(path, &info) != 0) {
		return nullptr;
	}
	char text[256];
	int length =
		snprintf(text, sizeof(text), "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld",
	                 static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
	                 static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
	                 info.st_mtim.tv_nsec, static_cast<long long>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec);
	const time_t now = time(nullptr);
	char hex[33];
	if (now - info.st_mtim.tv_sec < recent_seconds || now - info.st_ctim.tv_sec < recent_seconds) {
		if (hash_content(path, hex)) {
			length += snprintf(text + length, sizeof(text) - static_cast<size_t>(length), ":%s", hex);
		}
	}
	return zend_string_init(text, static_cast<size_t>(length), 1);
}

ZEND_FUNCTION(moorlantern_debugger_file_signature)
{
	zend_string *path = nullptr;
	zval *taken = nullptr;
	bool look_now = false;
	ZEND_PARSE_PARAMETERS_START(1, 3)
		Z_PARAM_PATH_STR(path)
		Z_PARAM_OPTIONAL
		Z_PARAM_ZVAL(taken)
		Z_PARAM_BOOL(look_now)
	ZEND_PARSE_PARAMETERS_END();
	if (php_check_open_basedir_ex(ZSTR_VAL(path), 0) != 0) {
		RETURN_FALSE;
	}
	const double now = current_time();
	bool fresh = false;
#ifdef ZTS
	tsrm_mutex_lock(watched_files_lock);
#endif
	watched_file *file = static_cast<watched_file *>(zend_hash_find_ptr(&watched_files, path));
	if (file == nullptr || look_now || now - file->taken_at >= signature_lifetime || now < file->taken_at) {
		if (file == nullptr) {
			if (zend_hash_num_elements(&watched_files) >= max_watched_files) {
				zend_hash_clean(&watched_files);
			}
			file = static_cast<watched_file *>(pecalloc(1, sizeof(watched_file), 1));
			zend_string *key = zend_string_init(ZSTR_VAL(path), ZSTR_LEN(path), 1);
			zend_hash_add_new_ptr(&watched_files, key, file);
			zend_string_release_ex(key, 1);
		} else if (file->signature != nullptr) {
			zend_string_release_ex(file->signature, 1);
		}
		file->signature = take_signature(ZSTR_VAL(path));
		file->taken_at = now;
		fresh = true;
	}
	if (file->signature != nullptr) {
		RETVAL_STRINGL(ZSTR_VAL(file->signature), ZSTR_LEN(file->signature));
	} else {
		RETVAL_FALSE;
	}
#ifdef ZTS
	tsrm_mutex_unlock(watched_files_lock);
#endif
	if (taken != nullptr) {
		ZEND_TRY_ASSIGN_REF_BOOL(taken, fresh);
	}
}
