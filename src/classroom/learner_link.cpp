#include "classroom/learner_link.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"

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
  while (!closed_) {
    PacketHeader header;
    if (DataPacket::ParseHeader(receive_buffer_.Data(), receive_buffer_.Length(), &header) &&
        (header.packet_length < 0 || header.packet_length > kMaxPacketLength)) {
      return false;
    }
    DataSet set;
    int command = 0;
    int result = 0;
    const CutResult cut = CutPacket(&receive_buffer_, &set, &command, &result);
    if (cut == CutResult::kNeedMore) return true;
    if (cut == CutResult::kCorrupt || result < 0) return false;
    listener_->OnPacket(id_, command, set);
  }
  return true;
}

void LearnerLink::OnDisconnected() {
  if (closed_) return;
  closed_ = true;
  listener_->OnClosed(id_);
  deleteLater();
}

}  // namespace quillmoor::classroom
