--TEST--
Delivery: the snapshot array's shape and key order, listing order, and independent copies
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
var_dump(moorlantern_debugger_list_snapshots());
function probe(int $n, $ref) {
    $text = 'abc';
    $same = $text;
    $object = new ArrayObject([]);
    moorlantern_debugger_snapshot('A');
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'A', 'maxDepth' => 1, 'expressions' => ['$n + 1', '12']]);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'B', 'maxDepth' => -1]);
moorlantern_debugger_snapshot('B');
probe(4, [1]);

$first = moorlantern_debugger_list_snapshots();
echo "order: ", implode(', ', array_column($first, 'id')), "\n";
var_dump($first[1]);

// Changing or freeing one listing leaves the next one as it was.
$first[1]['stackframes'][0]['locals'][0]['value'] = 'changed';
unset($first);
$second = moorlantern_debugger_list_snapshots();
var_dump($second[1]['stackframes'][0]['locals'][0]['value']);
?>
--EXPECTF--
array(0) {
}
order: B, A
array(4) {
  ["id"]=>
  string(1) "A"
  ["timestamp"]=>
  float(%f)
  ["stackframes"]=>
  array(2) {
    [0]=>
    array(4) {
      ["function"]=>
      string(5) "probe"
      ["filename"]=>
      string(%d) "%sdelivery_snapshot_array.php"
      ["line"]=>
      int(7)
      ["locals"]=>
      array(5) {
        [0]=>
        array(2) {
          ["name"]=>
          string(1) "n"
          ["value"]=>
          int(4)
        }
        [1]=>
        array(3) {
          ["name"]=>
          string(3) "ref"
          ["value"]=>
          array(1) {
            [0]=>
            int(1)
          }
          ["id"]=>
          string(16) "%x"
        }
        [2]=>
        array(3) {
          ["name"]=>
          string(4) "text"
          ["value"]=>
          string(3) "abc"
          ["id"]=>
          string(16) "%x"
        }
        [3]=>
        array(3) {
          ["name"]=>
          string(4) "same"
          ["value"]=>
          string(3) "abc"
          ["id"]=>
          string(16) "%x"
        }
        [4]=>
        array(3) {
          ["name"]=>
          string(6) "object"
          ["value"]=>
          array(4) {
            ["@kind"]=>
            string(6) "object"
            ["class"]=>
            string(11) "ArrayObject"
            ["id"]=>
            int(%d)
            ["properties"]=>
            array(0) {
            }
          }
          ["id"]=>
          string(32) "%x"
        }
      }
    }
    [1]=>
    array(3) {
      ["filename"]=>
      string(%d) "%sdelivery_snapshot_array.php"
      ["line"]=>
      int(12)
      ["locals"]=>
      array(0) {
      }
    }
  }
  ["evaluatedExpressions"]=>
  array(2) {
    ["$n + 1"]=>
    int(5)
    [12]=>
    int(12)
  }
}
int(4)
