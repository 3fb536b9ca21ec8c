// quillmoor-data packet: prints one data packet (a code-table file, a saved
// classroom message) as JSON, and writes a packet back from such JSON, so that
// a table can be inspected, edited and written again.
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/data_packet.h"
#include "foundation/json_text.h"
#include "platform/gbk.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

// Converts a data packet to JSON and back, with a DataSet as the form in between. Dump reads a
// file into a DataSet and its header, and DumpJson prints both; Build parses the JSON, lets
// ParseSet fill a DataSet and writes the packet from it. Text is shown as UTF-8 where its GBK
// bytes survive the round trip and as hex otherwise, and the parsers accept both forms. Helpers
// report failure through an error string, which Dump and Build pass to Fail for stderr and the
// exit code.
const char* ReaderCodeMeaning(int code) {
  switch (code) {
    case kErrPacketShort:
      return "packet shorter than its header or its declared length";
    case kErrMalformed:
      return "malformed or truncated packet";
    case kErrColumnCountRejected:
      return "column count cannot be applied";
    default:
      return "refused";
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quillmoor-data packet: %s\n", message.c_str());
  return kBadInput;
}

// ---- dump -----------------------------------------------------------------

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // The loop variable is unsigned so that bytes from 0x80 up do not give a negative index. Byte
  // 0x1f becomes "1f".
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// GBK bytes that come back unchanged through UTF-8 can be shown as text.
bool ShowsAsText(std::string_view gbk) {
  // A zero byte forces hex even though the rest may be valid text.
  if (gbk.find('\0') != std::string_view::npos || !IsValidGbk(gbk)) return false;
  return Utf8ToGbk(GbkToUtf8(gbk)) == gbk;
}

// "key": text, or "key_hex": hex when the bytes cannot travel as text.
std::string TextMember(const char* key, std::string_view gbk) {
  if (ShowsAsText(gbk)) return JsonString(key) + ": " + JsonString(GbkToUtf8(gbk));
  return JsonString(std::string(key) + "_hex") + ": " + JsonString(Hex(gbk));
}

// Picks the form ParseCell can read back: int, text or hex. An integer column's cell is shown as a
// number only if GetInt reports 4; otherwise its raw bytes are shown, so odd contents stay
// visible.
std::string CellJson(const DataSet& set, int row, int column) {
  const DataCell* cell = set.CellAt(row, column);
  int value;
  if (set.ColumnType(column) == kColumnInteger && cell->GetInt(&value) == 4) {
    return "{\"int\": " + std::to_string(value) + "}";
  }
  if (ShowsAsText(cell->View())) return "{\"text\": " + JsonString(GbkToUtf8(cell->View())) + "}";
  return "{\"hex\": " + JsonString(Hex(cell->View())) + "}";
}

// Prints the header's numbers first, then the contents of the set. Of those numbers ParseSet reads
// back command, word_a, return_flag and total_rows; the lengths and counts are for inspection, and
// editing them does not change a built packet.
std::string DumpJson(const PacketHeader& h, const DataSet& set) {
  std::string out = "{\n";
  auto number = [&](const char* key, long long v) {
    out += "  " + JsonString(key) + ": " + std::to_string(v) + ",\n";
  };
  number("command", h.command);
  number("header_length", h.header_length);
  number("word_a", h.word_a);
  number("word_b", h.word_b);
  number("row_count", h.row_count);
  number("column_count", h.column_count);
  number("total_rows", h.total_rows);
  number("first_row", h.first_row);
  number("packet_length", h.packet_length);
  number("return_flag", h.return_flag);
  number("description_length", h.description_length);
  // The reader keeps the message with a terminating 0 of its own; shown are
  // the bytes the packet carries.
  std::string_view message = set.ReturnMessage();
  // An empty view has no last byte to drop, and remove_suffix on it would be undefined.
  if (!message.empty()) message.remove_suffix(1);
  // The message is shown as hex even when it is readable, and ParseSet expects hex for it.
  out += "  \"message\": " + JsonString(Hex(message)) + ",\n";
  out += "  " + TextMember("table", set.TableName()) + ",\n";
  out += "  \"keys\": [";
  for (size_t i = 0; i < set.KeyColumns().size(); ++i) {
    out += (i ? ", " : "") + std::to_string(set.KeyColumns()[i]);
  }
  out += "],\n  \"columns\": [";
  for (int c = 0; c < set.ColumnCount(); ++c) {
    out += c ? ",\n    " : "\n    ";
    out += "{" + TextMember("name", set.ColumnName(c)) +
           ", \"type\": " + std::to_string(set.ColumnType(c)) +
           ", \"length\": " + std::to_string(set.ColumnLength(c)) + "}";
  }
  // An empty list closes on its own line as [], and a filled one on a new line.
  out += set.ColumnCount() ? "\n  ],\n" : "],\n";
  out += "  \"blob\": " + JsonString(Hex(set.Blob())) + ",\n";
  out += "  \"rows\": [";
  for (int r = 0; r < set.RowCount(); ++r) {
    out += r ? ",\n    [" : "\n    [";
    for (int c = 0; c < set.ColumnCount(); ++c) out += (c ? ", " : "") + CellJson(set, r, c);
    out += "]";
  }
  out += set.RowCount() ? "\n  ]\n}\n" : "]\n}\n";
  return out;
}

// Reads the whole file into *bytes, or sets *error and returns false. Files above 0x7fffffff bytes
// are refused because Dump passes the size on as an int.
bool ReadFile(const char* path, QByteArray* bytes, std::string* error) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) {
    *error = std::string(path) + ": cannot be read (" + file.errorString().toStdString() + ")";
    return false;
  }
  *bytes = file.readAll();
  if (file.error() != QFileDevice::NoError || bytes->size() > 0x7fffffff) {
    *error = std::string(path) + ": cannot be read";
    return false;
  }
  return true;
}

