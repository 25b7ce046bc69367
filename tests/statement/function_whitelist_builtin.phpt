--TEST--
The built-in whitelist: 224 names as published plus the five they misspell, allowed where they name engine functions
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
$names = [
    'array_change_key_case', 'array_chunk', 'array_column', 'array_combine', 'array_count_values',
    'array_diff_assoc', 'array_diff_key', 'array_diff_uassoc', 'array_diff_ukey', 'array_diff',
    'array_fill_keys', 'array_fill', 'array_filter', 'array_flip', 'array_intersect_assoc',
    'array_intersect_key', 'array_intersect_uassoc', 'array_intersect_ukey', 'array_key_exists',
    'array_keys', 'array_map', 'array_merge_recursive', 'array_merge', 'array_multisort', 'array_pad',
    'array_product', 'array_rand', 'array_reduce', 'array_replace_recursive', 'array_replace',
    'array_reverse', 'array_search', 'array_slice', 'array_splice', 'array_sum', 'array_udiff_assoc',
    'array_udiff_uassoc', 'array_udiff', 'array_uintersect_assoc', 'array_uintersect_uassoc',
    'array_uintersect', 'array_unique', 'array_values', 'array_walk_recursive', 'array_walk', 'compact',
    'count', 'current', 'in_array', 'key_exists', 'key', 'pos', 'range', 'sizeof',
    'class_exists', 'get_called_class', 'get_class_methods', 'get_class_vars', 'get_class',
    'get_declared_classes', 'get_declared_interfaces', 'get_declared_traits', 'get_object_vars',
    'get_parent_class', 'interface_exists', 'is_a', 'is_subclass_of', 'method_exists', 'property_exists',
    'trait_exists',
    'extension_loaded', 'gc_enabled', 'get_cfg_var', 'get_current_user', 'get_defined_constants',
    'get_extension_funcs', 'get_include_path', 'get_included_files', 'get_loaded_extensions',
    'get_magic_quotes_gpc', 'get_magic_quotes_runtime', 'get_required_files', 'get_resoruces', 'getenv',
    'getlastmod', 'getmygid', 'getmyinode', 'getmypid', 'getmyuid', 'getrusage', 'ini_get_all', 'ini_get',
    'memory_get_peak_usage', 'memory_get_usage', 'php_ini_loaded_file', 'php_ini_scanned_files',
    'php_logo_guid', 'php_sapi_name', 'php_uname', 'phpversion', 'sys_get_temp_dir', 'version_compare',
    'zend_logo_guid', 'zend_thread_id', 'zend_version',
    'func_get_arg', 'func_get_args', 'func_num_args', 'function_exists', 'get_defined_function',
    'addcslashes', 'addslashes', 'bin2hex', 'chop', 'chr', 'chunk_split', 'convert_cyr_string',
    'convert_uudecode', 'convert_uuencode', 'count_chars', 'crc32', 'crypt', 'explode',
    'get_html_translation_table', 'hebrev', 'hebrevc', 'hex2bin', 'html_entity_decode', 'htmlentities',
    'htmlspecialchars_decode', 'html_specialchars', 'implode', 'join', 'lcfirst', 'levenshtein',
    'localeconv', 'ltrim', 'md5file', 'md5', 'metaphone', 'money_format', 'nl_langinfo', 'nl2br',
    'number_format', 'ord', 'quoted_printable_decode', 'quoted_printable_encode', 'quotemeta', 'rtrim',
    'sha1_file', 'sha1', 'soundex', 'sprintf', 'str_getcsv', 'str_pad', 'str_repeat', 'str_rot13',
    'str_shuffle', 'str_split', 'str_word_count', 'strcasecmp', 'strchr', 'strcmp', 'strcoll', 'strcspn',
    'strip_tags', 'stripcslashes', 'stripos', 'stripslashes', 'stristr', 'strlen', 'strnatcasecmp',
    'strnatcmp', 'strncasecmp', 'strncmp', 'strpbrk', 'strpos', 'strrchr', 'strrev', 'strripos', 'strrpos',
    'strspn', 'strstr', 'strtok', 'strtolower', 'strtoupper', 'strtr', 'substr_compare', 'substr_count',
    'substr_replace', 'substr', 'trim', 'ucfirst', 'ucwords', 'wordwrap',
    'boolval', 'doubleval', 'empty', 'float_val', 'get_defined_vars', 'get_resource_type', 'gettype',
    'intval', 'is_array', 'is_bool', 'is_callable', 'is_double', 'is_float', 'is_int', 'is_integer',
    'is_iterable', 'is_long', 'is_null', 'is_numeric', 'is_object', 'is_real', 'is_resource', 'is_scalar',
    'is_string', 'isset', 'serialize', 'settype', 'strval', 'unserialize',
];
echo count($names), " published names\n";
$intended = ['floatval', 'htmlspecialchars', 'md5_file', 'get_defined_functions', 'get_resources'];

// A call without arguments is checked by name alone. unserialize needs its
// options argument, so it is given the one form that passes; empty and isset
// are language constructs that parse as such, never as calls.
$rejected = [];
foreach (array_merge($names, $intended) as $name) {
    $call = match ($name) {
        'unserialize' => "unserialize(\$s, ['allowed_classes' => false])",
        'empty', 'isset' => "$name(\$x)",
        default => "$name()",
    };
    if (!@moorlantern_debugger_valid_statement($call)) {
        $rejected[] = $name;
    }
}
// A name passes exactly when the engine has that function; the others (gone
// in PHP 8, or misspelt) would only ever reach a function of the application.
$mismatch = array_filter(array_merge($names, $intended), fn($name) =>
    in_array($name, $rejected, true) === (function_exists($name) || in_array($name, ['empty', 'isset'], true)));
echo "verdicts agree with the engine's functions: ", $mismatch ? implode(', ', $mismatch) : 'all', "\n";
echo "rejected: ", implode(', ', array_diff($rejected, ['zend_thread_id'])), "\n";

foreach (['system()', 'exec()', 'StrLen($s)', 'Count($a)', 'STRLEN($s)', 'strlen ()', 'ini_set()', 'mt_rand()'] as $call) {
    echo $call, ' => ', var_export(@moorlantern_debugger_valid_statement($call), true), "\n";
}
?>
--EXPECT--
224 published names
verdicts agree with the engine's functions: all
rejected: get_magic_quotes_gpc, get_magic_quotes_runtime, get_resoruces, php_logo_guid, zend_logo_guid, get_defined_function, convert_cyr_string, hebrevc, html_specialchars, md5file, money_format, float_val, is_real
system() => false
exec() => false
StrLen($s) => false
Count($a) => false
STRLEN($s) => false
strlen () => true
ini_set() => false
mt_rand() => false
