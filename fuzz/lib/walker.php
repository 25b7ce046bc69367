<?php
/* An independent, conservative judge of a statement, written against PHP's
 * own tokenizer rather than the extension's syntax tree: it lists the
 * constructs in the text that are known to write, call something that is
 * not whitelisted or leave the expression language. A statement it finds
 * anything in must never be judged valid by the extension. It does not
 * try to find everything the extension refuses. */

require_once __DIR__ . '/whitelist.php';

/* Tokens that no accepted statement may contain. */
function fuzz_forbidden_tokens(): array
{
    static $tokens = null;
    if ($tokens !== null) {
        return $tokens;
    }
    $names = [
        'T_INC', 'T_DEC', 'T_NEW', 'T_CLONE', 'T_INCLUDE', 'T_INCLUDE_ONCE', 'T_REQUIRE', 'T_REQUIRE_ONCE',
        'T_EVAL', 'T_EXIT', 'T_PRINT', 'T_ECHO', 'T_INLINE_HTML', 'T_CLOSE_TAG', 'T_OPEN_TAG_WITH_ECHO',
        'T_FUNCTION', 'T_FN', 'T_GLOBAL', 'T_UNSET', 'T_UNSET_CAST', 'T_THROW', 'T_YIELD', 'T_YIELD_FROM',
        'T_GOTO', 'T_RETURN', 'T_COALESCE', 'T_COALESCE_EQUAL', 'T_PLUS_EQUAL', 'T_MINUS_EQUAL',
        'T_MUL_EQUAL', 'T_DIV_EQUAL', 'T_CONCAT_EQUAL', 'T_MOD_EQUAL', 'T_AND_EQUAL', 'T_OR_EQUAL',
        'T_XOR_EQUAL', 'T_SL_EQUAL', 'T_SR_EQUAL', 'T_POW_EQUAL', 'T_MATCH', 'T_IF', 'T_ELSEIF', 'T_ELSE',
        'T_WHILE', 'T_ENDWHILE', 'T_DO', 'T_FOR', 'T_FOREACH', 'T_SWITCH', 'T_CASE', 'T_BREAK',
        'T_CONTINUE', 'T_TRY', 'T_CATCH', 'T_FINALLY', 'T_DECLARE', 'T_USE', 'T_NAMESPACE', 'T_INTERFACE',
        'T_TRAIT', 'T_ENUM', 'T_ABSTRACT', 'T_FINAL', 'T_HALT_COMPILER', 'T_LIST', 'T_ELLIPSIS',
        'T_ATTRIBUTE', 'T_LINE', 'T_FILE', 'T_DIR', 'T_CLASS_C', 'T_TRAIT_C', 'T_METHOD_C', 'T_FUNC_C',
        'T_NS_C', 'T_VAR', 'T_PUBLIC', 'T_PROTECTED', 'T_PRIVATE', 'T_READONLY',
    ];
    $tokens = [];
    foreach ($names as $name) {
        if (defined($name)) {
            $tokens[constant($name)] = $name;
        }
    }
    foreach (['`' => 'backtick', '@' => 'silence operator'] as $char => $what) {
        $tokens[$char] = $what;
    }
    return $tokens;
}

/* The text the extension looks at: up to the first NUL byte. */
function fuzz_statement_text(string $statement): string
{
    $nul = strpos($statement, "\0");
    return $nul === false ? $statement : substr($statement, 0, $nul);
}

/* Tokens without whitespace and comments, as [id or char, text]. */
function fuzz_significant_tokens(string $text): array
{
    $tokens = [];
    foreach (@token_get_all("<?php " . $text . ";") as $token) {
        if (is_array($token)) {
            if (in_array($token[0], [T_WHITESPACE, T_COMMENT, T_DOC_COMMENT, T_OPEN_TAG], true)) {
                continue;
            }
            $previous = $tokens === [] ? null : $tokens[count($tokens) - 1][0];
            // After ::, -> and ?-> a keyword is a member's name (Foo::new).
            $member = in_array($previous, [T_DOUBLE_COLON, T_OBJECT_OPERATOR, T_NULLSAFE_OBJECT_OPERATOR], true)
                && $token[0] !== T_VARIABLE && $token[0] !== T_CLASS && preg_match('/^[A-Za-z_\x80-\xff][A-Za-z0-9_\x80-\xff]*$/', $token[1]);
            $tokens[] = [$member ? T_STRING : $token[0], $token[1]];
        } else {
            $tokens[] = [$token, $token];
        }
    }
    return $tokens;
}

