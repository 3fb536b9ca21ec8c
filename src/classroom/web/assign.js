// The assignment form: a practice function from the catalogue tree, its time
// and modes, the material to preview and edit, sent to all or the selected.
'use strict';

const assign = { fid: 0, needsText: true };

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
  try {
    const material = await api('GET', '/api/material?fid=' + node.fid);
    if (assign.fid === node.fid) {
      $('assign-text').value = material.text;
      assign.needsText = material.needs_text !== false;
    }
  } catch (e) {
    toast('材料读取失败：' + e.message, true);
  }
  // A drill that makes its own exercises takes no material.
  $('assign-text').disabled = !assign.needsText;
  $('assign-text').placeholder = assign.needsText ? '' : '这个练习由学员的练习程序自己出题，不需要练习材料。';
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
  if (assign.needsText) body.text = $('assign-text').value;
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
