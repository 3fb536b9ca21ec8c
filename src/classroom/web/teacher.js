// The teacher's tools beside the room's orders: a short message to the
// chosen learners' screens (or the whole room's), the printed sheets of the
// learner chosen in the results, the choice among a function's articles,
// saved assignments and lesson plans. Names go into the page as text.
'use strict';

function showMessageScope() {
  const ids = chosen();
  $('message-scope').textContent = ids.length ? `发给选中的 ${ids.length} 名学员` : '发给全部学员';
}

async function sendMessage(event) {
  event.preventDefault();
  const text = $('message-text').value.trim();
  if (!text) return;
  const ids = chosen();
  try {
    reportOutcome('消息', await api('POST', '/api/message', ids.length ? {text, ids} : {text}));
    $('message-text').value = '';
  } catch (e) {
    toast(`消息发送失败：${e.message}`, true);
  }
}

function showPrintLinks() {
  const select = $('history-learner');
  const name = select.value ? select.selectedOptions[0].textContent : '';
  $('print-learner').hidden = !name;
  if (!name) return;
  const base = '/api/print/learners/' + encodeURIComponent(name);
  $('print-report').href = base + '/report.pdf';
  const fid = $('results-fid').value;
  $('print-certificate').href = base + '/certificate.pdf' + (fid ? '?fid=' + encodeURIComponent(fid) : '');
}

// Articles: a function with several offers them by name; the chosen one's
// text fills the material box.

function articleLabel(name) {
  return name.replace(/\.txt$/i, '').replace(/_/g, ' ');
}

async function showArticles(event) {
  const fid = event.detail.fid;
  $('assign-article-field').hidden = true;
  try {
    const answer = await api('GET', '/api/articles?fid=' + fid);
    if (assign.fid !== fid) return;
    const select = $('assign-article');
    select.replaceChildren(...answer.articles.map((a) => new Option(articleLabel(a.name), a.name)));
    $('assign-article-field').hidden = answer.articles.length < 2;
  } catch (e) {
    toast('文章目录读取失败：' + e.message, true);
  }
}

async function pickArticle() {
  const fid = assign.fid;
  try {
    const material =
        await api('GET', `/api/material?fid=${fid}&article=${encodeURIComponent($('assign-article').value)}`);
    if (assign.fid !== fid) return;
    $('assign-text').value = material.text;
    showLength();
  } catch (e) {
    toast('文章读取失败：' + e.message, true);
  }
}

// Saved assignments and lesson plans.

const saved = {
  assignments: [],
  plans: [],
  steps: []
};

function scopeBody(body) {
  const ids = chosen();
  return ids.length ? Object.assign({ids}, body) : body;
}

function describe(body) {
  const minutes = Math.round((body.time || 0) / 6) / 10;
  const text = body.text ? `，${[...body.text].length} 字` : '';
  return `${functionName(body.fid)}，${minutes} 分钟${text}`;
}

function button(text, action, className) {
  const b = el('button', className || '', text);
  b.type = 'button';
  b.addEventListener('click', action);
  return b;
}

function showSaved(doc) {
  saved.assignments = doc.assignments || [];
  saved.plans = doc.plans || [];
  $('saved-list').replaceChildren(...saved.assignments.map((a) => {
    const item = el('li');
    item.append(
        el('strong', '', a.name), el('span', 'what', describe(a.assignment)),
        button('布置', () => sendSaved(a)), button('加入计划', () => {
          saved.steps.push(a.name);
          showSteps();
        }), button('删除', () => removeSaved('assignments', a.name), 'danger'));
    return item;
  }));
  $('plan-list').replaceChildren(...saved.plans.map((p) => {
    const item = el('li');
    item.append(
        el('strong', '', p.name),
        el('span', 'what', p.steps.map((s, i) => `${i + 1}. ${functionName(s.fid)}`).join(' → ')),
        button('开始', () => runPlan(p)), button('删除', () => removeSaved('plans', p.name), 'danger'));
    return item;
  }));
}

function showSteps() {
  $('plan-steps').textContent = saved.steps.length ? saved.steps.map((s, i) => `${i + 1}. ${s}`).join(' → ') :
                                                     '用常用练习旁的“加入计划”排好顺序';
}

async function loadSaved() {
  try {
    showSaved(await api('GET', '/api/saved/assignments'));
  } catch (e) {
    toast('常用练习读取失败：' + e.message, true);
  }
}

async function saveAssignment() {
  if (!assign.fid) return toast('请先在左侧选择练习功能。', true);
  const name = $('save-name').value.trim() || $('assign-name').textContent;
  try {
    showSaved(await api('POST', '/api/saved/assignments', {name, assignment: assignmentBody([])}));
    $('save-name').value = '';
    toast(`已保存“${name}”`);
  } catch (e) {
    toast('保存失败：' + e.message, true);
  }
}

async function sendSaved(a) {
  try {
    reportOutcome('布置“' + a.name + '”', await api('POST', '/api/assign', scopeBody(a.assignment)));
  } catch (e) {
    toast('布置失败：' + e.message, true);
  }
}

async function removeSaved(kind, name) {
  if (!(await confirmAction(`确定要删除“${name}”吗？`))) return;
  try {
    showSaved(await api('DELETE', `/api/saved/${kind}?name=${encodeURIComponent(name)}`));
  } catch (e) {
    toast('删除失败：' + e.message, true);
  }
}

async function savePlan() {
  const name = $('plan-name').value.trim();
  if (!name || !saved.steps.length) return toast('请写上计划名称，并把常用练习加入计划。', true);
  try {
    showSaved(await api('POST', '/api/saved/plans', {name, steps: saved.steps}));
    saved.steps = [];
    $('plan-name').value = '';
    showSteps();
  } catch (e) {
    toast('保存计划失败：' + e.message, true);
  }
}

async function runPlan(p) {
  try {
    reportOutcome('课程计划“' + p.name + '”', await api('POST', '/api/plans/run', scopeBody({name: p.name})));
  } catch (e) {
    toast('课程计划失败：' + e.message, true);
  }
}

document.addEventListener('DOMContentLoaded', () => {
  document.addEventListener('functionpick', showArticles);
  $('assign-article').addEventListener('change', pickArticle);
  $('save-assignment').addEventListener('click', saveAssignment);
  $('plan-save').addEventListener('click', savePlan);
  $('plan-clear').addEventListener('click', () => {
    saved.steps = [];
    showSteps();
  });
  document.addEventListener('catalogue', loadSaved);
  $('history-learner').addEventListener('change', showPrintLinks);
  $('results-fid').addEventListener('change', showPrintLinks);
  $('message-form').addEventListener('submit', sendMessage);
  document.addEventListener('scopechange', showMessageScope);
  showMessageScope();
});
