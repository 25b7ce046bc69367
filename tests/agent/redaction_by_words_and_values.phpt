--TEST--
Agent: redaction matches whole words of names and finds credentials in values wherever they are, in snapshots and in logpoint messages
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\{Limits, SecretValues, Serializer};

$limits = new Limits();
$names = ['auth_token', 'authToken', '$password', 'wgUpgradeKey', 'API_KEY', '$config["api-key"]', 'HTTPAuth', 'oauth2Token',
    'tokens', '$_COOKIE', 'PHPSESSID', 'authority', 'mEmailAuthenticated', 'wgPHPSessionHandling', 'keys', 'monkey',
    'passed', 'author', 'tokenizer'];
foreach ($names as $name) {
    echo str_pad($name, 22), $limits->isSecret($name) ? 'redacted' : 'shown', "\n";
}

$values = new SecretValues();
$texts = [
    'jwt' => 'see eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl here',
    'bearer' => 'Bearer abc.def-ghi_jkl',
    'header line' => "Authorization: Basic dXNlcjpwYXNz\r\nHost: x",
    'url password' => 'mysql://app:hunter2@db.internal:3306/shop',
    'pdo password' => 'mysql:host=db;dbname=shop;password=hunter2;charset=utf8',
    'json secret' => '{"client_secret": "abc", "name": "n"}',
    'private key' => "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n-----END RSA PRIVATE KEY-----\nafter",
    'cut private key' => "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC",
    'hex token' => 'sid da39a3ee5e6b4b0d3255bfef95601890afd80709',
    'api key' => 'AKIAIOSFODNN7EXAMPLE and sk_live_4eC39HqLyjWDarjtT1zdp7dc',
    'ordinary words' => 'moorlantern-debugger-2024-release /var/www/releases/20240101120000/src',
    'long number' => 'order 20240101123045123456789',
    'identifier' => 'moorlantern_debugger_add_snapshot',
];
foreach ($texts as $label => $text) {
    echo str_pad($label, 16), json_encode($values->redact($text), JSON_UNESCAPED_SLASHES), "\n";
}
echo 'kinds off        ', (new SecretValues([]))->redact('mysql://app:hunter2@db/x'), "\n";
echo 'own pattern      ', (new SecretValues([], ['/corp-[0-9]{4}/']))->redact('id corp-1234 ok'), "\n";

// A value found inside a long string is replaced before the string is cut,
// and keys are looked at too.
$short = new Limits(string: 20);
echo json_encode((new Serializer($short))->value(['url' => 'https://u:hunter2@example.com/path/that/is/long',
    'da39a3ee5e6b4b0d3255bfef95601890afd80709' => 1]), JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE), "\n";

// Through the agent: a logpoint's placeholder of a secret-named expression
// and a credential in a message.
$dir = agent_workdir();
$config = "$dir/breakpoints.json";
file_put_contents($config, json_encode(['breakpoints' => [
    ['type' => 'logpoint', 'id' => 'login', 'file' => __FILE__, 'line' => 1, 'format' => 'user $0 password $1 header $2, $$1 stays',
     'expressions' => ['$user', '$password', '$header']],
]]));
$request = Moorlantern\Agent\Agent::start($config);
$user = 'ada';
$password = 'hunter2';
$header = 'Bearer 0123456789abcdef';
moorlantern_debugger_logpoint('login');
$request->finish();
foreach (file("$dir/breakpoints.results.jsonl") as $line) {
    echo json_decode($line, true)['message'], "\n";
}
?>
--EXPECT--
auth_token            redacted
authToken             redacted
$password             redacted
wgUpgradeKey          redacted
API_KEY               redacted
$config["api-key"]    redacted
HTTPAuth              redacted
oauth2Token           redacted
tokens                redacted
$_COOKIE              redacted
PHPSESSID             redacted
authority             shown
mEmailAuthenticated   shown
wgPHPSessionHandling  shown
keys                  shown
monkey                shown
passed                shown
author                shown
tokenizer             shown
jwt             "see [redacted] here"
bearer          "Bearer [redacted]"
header line     "Authorization: [redacted]\r\nHost: x"
url password    "mysql://app:[redacted]@db.internal:3306/shop"
pdo password    "mysql:host=db;dbname=shop;password=[redacted];charset=utf8"
json secret     "{\"client_secret\": [redacted], \"name\": \"n\"}"
private key     "[redacted]\nafter"
cut private key "[redacted]"
hex token       "sid [redacted]"
api key         "[redacted] and [redacted]"
ordinary words  "moorlantern-debugger-2024-release /var/www/releases/20240101120000/src"
long number     "order 20240101123045123456789"
identifier      "moorlantern_debugger_add_snapshot"
kinds off        mysql://app:hunter2@db/x
own pattern      id [redacted] ok
{"url":"https://u:[redacted]…[cut: 50 bytes]","[redacted]":1}
user ada password [redacted] header Bearer [redacted], $$1 stays
