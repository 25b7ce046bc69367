--TEST--
Fleet: the "redis" object of the configuration file is checked, each wrong option named, and the password is kept out of messages, which name the ACL user
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (!function_exists('filter_var')) die("skip Predis, with whose options this is checked, needs PHP's filter extension, which this engine lacks"); ?>
--FILE--
<?php
require __DIR__ . '/fleet.inc';

use Moorlantern\Agent\ConfigError;
use Moorlantern\Agent\RedisOptions;

foreach ([
    'not an object' => [1],
    'unknown option' => ['host' => 'h', 'pasword' => 'x'],
    'port' => ['port' => '6379'],
    'timeout' => ['readTimeout' => 0],
    'password' => ['password' => ['only-a-user']],
    'tls' => ['tls' => true],
    'client' => ['client' => 'phpredis'],
    'no Predis' => ['client' => 'predis', 'predis' => '/nonexistent'],
] as $case => $redis) {
    try {
        RedisOptions::fromArray('/etc/app/agent.json', $redis);
        echo "$case: accepted\n";
    } catch (ConfigError $e) {
        echo "$case: {$e->getMessage()}\n";
    }
}
$options = RedisOptions::fromArray('/etc/app/agent.json', ['host' => '10.0.0.5', 'password' => ['app', 'pa55-word'],
    'client' => 'predis', 'predis' => __DIR__ . '/fixtures/Predis', 'connectTimeout' => 20]);
echo 'defaults: ', json_encode(array_intersect_key($options->toArray(),
    array_flip(['port', 'prefix', 'connectTimeout', 'readTimeout', 'resultsMaxLength']))), "\n";
echo 'redacted: ', $options->redact('AUTH app pa55-word failed'), ', ', $options->where(), "\n";

?>
--EXPECT--
not an object: /etc/app/agent.json: "redis" must be an object
unknown option: /etc/app/agent.json: "redis": unknown option "pasword"; known are host, port, socket, password, tls, database, prefix, connectTimeout, readTimeout, resultsMaxLength, client, predis
port: /etc/app/agent.json: "redis": "port" must be an integer of at least 1
timeout: /etc/app/agent.json: "redis": "readTimeout" must be an integer of at least 1
password: /etc/app/agent.json: "redis": "password" must be a string, or a list of a user and a password
tls: /etc/app/agent.json: "redis": "tls" must be an object of ssl context options
client: /etc/app/agent.json: "redis": "client" must be "redis" or "predis"
no Predis: /etc/app/agent.json: "redis": neither the redis extension nor Predis (/nonexistent/Client.php) is there
defaults: {"port":6379,"prefix":"moorlantern:","connectTimeout":0.02,"readTimeout":0.05,"resultsMaxLength":10000}
redacted: AUTH app [redacted] failed, Redis at 10.0.0.5:6379 (user app)
