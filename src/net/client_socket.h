#pragma once

#include <string>

#include "foundation/byte_string.h"

namespace quillmoor {

class DataSet;

// The byte stream under a ClientSocket: a TCP connection whose notifications
// (connected, readable, writable, closed) arrive on the user-interface thread
// and are handed to the ClientSocket's On... operations. The window layer
// implements it on a real socket; tests use a scripted one. A ClientSocket
// without one is never connected and keeps everything it sends in its backlog.
class StreamTransport {
 public:
  virtual ~StreamTransport() = default;
  // Drops any connection and starts connecting to host:port; the outcome
  // arrives later as OnConnected.
  virtual void Connect(const std::string& host, int port) = 0;
  // Hands bytes to the socket. Returns how many it took (possibly fewer than
  // count), or -1 when it would block or failed.
  virtual int Send(const char* bytes, int count) = 0;
  // Reads at most `capacity` bytes of what has arrived. Returns the bytes
  // read, 0 when nothing more is there for now, -1 when the server closed the
  // connection or it failed.
  virtual int Receive(char* buffer, int capacity) = 0;
  virtual void Close() = 0;
};

class ServerOrders;

// The stream connection to the classroom server, one per program (held by
// ClassroomState). Keeps the connection's bookkeeping (connected, received
// bytes, the silence counter, the send backlog), cuts the received bytes into
// packets and hands each server order, decoded, to its ServerOrders. Runs on
// the user-interface thread only. Neither the transport nor the orders are
// owned.
class ClientSocket {
 public:
  static constexpr int kSilenceTicks = 5;
  // Bytes asked of the transport per read.
  static constexpr int kReceivePiece = 2000;
  // A packet announcing more bytes than this closes the connection.
  static constexpr int kMaxPacketLength = 2000000;
  // A server that leaves this much unread is dropped (and reconnected on the
  // usual schedule) rather than let the backlog grow for the whole lesson.
  static constexpr int kMaxBacklog = 2000000;

  // Between a successful connect and the close.
  bool IsConnected() const { return connected_; }
  // Received bytes not yet cut into packets.
  const ByteString& ReceivedBytes() const { return receive_buffer_; }
  // Supervision ticks left before a reconnection.
  int SilenceCounter() const { return silence_counter_; }
  // Bytes of sent packets that the socket has not taken yet.
  const ByteString& Backlog() const { return send_backlog_; }

  // The transport may be null.
  void SetTransport(StreamTransport* transport) { transport_ = transport; }
  StreamTransport* Transport() const { return transport_; }
  // Who hears the connection coming up and the server's orders; may be null
  // (then the packets are cut and dropped).
  void SetOrders(ServerOrders* orders) { orders_ = orders; }

  // A fresh connection to host:port: closes the old one, empties the receive
  // buffer and the send backlog, sets the silence counter to 5 and starts
  // connecting.
  void Open(const std::string& host, int port);
  // Closes the connection; it is no longer connected and the received bytes not
  // yet handled are dropped.
  void Close();

  // Writes the set as one packet (all sections) with `command` and hands it to
  // the socket. While the backlog is not empty, the whole packet joins the
  // backlog; what the socket does not take goes there too. A connection whose
  // backlog passes kMaxBacklog is closed. Returns the socket's result: the
  // bytes it took, 0 when the packet only joined the backlog, -1 when the
  // socket refused it or there is none.
  int Send(int command, const DataSet& set);

  // One supervision tick: counts the silence counter down and, while it had
  // not run out, sends a heartbeat. True when it had run out (below 0 before
  // the count): the caller asks the connect operation.
  bool Tick();

  // Transport notifications.
  // The connect attempt ended: on success the socket is connected, what was queued
  // while connecting is dropped, the orders hear Connected (the login request
  // goes first) and the backlog is offered to the socket; a failure closes
  // the socket.
  void OnConnected(bool ok);
  // Data arrived: silence counter 5, read everything there in pieces of up to
  // kReceivePiece bytes and handle every whole packet in order. A server that
  // closed, a packet announcing more than kMaxPacketLength bytes, a header
  // that can never make a packet, or a packet that does not read whole (an
  // error, or fewer rows than its header says) closes the connection; what
  // follows it is not handled. Safe to re-enter from an order that runs a
  // modal loop: the inner call leaves the reading to the outer one.
  void OnReadable();
  // The socket takes bytes again: as much of the backlog as it takes goes.
  void OnWritable();
  // The server closed the connection.
  void OnClosed();

 private:
  enum class ReadEnd { kDrained, kBufferFull, kPeerClosed };
  ReadEnd ReadAvailable();
  void CutPackets();

  bool connected_ = false;
  ByteString receive_buffer_;
  int silence_counter_ = kSilenceTicks;
  ByteString send_backlog_;
  StreamTransport* transport_ = nullptr;
  ServerOrders* orders_ = nullptr;
  // Counts Open and Close, so that cutting notices an order that closed or
  // reopened the connection.
  unsigned epoch_ = 0;
  bool in_receive_ = false;
  bool more_arrived_ = false;
};

}  // namespace quillmoor
