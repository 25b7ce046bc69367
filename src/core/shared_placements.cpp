/* The record of what each file's cached code carries, shared by every
 * process of a server: set up at module start, before a server (PHP-FPM's
 * master, Apache's parent) forks its workers, in memory mapped shared and
 * anonymous, so that the children and their threads all see one record, as
 * they all see one opcode cache.
 *
 * The region is bounded: a table of files (their paths in an area that only
 * grows), and a pool of entries, one per breakpoint a compilation met, on a
 * list per file. A store that does not fit is not kept here: the file's
 * entries go, and the caller keeps the outcome in its own process, under a
 * stamp that any later store of the file (or of any file without a slot)
 * changes, so that a process never trusts what another process replaced.
 * A process that dies holding the lock may leave a store half done: the
 * next one to take the lock clears the whole record, which costs one
 * compilation per file and never claims what the cache lacks. */
#include "core/core.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>

namespace {

const uint32_t ENTRY_TEXT = 243; /* the key, then the function's name */
const uint32_t UNSLOTTED_BUCKETS = 512;

struct shared_entry {
	uint32_t next; /* index + 1 of the file's next entry; 0 ends the list */
	uint32_t placed_line;
	uint16_t key_length;
	uint16_t function_length;
	uint8_t flags;
	char text[ENTRY_TEXT];
};
static_assert(sizeof(shared_entry) == 256, "entries fill 256 bytes");

const uint8_t ENTRY_DECLARES_TICKS = 1;
const uint8_t ENTRY_HAS_FUNCTION = 2;
const uint8_t ENTRY_DROPPED = 4; /* not a compilation's: a process dropped the file for it */

struct shared_file {
	zend_ulong hash;
	uint64_t stamp;       /* of the last store; the process fallback checks it */
	uint32_t path_offset; /* into the path area */
	uint32_t path_length;
	uint32_t first_entry; /* index + 1; 0: none */
	uint32_t kept_here;   /* 0: the last store did not fit; processes keep it */
};

struct shared_header {
	pthread_mutex_t lock;
	uint64_t stamp_counter; /* grows with every store and every clearing, never goes back */
	/* of the last store of a file that got no slot, by a bucket of its
	 * path's hash: files that share a bucket cost each other a compilation */
	uint64_t unslotted_stamps[UNSLOTTED_BUCKETS];
	uint32_t file_slots; /* a power of two */
	uint32_t files_used;
	uint32_t entry_count;
	uint32_t entries_never_used; /* entries from this index on were never handed out */
	uint32_t free_entry;         /* index + 1 of the first freed entry */
	uint32_t path_area_size;
	uint32_t path_area_used;
	uint32_t stores_not_kept; /* figures for the information page */
	uint32_t clearings;
};

shared_header *region = nullptr;
size_t region_size = 0;
shared_file *files = nullptr;
shared_entry *entries = nullptr;
char *path_area = nullptr;

void clear_region()
{
	region->files_used = 0;
	region->entries_never_used = 0;
	region->free_entry = 0;
	region->path_area_used = 0;
	std::memset(files, 0, sizeof(shared_file) * region->file_slots);
	const uint64_t stamp = ++region->stamp_counter;
	for (uint64_t &bucket : region->unslotted_stamps) {
		bucket = stamp;
	}
	region->clearings++;
}

/* The lock, and a whole record: after a holder died mid-store, cleared. */
bool take_lock()
{
	const int taken = pthread_mutex_lock(&region->lock);
	if (taken == EOWNERDEAD) {
		clear_region();
		pthread_mutex_consistent(&region->lock);
		return true;
	}
	return taken == 0;
}

void release_lock()
{
	pthread_mutex_unlock(&region->lock);
}

uint64_t &unslotted_stamp(zend_string *path)
{
	return region->unslotted_stamps[zend_string_hash_val(path) % UNSLOTTED_BUCKETS];
}

bool path_is(const shared_file *file, zend_string *path)
{
	return file->path_length == ZSTR_LEN(path)
		&& std::memcmp(path_area + file->path_offset, ZSTR_VAL(path), ZSTR_LEN(path)) == 0;
}

/* The file's slot, or the empty slot where it would go (path_length 0), or
 * null when the table is too full to probe for a new one. */
shared_file *find_slot(zend_string *path)
{
	const zend_ulong hash = zend_string_hash_val(path);
	const uint32_t mask = region->file_slots - 1;
	for (uint32_t probe = 0; probe < region->file_slots; probe++) {
		shared_file *file = &files[(hash + probe) & mask];
		if (file->path_length == 0) {
			return file;
		}
		if (file->hash == hash && path_is(file, path)) {
			return file;
		}
	}
	return nullptr;
}

/* A new slot for the file, when the table (kept at most three quarters
 * full) and the path area have room. */
shared_file *add_slot(shared_file *slot, zend_string *path)
{
	if (ZSTR_LEN(path) == 0 || region->files_used + 1 > region->file_slots / 4 * 3
	    || ZSTR_LEN(path) > region->path_area_size - region->path_area_used) {
		return nullptr;
	}
	std::memcpy(path_area + region->path_area_used, ZSTR_VAL(path), ZSTR_LEN(path));
	slot->hash = zend_string_hash_val(path);
	slot->path_offset = region->path_area_used;
	slot->path_length = static_cast<uint32_t>(ZSTR_LEN(path));
	slot->first_entry = 0;
	slot->kept_here = 0;
	region->path_area_used += slot->path_length;
	region->files_used++;
	return slot;
}

void free_entries(shared_file *file)
{
	uint32_t index = file->first_entry;
	while (index != 0) {
		shared_entry *entry = &entries[index - 1];
		const uint32_t next = entry->next;
		entry->next = region->free_entry;
		region->free_entry = index;
		index = next;
	}
	file->first_entry = 0;
}

/* index + 1 of an entry taken from the pool; 0 when it is empty. */
uint32_t take_entry()
{
	if (region->free_entry != 0) {
		const uint32_t index = region->free_entry;
		region->free_entry = entries[index - 1].next;
		return index;
	}
	if (region->entries_never_used < region->entry_count) {
		return ++region->entries_never_used;
	}
	return 0;
}

bool fill_entry(shared_entry *entry, zend_string *key, const placement_outcome *outcome)
{
	if (ZSTR_LEN(key) > ENTRY_TEXT) {
		return false;
	}
	std::memcpy(entry->text, ZSTR_VAL(key), ZSTR_LEN(key));
	entry->key_length = static_cast<uint16_t>(ZSTR_LEN(key));
	entry->placed_line = outcome->placed_line;
	entry->flags = (outcome->declares_ticks ? ENTRY_DECLARES_TICKS : 0)
		| (outcome->awaiting_compilation ? ENTRY_DROPPED : 0);
	entry->function_length = 0;
	if (outcome->function != nullptr) {
		/* a name that does not fit is cut: it only tells the user where */
		const size_t room = ENTRY_TEXT - ZSTR_LEN(key);
		const size_t length = ZSTR_LEN(outcome->function) < room ? ZSTR_LEN(outcome->function) : room;
		std::memcpy(entry->text + ZSTR_LEN(key), ZSTR_VAL(outcome->function), length);
		entry->function_length = static_cast<uint16_t>(length);
		entry->flags |= ENTRY_HAS_FUNCTION;
	}
	return true;
}

/* The file's entries become the outcomes; false when they do not all fit,
 * and then the file has none. */
bool store_entries(shared_file *file, HashTable *outcomes)
{
	free_entries(file);
	if (outcomes == nullptr) {
		return true;
	}
	zend_string *key;
	void *outcome;
	ZEND_HASH_MAP_FOREACH_STR_KEY_PTR(outcomes, key, outcome) {
		const uint32_t index = take_entry();
		if (index == 0 || !fill_entry(&entries[index - 1], key, static_cast<placement_outcome *>(outcome))) {
			if (index != 0) {
				entries[index - 1].next = file->first_entry;
				file->first_entry = index;
			}
			free_entries(file);
			return false;
		}
		entries[index - 1].next = file->first_entry;
		file->first_entry = index;
	} ZEND_HASH_FOREACH_END();
	return true;
}

void read_entry(const shared_entry *entry, placement_outcome *into)
{
	into->placed_line = entry->placed_line;
	into->declares_ticks = (entry->flags & ENTRY_DECLARES_TICKS) != 0;
	into->awaiting_compilation = (entry->flags & ENTRY_DROPPED) != 0;
	into->function = (entry->flags & ENTRY_HAS_FUNCTION) != 0
		? zend_string_init(entry->text + entry->key_length, entry->function_length, 0)
		: nullptr;
}

} // namespace

