--TEST--
Conditions and logpoint expressions built once per request behave at every hit as at the first
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
class Vault
{
    public function __construct(private int $secret)
    {
    }

    public function open(): bool
    {
        return moorlantern_debugger_snapshot('private') || moorlantern_debugger_logpoint('scope');
    }
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'broken', 'condition' => 'const X = 1']);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'private', 'condition' => '$this->secret > 5', 'maxDepth' => -1]);
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'secret $0, missing [$1]', ['snapshotId' => 'scope',
    'expressions' => ['$this->secret', '$missing']]);
for ($i = 0; $i < 3; $i++) {
    $fired = moorlantern_debugger_snapshot('broken');
    echo "hit $i: ", var_export($fired, true), "\n";
}
foreach ([1, 9, 2] as $secret) {
    $fired = (new Vault($secret))->open();
    echo "secret $secret: ", var_export($fired, true), "\n";
}
echo implode("\n", array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
?>
--EXPECT--
hit 0: false
hit 1: false
hit 2: false
secret 1: true
secret 9: true
secret 2: true
secret 1, missing [null]
secret 2, missing [null]
