/*
 * Preloaded into Apache by the thread-race run (scripts/races.sh), under
 * helgrind only. The opcode cache writes a compiled script into its shared
 * memory under its lock and then lets every thread read it without one: the
 * script is published through the cache's own lock-free hash, whose ordering
 * helgrind cannot see. Every read of cached code (the engine's executor, and
 * the extension reading names and strings of cached functions) would be a
 * report. This library tells helgrind not to track that memory.
 *
 * The cache maps its segment in Apache's parent, before the child that runs
 * the threads is forked, and the engine loads the cache with RTLD_DEEPBIND,
 * so its mmap() cannot be interposed: the child looks for the segment in its
 * own map instead, as soon as it is forked. The segment is the only large
 * shared anonymous mapping of the server (Apache's scoreboard is a few
 * kilobytes).
 */
#define _GNU_SOURCE
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <valgrind/helgrind.h>

#define UNTRACKED_MINIMUM (16UL << 20)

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
			VALGRIND_HG_DISABLE_CHECKING(start, end - start);
		}
	}
	fclose(maps);
}

__attribute__((constructor)) static void register_fork_handler(void)
{
	pthread_atfork(NULL, NULL, untrack_shared_segments);
}