bool shared_placements_module_init(size_t bytes)
{
	/* Below this there is no room worth the lock. */
	if (bytes < 64 * 1024) {
		return false;
	}
	const size_t shared_bytes = bytes > (size_t{1} << 31) ? (size_t{1} << 31) : bytes;
	void *memory = mmap(nullptr, shared_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	if (memory == MAP_FAILED) {
		return false;
	}
	shared_header *header = static_cast<shared_header *>(memory);
	pthread_mutexattr_t attributes;
	pthread_mutexattr_init(&attributes);
	pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
	pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
	const int made = pthread_mutex_init(&header->lock, &attributes);
	pthread_mutexattr_destroy(&attributes);
	if (made != 0) {
		munmap(memory, shared_bytes);
		return false;
	}
	/* An eighth of the room for file slots of 32 bytes, half for entries of
	 * 256, the rest for paths. */
	uint32_t slots = 16;
	while (static_cast<size_t>(slots) * 2 * sizeof(shared_file) <= shared_bytes / 8) {
		slots *= 2;
	}
	const size_t header_bytes = ZEND_MM_ALIGNED_SIZE_EX(sizeof(shared_header), 64);
	const size_t file_bytes = sizeof(shared_file) * slots;
	const size_t entry_count = shared_bytes / 2 / sizeof(shared_entry);
	const size_t entry_bytes = sizeof(shared_entry) * entry_count;
	header->file_slots = slots;
	header->entry_count = static_cast<uint32_t>(entry_count);
	header->path_area_size = static_cast<uint32_t>(shared_bytes - header_bytes - file_bytes - entry_bytes);
	region = header;
	region_size = shared_bytes;
	files = reinterpret_cast<shared_file *>(static_cast<char *>(memory) + header_bytes);
	entries = reinterpret_cast<shared_entry *>(reinterpret_cast<char *>(files) + file_bytes);
	path_area = reinterpret_cast<char *>(entries) + entry_bytes;
	/* New anonymous pages are zero: an empty record, touched only as it
	 * fills (a CLI process never touches most of it). */
	return true;
}

void shared_placements_module_shutdown()
{
	if (region != nullptr) {
		munmap(region, region_size);
		region = nullptr;
	}
}

bool shared_placements_available()
{
	return region != nullptr;
}

/* The cache stores a compilation of the file: its outcomes become the
 * file's record. False when they could not be kept here; *stamp is then the
 * stamp the caller's own copy is valid under. */
bool store_shared_placements(zend_string *path, HashTable *outcomes, uint64_t *stamp)
{
	if (!take_lock()) {
		*stamp = 0;
		return false;
	}
	shared_file *file = find_slot(path);
	if (file != nullptr && file->path_length == 0) {
		file = add_slot(file, path);
	}
	bool kept = false;
	if (file == nullptr) {
		uint64_t &bucket = unslotted_stamp(path);
		bucket = ++region->stamp_counter;
		*stamp = bucket;
		region->stores_not_kept++;
	} else {
		kept = store_entries(file, outcomes);
		file->kept_here = kept ? 1 : 0;
		file->stamp = ++region->stamp_counter;
		*stamp = file->stamp;
		if (!kept) {
			region->stores_not_kept++;
		}
	}
	release_lock();
	return kept;
}

static const shared_entry *find_entry(const shared_file *file, zend_string *key)
{
	for (uint32_t index = file->first_entry; index != 0; index = entries[index - 1].next) {
		const shared_entry *entry = &entries[index - 1];
		if (entry->key_length == ZSTR_LEN(key) && std::memcmp(entry->text, ZSTR_VAL(key), ZSTR_LEN(key)) == 0) {
			return entry;
		}
	}
	return nullptr;
}

/* What the record says of one breakpoint of the file: found (the outcome
 * filled, its function a new request string or null) or not; or, when the
 * file's last store was not kept here, shared_lookup::elsewhere with the
 * stamp under which a process's own copy is valid (never_stored, when the
 * record has no store of the file at all). With `mark`, a
 * breakpoint not found is noted as one the caller drops the file for, in
 * the same hold of the lock: the other processes registering it at the same
 * time then find it and do not drop the compilation that the first drop
 * leads to. The next store of the file replaces the note. A file never
 * stored gets no note: it has no cached code to drop, and the status says
 * that it was not compiled yet. */
static shared_lookup look_up(zend_string *path, zend_string *key, placement_outcome *into, uint64_t *stamp, bool mark)
{
	if (!take_lock()) {
		*stamp = UINT64_MAX; /* matches no copy */
		return shared_lookup::elsewhere;
	}
	shared_lookup answer = shared_lookup::not_found;
	shared_file *file = find_slot(path);
	if (file == nullptr || file->path_length == 0) {
		*stamp = unslotted_stamp(path);
		/* while every store found a slot, a file without one was never stored */
		answer = region->stores_not_kept == 0 ? shared_lookup::never_stored : shared_lookup::elsewhere;
	} else if (!file->kept_here) {
		*stamp = file->stamp;
		answer = shared_lookup::elsewhere;
	} else if (const shared_entry *entry = find_entry(file, key)) {
		read_entry(entry, into);
		answer = shared_lookup::found;
	} else if (mark) {
		const uint32_t index = take_entry();
		const placement_outcome dropped = {0, false, true, nullptr};
		if (index != 0 && fill_entry(&entries[index - 1], key, &dropped)) {
			entries[index - 1].next = file->first_entry;
			file->first_entry = index;
		} else if (index != 0) {
			entries[index - 1].next = region->free_entry;
			region->free_entry = index;
		}
	}
	release_lock();
	return answer;
}

shared_lookup find_shared_placement(zend_string *path, zend_string *key, placement_outcome *into, uint64_t *stamp)
{
	return look_up(path, key, into, stamp, false);
}

shared_lookup find_or_mark_shared_drop(zend_string *path, zend_string *key, placement_outcome *into, uint64_t *stamp)
{
	return look_up(path, key, into, stamp, true);
}

void describe_shared_placements(shared_placements_figures *figures)
{
	*figures = shared_placements_figures{};
	if (region == nullptr || !take_lock()) {
		return;
	}
	figures->size = region_size;
	figures->files = region->files_used;
	figures->file_slots = region->file_slots / 4 * 3;
	figures->entries_in_use = region->entries_never_used;
	for (uint32_t index = region->free_entry; index != 0; index = entries[index - 1].next) {
		figures->entries_in_use--;
	}
	figures->entry_count = region->entry_count;
	figures->stores_not_kept = region->stores_not_kept;
	figures->clearings = region->clearings;
	release_lock();
}
