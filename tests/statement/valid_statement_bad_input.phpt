--TEST--
moorlantern_debugger_valid_statement() with values of every kind, NUL bytes, and empty and huge statements
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
function check(string $label, callable $validate): void
{
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings) {
        $warnings[] = str_replace('moorlantern_debugger_valid_statement(): ', '', $message);
        return true;
    });
    try {
        $result = var_export($validate(), true);
    } catch (Throwable $e) {
        $result = get_class($e) . ': ' . $e->getMessage();
    } finally {
        restore_error_handler();
    }
    echo $label, ' => ', $result, $warnings ? ' [' . implode(' | ', $warnings) . ']' : '', "\n";
}
class Statement
{
    public function __toString(): string { return '$a > 1'; }
}
class Unprintable
{
    public function __toString(): string { throw new RuntimeException('no text'); }
}
$valid = 'moorlantern_debugger_valid_statement';
echo "-- values that are not strings\n";
check('null', fn() => $valid(null));
check('true', fn() => $valid(true));
check('float', fn() => $valid(-1.5e300));
check('object with __toString', fn() => $valid(new Statement));
check('object whose __toString throws', fn() => $valid(new Unprintable));
check('object without __toString', fn() => $valid(new stdClass));
check('closure', fn() => $valid(fn() => '1'));
check('resource', fn() => $valid(STDIN));
check('named argument', fn() => $valid(statement: '$a'));
check('unknown named argument', fn() => $valid(condition: '$a'));
echo "-- NUL bytes: the text up to the first one is checked\n";
check('valid, then a NUL byte and an assignment', fn() => $valid("\$a > 1\0; \$a = 2"));
check('an assignment, then a NUL byte', fn() => $valid("\$a = 2\0 > 1"));
check('only a NUL byte', fn() => $valid("\0"));
check('a NUL byte inside a string literal', fn() => $valid("strlen('a\0b')"));
echo "-- empty and huge\n";
check('empty', fn() => $valid(''));
check('only spaces', fn() => $valid('   '));
check('65536 bytes', fn() => $valid('[' . str_repeat('1,', 32766) . '1]' . ' '));
check('65537 bytes', fn() => $valid('[' . str_repeat('1,', 32766) . '1]' . '  '));
check('8 MiB of one string literal', fn() => $valid('"' . str_repeat('x', 8 << 20) . '"'));
check('8 MiB of terms', fn() => $valid(str_repeat('1+', 4 << 20) . '1'));
check('8 MiB after a NUL byte', fn() => $valid("\$a\0" . str_repeat('+1', 4 << 20)));
check('left-deep, 10000 terms, under the limit', fn() => $valid('$a' . str_repeat('.$a', 10000)));
echo "still running, nothing pending\n";
?>
--EXPECT--
-- values that are not strings
null => true [Passing null to parameter #1 ($statement) of type string is deprecated]
true => true
float => true
object with __toString => true
object whose __toString throws => RuntimeException: no text
object without __toString => TypeError: moorlantern_debugger_valid_statement(): Argument #1 ($statement) must be of type string, stdClass given
closure => TypeError: moorlantern_debugger_valid_statement(): Argument #1 ($statement) must be of type string, Closure given
resource => TypeError: moorlantern_debugger_valid_statement(): Argument #1 ($statement) must be of type string, resource given
named argument => true
unknown named argument => Error: Unknown named parameter $condition
-- NUL bytes: the text up to the first one is checked
valid, then a NUL byte and an assignment => true
an assignment, then a NUL byte => false [Condition contains invalid operations]
only a NUL byte => true
a NUL byte inside a string literal => false [Unable to compile condition.]
-- empty and huge
empty => true
only spaces => true
65536 bytes => true
65537 bytes => false [Condition is longer than 65536 bytes.]
8 MiB of one string literal => false [Condition is longer than 65536 bytes.]
8 MiB of terms => false [Condition is longer than 65536 bytes.]
8 MiB after a NUL byte => true
left-deep, 10000 terms, under the limit => false [Condition contains invalid operations]
still running, nothing pending
