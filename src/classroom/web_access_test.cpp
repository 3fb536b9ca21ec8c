/*
 * Checks sign-in to the teacher's page, from the stored password record up to the session. The
 * helper tests cover password records, the password file and the parsing of cookies and hosts; the
 * others drive a TeacherAccess, either through Login or step by step through Begin, Finish and
 * Collect. Times are millisecond numbers passed in by hand, so waits and expiry are tested without
 * sleeping. The calls of one test share one TeacherAccess, so an inserted or moved call can shift
 * the waits and the budget that later lines expect.
 */
#include "classroom/web_access.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/temp_folder.h"

namespace quillmoor::classroom {
namespace {

TEST(WebAccess, PasswordRecordsVerifyOnlyTheirPassword) {
  const std::string record = HashPassword("laoshi-123");
  EXPECT_EQ(record.rfind("pbkdf2-sha256$", 0), 0u);
  EXPECT_EQ(record.find("laoshi"), std::string::npos);
  EXPECT_NE(HashPassword("laoshi-123"), record) << "each record has a salt of its own";
  EXPECT_TRUE(VerifyPassword("laoshi-123", record));
  EXPECT_FALSE(VerifyPassword("laoshi-124", record));
  EXPECT_FALSE(VerifyPassword("", record));
  // The records with zero iterations and with an empty salt carry a key of full length, 64 hex
  // digits for the 32 bytes of SHA-256, so the key's length is not what fails them. The last
  // record has a key of only 2 bytes.
  for (const char* broken : {"", "laoshi-123", "pbkdf2-sha256$1000$00", "md5$1000$0011$0011",
                             "pbkdf2-sha256$0$0011$00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff",
                             "pbkdf2-sha256$1000$$00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff",
                             "pbkdf2-sha256$1000$0011$0011"}) {
    EXPECT_FALSE(VerifyPassword("laoshi-123", broken)) << broken;
  }
}

TEST(WebAccess, PasswordFileIsTheOwnersOnly) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WritePasswordFile(folder.Path() + "/data", "pbkdf2-sha256$1$00$11", &error)) << error;
  EXPECT_EQ(ReadPasswordFile(folder.Path() + "/data"), "pbkdf2-sha256$1$00$11");
  const auto perms = std::filesystem::status(PasswordFilePath(folder.Path() + "/data")).permissions();
  // The mask leaves just the bits of group and others; a single one still set fails the test,
  // whatever the owner's bits are.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  EXPECT_EQ(ReadPasswordFile(folder.Path() + "/none"), "");
}

TEST(WebAccess, HeadersAndHosts) {
  EXPECT_EQ(CookieValue("a=1; quillmoor_session=abc; b=2", kSessionCookie), "abc");
  // The name must match as a whole: this cookie merely ends in the right one.
  EXPECT_EQ(CookieValue("xquillmoor_session=abc", kSessionCookie), "");
  EXPECT_EQ(CookieValue("quillmoor_session", kSessionCookie), "");
  EXPECT_EQ(HostOf("http://127.0.0.2:8080"), "127.0.0.2");
  EXPECT_EQ(HostOf("127.0.0.1:12380"), "127.0.0.1");
  EXPECT_EQ(HostOf("localhost"), "localhost");
  EXPECT_TRUE(IsLoopbackHost("127.0.0.2"));
  EXPECT_TRUE(IsLoopbackHost("localhost"));
  // A plain test for the prefix "127." would let this name through, although DNS could point it at
  // another machine.
  EXPECT_FALSE(IsLoopbackHost("127.evil.example"));
  EXPECT_FALSE(IsLoopbackHost("192.168.1.10"));
  EXPECT_FALSE(IsLoopbackHost(""));
}