int Dump(const char* path) {
  QByteArray bytes;
  std::string error;
  if (!ReadFile(path, &bytes, &error)) return Fail(error);
  DataSet set;
  int result = DataPacket::Read(bytes.constData(), static_cast<int>(bytes.size()), &set);
  // A negative result is a reader code. Past this check the packet has been read successfully, so
  // the header is parsed from the same bytes without another test.
  if (result < 0) {
    return Fail(std::string(path) + ": not a readable packet: reader code " +
                std::to_string(result) + " (" + ReaderCodeMeaning(result) + ")");
  }
  PacketHeader header;
  DataPacket::ParseHeader(bytes.constData(), static_cast<int>(bytes.size()), &header);
  std::string json = DumpJson(header, set);
  std::fwrite(json.data(), 1, json.size(), stdout);
  // Output is buffered, so a full disk or closed pipe may only show when flushing; the flush
  // result decides the exit code.
  return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the output");
}

// ---- build ----------------------------------------------------------------

// Each parser sets *error and returns false on a value that does not fit.
bool ParseInt(const QJsonValue& v, const std::string& what, int* out, std::string* error) {
  // JSON numbers arrive as doubles, which hold every 32-bit integer exactly. A fraction such as
  // 2.5 fails because its floor is 2, and the range test comes before the cast, which would be
  // undefined for larger values.
  double d = v.toDouble(NAN);
  if (!v.isDouble() || std::floor(d) != d || d < -2147483648.0 || d > 2147483647.0) {
    *error = what + " must be a 32-bit integer";
    return false;
  }
  *out = static_cast<int>(d);
  return true;
}

// Accepts upper and lower case digits, and an empty string gives no bytes. On failure *out may
// hold part of the result, so callers must not use it.
bool ParseHex(const QJsonValue& v, const std::string& what, std::string* out, std::string* error) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string hex = v.toString().toStdString();
  out->clear();
  // A value that is not a string converts to an empty one, so its type is tested separately; an
  // odd digit count cannot form whole bytes.
  bool ok = v.isString() && hex.size() % 2 == 0;
  for (size_t i = 0; ok && i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    ok = hi >= 0 && lo >= 0;
    // "1f" gives 1 * 16 + 15 = 31. A bad digit also reaches this line, but ok is then false and
    // the loop ends.
    out->push_back(static_cast<char>(hi * 16 + lo));
  }
  if (!ok) *error = what + " must be a string of hex digit pairs";
  return ok;
}

// Converts to GBK and back to detect characters that would be lost. The type test is needed
// because a number or null converts to an empty string, which would pass the comparison.
bool ParseText(const QJsonValue& v, const std::string& what, std::string* out, std::string* error) {
  std::string utf8 = v.toString().toStdString();
  *out = Utf8ToGbk(utf8);
  if (!v.isString() || GbkToUtf8(*out) != utf8) {
    *error = what + " must be text that GBK can hold";
    return false;
  }
  return true;
}

