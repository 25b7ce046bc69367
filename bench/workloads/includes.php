<?php
// A request-shaped run: includes a tree of a few hundred generated class
// files (made by bench/generate_tree.php), then uses them a little.
$tree = getenv('TREE') ?: __DIR__ . '/../build/tree';
require $tree . '/index.php';
