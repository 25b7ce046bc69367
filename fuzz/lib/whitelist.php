<?php
/* The functions that conditions may call, as the extension's users are told
 * (README, "The validator"): kept here as a list of its own so that the
 * fuzzer's verdicts do not depend on the extension's copy of it. */
const FUZZ_BUILTIN_WHITELIST = [
    // arrays
    'array_change_key_case', 'array_chunk', 'array_column', 'array_combine', 'array_count_values',
    'array_diff_assoc', 'array_diff_key', 'array_diff_uassoc', 'array_diff_ukey', 'array_diff',
    'array_fill_keys', 'array_fill', 'array_filter', 'array_flip', 'array_intersect_assoc',
    'array_intersect_key', 'array_intersect_uassoc', 'array_intersect_ukey', 'array_key_exists',
    'array_keys', 'array_map', 'array_merge_recursive', 'array_merge', 'array_pad', 'array_product',
    'array_replace_recursive', 'array_replace', 'array_reverse', 'array_search', 'array_slice',
    'array_sum', 'array_udiff_assoc', 'array_udiff_uassoc', 'array_udiff', 'array_uintersect_assoc',
    'array_uintersect_uassoc', 'array_uintersect', 'array_unique', 'array_values', 'compact', 'count',
    'current', 'in_array', 'key_exists', 'key', 'pos', 'range', 'sizeof',
    // classes and objects
    'class_exists', 'get_called_class', 'get_class_methods', 'get_class_vars', 'get_class',
    'get_declared_classes', 'get_declared_interfaces', 'get_declared_traits', 'get_object_vars',
    'get_parent_class', 'interface_exists', 'is_a', 'is_subclass_of', 'method_exists', 'property_exists',
    'trait_exists',
    // information and configuration
    'extension_loaded', 'gc_enabled', 'get_cfg_var', 'get_defined_constants', 'get_extension_funcs',
    'get_include_path', 'get_included_files', 'get_loaded_extensions', 'get_required_files', 'getenv',
    'getmypid', 'getrusage', 'ini_get_all', 'ini_get', 'memory_get_peak_usage', 'memory_get_usage',
    'php_ini_loaded_file', 'php_ini_scanned_files', 'php_sapi_name', 'php_uname', 'phpversion',
    'version_compare', 'zend_thread_id', 'zend_version',
    // function handling
    'func_get_arg', 'func_get_args', 'func_num_args', 'function_exists', 'get_defined_functions',
    // strings
    'addcslashes', 'addslashes', 'bin2hex', 'chop', 'chr', 'chunk_split', 'convert_uudecode',
    'convert_uuencode', 'count_chars', 'crc32', 'crypt', 'explode', 'get_html_translation_table',
    'hebrev', 'hex2bin', 'html_entity_decode', 'htmlentities', 'htmlspecialchars_decode',
    'htmlspecialchars', 'implode', 'join', 'lcfirst', 'levenshtein', 'localeconv', 'ltrim', 'md5',
    'metaphone', 'nl_langinfo', 'nl2br', 'number_format', 'ord', 'quoted_printable_decode',
    'quoted_printable_encode', 'quotemeta', 'rtrim', 'sha1', 'soundex', 'sprintf', 'str_getcsv',
    'str_pad', 'str_repeat', 'str_rot13', 'str_split', 'str_word_count', 'strcasecmp', 'strchr',
    'strcmp', 'strcoll', 'strcspn', 'strip_tags', 'stripcslashes', 'stripos', 'stripslashes', 'stristr',
    'strlen', 'strnatcasecmp', 'strnatcmp', 'strncasecmp', 'strncmp', 'strpbrk', 'strpos', 'strrchr',
    'strrev', 'strripos', 'strrpos', 'strspn', 'strstr', 'strtolower', 'strtoupper', 'strtr',
    'substr_compare', 'substr_count', 'substr_replace', 'substr', 'trim', 'ucfirst', 'ucwords', 'wordwrap',
    // variable handling
    'boolval', 'doubleval', 'floatval', 'get_defined_vars', 'get_resource_type', 'get_resources',
    'gettype', 'intval', 'is_array', 'is_bool', 'is_callable', 'is_double', 'is_float', 'is_int',
    'is_integer', 'is_iterable', 'is_long', 'is_null', 'is_numeric', 'is_object', 'is_resource',
    'is_scalar', 'is_string', 'serialize', 'strval', 'unserialize',
];

/* Engine functions that no callback may name: the engine calls a callback
 * without the guards that a direct call meets, and these cost what an
 * argument's value says (a count, a width, a cost factor) or look up
 * classes by name, which may autoload. */
const FUZZ_NO_CALLBACK = [
    'str_repeat', 'str_pad', 'range', 'array_fill', 'array_pad', 'array_chunk', 'sprintf', 'number_format',
    'wordwrap', 'chunk_split', 'str_split', 'explode', 'implode', 'join', 'strtr', 'substr_replace',
    'levenshtein', 'crypt', 'str_word_count', 'str_getcsv', 'class_exists', 'interface_exists',
    'trait_exists', 'get_class_methods', 'get_class_vars', 'get_parent_class', 'method_exists',
    'property_exists', 'is_a', 'is_subclass_of', 'is_callable',
];

/* Functions the first published list had and that do I/O, keep or change
 * state the application sees, or write their arguments: never callable. */
const FUZZ_LEFT_OUT = [
    'md5_file', 'sha1_file', 'getlastmod', 'getmyuid', 'getmygid', 'getmyinode', 'get_current_user',
    'sys_get_temp_dir', 'array_rand', 'str_shuffle', 'strtok', 'settype', 'array_splice', 'array_multisort',
    'array_walk', 'array_walk_recursive', 'array_reduce',
];

/* Functions whose last variadic arguments are callbacks, which the engine's
 * argument information does not mark: how many. */
const FUZZ_TRAILING_CALLBACKS = [
    'array_diff_uassoc' => 1, 'array_diff_ukey' => 1, 'array_intersect_uassoc' => 1,
    'array_intersect_ukey' => 1, 'array_udiff' => 1, 'array_udiff_assoc' => 1, 'array_udiff_uassoc' => 2,
    'array_uintersect' => 1, 'array_uintersect_assoc' => 1, 'array_uintersect_uassoc' => 2,
];

/* What the child processes list in moorlantern_debugger.function_whitelist:
 * functions and a static method the child defines, one static method of a
 * class that never exists, one function that is never defined, and a
 * function, a static method and a class that the child defines only once
 * it has registered a statement that calls them (fuzz_define_late()). */
const FUZZ_SETTING_WHITELIST = ['fuzz_pure', 'fuzz_pure_cb', 'fuzz_pure_ref', 'FuzzPure::twice', 'Missing::method', 'fuzz_undefined',
    'fuzz_late_cb', 'fuzz_late_ref', 'FuzzLate::ref'];
