#pragma once

#include <string>

#include "foundation/byte_string.h"

namespace quillmoor {

class DataSet;

// The byte stream under a ClientSocket: a TCP connection whose notifications
// (connected, readable, writable, closed) arrive on the user-interface thread.
// The window layer implements it; a ClientSocket without one is never
// connected and keeps everything it sends in its backlog.
class StreamTransport {
 public:
  virtual ~StreamTransport() = default;
  // Drops any connection and starts connecting to host:port.
  virtual void Connect(const std::string& host, int port) = 0;
  // Hands bytes to the socket. Returns how many it took (possibly fewer than
  // count), or -1 when it would block or failed.
  virtual int Send(const char* bytes, int count) = 0;
  virtual void Close() = 0;
};

// The stream connection to the classroom server, one per program (held by
// ClassroomState). Runs on the user-interface thread only.
class ClientSocket {
 public:
  static constexpr int kSilenceTicks = 5;

  // 1 between a successful connect and the close.
  int connected = 0;
  // Received bytes not yet cut into packets.
  ByteString receive_buffer;
  // Supervision ticks left before a reconnection.
  int silence_counter = kSilenceTicks;
  // Bytes of sent packets that the socket has not taken yet.
  ByteString send_backlog;

  // The transport is not owned and may be null.
  void SetTransport(StreamTransport* transport) { transport_ = transport; }
  StreamTransport* transport() const { return transport_; }

  // A fresh connection to host:port: closes the old one, empties the receive
  // buffer and the send backlog, sets the silence counter to 5 and starts
  // connecting.
  void Open(const std::string& host, int port);
  // Closes the connection; connected becomes 0.
  void Close();

  // Writes the set as one packet (all sections) with `command` and hands it to
  // the socket. While the backlog is not empty, the whole packet joins the
  // backlog; what the socket does not take goes there too. Returns the
  // socket's result: the bytes it took, 0 when the packet only joined the
  // backlog, -1 when the socket refused it or there is none.
  int Send(int command, const DataSet& set);

 private:
  StreamTransport* transport_ = nullptr;
};

}  // namespace quillmoor
