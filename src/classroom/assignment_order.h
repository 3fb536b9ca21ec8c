#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drills/voucher_drill.h"
#include "keyboard/radical_zones.h"
#include "net/protocol.h"

namespace quillmoor {
class DbConnection;
struct FunctionConfig;
}

namespace quillmoor::classroom {

// Limits that keep an order inside one packet: the input method's name with
// its terminator fills at most 496 bytes, and a packet carries at most
// 2 000 000 bytes.
inline constexpr size_t kMaxImeName = kAssignImeNameSize - 1;
inline constexpr size_t kMaxAssignedText = 1900000;

// An exercise the teacher hands out: the practice function, the parameters
// the learner's program takes instead of its own settings, and the material.
// Texts are GBK.
struct AssignmentOrder {
  // Five minutes with the on-screen keyboard unless the teacher says otherwise.
  Assignment block{.exercise = {.ExerciseTime = 300, .ShowKeyboard = 1}, .ImeName = {}};
  bool has_text = false;
  std::string text;
  // What the learner's voucher, bill and word drills start from; they go
  // with every order (the drills' own first values unless the teacher says).
  DrillSettingsBlocks drills;
  // The radicals drill without text drills random radicals of these zones.
  int radical_zones = kAllZones;
};

// The drill a function runs, as the teacher's API names it: "bill",
// "voucher", "word", "radicals", or empty for typed material.
std::string_view DrillNameOf(const FunctionConfig& config);

// The text with every line break as CR LF, the break the learner's page
// cuts paragraphs and drill items at: a browser's text box and a text file
// written on Linux bring LF alone (GBK never has CR or LF inside a character).
std::string WithCrLfBreaks(std::string_view text);

// The cells of material the learner's page makes of the order's text: the
// text repeated to the practice time when the order says so.
int MaterialCells(const AssignmentOrder& order);

// One node of the catalogue as the teacher picks from it. Name is GBK.
struct CatalogueNode {
  int fid = 0;
  int parent = 0;
  std::string name;
  bool practice = false;  // a function that can be assigned; else a group
};

// The program folder's catalogue as the server reads it: the database named
// by DBName in the folder's set.ini, and the material files beside it.
class Catalogue {
 public:
  Catalogue();
  ~Catalogue();

  // `folder` is a UTF-8 path. False with *error when set.ini names no
  // database or it does not open; the server then takes only assignments that
  // bring their text.
  bool Open(const std::string& folder, std::string* error);
  bool IsOpen() const;

  // Checks the order against the catalogue and fills in its text when none
  // was given: the function's material file ("语料位置", up to its first NUL;
  // for a folder of articles, its first article).
  // False with a one-line *error (UTF-8) for a FID that is no practice
  // function or a material file that cannot be read.
  bool Complete(AssignmentOrder* order, std::string* error) const;

  // False for a function whose drill makes its own exercises (voucher, bill,
  // word, and radicals unless the teacher writes its keys): an order for it
  // may carry no text.
  bool NeedsText(int fid) const;
  // DrillNameOf the function's configuration; empty without a catalogue.
  std::string DrillName(int fid) const;
  // The program folder's voucher books, in table order.
  std::vector<VoucherBook> VoucherBooks() const;

  // The articles a function's material offers (GBK file names, in the
  // folder's order): the .txt files of a folder of articles, or the one file
  // it names. Empty for a function without material or an unknown one.
  std::vector<std::string> Articles(int fid) const;
  // The text (GBK, as Complete reads material) of one of those articles;
  // false with *error (UTF-8) for a name that is not among them.
  bool ReadArticle(int fid, const std::string& article, std::string* text, std::string* error) const;

  // Every practice function and the groups above it, in FID order; empty
  // without a catalogue.
  std::vector<CatalogueNode> Nodes() const;

 private:
  static bool NeedsNoText(const FunctionConfig& config);
  bool CompleteRadicals(AssignmentOrder* order, std::string* error) const;
  // The function's material path under the folder (GBK), empty without one.
  std::string MaterialPath(int fid) const;

  std::unique_ptr<DbConnection> db_;
  std::string folder_gbk_;  // with a trailing '/'
};

}  // namespace quillmoor::classroom
