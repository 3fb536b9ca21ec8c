#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

class ClassroomState;
struct SessionContext;
class Clock;
class Prompter;

// Logging in: the rules of the login dialog's 登录, apart from the window.
// A user is a contest number (LoginCode) and a login name (LoginId); there is
// no password. Texts are GBK.

inline constexpr int kLoginCodeLimit = 18;  // characters of a contest number
inline constexpr int kLoginIdLimit = 8;     // characters of a login name

// Characters of GBK text: a byte of 0x80 or above starts a two-byte character.
int CharacterCount(std::string_view gbk);

// The message for a field over its limit of characters (the limit in place of
// %1 in "“请填入不多于%1个的字符。”"), or empty when it fits.
std::string FieldLimitMessage(std::string_view gbk, int limit);

// The login dialog opens: no reconnection to the classroom server while the
// user is choosing (ServerLoginState 0).
void BeginLogin(ClassroomState& classroom);

// 登录 with the texts of the two fields. A field over its limit, or an empty
// one, gets its message through `prompter` and false (the dialog stays open).
// Otherwise: records the login in LoginHistory at the clock's local time (a
// database that fails changes nothing here), makes the pair the current user,
// wants a server login (ServerLoginState 1), calls the connect operation and
// returns true.
bool SubmitLogin(const SessionContext& session, Clock& clock, Prompter& prompter, const std::string& login_code,
                 const std::string& login_id);

// How far a login to the classroom server has come, as the login dialog
// shows it. Without a fixed server (kFixedServer and a ServerIP) the dialog
// does not wait for one: kNoServer. Before 登录: kIdle. After it: connecting,
// connected and waiting for the reply, accepted (ServerLoginState 2), or
// ended without acceptance (the state fell to 0 or below: a refusal).
enum class ServerLoginStep { kNoServer, kIdle, kConnecting, kWaitingForReply, kAccepted, kEnded };
ServerLoginStep ServerLoginStepOf(const ClassroomState& room, bool submitted);
// The dialog's line for the step (GBK); empty without any classroom setting.
std::string ServerLoginText(const ClassroomState& room, ServerLoginStep step);

}  // namespace quillmoor
