/*
 * Finds the program's icon and builds the small fixed-size dialog that shows it beside the name
 * and version. The two parts are joined only by the caller, which passes an icon to the dialog;
 * the dialog looks for none itself. The child widgets belong to the dialog, which deletes them
 * with itself.
 */
#include "app/about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 128, 128));
  // The one-pixel margin keeps the smoothed edge inside the picture. At size 32 the square is 30
  // wide with corners of radius 6.4.
  p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
  return pixmap;
}

}  // namespace

QIcon AppIcon(const std::string& app_folder) {
  const QPixmap shipped(QString::fromStdString(app_folder + "Image/icon.png"));
  if (!shipped.isNull()) return QIcon(shipped);
  QIcon drawn;
  // Several sizes let QIcon pick a near one instead of scaling a single picture. The set is used
  // only when the theme has no icon of that name.
  for (int size : {16, 32, 48, 64}) drawn.addPixmap(DrawIcon(size));
  return QIcon::fromTheme(QStringLiteral("org.quillmoor.Quillmoor"), drawn);
}

AboutBox::AboutBox(const QIcon& app_icon, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关于 Quillmoor"));
  ApplyDialogLook(this);
  setWindowIcon(app_icon);
  auto* icon = new QLabel(this);
  icon->setPixmap(app_icon.pixmap(48, 48));
  auto* name = new QLabel(QStringLiteral("Quillmoor"), this);
  QFont font = name->font();
  font.setPixelSize(font.pixelSize() + 6);
  font.setBold(true);
  name->setFont(font);
  auto* version = new QLabel(QStringLiteral("版本 %1").arg(QStringLiteral(QUILLMOOR_VERSION)), this);
  auto* licence = new QLabel(QStringLiteral("自由软件，按 GNU 通用公共许可证第 3 版或（由您选择）\n"
                                            "任何更新的版本发布，不提供任何担保。"),
                             this);
  auto* names = new QVBoxLayout;
  names->addWidget(name);
  names->addWidget(version);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(12);
  top->addLayout(names, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(licence);
  layout->addWidget(ok, 0, Qt::AlignRight);
  // Must come after the layout is filled, since the size hint is computed from its contents.
  setFixedSize(sizeHint().expandedTo(QSize(300, 120)));
}

}  // namespace quillmoor
