#include "classroom/message_board.h"

namespace quillmoor::classroom {

int MessageBoard::Post(const std::string& text, const std::vector<std::string>& login_ids,
                       const std::string& now) {
  const int number = ++last_number_;
  for (const std::string& login_id : login_ids) notes_[login_id] = TeacherNote{number, text, now, {}};
  return number;
}

bool MessageBoard::Read(const std::string& login_id, int number, const std::string& now) {
  auto it = notes_.find(login_id);
  if (it == notes_.end() || it->second.number != number || it->second.Read()) return false;
  it->second.read_at = now;
  return true;
}

const TeacherNote* MessageBoard::NoteOf(const std::string& login_id) const {
  auto it = notes_.find(login_id);
  return it == notes_.end() ? nullptr : &it->second;
}

bool CheckMessageText(const std::string& utf8, std::string* trimmed, std::string* error) {
  const char* kSpace = " \t\r\n";
  const size_t first = utf8.find_first_not_of(kSpace);
  if (first == std::string::npos) {
    *error = "the message has no text";
    return false;
  }
  *trimmed = utf8.substr(first, utf8.find_last_not_of(kSpace) - first + 1);
  int characters = 0;
  for (unsigned char c : *trimmed) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  if (characters > kMessageCharacters) {
    *error = "a message has at most " + std::to_string(kMessageCharacters) + " characters";
    return false;
  }
  return true;
}

}  // namespace quillmoor::classroom
