// The form of a breakpoint: a snapshot or a logpoint at a line, its
// condition, its watch expressions (for a logpoint, the values of $0, $1...
// of its message), level, depth and hits. Each statement is checked by the
// extension as it is typed; the reason of a refusal stands next to its
// field, and the breakpoint is saved only when every field is accepted.
import { post } from './api.js';
import { el, debounce } from './dom.js';

const PLACEHOLDER = /(?<!\$)\$(0|[1-9][0-9]*)/g;

export class Editor {
  /**
   * @param {object} breakpoint the breakpoint edited, or {file, line} of a new one
   * @param {object} options levels, statementsChecked, onSaved, onClose
   */
  constructor(breakpoint, { levels, statementsChecked, onSaved, onClose }) {
    this.original = breakpoint;
    this.options = { levels, statementsChecked, onSaved, onClose };
    this.checks = new Map(); // statement field -> {text, valid, reason}
    this.expressionRows = [];
    this.node = this.build(breakpoint);
    this.update();
  }

  build(b) {
    const isNew = !b.id;
    this.type = b.type ?? 'snapshot';
    const group = `type-${Math.random().toString(36).slice(2)}`;
    const radio = (value, label) => el('label', { class: 'choice' },
      el('input', { type: 'radio', name: group, value, checked: this.type === value, disabled: !isNew,
        onchange: () => { this.type = value; this.update(); } }), ` ${label}`);
    this.condition = this.statementField('condition', b.condition ?? '', 'a condition, e.g. $total > 100 (empty: always)');
    this.expressionList = el('div', { class: 'expressions' });
    for (const expression of b.expressions ?? []) this.addExpression(expression);
    this.format = el('input', { type: 'text', name: 'format', class: 'wide', value: b.format ?? '', placeholder: 'message, e.g. order $0 paid $1',
      oninput: () => this.update() });
    this.formatReason = el('span', { class: 'reason' });
    this.level = el('select', { name: 'level' }, this.options.levels.map((l) => el('option', { value: l, selected: (b.level ?? 'INFO') === l, text: l })));
    this.maxDepth = el('input', { type: 'number', name: 'maxDepth', min: '0', value: String(b.maxDepth ?? 0), oninput: () => this.update() });
    this.hits = el('input', { type: 'number', name: 'hits', min: '1', value: String(b.hits ?? 1), oninput: () => this.update() });
    this.saveButton = el('button', { type: 'submit', class: 'primary', text: isNew ? 'Save' : 'Save changes' });
    this.message = el('p', { class: 'form-message' });
    this.logpointRows = [
      el('div', { class: 'field' }, el('label', { text: 'Message' }), this.format, this.formatReason),
      el('div', { class: 'field' }, el('label', { text: 'Level' }), this.level),
    ];
    this.snapshotRows = [
      el('div', { class: 'field' }, el('label', { text: 'Max depth', title: 'frames from the breakpoint outward that get their locals; 0: all' }), this.maxDepth,
        el('label', { class: 'inline', text: 'Hits', title: 'captures in all, across every process' }), this.hits),
    ];
    this.expressionsLabel = el('label', {});
    const form = el('form', { class: 'editor', onsubmit: (event) => { event.preventDefault(); this.save(); } },
      el('div', { class: 'editor-title' }, el('strong', { text: isNew ? `New breakpoint at line ${b.line}` : `Edit ${b.type} ${b.id}` }),
        el('span', { class: 'dim', text: ` ${b.file ?? b.path}:${b.line}` })),
      el('div', { class: 'field' }, el('label', { text: 'Kind' }), radio('snapshot', 'Snapshot'), radio('logpoint', 'Logpoint')),
      el('div', { class: 'field' }, el('label', { text: 'Condition' }), this.condition.input, this.condition.reason),
      el('div', { class: 'field top' }, this.expressionsLabel, el('div', {}, this.expressionList,
        el('button', { type: 'button', class: 'small', text: '+ expression', onclick: () => { this.addExpression('').input.focus(); this.update(); } }))),
      ...this.logpointRows, ...this.snapshotRows,
      el('div', { class: 'actions' }, this.saveButton,
        el('button', { type: 'button', text: 'Cancel', onclick: () => this.options.onClose() }), this.message));
    if (!this.options.statementsChecked) {
      this.message.textContent = 'The console\'s PHP does not have the extension: statements cannot be checked, '
        + 'and a breakpoint with a condition or expressions cannot be saved.';
    }
    return form;
  }

  statementField(name, value, placeholder) {
    const field = {
      name,
      input: el('input', { type: 'text', name, class: 'wide statement', value, placeholder, spellcheck: 'false', autocomplete: 'off' }),
      reason: el('span', { class: 'reason' }),
    };
    const check = debounce(() => this.check(field), 200);
    field.input.addEventListener('input', () => {
      field.reason.textContent = '';
      field.reason.className = 'reason';
      this.update();
      check();
    });
    this.check(field);
    return field;
  }