// "key" as text or "key_hex" as hex; absent: empty.
bool ParseTextMember(const QJsonObject& o, const char* key, const std::string& what,
                     std::string* out, std::string* error) {
  QString hex_key = QString::fromLatin1(key) + "_hex";
  // If both forms are present, the hex one is used and the text is ignored.
  if (o.contains(hex_key)) return ParseHex(o.value(hex_key), what, out, error);
  out->clear();
  if (!o.contains(QLatin1String(key))) return true;
  return ParseText(o.value(QLatin1String(key)), what, out, error);
}

// Fills one cell from an object such as {"int": 5}. The member's name decides how the value is
// stored; the column's declared type is not consulted.
bool ParseCell(const QJsonValue& v, const std::string& what, DataCell* cell, std::string* error) {
  QJsonObject o = v.toObject();
  std::string bytes;
  int value;
  // Exactly one member is required, so a cell giving both int and text is refused rather than one
  // being chosen.
  if (!v.isObject() || o.size() != 1 ||
      !(o.contains("int") || o.contains("text") || o.contains("hex"))) {
    *error = what + " must be an object with one of int, text or hex";
    return false;
  }
  if (o.contains("int")) {
    if (!ParseInt(o.value("int"), what, &value, error)) return false;
    cell->SetInt(value);
    return true;
  }
  if (o.contains("text")) {
    if (!ParseText(o.value("text"), what, &bytes, error)) return false;
  } else if (!ParseHex(o.value("hex"), what, &bytes, error)) {
    return false;
  }
  cell->SetBytes(bytes);
  return true;
}

bool ParseColumns(const QJsonObject& root, DataSet* set, std::string* error) {
  QJsonArray columns = root.value("columns").toArray();
  if (!root.value("columns").isArray()) {
    *error = "\"columns\" must be an array";
    return false;
  }
  // The count is set first because the loop and the setters below work on existing columns, and
  // ParseRows later sizes its rows by it.
  set->SetColumnCount(static_cast<int>(columns.size()));
  for (int c = 0; c < set->ColumnCount(); ++c) {
    std::string what = "column " + std::to_string(c);
    QJsonObject o = columns.at(c).toObject();
    std::string name;
    int type = 0, length = 0;
    if (!columns.at(c).isObject()) {
      *error = what + " must be an object";
      return false;
    }
    // Name, type and length may each be left out, giving an empty name or 0.
    if (!ParseTextMember(o, "name", what + " name", &name, error) ||
        (o.contains("type") && !ParseInt(o.value("type"), what + " type", &type, error)) ||
        (o.contains("length") && !ParseInt(o.value("length"), what + " length", &length, error))) {
      return false;
    }
    set->SetColumnName(c, name);
    set->SetColumnType(c, type);
    set->SetColumnLength(c, length);
  }
  return true;
}

bool ParseRows(const QJsonObject& root, DataSet* set, std::string* error) {
  const QJsonValue rows_value = root.value("rows");
  // A missing "rows" means no rows, but any other value that is not an array, null included, is
  // refused.
  if (!rows_value.isArray() && !rows_value.isUndefined()) {
    *error = "\"rows\" must be an array";
    return false;
  }
  QJsonArray rows = rows_value.toArray();
  set->ReserveRows(static_cast<int>(rows.size()));
  // One row object is refilled for every array. The width check makes sure each cell is set again
  // before InsertRow, so nothing from the previous row is left in it.
  DataRow row(set->ColumnCount());
  for (int r = 0; r < rows.size(); ++r) {
    QJsonArray cells = rows.at(r).toArray();
    std::string what = "row " + std::to_string(r);
    if (!rows.at(r).isArray() || cells.size() != set->ColumnCount()) {
      *error = what + " must be an array of " + std::to_string(set->ColumnCount()) + " cells";
      return false;
    }
    for (int c = 0; c < set->ColumnCount(); ++c) {
      if (!ParseCell(cells.at(c), what + " cell " + std::to_string(c), row.MutableCell(c), error)) {
        return false;
      }
    }
    set->InsertRow(row);
  }
  return true;
}

