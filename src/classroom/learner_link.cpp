/*
 * Turns the byte stream of one Qt socket into packets for a listener and writes packets back.
 * Socket signals lead to OnReadable, which buffers the bytes and lets CutPackets deliver them;
 * every way of ending meets in OnDisconnected, where closed_ makes sure that the listener hears of
 * it once. Deletion is left to Qt's event loop, so the link outlives the call in which it was
 * closed.
 */
#include "classroom/learner_link.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/client_socket.h"

namespace quillmoor::classroom {

LearnerLink::LearnerLink(ConnectionId id, QTcpSocket* socket, LinkListener* listener)
    : id_(id), socket_(socket), listener_(listener) {
  socket_->setParent(this);
  connect(socket_, &QTcpSocket::readyRead, this, &LearnerLink::OnReadable);
  connect(socket_, &QTcpSocket::disconnected, this, &LearnerLink::OnDisconnected);
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
    if (socket_->state() != QAbstractSocket::ConnectedState) OnDisconnected();
  });
}

LearnerLink::~LearnerLink() = default;

std::string LearnerLink::PeerAddress() const {
  QHostAddress address = socket_->peerAddress();
  bool ok = false;
  const quint32 v4 = address.toIPv4Address(&ok);
  // toIPv4Address also accepts an IPv4-mapped IPv6 address, so a learner on a dual-stack socket
  // still shows in dotted form.
  return (ok ? QHostAddress(v4) : address).toString().toStdString();
}

void LearnerLink::Send(int command, const DataSet& set) {
  if (closed_) return;
  ByteString packet;
  DataPacket::Write(set, command, &packet);
  socket_->write(packet.Data(), packet.Length());
}

void LearnerLink::Close() {
  if (closed_) return;
  // abort() can emit disconnected and so run OnDisconnected at once; the call below is then a
  // no-op.
  socket_->abort();
  OnDisconnected();
}

void LearnerLink::OnReadable() {
  if (closed_) return;
  const QByteArray bytes = socket_->readAll();
  receive_buffer_.Append(bytes.constData(), static_cast<int>(bytes.size()));
  if (!CutPackets()) Close();
}

bool LearnerLink::CutPackets() {
  int offset = 0;
  // OnPacket may lead to Close on this link, so closed_ is tested again before each packet.
  while (!closed_) {
    DataSet set;
    PacketHeader header;
    int rows = 0;
    const CutResult cut = CutPacketAt(receive_buffer_.Data() + offset, receive_buffer_.Length() - offset,
                                      ClientSocket::kMaxPacketLength, &set, &header, &rows);
    if (cut == CutResult::kNeedMore) break;
    if (cut == CutResult::kCorrupt || rows < 0 || rows != header.row_count) return false;
    offset += header.packet_length;
    listener_->OnPacket(id_, header.command, set);
  }
  if (!closed_ && offset > 0) receive_buffer_ = receive_buffer_.Mid(offset, receive_buffer_.Length() - offset);
  return true;
}

void LearnerLink::OnDisconnected() {
  if (closed_) return;
  closed_ = true;
  listener_->OnClosed(id_);
  deleteLater();
}

}  // namespace quillmoor::classroom