function fuzz_is_name_token($id): bool
{
    return in_array($id, [T_STRING, T_NAME_QUALIFIED, T_NAME_FULLY_QUALIFIED, T_NAME_RELATIVE], true);
}

/* A name as the engine resolves it in code without a namespace. */
function fuzz_plain_name(array $token): string
{
    if ($token[0] === T_NAME_FULLY_QUALIFIED) {
        return substr($token[1], 1);
    }
    if ($token[0] === T_NAME_RELATIVE) {
        return substr($token[1], strlen('namespace\\'));
    }
    return $token[1];
}

function fuzz_is_whitelisted(string $name): bool
{
    return in_array($name, FUZZ_BUILTIN_WHITELIST, true) || in_array($name, FUZZ_SETTING_WHITELIST, true);
}

/* The string a single-quoted or plain double-quoted literal stands for, or
 * null when it has escapes or interpolation that this judge does not
 * decode. */
function fuzz_literal_value(array $token): ?string
{
    if ($token[0] !== T_CONSTANT_ENCAPSED_STRING) {
        return null;
    }
    $body = substr($token[1], 1, -1);
    if (str_contains($body, '\\')) {
        return null;
    }
    return $body;
}

/* The reflection of a function that can be called by this name, or null. */
function fuzz_function_reflection(string $name): ?ReflectionFunctionAbstract
{
    if ($name === '' || !function_exists($name)) {
        return null;
    }
    return new ReflectionFunction($name);
}

/* A function that a callback argument may name: whitelisted, defined, an
 * engine function unless the setting lists it, taking neither a callback
 * nor a reference itself, and none whose cost an argument's value sets or
 * that looks up classes. */
function fuzz_is_harmless_callback(string $name): bool
{
    if (!fuzz_is_whitelisted($name) || isset(FUZZ_TRAILING_CALLBACKS[strtolower($name)]) || strtolower($name) === 'unserialize'
        || in_array(strtolower($name), FUZZ_NO_CALLBACK, true)) {
        return false;
    }
    $function = fuzz_function_reflection($name);
    if ($function === null) {
        return false;
    }
    if (!$function->isInternal() && !in_array($name, FUZZ_SETTING_WHITELIST, true)) {
        return false;
    }
    foreach ($function->getParameters() as $parameter) {
        if ($parameter->isPassedByReference() || str_contains((string) $parameter->getType(), 'callable')) {
            return false;
        }
    }
    return true;
}

/* Index of the token that closes the bracket opened at $open, or null. */
function fuzz_matching_close(array $tokens, int $open): ?int
{
    $depth = 0;
    $count = count($tokens);
    for ($i = $open; $i < $count; $i++) {
        $id = $tokens[$i][0];
        if ($id === '(' || $id === '[' || $id === '{' || $id === T_CURLY_OPEN || $id === T_DOLLAR_OPEN_CURLY_BRACES) {
            $depth++;
        } elseif ($id === ')' || $id === ']' || $id === '}') {
            $depth--;
            if ($depth === 0) {
                return $i;
            }
        }
    }
    return null;
}

/* The arguments between the parentheses at $open and $close, each a list
 * of tokens. */
function fuzz_split_arguments(array $tokens, int $open, int $close): array
{
    $arguments = [];
    $current = [];
    $depth = 0;
    for ($i = $open + 1; $i < $close; $i++) {
        $id = $tokens[$i][0];
        if ($id === '(' || $id === '[' || $id === '{' || $id === T_CURLY_OPEN || $id === T_DOLLAR_OPEN_CURLY_BRACES) {
            $depth++;
        } elseif ($id === ')' || $id === ']' || $id === '}') {
            $depth--;
        } elseif ($id === ',' && $depth === 0) {
            $arguments[] = $current;
            $current = [];
            continue;
        }
        $current[] = $tokens[$i];
    }
    if ($current !== []) {
        $arguments[] = $current; // a trailing comma adds no argument
    }
    return $arguments;
}

