--TEST--
Agent: an update that waits for a file's lock while the holder takes its counts and removes it goes to the file made again, not to the one removed (the dropped counts of the Redis mode)
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (!is_readable('/proc/locks')) die('skip /proc/locks, which shows the update waiting, is not there'); ?>
--FILE--
<?php
require __DIR__ . '/agent.inc';
$dir = agent_workdir();
$file = "$dir/redis-dropped.json";
file_put_contents($file, json_encode(['results' => 5]));
$inode = fileinode($file);

// Held as RedisReports::takeDropped() holds it, while another process counts one more.
$held = fopen($file, 'c+b');
flock($held, LOCK_EX);
file_put_contents("$dir/count.php", '<?php require ' . var_export(AGENT_DIR . '/autoload.php', true) . ';
Moorlantern\Agent\LockedFile::updateJson(' . var_export($file, true) . ', fn(array $d): array => ["results" => ($d["results"] ?? 0) + 1]);');
$counter = proc_open([PHP_BINARY, '-n', "$dir/count.php"], [], $pipes);
// Until the kernel shows it waiting for the lock of that file ("->" before a waiter).
for ($until = microtime(true) + 10; microtime(true) < $until; usleep(10000)) {
    if (preg_match('/-> FLOCK .*:' . $inode . ' /', (string) file_get_contents('/proc/locks'))) {
        break;
    }
}
echo 'taken: ', stream_get_contents($held), "\n";
unlink($file);
ftruncate($held, 0);
flock($held, LOCK_UN);
fclose($held);
proc_close($counter);
clearstatcache();
echo 'at the name now: ', is_file($file) ? json_encode(json_decode(file_get_contents($file))) : 'nothing', "\n";
?>
--EXPECT--
taken: {"results":5}
at the name now: {"results":1}
