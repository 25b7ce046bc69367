/* Request accounting: the process-wide sum of request durations (less the
 * time spent in the debugger) and the number of finished requests, from
 * which the trigger gate sizes its time budget. */
#include "core/php_moorlantern_debugger.h"

#include <atomic>
#include <mutex>
#include <sys/time.h>

static std::mutex request_stats_lock;
static double request_time_total = 0.0;
static uint64_t request_count = 0;
/* Whether the average is below zero (a wall clock set back during requests),
 * for the gate's test that avoids the lock. */
static std::atomic<bool> request_time_negative{false};

double current_time()
{
	struct timeval now;
	gettimeofday(&now, nullptr);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

void reset_request_accounting()
{
	std::lock_guard<std::mutex> hold(request_stats_lock);
	request_time_total = 0.0;
	request_count = 0;
	request_time_negative.store(false, std::memory_order_relaxed);
}

bool request_time_is_negative()
{
	return request_time_negative.load(std::memory_order_relaxed);
}

void account_finished_request(double request_start, double time_spent)
{
	const double now = current_time();
	std::lock_guard<std::mutex> hold(request_stats_lock);
	request_count += 1;
	request_time_total += (now - request_start) - time_spent;
	request_time_negative.store(request_time_total < 0.0, std::memory_order_relaxed);
}

void read_request_stats(double *total, uint64_t *count)
{
	std::lock_guard<std::mutex> hold(request_stats_lock);
	*total = request_time_total;
	*count = request_count;
}
