--TEST--
Capture records the PHP frames from the breakpoint outward; maxDepth decides which get their locals; variables not assigned (yet, or any more) are left out, an assigned null is kept
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
require __DIR__ . '/snapshots.inc';
function third(int $c, array $list) {
    $gone = 'x'; unset($gone);
    $null = null;
    $local = 'x';
    moorlantern_debugger_snapshot($GLOBALS['id']);
    $late = 1;
    return $c;
}
function second(int $b) { return third($b + 1, [1, 2]); }
function first(int $a) { return second($a + 1); }

foreach (['depth1' => 1, 'depth0' => 0, 'negative' => -1, 'depth2' => 2] as $id => $depth) {
    moorlantern_debugger_add_snapshot(__FILE__, 7, ['snapshotId' => $id, 'maxDepth' => $depth]);
    first(1);
}
echo describe_collected();

// maxDepth counts only as an integer; anything else means no limit. The
// expressions keep the order of the array, whatever its keys.
foreach (['as a string' => '1', 'as a float' => 1.0] as $id => $depth) {
    moorlantern_debugger_add_snapshot(__FILE__, 7, ['snapshotId' => $id, 'maxDepth' => $depth,
        'expressions' => ['b' => '"second key"', 7 => '"first key"', 2 => '$c']]);
    first(1);
}
foreach (array_slice(moorlantern_debugger_list_snapshots(), 4) as $snapshot) {
    echo $snapshot['id'], ': ', count(array_filter(array_column($snapshot['stackframes'], 'locals'))), " frames with locals, expressions ",
        json_encode($snapshot['evaluatedExpressions']), "\n";
}
?>
--EXPECT--
snapshot depth1
  #0 third capture_frames_and_depth.php:7 locals: c=3, list=[1,2], null=NULL, local='x'
  #1 second capture_frames_and_depth.php:11 locals: (none)
  #2 first capture_frames_and_depth.php:12 locals: (none)
  #3 (no function) capture_frames_and_depth.php:16 locals: (none)
snapshot depth0
  #0 third capture_frames_and_depth.php:7 locals: c=3, list=[1,2], null=NULL, local='x'
  #1 second capture_frames_and_depth.php:11 locals: b=2
  #2 first capture_frames_and_depth.php:12 locals: a=1
  #3 (no function) capture_frames_and_depth.php:16 locals: depth=0, id='depth0', and 7 superglobals
snapshot negative
  #0 third capture_frames_and_depth.php:7 locals: (none)
  #1 second capture_frames_and_depth.php:11 locals: (none)
  #2 first capture_frames_and_depth.php:12 locals: (none)
  #3 (no function) capture_frames_and_depth.php:16 locals: (none)
snapshot depth2
  #0 third capture_frames_and_depth.php:7 locals: c=3, list=[1,2], null=NULL, local='x'
  #1 second capture_frames_and_depth.php:11 locals: b=2
  #2 first capture_frames_and_depth.php:12 locals: (none)
  #3 (no function) capture_frames_and_depth.php:16 locals: (none)
as a string: 4 frames with locals, expressions {"\"second key\"":"second key","\"first key\"":"first key","$c":3}
as a float: 4 frames with locals, expressions {"\"second key\"":"second key","\"first key\"":"first key","$c":3}
