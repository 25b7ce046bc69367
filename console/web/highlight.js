// Syntax highlighting with Prism's tokenizer: its tokens become spans
// whose text is set as text, line by line, so that the source view can
// number, mark and annotate each line. Prism's own HTML output is not used.
import './prism-manual.js';
import Prism from 'prismjs/components/prism-core.js';
import 'prismjs/components/prism-markup.js';
import 'prismjs/components/prism-markup-templating.js';
import 'prismjs/components/prism-clike.js';
import 'prismjs/components/prism-php.js';

const grammars = { php: () => Prism.languages.php, phtml: () => Prism.languages.php, inc: () => Prism.languages.php };

/** @returns {Array<Array<[string, string]>>} for each line, its pieces of text and their classes */
export function tokenLines(text, path) {
  const extension = path.split('.').pop().toLowerCase();
  const grammar = grammars[extension]?.();
  const lines = [[]];
  const push = (piece, classes) => {
    const parts = piece.split('\n');
    parts.forEach((part, i) => {
      if (i > 0) lines.push([]);
      if (part !== '') lines[lines.length - 1].push([part, classes]);
    });
  };
  if (!grammar) {
    push(text, '');
    return lines;
  }
  const walk = (tokens, classes) => {
    for (const token of tokens) {
      if (typeof token === 'string') {
        push(token, classes);
        continue;
      }
      const aliases = Array.isArray(token.alias) ? token.alias : token.alias ? [token.alias] : [];
      const own = [classes, 'token', token.type, ...aliases].filter(Boolean).join(' ');
      walk(Array.isArray(token.content) ? token.content : [token.content], own);
    }
  };
  walk(Prism.tokenize(text, grammar), '');
  return lines;
}
