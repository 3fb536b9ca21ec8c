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

}  // namespace quillmoor