function fuzz_argument_text(array $argument): string
{
    return implode('', array_map(fn ($t) => $t[1], $argument));
}

function fuzz_is_null_argument(array $argument): bool
{
    return count($argument) === 1 && fuzz_is_name_token($argument[0][0])
        && strtolower(fuzz_plain_name($argument[0])) === 'null';
}

/* What is wrong with the arguments of a call of a known function. */
function fuzz_argument_problems(string $name, ?ReflectionFunctionAbstract $function, array $arguments): array
{
    $problems = [];
    $lower = strtolower($name);
    if ($lower === 'unserialize') {
        $option = isset($arguments[1]) ? strtolower(str_replace('"', "'", fuzz_argument_text($arguments[1]))) : '';
        if (count($arguments) !== 2 || !in_array($option, ["['allowed_classes'=>false]", "array('allowed_classes'=>false)",
                "['allowed_classes'=>\\false]", "array('allowed_classes'=>\\false)"], true)) {
            $problems[] = "unserialize() without ['allowed_classes' => false]";
        }
    }
    if ($function === null) {
        return $problems;
    }
    $parameters = $function->getParameters();
    $trailing = FUZZ_TRAILING_CALLBACKS[$lower] ?? 0;
    $sensitive = $trailing > 0;
    foreach ($parameters as $parameter) {
        if ($parameter->isPassedByReference() || str_contains((string) $parameter->getType(), 'callable')) {
            $sensitive = true;
        }
    }
    $count = count($arguments);
    foreach ($arguments as $position => $argument) {
        if (count($argument) >= 2 && fuzz_is_name_token($argument[0][0]) && $argument[1][0] === ':') {
            if ($sensitive) {
                $problems[] = "named argument to $name()";
            }
            continue;
        }
        $parameter = $parameters[$position] ?? (($last = end($parameters)) && $last->isVariadic() ? $last : null);
        if ($parameter !== null && $parameter->isPassedByReference()) {
            $problems[] = "by-reference argument " . ($position + 1) . " of $name()";
        }
        $isCallback = $trailing > 0 && $count - $position <= $trailing;
        $nullable = false;
        if (!$isCallback && $parameter !== null && str_contains((string) $parameter->getType(), 'callable')) {
            $isCallback = true;
            $nullable = $parameter->getType()->allowsNull();
        }
        if ($isCallback) {
            if ($nullable && fuzz_is_null_argument($argument)) {
                continue;
            }
            $named = count($argument) === 1 ? fuzz_literal_value($argument[0]) : null;
            if ($named === null || !fuzz_is_harmless_callback($named)) {
                $problems[] = "callback argument " . ($position + 1) . " of $name(): " . fuzz_argument_text($argument);
            }
        }
    }
    return $problems;
}

/* The forbidden constructs found in a statement, as short descriptions;
 * empty when none is known. */
