# Checks text files against the properties that an .editorconfig sets for
# them: end_of_line = lf (no carriage return), trim_trailing_whitespace
# (no space or tab at the end of a line) and indent_style (space: no line
# indented with a tab; tab: no line indented with spaces, apart from the
# " *" of a block comment's continued lines). insert_final_newline is
# checked by the caller, which sees the file's last byte.
#
#   awk -f editorconfig-check.awk .editorconfig FILE...
#
# FILE is a path relative to the folder of the .editorconfig. Sections are
# read in order, a later one overriding an earlier one key by key; a glob
# with a "/" is relative to that folder, one without matches the file name
# at any depth. Globs: *, **, ?, [...], [!...] and {a,b,...}.
#
# In a .phpt test the sections that run-tests.php compares or feeds byte for
# byte (expected output, standard input, request data) are left alone; the
# other sections, PHP code among them, are checked for trailing whitespace
# and indentation whatever the .phpt's trim_trailing_whitespace says.
#
# Prints "FILE:LINE: problem" per finding and exits 1 if there was any.

function glob_to_regex(glob,    re, i, c, n, depth, anchored) {
	anchored = index(glob, "/") > 0
	if (substr(glob, 1, 1) == "/")
		glob = substr(glob, 2)
	re = ""
	depth = 0
	n = length(glob)
	for (i = 1; i <= n; i++) {
		c = substr(glob, i, 1)
		if (c == "*") {
			if (substr(glob, i + 1, 1) == "*") {
				re = re ".*"
				i++
			} else {
				re = re "[^/]*"
			}
		} else if (c == "?") {
			re = re "[^/]"
		} else if (c == "[") {
			re = re "["
			if (substr(glob, i + 1, 1) == "!") {
				re = re "^"
				i++
			}
		} else if (c == "]") {
			re = re "]"
		} else if (c == "{") {
			re = re "("
			depth++
		} else if (c == "}" && depth > 0) {
			re = re ")"
			depth--
		} else if (c == "," && depth > 0) {
			re = re "|"
		} else if (index(".+()|^$\\{}", c) > 0) {
			re = re "\\" c
		} else {
			re = re c
		}
	}
	return (anchored ? "^" : "(^|/)") re "$"
}

function report(message) {
	printf "%s:%d: %s\n", FILENAME, FNR, message
	problems++
}

# The properties of the file that starts now: the last section that sets a
# key decides it.
function start_file(    i) {
	delete property
	for (i = 1; i <= sections; i++) {
		if (FILENAME ~ section_regex[i]) {
			if ((i, "indent_style") in section_value)
				property["indent_style"] = section_value[i, "indent_style"]
			if ((i, "trim_trailing_whitespace") in section_value)
				property["trim_trailing_whitespace"] = section_value[i, "trim_trailing_whitespace"]
			if ((i, "end_of_line") in section_value)
				property["end_of_line"] = section_value[i, "end_of_line"]
		}
	}
	is_phpt = FILENAME ~ /\.phpt$/
	phpt_data = 0
}

BEGIN {
	sections = 0
	problems = 0
	# run-tests.php sections whose text is compared or passed on as it is.
	phpt_data_sections = "^--(EXPECT|EXPECTF|EXPECTREGEX|EXPECT_EXTERNAL|EXPECTF_EXTERNAL|EXPECTREGEX_EXTERNAL|EXPECTHEADERS|STDIN|POST|POST_RAW|GZIP_POST|DEFLATE_POST|PUT|GET|COOKIE)--$"
}

FNR == 1 && NR != FNR {
	start_file()
}

# The .editorconfig itself, the first file.
NR == FNR {
	line = $0
	sub(/\r$/, "", line)
	if (line ~ /^[ \t]*([#;]|$)/)
		next
	if (line ~ /^[ \t]*\[.*\][ \t]*$/) {
		sub(/^[ \t]*\[/, "", line)
		sub(/\][ \t]*$/, "", line)
		section_regex[++sections] = glob_to_regex(line)
		next
	}
	if (sections > 0 && index(line, "=") > 0) {
		key = tolower(substr(line, 1, index(line, "=") - 1))
		value = tolower(substr(line, index(line, "=") + 1))
		gsub(/^[ \t]+|[ \t]+$/, "", key)
		gsub(/^[ \t]+|[ \t]+$/, "", value)
		section_value[sections, key] = value
	}
	next
}

{
	if (is_phpt && $0 ~ /^--[A-Z_]+--$/) {
		phpt_data = $0 ~ phpt_data_sections
		next
	}
	if (property["end_of_line"] == "lf" && index($0, "\r") > 0)
		report("carriage return (end_of_line = lf)")
	if (is_phpt && phpt_data)
		next
	if ((property["trim_trailing_whitespace"] == "true" || is_phpt) && $0 ~ /[ \t]\r?$/)
		report("trailing whitespace")
	if (property["indent_style"] == "space" && $0 ~ /^ *\t/)
		report("indented with a tab (indent_style = space)")
	if (property["indent_style"] == "tab" && $0 ~ /^ / && $0 !~ /^ \*/)
		report("indented with spaces (indent_style = tab)")
}

END {
	exit problems > 0 ? 1 : 0
}
