/* Request accounting: the process-wide sum of request durations (less the
 * time spent in the debugger) and the number of finished requests, from
 * which the trigger gate sizes its time budget. */
#include "core/core.h"

#include <atomic>

/* Request ends update the figures under request_stats_lock; the header has
 * the reader, which does not take it. */
static process_mutex request_stats_lock;
namespace request_stats {
std::atomic<uint64_t> version{0};
std::atomic<double> time_total{0.0};
std::atomic<uint64_t> count{0};
std::atomic<bool> time_negative{false};
}
using namespace request_stats;

static void publish_request_stats(double total, uint64_t count)
{
	version.fetch_add(1, std::memory_order_relaxed);
	std::atomic_thread_fence(std::memory_order_release);
	time_total.store(total, std::memory_order_relaxed);
	request_stats::count.store(count, std::memory_order_relaxed);
	time_negative.store(total < 0.0, std::memory_order_relaxed);
	version.fetch_add(1, std::memory_order_release);
}

void reset_request_accounting()
{
	mutex_hold hold(request_stats_lock);
	publish_request_stats(0.0, 0);
}

void account_finished_request(double request_start, double time_spent)
{
	const double now = current_time();
	mutex_hold hold(request_stats_lock);
	const double total = time_total.load(std::memory_order_relaxed) + ((now - request_start) - time_spent);
	publish_request_stats(total, request_stats::count.load(std::memory_order_relaxed) + 1);
}
