#pragma once

// Pieces for classroom tests: packets built from cells, a connection whose
// arriving bytes the test supplies, and orders written down as lines.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/client_socket.h"
#include "net/protocol.h"
#include "net/server_orders.h"

namespace quillmoor::testing {

// A connection whose arriving bytes the test supplies; it takes at most
// `take` bytes per send (-1: none, as when not connected) and remembers where
// it was sent.
class ScriptedTransport : public StreamTransport {
 public:
  void Connect(const std::string& host, int port) override {
    ++connects;
    last_host = host;
    last_port = port;
  }
  int Send(const char* bytes, int count) override {
    if (take < 0) return -1;
    const int n = std::min(count, take);
    sent.append(bytes, static_cast<size_t>(n));
    return n;
  }
  int Receive(char* buffer, int capacity) override {
    largest_ask = std::max(largest_ask, capacity);
    if (read_ >= arrived_.size()) {
      DropArrived();
      return peer_closed ? -1 : 0;
    }
    const size_t n = std::min(static_cast<size_t>(capacity), arrived_.size() - read_);
    arrived_.copy(buffer, n, read_);
    read_ += n;
    return static_cast<int>(n);
  }
  // Bytes that have arrived from the server and wait to be read.
  void Feed(const std::string& bytes) { arrived_ += bytes; }
  void DropArrived() {
    arrived_.clear();
    read_ = 0;
  }
  void Close() override { ++closes; }

  bool peer_closed = false;
  int take = 1 << 30;
  std::string sent;
  int connects = 0;
  int closes = 0;
  std::string last_host;
  int last_port = 0;
  int largest_ask = 0;

 private:
  std::string arrived_;
  size_t read_ = 0;  // bytes of arrived_ already handed out
};

// Writes down every order as one line.
class RecordingOrders : public ServerOrders {
 public:
  void Connected() override { Note("connected"); }
  void LoginReply(int flag, const std::string& address) override {
    Note("login " + std::to_string(flag) + " " + address);
  }
  void Control(ControlState state) override { Note("control " + std::to_string(ControlStateValue(state))); }
  void Assignment(const AssignmentBlock& block, const std::string& text,
                  const std::optional<DrillSettingsBlocks>& drills) override {
    Note("assignment " + std::to_string(block.size()) + " fid " +
         std::to_string(DecodeAssignment(block).FID) + " zeros " +
         std::to_string(std::count(block.begin() + 4, block.end(), 0)) + " text " +
         std::to_string(text.size()) + (drills ? " drills" : ""));
  }
  void ReportRequest() override { Note("report"); }
  void Quit() override { Note("quit"); }
  void LogOut() override { Note("logout"); }
  void Collect() override { Note("collect"); }
  void TeacherMessage(int number, const std::string& text) override {
    Note("message " + std::to_string(number) + " " + text);
  }

  void Note(const std::string& line) {
    log.push_back(line);
    if (after) after(line);
  }
  std::vector<std::string> log;
  std::function<void(const std::string&)> after;  // runs after each order is noted
};

// A set of one row of byte cells (none: no row).
inline DataSet CellSet(const std::vector<std::string>& cells, int flag = 0) {
  DataSet set(static_cast<int>(cells.size()));
  if (!cells.empty()) {
    DataRow row(static_cast<int>(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) row.SetBytes(static_cast<int>(i), cells[i]);
    set.InsertRow(row);
  }
  set.SetReturnFlag(flag);
  return set;
}

// That set as a packet with `command`.
inline std::string Packet(int command, const std::vector<std::string>& cells = {}, int flag = 0) {
  ByteString bytes;
  DataPacket::Write(CellSet(cells, flag), command, &bytes);
  return std::string(bytes.View());
}

inline std::string BigEndian(int v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8), static_cast<char>(u)};
}

inline void Put(std::string* packet, size_t offset, int value) { packet->replace(offset, 4, BigEndian(value)); }

}  // namespace quillmoor::testing
