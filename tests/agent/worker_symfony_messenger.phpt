--TEST--
Agent: a Symfony Messenger worker with the agent's subscriber ends a unit of work after each message handled or failed and in its idle rounds: every message's logpoint message and the snapshots of failed messages in the sink, each message within its own budget, written while the worker idles
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
foreach (['Messenger', 'EventDispatcher'] as $component) {
    if (!is_file($file = "/usr/share/php/Symfony/Component/$component/autoload.php")) {
        die("skip $file is missing (Debian's php-symfony-messenger)");
    }
}
?>
--FILE--
<?php
require __DIR__ . '/worker.inc';

$dir = agent_workdir();
$config = "$dir/breakpoints.json";
worker_breakpoints($config, [
    ['type' => 'logpoint', 'id' => 'every', 'file' => 'jobs.php', 'line' => 5, 'format' => 'job $0', 'expressions' => ['$job']],
    ['type' => 'snapshot', 'id' => 'failing', 'file' => 'jobs.php', 'line' => 6, 'condition' => '$job % 500 == 499',
     'expressions' => ['$job'], 'hits' => 3],
]);
touch($config, time() - 10);

echo run_worker($config, '
// Deprecations that the engine says of Symfony\'s code are not this test\'s; any other message is.
set_error_handler(fn(int $level, string $message, string $file): bool => $level === E_DEPRECATED
    && str_starts_with($file, "/usr/share/php/"));
require AGENT_AUTOLOAD;
require "/usr/share/php/Symfony/Component/EventDispatcher/autoload.php";
require "/usr/share/php/Symfony/Component/Messenger/autoload.php";

use Moorlantern\Agent\Integration\MessengerSubscriber;
use Symfony\Component\EventDispatcher\EventDispatcher;
use Symfony\Component\Messenger\Envelope;
use Symfony\Component\Messenger\Event\WorkerRunningEvent;
use Symfony\Component\Messenger\Handler\HandlersLocator;
use Symfony\Component\Messenger\MessageBus;
use Symfony\Component\Messenger\Middleware\HandleMessageMiddleware;
use Symfony\Component\Messenger\Transport\InMemoryTransport;
use Symfony\Component\Messenger\Worker;

final class Job
{
    public function __construct(public readonly int $n)
    {
    }
}

$bus = new MessageBus([new HandleMessageMiddleware(new HandlersLocator([Job::class => [function (Job $job): void {
    handle_job($job->n);
    if ($job->n % 500 === 499) {
        throw new RuntimeException("job $job->n failed");
    }
}]]))]);
$transport = new InMemoryTransport();
for ($n = 0; $n < 3000; $n++) {
    $transport->send(new Envelope(new Job($n)));
}
$dispatcher = new EventDispatcher();
$dispatcher->addSubscriber(new MessengerSubscriber());
$idleSince = null;
$dispatcher->addListener(WorkerRunningEvent::class, function (WorkerRunningEvent $event) use (&$idleSince, $sink): void {
    if (!$event->isWorkerIdle()) {
        return;
    }
    $idleSince ??= microtime(true);
    if (microtime(true) > $idleSince + 1.2) {
        echo "messages in the sink while the worker idles: ", substr_count(file_get_contents($sink), "\"type\":\"log\""), "\n";
        $event->getWorker()->stop();
    }
});
(new Worker(["memory" => $transport], $bus, $dispatcher))->run(["sleep" => 100000]);
echo "rejected: ", count($transport->getRejected()), ", acknowledged: ", count($transport->getAcknowledged()), "\n";
', ['AGENT_AUTOLOAD' => AGENT_DIR . '/autoload.php']);

$messages = $snapshots = $idOfJob = [];
$shared = true;
foreach (worker_records("$dir/breakpoints.results.jsonl") as $record) {
    $job = $record['type'] === 'log' ? (int) explode(' ', $record['message'])[1] : $record['snapshot']['expressions']['$job'];
    $record['type'] === 'log' ? $messages[] = $job : $snapshots[] = $job;
    $shared = $shared && ($idOfJob[$job] ??= $record['requestId']) === $record['requestId'];
}
sort($messages);
echo "messages: ", $messages === range(0, 2999) ? 'one for each of the 3000 jobs' : count($messages), "\n";
echo "snapshots: ", implode(' ', $snapshots), "\n";
echo "each job's records share a request id of their own: ", json_encode($shared && count(array_unique($idOfJob)) === 3000), "\n";
?>
--EXPECT--
messages in the sink while the worker idles: 3000
rejected: 6, acknowledged: 2994
messages: one for each of the 3000 jobs
snapshots: 499 999 1499
each job's records share a request id of their own: true