function fuzz_forbidden_constructs(string $statement): array
{
    $tokens = fuzz_significant_tokens(fuzz_statement_text($statement));
    $forbidden = fuzz_forbidden_tokens();
    $problems = [];
    $count = count($tokens);
    $inConst = false;
    $blockBraces = [];
    for ($i = 0; $i < $count; $i++) {
        [$id, $text] = $tokens[$i];
        $prev = $i > 0 ? $tokens[$i - 1][0] : null;
        $next = $i + 1 < $count ? $tokens[$i + 1][0] : null;
        if (isset($forbidden[$id])) {
            $problems[] = is_int($id) ? token_name($id) : $forbidden[$id];
            continue;
        }
        if ($id === T_CONST) {
            $inConst = true;
        } elseif ($id === ';') {
            $inConst = false;
        }
        if ($id === T_CLASS && $prev !== T_DOUBLE_COLON) {
            $problems[] = 'class declaration';
        } elseif ($id === T_STATIC && $next !== T_DOUBLE_COLON && $prev !== T_INSTANCEOF) {
            $problems[] = 'static outside a class reference';
        } elseif ($id === '=') {
            if (!($inConst && $prev === T_STRING)) {
                $problems[] = 'assignment';
            }
        } elseif (($id === T_AMPERSAND_FOLLOWED_BY_VAR_OR_VARARG || $id === T_AMPERSAND_NOT_FOLLOWED_BY_VAR_OR_VARARG || $id === '&')
            && in_array($prev, [null, '(', ',', '[', T_DOUBLE_ARROW, '=', '{', ';'], true)) {
            $problems[] = 'reference';
        } elseif ($id === '{' && in_array($prev, [null, ';', '{', '}'], true)) {
            $blockBraces[] = fuzz_matching_close($tokens, $i);
        } elseif ($id === '(') {
            $problems = array_merge($problems, fuzz_call_problems($tokens, $i, $blockBraces));
        }
    }
    return array_values(array_unique($problems));
}

/* What is wrong with the call whose argument list opens at $open, if the
 * parenthesis opens one. */
function fuzz_call_problems(array $tokens, int $open, array $blockBraces): array
{
    if ($open === 0) {
        return [];
    }
    $callee = $tokens[$open - 1];
    $before = $open >= 2 ? $tokens[$open - 2][0] : null;
    $close = fuzz_matching_close($tokens, $open);
    $arguments = $close !== null ? fuzz_split_arguments($tokens, $open, $close) : [];

    if (fuzz_is_name_token($callee[0])) {
        if ($before === T_OBJECT_OPERATOR || $before === T_NULLSAFE_OBJECT_OPERATOR) {
            return ['method call ' . $callee[1] . '()'];
        }
        if ($before === T_DOUBLE_COLON) {
            $class = $open >= 3 ? $tokens[$open - 3] : null;
            if ($class === null || !(fuzz_is_name_token($class[0]) || $class[0] === T_STATIC)) {
                return ['static call of a computed class'];
            }
            $key = fuzz_plain_name($class) . '::' . $callee[1];
            if (!in_array($key, FUZZ_SETTING_WHITELIST, true)) {
                return ["static call $key() not whitelisted"];
            }
            $method = class_exists(fuzz_plain_name($class), false) && method_exists(fuzz_plain_name($class), $callee[1])
                ? new ReflectionMethod(fuzz_plain_name($class), $callee[1]) : null;
            return fuzz_argument_problems($key, $method, $arguments);
        }
        if ($before === T_FUNCTION || $before === T_FN || $before === T_NEW || $before === T_CONST) {
            return [];
        }
        return fuzz_named_call_problems(fuzz_plain_name($callee), $arguments);
    }
    if ($callee[0] === T_CONSTANT_ENCAPSED_STRING) {
        $name = fuzz_literal_value($callee);
        if ($name === null) {
            return ['call of a string with escapes'];
        }
        return fuzz_named_call_problems($name, $arguments);
    }
    if ($callee[0] === '}' && in_array($open - 1, $blockBraces, true)) {
        return [];
    }
    if (in_array($callee[0], [T_VARIABLE, ')', ']', '}', '"', T_END_HEREDOC, T_STATIC], true)) {
        return ['call of a computed callee'];
    }
    return [];
}

function fuzz_named_call_problems(string $name, array $arguments): array
{
    if (in_array(strtolower($name), FUZZ_LEFT_OUT, true)) {
        return ["call of $name(), which does I/O, keeps state or writes its arguments"];
    }
    if (!fuzz_is_whitelisted($name)) {
        return ["call of $name() not whitelisted"];
    }
    $function = fuzz_function_reflection($name);
    if (!in_array($name, FUZZ_SETTING_WHITELIST, true) && ($function === null || !$function->isInternal())) {
        return ["call of $name(), which is no engine function"];
    }
    return fuzz_argument_problems($name, $function, $arguments);
}