  addExpression(value) {
    const field = this.statementField('expression', value, 'an expression, e.g. $order->id');
    const row = el('div', { class: 'expression' }, el('span', { class: 'placeholder' }), field.input,
      el('button', { type: 'button', class: 'small', title: 'remove this expression', text: '×',
        onclick: () => { row.remove(); this.expressionRows = this.expressionRows.filter((r) => r !== entry); this.checks.delete(field); this.update(); } }),
      field.reason);
    const entry = { row, field };
    this.expressionRows.push(entry);
    this.expressionList.append(row);
    return field;
  }

  /** Asks the extension about the field's statement; an empty condition needs no answer. */
  async check(field) {
    const text = field.input.value;
    if (field.name === 'condition' && text.trim() === '') {
      this.checks.set(field, { text, valid: true });
      this.update();
      return;
    }
    if (text.trim() === '') {
      this.checks.set(field, { text, valid: false, reason: 'empty' });
      this.update();
      return;
    }
    this.checks.set(field, { text, pending: true });
    field.reason.textContent = 'checking…';
    field.reason.className = 'reason pending';
    try {
      const answer = await post('/api/validate', { statement: text });
      if (field.input.value !== text) return; // typed on meanwhile
      this.checks.set(field, { text, valid: answer.valid, reason: answer.reason });
    } catch (error) {
      this.checks.set(field, { text, valid: false, reason: error.message });
    }
    this.update();
  }

  fields() {
    return [this.condition, ...this.expressionRows.map((r) => r.field)];
  }

  /** Shows each field's state and allows saving only when all are accepted. */
  update() {
    if (!this.saveButton) return; // still being built
    const logpoint = this.type === 'logpoint';
    for (const row of this.logpointRows) row.hidden = !logpoint;
    for (const row of this.snapshotRows) row.hidden = logpoint;
    this.expressionsLabel.textContent = logpoint ? 'Expressions ($0, $1…)' : 'Watch';
    this.expressionRows.forEach(({ row }, i) => { row.querySelector('.placeholder').textContent = logpoint ? `$${i}` : ''; });
    // Without the extension every statement comes back refused, and so the form.
    let ready = true;
    for (const field of this.fields()) {
      const state = this.checks.get(field);
      const current = state && state.text === field.input.value;
      if (!current || state.pending) {
        ready = false;
        continue;
      }
      field.input.classList.toggle('invalid', !state.valid);
      field.input.setAttribute('aria-invalid', String(!state.valid));
      field.reason.className = state.valid ? 'reason ok' : 'reason refused';
      field.reason.textContent = state.valid ? (field.input.value.trim() === '' ? '' : '✓') : state.reason ?? 'refused';
      ready &&= state.valid;
    }
    if (logpoint) {
      const problem = this.formatProblem();
      this.formatReason.textContent = problem ?? '';
      this.formatReason.className = problem ? 'reason refused' : 'reason';
      this.format.classList.toggle('invalid', problem !== null);
      ready &&= problem === null;
    } else {
      ready &&= Number.isInteger(Number(this.maxDepth.value)) && Number(this.maxDepth.value) >= 0
        && Number.isInteger(Number(this.hits.value)) && Number(this.hits.value) >= 1;
    }
    this.saveButton.disabled = !ready;
  }

  formatProblem() {
    const format = this.format.value;
    if (format.trim() === '') return 'a logpoint needs a message';
    const count = this.expressionRows.length;
    for (const [, index] of format.matchAll(PLACEHOLDER)) {
      if (Number(index) >= count) return `$${index} names expression #${Number(index) + 1}, and there ${count === 1 ? 'is 1 expression' : `are ${count} expressions`}`;
    }
    return null;
  }

  async save() {
    const logpoint = this.type === 'logpoint';
    const body = {
      type: this.type,
      id: this.original.id ?? null,
      file: this.original.path ?? this.original.file,
      line: this.original.line,
      condition: this.condition.input.value,
      expressions: this.expressionRows.map((r) => r.field.input.value),
      ...(logpoint ? { format: this.format.value, level: this.level.value }
        : { maxDepth: Number(this.maxDepth.value), hits: Number(this.hits.value) }),
    };
    this.saveButton.disabled = true;
    this.message.textContent = 'saving…';
    try {
      const answer = await post('/api/breakpoints/save', body);
      this.options.onSaved(answer.id);
    } catch (error) {
      const errors = error.data?.errors ?? {};
      this.message.textContent = `Not saved: ${Object.entries(errors).map(([f, m]) => `${f}: ${m}`).join('; ') || error.message}`;
      this.message.className = 'form-message refused';
      this.update();
    }
  }
}
