// The source view: the files under the source root, one file at a time with
// line numbers and highlighting, and on each line its breakpoints with how
// they fare. A click on a line number opens the editor for a new
// breakpoint there.
import { get } from './api.js';
import { el, clear } from './dom.js';
import { tokenLines } from './highlight.js';

export class SourceView {
  constructor({ list, search, count, head, body, onLineClick, renderNotes }) {
    Object.assign(this, { list, search, count, head, body, onLineClick, renderNotes });
    this.files = [];
    this.path = null;
    this.lineNodes = [];
    this.notes = [];
    search.addEventListener('input', () => this.renderList());
  }

  async loadFiles() {
    const data = await get('/api/files');
    this.files = data.files;
    this.cut = data.cut;
    this.renderList();
  }

  renderList() {
    const words = this.search.value.toLowerCase().split(/\s+/).filter(Boolean);
    const matching = this.files.filter((f) => words.every((w) => f.toLowerCase().includes(w)));
    clear(this.list);
    for (const file of matching.slice(0, 500)) {
      const slash = file.lastIndexOf('/');
      this.list.append(el('li', {},
        el('button', { type: 'button', class: file === this.path ? 'file current' : 'file', title: file, dataset: { path: file },
          onclick: () => this.open(file) },
          el('span', { class: 'file-name', text: file.slice(slash + 1) }),
          slash >= 0 ? el('span', { class: 'file-dir dim', text: ` ${file.slice(0, slash)}` }) : null)));
    }
    this.count.textContent = `${matching.length} of ${this.files.length} files${this.cut ? ' (the list was cut)' : ''}`
      + (matching.length > 500 ? ', the first 500 shown' : '');
  }

  /** Opens the file (when it is not open) and brings $line into view. */
  async open(path, line = null) {
    if (path !== this.path) {
      let data;
      try {
        data = await get('/api/file', { path });
      } catch (error) {
        clear(this.head).append(el('span', { class: 'error', text: error.message }));
        return;
      }
      this.path = path;
      this.render(data);
      this.renderList();
      history.replaceState(null, '', `#file=${encodeURIComponent(path)}`);
    }
    if (line !== null) this.reveal(line);
  }

  render(data) {
    clear(this.head).append(el('span', { class: 'path', text: data.path }),
      el('span', { class: 'dim', text: data.cut ? ' (only the start of the file is shown)' : '' }));
    const code = el('div', { class: 'code', role: 'list' });
    this.lineNodes = [null];
    tokenLines(data.text, data.path).forEach((pieces, index) => {
      const number = index + 1;
      const text = el('span', { class: 'text' }, pieces.map(([piece, classes]) => classes ? el('span', { class: classes, text: piece }) : piece));
      const line = el('div', { class: 'line', role: 'listitem', dataset: { line: String(number) } },
        el('button', { type: 'button', class: 'line-number', title: `place a breakpoint at line ${number}`,
          onclick: () => this.onLineClick(this.path, number) }, String(number)),
        el('span', { class: 'marks' }), text);
      this.lineNodes.push(line);
      code.append(line);
    });
    if (this.lineNodes.length > 2 && data.text.endsWith('\n')) {
      this.lineNodes.pop().remove(); // the empty line after the last newline
    }
    clear(this.body).append(code);
    this.notes = [];
    this.renderNotes();
  }

  lineCount() {
    return this.lineNodes.length - 1;
  }

  reveal(line) {
    const node = this.lineNodes[Math.min(line, this.lineCount())];
    if (!node) return;
    for (const old of this.body.querySelectorAll('.line.target')) old.classList.remove('target');
    node.classList.add('target');
    node.scrollIntoView({ block: 'center' });
  }

  /** Puts an element under the line (a breakpoint's note, the editor). */
  after(line, element) {
    let anchor = this.lineNodes[line];
    if (!anchor) return;
    while (anchor.nextElementSibling && !anchor.nextElementSibling.classList.contains('line')) {
      anchor = anchor.nextElementSibling;
    }
    anchor.after(element);
  }

  /** Replaces every line's marks and notes with those that $notes gives: [{line, mark, note}]. */
  setNotes(items) {
    for (const node of this.notes) node.remove();
    this.notes = [];
    for (const line of this.lineNodes.slice(1)) {
      clear(line.querySelector('.marks'));
      line.classList.remove('has-breakpoint');
    }
    for (const { line, mark, note } of items) {
      const node = this.lineNodes[line];
      if (!node) continue;
      if (mark) {
        node.querySelector('.marks').append(mark);
        node.classList.add('has-breakpoint');
      }
      if (note) {
        this.insertNote(line, note);
      }
    }
  }

  insertNote(line, note) {
    // Notes go before an editor open under the line.
    let anchor = this.lineNodes[line];
    while (anchor.nextElementSibling && anchor.nextElementSibling.classList.contains('note')) {
      anchor = anchor.nextElementSibling;
    }
    anchor.after(note);
    this.notes.push(note);
  }
}
