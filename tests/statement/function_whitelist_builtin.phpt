--TEST--
The built-in whitelist: engine functions that compute from their arguments; what does I/O, keeps hidden state or writes its arguments is not on it
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
$names = [
    'array_change_key_case', 'array_chunk', 'array_column', 'array_combine', 'array_count_values',
    'array_diff_assoc', 'array_diff_key', 'array_diff_uassoc', 'array_diff_ukey', 'array_diff',
    'array_fill_keys', 'array_fill', 'array_filter', 'array_flip', 'array_intersect_assoc',
    'array_intersect_key', 'array_intersect_uassoc', 'array_intersect_ukey', 'array_key_exists',
    'array_keys', 'array_map', 'array_merge_recursive', 'array_merge', 'array_pad', 'array_product',
    'array_replace_recursive', 'array_replace', 'array_reverse', 'array_search', 'array_slice',
    'array_sum', 'array_udiff_assoc', 'array_udiff_uassoc', 'array_udiff', 'array_uintersect_assoc',
    'array_uintersect_uassoc', 'array_uintersect', 'array_unique', 'array_values', 'compact', 'count',
    'current', 'in_array', 'key_exists', 'key', 'pos', 'range', 'sizeof', 'class_exists',
    'get_called_class', 'get_class_methods', 'get_class_vars', 'get_class', 'get_declared_classes',
    'get_declared_interfaces', 'get_declared_traits', 'get_object_vars', 'get_parent_class',
    'interface_exists', 'is_a', 'is_subclass_of', 'method_exists', 'property_exists', 'trait_exists',
    'extension_loaded', 'gc_enabled', 'get_cfg_var', 'get_defined_constants', 'get_extension_funcs',
    'get_include_path', 'get_included_files', 'get_loaded_extensions', 'get_required_files', 'getenv',
    'getmypid', 'getrusage', 'ini_get_all', 'ini_get', 'memory_get_peak_usage', 'memory_get_usage',
    'php_ini_loaded_file', 'php_ini_scanned_files', 'php_sapi_name', 'php_uname', 'phpversion',
    'version_compare', 'zend_thread_id', 'zend_version', 'func_get_arg', 'func_get_args',
    'func_num_args', 'function_exists', 'get_defined_functions', 'addcslashes', 'addslashes', 'bin2hex',
    'chop', 'chr', 'chunk_split', 'convert_uudecode', 'convert_uuencode', 'count_chars', 'crc32',
    'crypt', 'explode', 'get_html_translation_table', 'hebrev', 'hex2bin', 'html_entity_decode',
    'htmlentities', 'htmlspecialchars_decode', 'htmlspecialchars', 'implode', 'join', 'lcfirst',
    'levenshtein', 'localeconv', 'ltrim', 'md5', 'metaphone', 'nl_langinfo', 'nl2br', 'number_format',
    'ord', 'quoted_printable_decode', 'quoted_printable_encode', 'quotemeta', 'rtrim', 'sha1',
    'soundex', 'sprintf', 'str_getcsv', 'str_pad', 'str_repeat', 'str_rot13', 'str_split',
    'str_word_count', 'strcasecmp', 'strchr', 'strcmp', 'strcoll', 'strcspn', 'strip_tags',
    'stripcslashes', 'stripos', 'stripslashes', 'stristr', 'strlen', 'strnatcasecmp', 'strnatcmp',
    'strncasecmp', 'strncmp', 'strpbrk', 'strpos', 'strrchr', 'strrev', 'strripos', 'strrpos', 'strspn',
    'strstr', 'strtolower', 'strtoupper', 'strtr', 'substr_compare', 'substr_count', 'substr_replace',
    'substr', 'trim', 'ucfirst', 'ucwords', 'wordwrap', 'boolval', 'doubleval', 'floatval',
    'get_defined_vars', 'get_resource_type', 'get_resources', 'gettype', 'intval', 'is_array',
    'is_bool', 'is_callable', 'is_double', 'is_float', 'is_int', 'is_integer', 'is_iterable', 'is_long',
    'is_null', 'is_numeric', 'is_object', 'is_resource', 'is_scalar', 'is_string', 'serialize',
    'strval', 'unserialize',
];
echo count($names), " names\n";

// A call without arguments is checked by name alone; unserialize needs its
// options argument, so it is given the one form that passes.
$rejected = [];
foreach ($names as $name) {
    $call = $name === 'unserialize' ? "unserialize(\$s, ['allowed_classes' => false])" : "$name()";
    if (!@moorlantern_debugger_valid_statement($call)) {
        $rejected[] = $name;
    }
}
// Every name is an engine function (zend_thread_id only on thread-safe builds).
echo "rejected: ", implode(', ', array_diff($rejected, ZEND_THREAD_SAFE ? [] : ['zend_thread_id'])) ?: 'none', "\n";

// Left out: paths and URLs, the script's file, cached state, the random
// generators, the tokenizer, writes through references, a callback fed its
// own results, names PHP 8 does not have, and language constructs.
$left_out = [
    "md5_file('x')", "sha1_file('x')", 'getlastmod()', 'getmyuid()', 'getmygid()', 'getmyinode()',
    'get_current_user()', 'sys_get_temp_dir()', 'array_rand($a)', "str_shuffle('ab')", "strtok('a b', ' ')",
    "settype(\$x, 'int')", 'array_splice($a, 0)', 'array_multisort($a)', "array_walk(\$a, 'trim')",
    "array_walk_recursive(\$a, 'trim')", "array_reduce(\$a, 'strcmp')", 'money_format(1)', 'get_magic_quotes_gpc()',
    'md5file(1)', 'hebrevc(1)', 'is_real(1)', 'mt_rand()', 'rand()', 'random_int(1, 2)', 'uniqid()', 'lcg_value()',
    'shuffle($a)', 'next($a)', 'reset($a)', "setlocale(LC_ALL, 'C')", 'ob_get_contents()', 'headers_list()',
    'error_reporting()', 'file_exists($f)', 'realpath($f)', 'stat($f)',
];
foreach ($left_out as $call) {
    echo $call, ' => ', var_export(@moorlantern_debugger_valid_statement($call), true), "\n";
}
foreach (['system()', 'exec()', 'StrLen($s)', 'Count($a)', 'STRLEN($s)', 'strlen ()', 'ini_set()'] as $call) {
    echo $call, ' => ', var_export(@moorlantern_debugger_valid_statement($call), true), "\n";
}
?>
--EXPECT--
197 names
rejected: none
md5_file('x') => false
sha1_file('x') => false
getlastmod() => false
getmyuid() => false
getmygid() => false
getmyinode() => false
get_current_user() => false
sys_get_temp_dir() => false
array_rand($a) => false
str_shuffle('ab') => false
strtok('a b', ' ') => false
settype($x, 'int') => false
array_splice($a, 0) => false
array_multisort($a) => false
array_walk($a, 'trim') => false
array_walk_recursive($a, 'trim') => false
array_reduce($a, 'strcmp') => false
money_format(1) => false
get_magic_quotes_gpc() => false
md5file(1) => false
hebrevc(1) => false
is_real(1) => false
mt_rand() => false
rand() => false
random_int(1, 2) => false
uniqid() => false
lcg_value() => false
shuffle($a) => false
next($a) => false
reset($a) => false
setlocale(LC_ALL, 'C') => false
ob_get_contents() => false
headers_list() => false
error_reporting() => false
file_exists($f) => false
realpath($f) => false
stat($f) => false
system() => false
exec() => false
StrLen($s) => false
Count($a) => false
STRLEN($s) => false
strlen () => true
ini_set() => false
