// The teacher's tools beside the room's orders: a short message to the
// chosen learners' screens (or the whole room's), and the printed sheets of
// the learner chosen in the results.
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

document.addEventListener('DOMContentLoaded', () => {
  $('history-learner').addEventListener('change', showPrintLinks);
  $('results-fid').addEventListener('change', showPrintLinks);
  $('message-form').addEventListener('submit', sendMessage);
  document.addEventListener('scopechange', showMessageScope);
  showMessageScope();
});
