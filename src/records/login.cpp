/*
 * Holds the login rules without any window: it checks the two fields, makes the pair the session's
 * user and asks the classroom for a server login. The classroom's ServerLoginState carries the
 * progress: BeginLogin sets 0, SubmitLogin sets 1, and ServerLoginStepOf turns the later value
 * into a step that ServerLoginText words for the dialog.
 */
#include "records/login.h"

#include "foundation/db_connection.h"
#include "net/classroom.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "store/login_identity.h"
#include "store/session_context.h"
#include "store/user_store.h"

namespace quillmoor {

int CharacterCount(std::string_view gbk) {
  int count = 0;
  for (size_t i = 0; i < gbk.size(); ++count) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    // A high byte takes the next byte with it: one letter and one Chinese character are 3 bytes
    // but count as 2. A high byte at the very end counts as one character.
    i += byte >= 0x80 && i + 1 < gbk.size() ? 2 : 1;
  }
  return count;
}

std::string FieldLimitMessage(std::string_view gbk, int limit) {
  if (CharacterCount(gbk) <= limit) return {};
  return Gbk("“请填入不多于") + std::to_string(limit) + Gbk("个的字符。”");
}

void BeginLogin(ClassroomState& classroom) { classroom.SetServerLoginState(0); }

bool SubmitLogin(const SessionContext& session, Clock& clock, Prompter& prompter, const std::string& login_code,
                 const std::string& login_id) {
  // The contest number's field comes first in the dialog, so it is checked first.
  std::string message = FieldLimitMessage(login_code, kLoginCodeLimit);
  if (message.empty()) message = FieldLimitMessage(login_id, kLoginIdLimit);
  if (!message.empty()) {
    prompter.Ask(message, Prompter::Buttons::kOk);
    return false;
  }
  if (login_code.empty() || login_id.empty()) {
    static const std::string kIncomplete = Gbk("请输入完整的登录信息");
    prompter.Ask(kIncomplete, Prompter::Buttons::kOk);
    return false;
  }
  RecordLogin(session.database, login_code, login_id, clock.NowText());
  session.login.LoginId = login_id;
  session.login.LoginCode = login_code;
  // The state has to leave 0 before the caller asks for the step, since 0 after submitting reads
  // as kEnded.
  session.classroom.SetServerLoginState(1);
  session.classroom.Connect();
  return true;
}

ServerLoginStep ServerLoginStepOf(const ClassroomState& room, bool submitted) {
  if (room.ConnectMode() != ConnectMode::kFixedServer || room.ServerIP().empty())
    return ServerLoginStep::kNoServer;
  // Tested before the state, because BeginLogin's 0 would otherwise show a newly opened dialog as
  // refused.
  if (!submitted) return ServerLoginStep::kIdle;
  const int state = room.ServerLoginState();
  // Acceptance is decided before the socket is looked at, so a connection that drops afterwards
  // does not undo it.
  if (state == 2) return ServerLoginStep::kAccepted;
  if (state <= 0) return ServerLoginStep::kEnded;
  return room.Socket().IsConnected() ? ServerLoginStep::kWaitingForReply : ServerLoginStep::kConnecting;
}

std::string ServerLoginText(const ClassroomState& room, ServerLoginStep step) {
  if (step == ServerLoginStep::kNoServer) {
    // A fixed server without an address also arrives here and gets the empty text.
    return room.ConnectMode() == ConnectMode::kAnnounced ? Gbk("教室服务器：等待服务器广播") : std::string();
  }
  const std::string address = room.ServerIP() + ":" + std::to_string(room.ServerPort());
  switch (step) {
    case ServerLoginStep::kConnecting:
      return Gbk("正在连接教室服务器 ") + address + Gbk(" ……");
    case ServerLoginStep::kWaitingForReply:
      return Gbk("已连接 ") + address + Gbk("，等待服务器答复……");
    case ServerLoginStep::kAccepted:
      return Gbk("服务器已接受登录");
    case ServerLoginStep::kEnded:
      return Gbk("服务器没有接受登录，请更换用户名重新登录");
    default:
      return Gbk("教室服务器：") + address;
  }
}

}  // namespace quillmoor