// The set, command and word A the JSON describes.
bool ParseSet(const QJsonObject& root, DataSet* set, int* command, int* word_a,
              std::string* error) {
  int flag = 0, total = 0;
  std::string bytes;
  std::vector<int> keys;
  *command = 0;
  *word_a = 0;
  // A missing key counts as success and leaves the 0 set beforehand.
  auto optional_int = [&](const char* key, int* out) {
    return !root.contains(key) ||
           ParseInt(root.value(key), std::string("\"") + key + "\"", out, error);
  };
  if (!optional_int("command", command) || !optional_int("word_a", word_a) ||
      !optional_int("return_flag", &flag) || !optional_int("total_rows", &total)) {
    return false;
  }
  // Columns must come before ParseRows at the end, which checks each row against the column count.
  if (!ParseColumns(root, set, error)) return false;
  set->SetReturnFlag(flag);
  set->SetTotalRows(total);
  if (root.contains("message") && !ParseHex(root.value("message"), "\"message\"", &bytes, error)) {
    return false;
  }
  set->SetReturnMessage(root.contains("message") ? bytes : std::string());
  if (!ParseTextMember(root, "table", "\"table\"", &bytes, error)) return false;
  if (set->SetTableName(bytes) < 0) {
    *error = "\"table\" is longer than 255 bytes";
    return false;
  }
  // A missing "keys" gives an empty array and so no key columns.
  const QJsonArray key_array = root.value("keys").toArray();
  for (int i = 0; i < key_array.size(); ++i) {
    int key;
    if (!ParseInt(key_array.at(i), "key " + std::to_string(i), &key, error)) return false;
    keys.push_back(key);
  }
  set->SetKeyColumns(keys);
  if (root.contains("blob") && !ParseHex(root.value("blob"), "\"blob\"", &bytes, error))
    return false;
  // `bytes` still holds the table name when there is no blob, so an empty string is passed
  // explicitly.
  set->SetBlob(root.contains("blob") ? bytes : std::string());
  return ParseRows(root, set, error);
}

// Nothing is written until the JSON has been parsed and the packet built in memory, so bad input
// leaves an existing output file untouched.
int Build(const char* json_path, const char* out_path) {
  QByteArray text;
  std::string error;
  if (!ReadFile(json_path, &text, &error)) return Fail(error);
  QJsonParseError parse_error;
  QJsonDocument doc = QJsonDocument::fromJson(text, &parse_error);
  if (parse_error.error != QJsonParseError::NoError || !doc.isObject()) {
    return Fail(std::string(json_path) + ": not a JSON object" +
                (parse_error.error != QJsonParseError::NoError
                     ? " (" + parse_error.errorString().toStdString() + " at offset " +
                           std::to_string(parse_error.offset) + ")"
                     : std::string()));
  }
  DataSet set;
  int command, word_a;
  if (!ParseSet(doc.object(), &set, &command, &word_a, &error)) {
    return Fail(std::string(json_path) + ": " + error);
  }
  // Size gives the buffer's length, and Write gets the same variable by pointer; its value
  // afterwards is the number of bytes saved.
  int size = DataPacket::Size(set);
  QByteArray packet(size, '\0');
  if (DataPacket::Write(set, packet.data(), &size, command, kPacketAll, word_a) < 0) {
    return Fail("the packet does not fit");
  }
  // Written beside the target and renamed over it, so no partial file is left.
  QSaveFile out(QString::fromLocal8Bit(out_path));
  // The target is replaced only by commit; if opening or writing fails, the test stops before it.
  if (!out.open(QIODevice::WriteOnly) || out.write(packet.constData(), size) != size ||
      !out.commit()) {
    return Fail(std::string(out_path) + ": cannot be written (" + out.errorString().toStdString() +
                ")");
  }
  return 0;
}

int RunPacket(int argc, char** argv) {
  // argv[0] is the command's own name, so `dump FILE` makes argc 3 and `build JSON-FILE OUT-FILE`
  // makes it 4.
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "build") == 0) return Build(argv[2], argv[3]);
  return Fail("usage: quillmoor-data packet dump FILE | packet build JSON-FILE OUT-FILE");
}

}  // namespace

QUILLMOOR_TOOL_COMMAND(packet, "dump FILE | build JSON-FILE OUT-FILE",
                       "Print one data packet as JSON, or write the packet such JSON describes.",
                       RunPacket);

}  // namespace quillmoor::tool
