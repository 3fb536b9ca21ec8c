#pragma once

#include "foundation/byte_string.h"
#include "foundation/data_set.h"

namespace quillmoor {

// Sections a packet writer includes (combine with |). The program always
// writes kPacketAll.
inline constexpr int kPacketKeys = 1;
inline constexpr int kPacketTableName = 2;
inline constexpr int kPacketColumnNames = 4;
inline constexpr int kPacketColumnTypes = 8;
inline constexpr int kPacketColumnLengths = 16;
inline constexpr int kPacketAll = 31;

inline constexpr int kPacketHeaderSize = 44;
inline constexpr int kMaxTableName = 255;
// A packet announcing more columns than this is refused (kErrColumnCountRejected).
inline constexpr int kMaxPacketColumns = 65536;

// The 44-byte header of a packet: eleven 32-bit integers, most significant
// byte first, in this order.
struct PacketHeader {
  int header_length = 0;       // 44; the description section starts here
  int word_a = 0;              // written 0, never read
  int word_b = 0;              // written 1, never read
  int command = 0;             // the message's command code
  int row_count = 0;           // rows in the packet
  int column_count = 0;        // columns of the set
  int total_rows = 0;          // the set's TotalRows()
  int first_row = 0;           // index of the first row sent
  int packet_length = 0;       // bytes of the whole packet
  int return_flag = 0;         // the set's ReturnFlag()
  int description_length = 0;  // bytes from offset 44 to the first row
};

// The binary form of a DataSet with a command code in front: the classroom
// protocol's one message form and the file form of the code tables. A packet
// is the header, the description section (return message, table name, key
// columns, column names, types and lengths, blob) and the rows. Cells of
// integer columns (type 1) travel most significant byte first, every other
// cell exactly as its bytes are in memory.
//
// All functions are stateless; buffers are the caller's. The reader compares
// every length with the bytes available before using it.
class DataPacket {
 public:
  // Bytes needed to write rows first_row .. first_row + row_count - 1 of the
  // set with the given sections (first_row < 0: 0; row_count < 0: to the end).
  static int Size(const DataSet& set, int flags = kPacketAll, int first_row = 0,
                  int row_count = -1);

  // Writes rows first_row..last_row (last_row < 0 or past the end: the last
  // row) into buffer. *size is the buffer's size on entry and the packet's
  // length on return. Returns the number of rows written, or
  // kErrBufferTooSmall if the buffer is smaller than Size().
  static int Write(const DataSet& set, char* buffer, int* size, int command, int flags = kPacketAll,
                   int word_a = 0, int first_row = 0, int last_row = -1);
  // The whole set with all sections, replacing *out. Returns rows written.
  static int Write(const DataSet& set, int command, ByteString* out);

  // Reads one packet of `length` bytes into *set (cleared first). Returns the
  // number of rows read, or kErrPacketShort (fewer bytes than the header or
  // than the packet length field), kErrMalformed (header length under 44,
  // table name over 255 bytes, a section running past the bytes, description
  // not ending where it says) or kErrColumnCountRejected. A row claiming more
  // bytes than remain ends the reading; the rows before it are kept and
  // counted. *command, when given, receives the command code.
  static int Read(const char* bytes, int length, DataSet* set, int* command = nullptr);
  static int Read(const ByteString& bytes, DataSet* set, int* command = nullptr) {
    return Read(bytes.Data(), bytes.Length(), set, command);
  }

  // The header and description section only: *set (cleared first) receives
  // the header values, column count, names, types and lengths; the rows are
  // left to the caller. Returns the offset of the first row, or a negative
  // code as Read. For readers that hold the rows in another form.
  static int ReadHead(const char* bytes, int length, DataSet* set, PacketHeader* header,
                      int* command = nullptr);

  // The packet length field, or kErrMalformed if fewer than 44 bytes are
  // given or the header length is not in 44..length. *command, when given,
  // receives the command code.
  static int PeekHeader(const char* bytes, int length, int* command = nullptr);

  // All eleven header fields; false if fewer than 44 bytes are given.
  static bool ParseHeader(const char* bytes, int length, PacketHeader* header);

  // Writes `from` with all sections and reads it back into *to. Returns the
  // reader's result.
  static int Copy(const DataSet& from, DataSet* to);
};

// Cuts whole packets off the front of a stream's receive buffer.
enum class CutResult {
  kNeedMore,  // no whole packet yet: wait for more bytes
  kPacket,    // one packet removed from the buffer and read
  kCorrupt,   // the header can never describe a packet (length field below
              // its own header, or header length under 44): the buffer was
              // emptied, since the stream is out of step
};

// Looks at the packet at the front of a stream's received bytes without
// removing anything. *header receives the header once 44 bytes are there.
// kNeedMore: no whole packet yet. kCorrupt: the header can never describe a
// packet (see above) or its length field is above `max_length`. kPacket: the
// first header->packet_length bytes were read into *set, *read_result is the
// reader's result (rows read or a negative code); the caller removes them.
CutResult CutPacketAt(const char* bytes, int length, int max_length, DataSet* set, PacketHeader* header,
                      int* read_result);

// CutPacketAt on the front of *buffer without a length limit, removing what
// it cuts: a packet's bytes (even when it fails to read) on kPacket, the whole
// buffer on kCorrupt. *command receives the command code. Call again until it
// returns kNeedMore.
CutResult CutPacket(ByteString* buffer, DataSet* set, int* command, int* read_result);

}  // namespace quillmoor
