#pragma once

#include <QObject>

#include "classroom/room.h"
#include "foundation/byte_string.h"

class QTcpSocket;

namespace quillmoor {
class DataSet;
}

namespace quillmoor::classroom {

// What a learner's connection reports to the server that owns it.
class LinkListener {
 public:
  virtual ~LinkListener() = default;
  virtual void OnPacket(ConnectionId id, int command, const DataSet& set) = 0;
  // The connection is closed (by the learner, by an error, or by Close); the
  // link deletes itself afterwards.
  virtual void OnClosed(ConnectionId id) = 0;
};

// One learner's TCP connection: received bytes are cut into packets by the
// client's own rules, mirrored: a packet announcing more than 2 000 000 bytes,
// a header that can never make a packet, or a packet that does not read whole
// (an error, or fewer rows than its header says) closes this connection and no
// other; what follows it is not handled.
class LearnerLink : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of the connected socket.
  LearnerLink(ConnectionId id, QTcpSocket* socket, LinkListener* listener);
  ~LearnerLink() override;

  ConnectionId Id() const { return id_; }
  std::string PeerAddress() const;

  // Writes the set as one packet with `command`; the socket buffers what the
  // network does not take yet.
  void Send(int command, const DataSet& set);
  // Closes the connection; OnClosed follows.
  void Close();

 private:
  void OnReadable();
  void OnDisconnected();
  // Cuts and delivers every whole packet; false when the stream is corrupt.
  bool CutPackets();

  ConnectionId id_;
  QTcpSocket* socket_;
  LinkListener* listener_;
  ByteString receive_buffer_;
  bool closed_ = false;
};

}  // namespace quillmoor::classroom
