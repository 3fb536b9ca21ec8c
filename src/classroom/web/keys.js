// The keystroke view of the results: the class's weakest keys and characters,
// and the selected learner's keyboard coloured by error rate.
'use strict';

const KEY_ROWS = ['`1234567890-=', 'qwertyuiop[]\\', 'asdfghjkl;\'', 'zxcvbnm,./'];

// Green (no errors) to red (a quarter of them wrong or more).
function heatColour(rate) {
  const t = Math.min(1, rate / 0.25);
  const hue = Math.round(120 * (1 - t));
  return `hsl(${hue}, 60%, 62%)`;
}

function unitList(units) {
  if (!units.length) return '（还没有记录）';
  return units
      .map(
          (u) => `${u.unit.length === 1 ? u.unit.toUpperCase() : u.unit}\u00a0${
              Math.round(u.error_rate * 100)}%`)
      .join('　');
}

async function loadClassKeys() {
  const answer = await api('GET', '/api/keys').catch(() => null);
  if (!answer) return;
  $('class-keys')
      .replaceChildren(
          el('span', '', `键：${unitList(answer.keys)}`), el('br'),
          el('span', '', `字：${unitList(answer.characters)}`));
}

function drawKeyboard(target, keys) {
  const byUnit = new Map(keys.map((k) => [k.unit, k]));
  target.replaceChildren(...KEY_ROWS.map((row, r) => {
    const line = el('div', 'key-row');
    line.style.paddingLeft = `${[0, 14, 21, 35][r]}px`;
    for (const c of row) {
      const k = byUnit.get(c);
      const cap = el('span', 'key', c.toUpperCase());
      if (k) {
        cap.style.background = heatColour(k.error_rate);
        cap.title = `${c.toUpperCase()}：${k.attempts} 次，错 ${k.errors} 次，约 ${k.median_ms} 毫秒`;
      }
      line.append(cap);
    }
    return line;
  }));
}

async function drawLearnerKeys() {
  const select = $('history-learner');
  const target = $('learner-keyboard');
  const choice = select.value;
  if (!choice) {
    target.replaceChildren();
    return;
  }
  const answer = await api('GET', learnerPath(choice) + '/keys').catch(() => ({keys: []}));
  // Another learner chosen meanwhile draws their own.
  if (select.value !== choice) return;
  drawKeyboard(target, answer.keys);
}

// A run's statistics come a little after its result: both redraw the view.
function refreshKeys() {
  loadClassKeys();
  drawLearnerKeys();
}
document.addEventListener('resultschange', () => {
  if (resultsVisible()) refreshKeys();
});
document.addEventListener('keyschange', () => {
  if (resultsVisible()) refreshKeys();
});
document.addEventListener('viewchange', (event) => {
  if (event.detail === 'results') refreshKeys();
});
document.addEventListener('DOMContentLoaded', () => {
  $('history-learner').addEventListener('change', drawLearnerKeys);
});
