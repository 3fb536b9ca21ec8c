#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data_set.h"
#include "net/drill_settings.h"
#include "net/exercise_settings.h"

// The classroom protocol, shared by the client in the program and the
// teacher's server: every message is one data packet whose command code says
// what it is. Integers inside cells travel in the client's byte order (least
// significant byte first) unless said otherwise.
namespace quillmoor {

// Command codes. Some codes mean one thing in each direction.
inline constexpr int kCmdHeartbeat = 0x01000000;       // both ways, no rows
inline constexpr int kCmdLogin = 0x01020001;           // request: code, id; reply: return flag
inline constexpr int kCmdControl = 0x01010001;         // to the client: the new ControlState
inline constexpr int kCmdAssignment = 0x01010002;      // to the client: block and material text
inline constexpr int kCmdReportRequest = 0x01010003;   // to the client: send a progress report
inline constexpr int kCmdProgressReport = 0x01010003;  // to the server: a report row
inline constexpr int kCmdResultReport = 0x01010004;    // to the server: a report row at a stop
inline constexpr int kCmdNoAction = 0x01010005;        // to the client: ignored
// Our server's use of the packet a client ignores: without rows right after an
// accepted login, it says the server acknowledges results; with a report row,
// that it has stored that result.
inline constexpr int kCmdResultStored = kCmdNoAction;
inline constexpr int kCmdQuit = 0x01010006;            // to the client: end the program
inline constexpr int kCmdLogOut = 0x01010007;          // to the client: log out
// Sent only by our own server, answered only by our own program: the last
// run's keystroke statistics. A client that does not know the request drops
// it, and a server that never asks never hears of them.
inline constexpr int kCmdKeyStatsRequest = 0x01010011;  // to the client: send them
inline constexpr int kCmdKeyStatsReport = 0x01010012;   // to the server: the rows
// Orders only this system's own server sends; a client that does not know
// them passes them over as it does every unknown code.
inline constexpr int kCmdCollect = 0x01010020;  // to the client: end the running exercise, report it
// To a server that acknowledges results only: a result row sent again, since
// its acknowledgement did not come (the server keeps it once).
inline constexpr int kCmdResultResent = 0x01010021;
// The teacher's short message, shown on the learner's screen until the
// learner acknowledges it, and that acknowledgement; both name the message by
// the number the server gave it.
inline constexpr int kCmdTeacherMessage = 0x01010022;  // to the client
inline constexpr int kCmdMessageRead = 0x01010023;     // to the server

// How far the classroom server controls the program: not at all, watching
// its reports, or driving its practice. The numbers are what the control
// packet, the server's store and the dashboard's JSON carry.
enum class ControlState { kNoControl = 0, kServerConnected = 1, kServerDriven = 2 };
inline constexpr int ControlStateValue(ControlState state) { return static_cast<int>(state); }
// The state a carried number names; nullopt for any other number.
std::optional<ControlState> ControlStateOf(int value);

// Where the program finds the classroom server (set.ini's ConnectMode): no
// server, the one at ServerIP:ServerPort, or the first one that announces
// itself. Any number but 1 and 2 in the file means no server.
enum class ConnectMode { kNone = 0, kFixedServer = 1, kAnnounced = 2 };
ConnectMode ConnectModeOf(int value);

// Login reply flags: 0 or more is accepted; this one says the name is in use
// on another client (whose address text is cell 0,0); anything else refuses.
inline constexpr int kLoginNameInUse = -2;
// Bytes of that address text the client shows.
inline constexpr int kLoginAddressLimit = 19;

// The assignment block: what the server has the client practise.
inline constexpr size_t kAssignmentSize = 528;
using AssignmentBlock = std::array<uint8_t, kAssignmentSize>;
// Byte offsets of its fields: eight integers (the FID, then the exercise
// settings at the offsets of their table), then the input method's name.
inline constexpr size_t kAssignFid = 0;
inline constexpr size_t kAssignImeName = 32;  // NUL-terminated within 496 bytes
inline constexpr size_t kAssignImeNameSize = kAssignmentSize - kAssignImeName;

// The block's fields. ImeName (GBK) describes the system input method to
// switch to.
struct Assignment {
  int FID = 0;
  ExerciseSettings exercise;
  std::string ImeName;
  bool operator==(const Assignment&) const = default;
};

// A name longer than 495 bytes is cut so that its terminator fits.
AssignmentBlock EncodeAssignment(const Assignment& assignment);
// The name ends at the first NUL or at the end of the block.
Assignment DecodeAssignment(const AssignmentBlock& block);
// The block from received bytes: the first 528 of them, missing bytes 0.
AssignmentBlock AssignmentBlockOf(std::string_view bytes);

// The six figures of a progress or result report: exercise state (0 not
// started, 1 running, 2 paused, 3 stopped), FID of the current function,
// Correct, Wrong, Backspace and TotalTime in milliseconds.
struct ReportRow {
  int state = 0;
  int fid = 0;
  int correct = 0;
  int wrong = 0;
  int backspace = 0;
  int total_time = 0;
  bool operator==(const ReportRow&) const = default;
};

// One unit's row of a keystroke-statistics report (GBK unit; histogram and
// typos as the program stores them).
struct KeyStatRow {
  int kind = 0;  // 0 key, 1 character, 2 Wubi code letter
  std::string unit;
  int attempts = 0;
  int errors = 0;
  int corrections = 0;
  int time_sum = 0;
  int timed = 0;
  std::string histogram;
  std::string typos;
  bool operator==(const KeyStatRow&) const = default;
};

// Messages as the sets their packets carry.

// One row of six 4-byte integer cells (column types 0).
DataSet ReportMessage(const ReportRow& row);
// Row 0 of a report; false when the set has no row of six 4-byte cells.
bool ReadReportRow(const DataSet& set, ReportRow* row);

// One row of two text cells, the contest number then the login name (no
// terminators).
DataSet LoginRequest(std::string_view login_code, std::string_view login_id);
bool ReadLoginRequest(const DataSet& set, std::string* login_code, std::string* login_id);
// The reply: `flag` as the return flag; with kLoginNameInUse the other
// client's address as cell 0,0.
DataSet LoginReply(int flag, std::string_view other_address = {});
// The address text of a name-in-use reply, at most kLoginAddressLimit bytes.
std::string LoginReplyAddress(const DataSet& set);

// Cell 0,0: the new ControlState, 4 bytes, most significant byte first.
DataSet ControlMessage(ControlState control_state);
// False when the set has no cell 0,0 (a shorter cell reads as if padded with 0)
// or the number names no ControlState.
bool ReadControlMessage(const DataSet& set, ControlState* control_state);

// Cell 0,0 the encoded block, cell 0,1 the material text (GBK). Our own
// server adds cell 0,2, the drill settings blocks the learner's drills take
// under it; a client that reads only the first two cells passes it over.
DataSet AssignmentMessage(const Assignment& assignment, std::string_view text,
                          const DrillSettingsBlocks* drills = nullptr);
// False without a cell 0,0; a missing text cell reads empty. *drills is set
// when cell 0,2 holds drill blocks that decode (else reset).
bool ReadAssignmentMessage(const DataSet& set, AssignmentBlock* block, std::string* text,
                           std::optional<DrillSettingsBlocks>* drills = nullptr);

// Cell 0,0 the message's number (4 bytes), cell 0,1 its text (GBK).
DataSet TeacherMessage(int number, std::string_view text);
// False without the number; a missing text cell reads empty.
bool ReadTeacherMessage(const DataSet& set, int* number, std::string* text);
// Cell 0,0 the number of the message read (4 bytes).
DataSet MessageRead(int number);
bool ReadMessageRead(const DataSet& set, int* number);

// Row 0: the run's number and FID in its first two (4-byte) cells; then one row per unit: kind,
// unit, attempts, errors, corrections, time sum, timed (4-byte cells but the
// texts), histogram, typos.
DataSet KeyStatsMessage(int score_id, int fid, const std::vector<KeyStatRow>& rows);
// False without the first row; a unit row that is not whole is skipped.
bool ReadKeyStatsMessage(const DataSet& set, int* score_id, int* fid, std::vector<KeyStatRow>* rows);

}  // namespace quillmoor
