#pragma once

#include <map>
#include <string>
#include <vector>

namespace quillmoor::classroom {

// The longest message the teacher may send, in characters.
inline constexpr int kMessageCharacters = 200;

// The teacher's last message to one learner: its number, its text (GBK) and
// the local times it was sent and read (empty: not yet).
struct TeacherNote {
  int number = 0;
  std::string text;
  std::string sent_at;
  std::string read_at;
  bool Read() const { return !read_at.empty(); }
};

// The teacher's short messages of this server's life: numbered from 1, each
// learner's newest kept with whether it was read. A learner's program
// acknowledges a message by its number; a newer one takes the place of an
// older one, whose acknowledgement then changes nothing.
class MessageBoard {
 public:
  // Posts `text` to the learners; its number.
  int Post(const std::string& text, const std::vector<std::string>& login_ids, const std::string& now);
  // The learner has read message `number`: true when that was its newest.
  bool Read(const std::string& login_id, int number, const std::string& now);
  // The learner's newest message, or null.
  const TeacherNote* NoteOf(const std::string& login_id) const;

 private:
  int last_number_ = 0;
  std::map<std::string, TeacherNote> notes_;
};

// The teacher's message as the server takes it (UTF-8): trimmed, neither empty
// nor longer than kMessageCharacters. False with *error otherwise.
bool CheckMessageText(const std::string& utf8, std::string* trimmed, std::string* error);

}  // namespace quillmoor::classroom
