// The assignment form: a practice function from the catalogue tree, its time
// and modes, a drill's own options, the material to preview and edit, sent to
// all or the selected.
'use strict';

const assign = {
  fid: 0,
  needsText: true,
  drill: '',
  options: []
};

// The drill's options as the server describes them (name, label, kind, range,
// first value, choices), one control each.
function showOptions(drill, options) {
  assign.drill = drill;
  assign.options = options;
  const box = $('assign-options');
  box.replaceChildren($('assign-options-title'));
  box.hidden = options.length === 0;
  for (const o of options) box.append(optionControl(o));
}

function optionControl(o) {
  const id = 'option-' + o.name;
  if (o.kind === 'check') {
    const label = el('label', 'box');
    const input = el('input');
    input.type = 'checkbox';
    input.id = id;
    input.checked = o.value === 1;
    label.append(input, ' ' + o.label);
    return label;
  }
  if (o.kind === 'mask') {
    const zones = el('div', 'zones');
    zones.id = id;
    zones.append(el('span', '', o.label + '：'));
    o.choices.forEach((name, bit) => {
      const label = el('label', 'box');
      const input = el('input');
      input.type = 'checkbox';
      input.value = 1 << bit;
      input.checked = (o.value & (1 << bit)) !== 0;
      label.append(input, ' ' + name);
      zones.append(label);
    });
    return zones;
  }
  const label = el('label');
  const caption = el('span', '', o.label);
  label.append(caption);
  let input;
  if (o.kind === 'number') {
    input = el('input');
    input.type = 'number';
    input.min = o.min;
    input.max = o.max;
    input.value = o.value;
    caption.append(el('small', '', `（${o.min}–${o.max}）`));
  } else {
    input = el('select');
    o.choices.forEach((text, i) => {
      const option = el('option', '', text);
      option.value = o.kind === 'book' ? o.values[i] : i;
      input.append(option);
    });
    input.value = o.value;
  }
  input.id = id;
  label.append(input);
  return label;
}

// {name: value} of the options, or a message naming the first one outside its range.
function optionValues() {
  const values = {};
  for (const o of assign.options) {
    const control = $('option-' + o.name);
    let value;
    if (o.kind === 'check')
      value = control.checked ? 1 : 0;
    else if (o.kind === 'mask') {
      value =
          [...control.querySelectorAll('input')].reduce((m, b) => m | (b.checked ? Number(b.value) : 0), 0);
    } else if (o.kind === 'book')
      value = control.value;
    else
      value = Number(control.value);
    if (o.kind === 'mask' && value === 0) return {error: '请选择练习分区。'};
    if (o.kind === 'number' && !(Number.isInteger(value) && value >= o.min && value <= o.max)) {
      return {error: `${o.label}应为 ${o.min} 到 ${o.max}。`};
    }
    values[o.name] = value;
  }
  return {values};
}

function buildTree(nodes) {
  const children = new Map();
  for (const n of nodes) {
    if (!children.has(n.parent)) children.set(n.parent, []);
    children.get(n.parent).push(n);
  }
  const known = new Set(nodes.map((n) => n.fid));
  const roots = nodes.filter((n) => !known.has(n.parent) || n.parent === n.fid);
  const tree = $('catalogue-tree');
  tree.replaceChildren(...roots.map((n) => treeNode(n, children)));
}

function treeNode(node, children) {
  if (node.practice) {
    const button = el('button', 'function', node.name);
    button.type = 'button';
    button.dataset.fid = node.fid;
    button.addEventListener('click', () => pickFunction(node, button));
    return button;
  }
  const group = el('details');
  group.open = true;
  group.append(el('summary', '', node.name));
  for (const child of children.get(node.fid) || []) group.append(treeNode(child, children));
  return group;
}

async function pickFunction(node, button) {
  document.querySelectorAll('#catalogue-tree .function').forEach((b) => b.classList.toggle('picked', b === button));
  assign.fid = node.fid;
  document.dispatchEvent(new CustomEvent('functionpick', {detail: node}));
  $('assign-name').textContent = node.name;
  $('assign-text').value = '';
  assign.needsText = true;
  showOptions('', []);
  try {
    const material = await api('GET', '/api/material?fid=' + node.fid);
    if (assign.fid === node.fid) {
      $('assign-text').value = material.text;
      assign.needsText = material.needs_text !== false;
      showOptions(material.drill || '', material.options || []);
    }
  } catch (e) {
    toast('材料读取失败：' + e.message, true);
  }
  // A drill that makes its own exercises takes no material; the radicals
  // drill takes the teacher's radical keys in place of random ones.
  const radicals = assign.drill === 'radicals';
  $('assign-text').disabled = !assign.needsText && !radicals;
  $('assign-text').placeholder = radicals ?
      '留空则按上面选的分区随机出题；也可以写出要练的字根键位：每个字根三个字符，键名字母加两位序号，例如 G01H01X01' :
      assign.needsText ? '' :
                         '这个练习由学员的练习程序自己出题，不需要练习材料。';
  showLength();
}

function showLength() {
  $('assign-length').textContent = `（${[...$('assign-text').value].length} 字）`;
}

function assignmentBody(ids) {
  const number = (id) => Number($(id).value);
  const box = (id) => ($(id).checked ? 1 : 0);
  const body = {
    fid: assign.fid,
    time: Math.round(number('assign-time') * 60),
    contrast: number('assign-contrast'),
    scroll: number('assign-scroll'),
    prompt: number('assign-prompt'),
    keyboard: box('assign-keyboard'),
    random: box('assign-random'),
    repeat: box('assign-repeat'),
  };
  if (assign.needsText || (assign.drill === 'radicals' && $('assign-text').value.trim())) {
    body.text = $('assign-text').value;
  }
  if (assign.drill) body[assign.drill] = optionValues().values;
  const ime = $('assign-ime').value.trim();
  if (ime) body.ime = ime;
  if (ids.length) body.ids = ids;
  return body;
}

async function sendAssignment(ids) {
  if (!assign.fid) return toast('请先在左侧选择练习功能。', true);
  if (assign.needsText && !$('assign-text').value.trim()) return toast('练习材料是空的。', true);
  const minutes = Number($('assign-time').value);
  if (!(minutes >= 1 && minutes <= 180)) return toast('练习时间应为 1 到 180 分钟。', true);
  const options = optionValues();
  if (options.error) return toast(options.error, true);
  try {
    reportOutcome('布置练习', await api('POST', '/api/assign', assignmentBody(ids)));
  } catch (e) {
    toast('布置失败：' + e.message, true);
  }
}

document.addEventListener('catalogue', (event) => buildTree(event.detail));
document.addEventListener('DOMContentLoaded', () => {
  $('assign-text').addEventListener('input', showLength);
  $('assign-all').addEventListener('click', () => sendAssignment([]));
  $('assign-selected').addEventListener('click', () => sendAssignment(chosen()));
  $('assign-form').addEventListener('submit', (event) => event.preventDefault());
});
