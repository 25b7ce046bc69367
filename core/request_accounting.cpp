/* Request accounting: the process-wide sum of request durations (less the
 * time spent in the debugger) and the number of finished requests, from
 * which the trigger gate sizes its time budget. */
#include "core/php_moorlantern_debugger.h"

#include <atomic>
#include <mutex>

/* Request ends update the figures under request_stats_lock. The trigger
 * gate reads them at every call, so a reader does not take the lock: it reads
 * both figures between two equal, even versions, which gives a total and a
 * count of the same update, as the lock would. */
static std::mutex request_stats_lock;
static std::atomic<uint64_t> stats_version{0};
static std::atomic<double> request_time_total{0.0};
static std::atomic<uint64_t> request_count{0};
/* Whether the total is below zero (a wall clock set back during requests),
 * for the gate's test that skips the figures. */
static std::atomic<bool> request_time_negative{false};

static void publish_request_stats(double total, uint64_t count)
{
	stats_version.fetch_add(1, std::memory_order_relaxed);
	std::atomic_thread_fence(std::memory_order_release);
	request_time_total.store(total, std::memory_order_relaxed);
	request_count.store(count, std::memory_order_relaxed);
	request_time_negative.store(total < 0.0, std::memory_order_relaxed);
	stats_version.fetch_add(1, std::memory_order_release);
}

void reset_request_accounting()
{
	std::lock_guard<std::mutex> hold(request_stats_lock);
	publish_request_stats(0.0, 0);
}

void account_finished_request(double request_start, double time_spent)
{
	const double now = current_time();
	std::lock_guard<std::mutex> hold(request_stats_lock);
	const double total = request_time_total.load(std::memory_order_relaxed) + ((now - request_start) - time_spent);
	publish_request_stats(total, request_count.load(std::memory_order_relaxed) + 1);
}

void read_request_stats(double *total, uint64_t *count)
{
	uint64_t before, after;
	do {
		before = stats_version.load(std::memory_order_acquire);
		*total = request_time_total.load(std::memory_order_relaxed);
		*count = request_count.load(std::memory_order_relaxed);
		std::atomic_thread_fence(std::memory_order_acquire);
		after = stats_version.load(std::memory_order_relaxed);
	} while (before != after || (before & 1) != 0);
}

bool request_time_is_negative()
{
	return request_time_negative.load(std::memory_order_relaxed);
}
