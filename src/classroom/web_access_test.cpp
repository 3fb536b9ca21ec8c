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
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  EXPECT_EQ(ReadPasswordFile(folder.Path() + "/none"), "");
}

TEST(WebAccess, HeadersAndHosts) {
  EXPECT_EQ(CookieValue("a=1; quillmoor_session=abc; b=2", kSessionCookie), "abc");
  EXPECT_EQ(CookieValue("xquillmoor_session=abc", kSessionCookie), "");
  EXPECT_EQ(CookieValue("quillmoor_session", kSessionCookie), "");
  EXPECT_EQ(HostOf("http://127.0.0.2:8080"), "127.0.0.2");
  EXPECT_EQ(HostOf("127.0.0.1:12380"), "127.0.0.1");
  EXPECT_EQ(HostOf("localhost"), "localhost");
  EXPECT_TRUE(IsLoopbackHost("127.0.0.2"));
  EXPECT_TRUE(IsLoopbackHost("localhost"));
  EXPECT_FALSE(IsLoopbackHost("127.evil.example"));
  EXPECT_FALSE(IsLoopbackHost("192.168.1.10"));
  EXPECT_FALSE(IsLoopbackHost(""));
}

TEST(WebAccess, WrongPasswordsWaitLongerEachTime) {
  TeacherAccess access(true, HashPassword("right-one"));
  TeacherSession session;
  int retry = 0;
  using SignIn = TeacherAccess::SignIn;
  // Each wrong password doubles the wait before the next try is looked at.
  int64_t now = 0;
  for (int wait_s : {1, 2, 4, 8, 16, 32, 60, 60}) {
    ASSERT_EQ(access.Login("127.0.0.5", "wrong", now, &session, &retry), SignIn::kWrong);
    EXPECT_EQ(access.Login("127.0.0.5", "right-one", now + wait_s * 1000 - 1, &session, &retry), SignIn::kTooSoon);
    EXPECT_EQ(retry, 1);
    now += wait_s * 1000;
  }
  // Another address is not held up; the right password after the wait works
  // and clears the count.
  EXPECT_EQ(access.Login("127.0.0.6", "right-one", now, &session, &retry), SignIn::kOk);
  EXPECT_EQ(access.Login("127.0.0.5", "right-one", now, &session, &retry), SignIn::kOk);
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", now, &session, &retry), SignIn::kWrong);
  EXPECT_EQ(access.Login("127.0.0.5", "wrong", now + 1000, &session, &retry), SignIn::kWrong);
}

TEST(WebAccess, SessionsEndAndAreNotGuessable) {
  TeacherAccess access(true, HashPassword("right-one"));
  TeacherSession a, b;
  int retry = 0;
  ASSERT_EQ(access.Login("127.0.0.5", "right-one", 0, &a, &retry), TeacherAccess::SignIn::kOk);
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
  EXPECT_NE(access.Find(b.token, TeacherAccess::kSessionMs - 1), nullptr);
  EXPECT_EQ(access.Find(b.token, TeacherAccess::kSessionMs), nullptr);
}

TEST(WebAccess, WithoutAStoredPasswordNoneIsRight) {
  TeacherAccess access(true, "");
  TeacherSession session;
  int retry = 0;
  EXPECT_EQ(access.Login("127.0.0.5", "", 0, &session, &retry), TeacherAccess::SignIn::kWrong);
}

}  // namespace
}  // namespace quillmoor::classroom
