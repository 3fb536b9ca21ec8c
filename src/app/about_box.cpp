#include "app/about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog_look.h"

namespace quillmoor {
namespace {

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(31, 78, 121));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  // The letter Q as a ring and its tail, drawn without a font: the window's
  // icon is made at start-up, and a font of its own would be loaded for it.
  const QColor letter(245, 240, 225);
  p.setPen(QPen(letter, 7));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(14, 12, 33, 38));
  p.setPen(QPen(letter, 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(36, 40), QPointF(48, 54));
  QPainterPath quill;
  quill.moveTo(50, 8);
  quill.cubicTo(30, 14, 22, 34, 20, 52);
  quill.cubicTo(30, 38, 44, 30, 50, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 180, 60));
  p.drawPath(quill);
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  static const QIcon icon = [] {
    QIcon i;
    for (int size : {16, 32, 48, 64}) i.addPixmap(DrawIcon(size));
    return i;
  }();
  return icon;
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关于 Quillmoor"));
  ApplyDialogLook(this);
  setWindowIcon(AppIcon());
  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(48, 48));
  auto* name = new QLabel(QStringLiteral("Quillmoor"), this);
  QFont font = name->font();
  font.setPixelSize(font.pixelSize() + 6);
  font.setBold(true);
  name->setFont(font);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(12);
  top->addWidget(name, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok, 0, Qt::AlignRight);
  setFixedSize(sizeHint().expandedTo(QSize(300, 120)));
}

}  // namespace quillmoor
