--TEST--
Validation leaves no exception and the engine's compiler state as it found it
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
// A failed parse leaves no ParseError behind, and compiling goes on normally.
var_dump(@moorlantern_debugger_valid_statement('$x >'));
var_dump(@moorlantern_debugger_valid_statement('<<<EOT'));
var_dump(@moorlantern_debugger_valid_statement('"unterminated'));
var_dump(eval('return 40 + 2;'));
try {
    eval('return 1 +;');
} catch (ParseError $e) {
    echo get_class($e), ': ', $e->getMessage(), ' on line ', $e->getLine(), "\n";
}

// Everything after the first NUL byte is ignored.
var_dump(moorlantern_debugger_valid_statement("strlen(\$x)\0; system('id')"));
var_dump(@moorlantern_debugger_valid_statement("system('id')\0strlen(\$x)"));

// Heredoc and multi-line statements parse as they would in code.
var_dump(moorlantern_debugger_valid_statement("<<<EOT\nvalue {\$x}\nEOT"));
var_dump(moorlantern_debugger_valid_statement("\$a\n  > \$b"));

// A file compiled after validations gets its own name and lines.
$file = __DIR__ . '/parser_state_restored.inc.php';
file_put_contents($file, "<?php\nreturn [__FILE__ === '$file', __LINE__];\n");
var_dump(moorlantern_debugger_valid_statement('$x > 1'));
@moorlantern_debugger_valid_statement('$x = 1');
var_dump(include $file);
unlink($file);

// An error handler that validates again, and one that throws.
set_error_handler(function (int $level, string $message) {
    echo "handler: $message\n";
    var_dump(moorlantern_debugger_valid_statement('strlen($y) > 0'));
    var_dump(eval('return "eval in handler";'));
    return true;
});
var_dump(moorlantern_debugger_valid_statement('$y = 2'));
var_dump(moorlantern_debugger_valid_statement('$y >'));
set_error_handler(function (int $level, string $message) {
    throw new ErrorException($message);
});
try {
    moorlantern_debugger_valid_statement('$y = 3');
} catch (ErrorException $e) {
    echo "caught: ", $e->getMessage(), "\n";
}
restore_error_handler();
restore_error_handler();
var_dump(eval('return __LINE__;'));
echo "done\n";
?>
--EXPECT--
bool(false)
bool(false)
bool(false)
int(42)
ParseError: syntax error, unexpected token ";" on line 1
bool(true)
bool(false)
bool(true)
bool(true)
bool(true)
array(2) {
  [0]=>
  bool(true)
  [1]=>
  int(2)
}
handler: moorlantern_debugger_valid_statement(): Condition contains invalid operations
bool(true)
string(15) "eval in handler"
bool(false)
handler: moorlantern_debugger_valid_statement(): Unable to compile condition.
bool(true)
string(15) "eval in handler"
bool(false)
caught: moorlantern_debugger_valid_statement(): Condition contains invalid operations
int(1)
done
