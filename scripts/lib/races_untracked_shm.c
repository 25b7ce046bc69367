/*
 * Preloaded into Apache by the thread-race run (scripts/races.sh). The
 * opcode cache writes a compiled script into its shared memory under its
 * lock and then lets every thread read it without one: the script is
 * published through the cache's own lock-free hash, whose ordering neither
 * helgrind nor ThreadSanitizer can see. Every read of cached code (the
 * engine's executor, and the extension reading names and strings of cached
 * functions) would be a report. This library tells the detector to leave
 * that memory alone: helgrind through its client request, ThreadSanitizer
 * through its benign-race annotation.
 *
 * The cache maps its segment in Apache's parent, before the child that runs
 * the threads is forked, and the engine loads the cache with RTLD_DEEPBIND
 * (outside sanitizer builds), so its mmap() cannot be interposed: the child
 * looks for the segment in its own map instead, as soon as it is forked. The
 * segment is the only large shared anonymous mapping of the server (Apache's
 * scoreboard is a few kilobytes).
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <valgrind/helgrind.h>

#define UNTRACKED_MINIMUM (16UL << 20)

typedef void (*benign_race_function)(const char *, int, const volatile void *, long, const char *);

static void untrack(unsigned long start, unsigned long length)
{
	if (RUNNING_ON_VALGRIND) {
		VALGRIND_HG_DISABLE_CHECKING(start, length);
		return;
	}
	benign_race_function benign = (benign_race_function) dlsym(RTLD_DEFAULT, "AnnotateBenignRaceSized");
	if (benign != NULL) {
		benign(__FILE__, __LINE__, (const volatile void *) start, (long) length, "opcode cache segment");
	}
}

static void untrack_shared_segments(void)
{
	FILE *maps = fopen("/proc/self/maps", "r");
	if (maps == NULL) {
		return;
	}
	char line[512];
	while (fgets(line, sizeof line, maps) != NULL) {
		unsigned long start, end;
		char permissions[5];
		if (sscanf(line, "%lx-%lx %4s", &start, &end, permissions) != 3) {
			continue;
		}
		if (permissions[3] == 's' && strstr(line, "/dev/zero") != NULL && end - start >= UNTRACKED_MINIMUM) {
			untrack(start, end - start);
		}
	}
	fclose(maps);
}

__attribute__((constructor)) static void register_fork_handler(void)
{
	pthread_atfork(NULL, NULL, untrack_shared_segments);
}
