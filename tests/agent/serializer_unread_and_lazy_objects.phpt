--TEST--
Agent: a property left unread says why, and a lazy object says whether it is initialized, with an initialized proxy's instance shown, within the limits
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\{Limits, Serializer, Viewer};

// The descriptions as the extension records them on PHP 8.4 (README, "What
// the agent gets"); the agent reads them alike on every engine.
$unread = ['@kind' => 'unread', 'reason' => 'get hook'];
$heavy = fn (array $properties, int $id = 4) => ['@kind' => 'object', 'class' => 'Heavy', 'id' => $id, 'properties' => $properties];
$cases = [
    'hooked object' => ['@kind' => 'object', 'class' => 'Account', 'id' => 1,
        'properties' => ['owner' => 'ada', 'stored' => $unread, "\0*\0inner" => 'in']],
    'redacted unread' => ['@kind' => 'object', 'class' => 'Account', 'id' => 1, 'properties' => ['token' => $unread]],
    'unread, other reason' => ['@kind' => 'unread', 'reason' => 'something new'],
    'unread, no reason' => ['@kind' => 'unread'],
    'ghost' => ['lazy' => 'ghost'] + $heavy(['size' => 7]),
    'ghost, nothing set' => ['lazy' => 'ghost'] + $heavy([]),
    'proxy' => ['lazy' => 'proxy'] + $heavy([], 6),
    'initialized proxy' => ['lazy' => 'proxy', 'instance' => $heavy(['size' => 1, 'rows' => [4, 5]], 9)] + $heavy([], 8),
    'instance met before' => [$heavy(['size' => 1], 9),
        ['lazy' => 'proxy', 'instance' => ['@kind' => 'ref', 'to' => 'object', 'class' => 'Heavy', 'id' => 9]] + $heavy([], 8)],
    'instance too deep' => [[['lazy' => 'proxy', 'instance' => $heavy(['size' => 1], 9)] + $heavy([], 8)]],
    'cut ghost' => ['lazy' => 'ghost', 'cut' => true, 'count' => 2] + $heavy([]),
    'ghost, items limit' => ['lazy' => 'ghost'] + $heavy(['a' => 1, 'b' => 2, 'c' => 3, 'd' => 4]),
];
$limits = new Limits(depth: 3, items: 3, string: 50);
foreach ($cases as $label => $value) {
    echo str_pad($label, 22), json_encode((new Serializer($limits))->named($label, $value), JSON_UNESCAPED_UNICODE), "\n";
}

// What the viewer shows of a snapshot that holds them.
$snapshot = Serializer::snapshot(['id' => 's', 'stackframes' => [['function' => 'pay', 'filename' => '/app/pay.php', 'line' => 3,
    'locals' => [['name' => 'account', 'value' => $cases['hooked object']], ['name' => 'ready', 'value' => $cases['initialized proxy']]]]],
    'evaluatedExpressions' => ['$ghost' => $cases['ghost']]], new Limits());
date_default_timezone_set('UTC');
echo Viewer::render([json_encode(['type' => 'snapshot', 'id' => 's', 'time' => 1800000000, 'file' => '/app/pay.php', 'line' => 3,
    'request' => '/pay', 'snapshot' => $snapshot])]);
?>
--EXPECT--
hooked object         {"@class":"Account","owner":"ada","stored":"[not read: get hook]","inner":"in"}
redacted unread       {"@class":"Account","token":"[redacted]"}
unread, other reason  "[not read: something new]"
unread, no reason     "[not read: unknown reason]"
ghost                 {"@class":"Heavy","@lazy":"ghost, not initialized","size":7}
ghost, nothing set    {"@class":"Heavy","@lazy":"ghost, not initialized"}
proxy                 {"@class":"Heavy","@lazy":"proxy, not initialized"}
initialized proxy     {"@class":"Heavy","@lazy":"proxy, initialized","@instance":{"@class":"Heavy","size":1,"rows":[4,5]}}
instance met before   [{"@class":"Heavy","size":1},{"@class":"Heavy","@lazy":"proxy, initialized","@instance":"[ref: Heavy #9]"}]
instance too deep     [[{"@class":"Heavy","@lazy":"proxy, initialized","@instance":"[cut: Heavy #9]"}]]
cut ghost             "[cut: Heavy #4]"
ghost, items limit    {"@class":"Heavy","@lazy":"ghost, not initialized","a":1,"b":2,"c":3,"…":"[cut: 1 more properties]"}
snapshot s at /app/pay.php:3, 2027-01-15 08:00:00.000, request /pay
  #0 pay  /app/pay.php:3
       $account = {"@class":"Account","owner":"ada","stored":"[not read: get hook]","inner":"in"}
       $ready = {"@class":"Heavy","@lazy":"proxy, initialized","@instance":{"@class":"Heavy","size":1,"rows":[4,5]}}
  watch:
       $ghost = {"@class":"Heavy","@lazy":"ghost, not initialized","size":7}