TEST(WebAccess, WrongPasswordsWaitLongerEachTimeYetTheRightOneGetsIn) {
  TeacherAccess access(true, HashPassword("right-one"));
  TeacherSession session;
  int retry = 0;
  using SignIn = TeacherAccess::SignIn;
  // Someone guessing from the teacher's own address: each wrong password
  // doubles the wait (1, 2, 4 ... s), and the tries within it share a budget
  // of two checks, refilled one a second.
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 0, &session, &retry), SignIn::kWrong);
  // The first failure set a wait of 1 s, so this try falls inside it and takes one of the two
  // budgeted checks; the next try takes the other. The third failure, at 2 ms, sets 4 s, so the
  // wait lasts until 4002.
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 1, &session, &retry), SignIn::kWrong);
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 2, &session, &retry), SignIn::kWrong);
  EXPECT_EQ(access.Login("127.0.0.5", "right-one", 3, &session, &retry), SignIn::kTooSoon);
  EXPECT_EQ(retry, 4);  // three wrong: 4 s
  // At 4002 the wait is just over, so this try costs no budget, which has refilled to two by now.
  // The tries at 4003 and 4004 use it up. The sixth failure sets 32 s, until 36004, and the 31999
  // ms left at 4005 are reported as 32.
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 4002, &session, &retry), SignIn::kWrong);
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 4003, &session, &retry), SignIn::kWrong);
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 4004, &session, &retry), SignIn::kWrong);
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 4005, &session, &retry), SignIn::kTooSoon);
  EXPECT_EQ(retry, 32);  // six wrong: 32 s
  // Within the wait, once the budget has refilled, the right password is
  // checked and signs in, and clears the count.
  EXPECT_EQ(access.Login("127.0.0.5", "right-one", 5005, &session, &retry), SignIn::kOk);
  // The sign-in 1 ms earlier spent the budget, so kWrong instead of kTooSoon shows that the
  // success ended the wait.
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", 5006, &session, &retry), SignIn::kWrong);
  // Another address is never held up.
  EXPECT_EQ(access.Login("127.0.0.6", "right-one", 5007, &session, &retry), SignIn::kOk);
}

TEST(WebAccess, PasswordsAreCheckedElsewhereByTicket) {
  TeacherAccess access(true, HashPassword("right-one"));
  using SignIn = TeacherAccess::SignIn;
  std::string tickets[TeacherAccess::kMaxChecking];
  int retry = 0;
  for (std::string& ticket : tickets) {
    ASSERT_EQ(access.Begin("127.0.0.7", 0, &ticket, &retry), SignIn::kChecking);
  }
  std::string more;
  // A different address is refused too: the limit of kMaxChecking holds for all addresses
  // together.
  EXPECT_EQ(access.Begin("127.0.0.8", 0, &more, &retry), SignIn::kTooSoon);  // enough at once
  TeacherSession session;
  EXPECT_EQ(access.Collect(tickets[0], 10, &session), SignIn::kChecking);
  access.Finish(tickets[0], true, 20);
  access.Finish(tickets[1], false, 20);
  EXPECT_EQ(access.Collect(tickets[0], 30, &session), SignIn::kOk);
  EXPECT_NE(access.Find(session.token, 40), nullptr);
  EXPECT_EQ(access.Collect(tickets[0], 30, &session), SignIn::kWrong);  // collected once only
  EXPECT_EQ(access.Collect(tickets[1], 30, &session), SignIn::kWrong);
  EXPECT_EQ(access.Collect("not-a-ticket", 30, &session), SignIn::kWrong);
  // This ticket was begun at 0 and never finished; past kTicketMs it reads as kWrong, so a browser
  // that keeps asking does not see kChecking for ever.
  EXPECT_EQ(access.Collect(tickets[2], TeacherAccess::kTicketMs + 1, &session), SignIn::kWrong);  // expired
}

TEST(WebAccess, SessionsEndAndAreNotGuessable) {
  TeacherAccess access(true, HashPassword("right-one"));
  TeacherSession a, b;
  int retry = 0;
  ASSERT_EQ(access.Login("127.0.0.5", "right-one", 0, &a, &retry), TeacherAccess::SignIn::kOk);
  // A second sign-in from the same address at the same moment gets a session of its own, which the
  // Logout of the first one below must leave alive.
  ASSERT_EQ(access.Login("127.0.0.5", "right-one", 0, &b, &retry), TeacherAccess::SignIn::kOk);
  EXPECT_EQ(a.token.size(), 64u);
  EXPECT_NE(a.token, b.token);
  EXPECT_NE(a.token, a.csrf);
  ASSERT_NE(access.Find(a.token, 1000), nullptr);
  EXPECT_EQ(access.Find(a.token, 1000)->csrf, a.csrf);
  EXPECT_EQ(access.Find("", 1000), nullptr);
  EXPECT_EQ(access.Find(a.token.substr(1), 1000), nullptr);
  access.Logout(a.token);
  EXPECT_EQ(access.Find(a.token, 1000), nullptr);
  // Expiry is exclusive: a session begun at 0 lives through its last millisecond and is gone at
  // exactly kSessionMs.
  EXPECT_NE(access.Find(b.token, TeacherAccess::kSessionMs - 1), nullptr);
  EXPECT_EQ(access.Find(b.token, TeacherAccess::kSessionMs), nullptr);
}

// A page that requires a password but has none stored refuses sign-in instead of standing open.
TEST(WebAccess, WithoutAStoredPasswordNoneIsRight) {
  TeacherAccess access(true, "");
  TeacherSession session;
  int retry = 0;
  EXPECT_EQ(access.Login("127.0.0.5", "", 0, &session, &retry), TeacherAccess::SignIn::kWrong);
}

}  // namespace
}  // namespace quillmoor::classroom
