/*
 * Shows a medicine's picture in a fixed-height frame, or a placeholder when there is none. The
 * picture can come from a file in the picture folder, from the clipboard (the paste button, or a
 * click or key on the picture), or from a file the user picks. Every route ends in SetPicture,
 * which keeps the image and sizes the label through ApplySize. Pasting and choosing emit Modified
 * so the owner can treat the details as edited.
 */
#include "medicine/picture_area.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/messages.h"
#include "medicine/medicine_pictures.h"
#include "platform/dialogs.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

namespace {

// Room for pictures up to two and a half times as wide as high; a wider one
// is shown at its true proportions and cut at the right.
constexpr int kFrameWidthTwips = 3450;

// Both cases of each extension are listed, so files with upper-case endings appear in the dialog.
const QString kPictureFilter =
    QStringLiteral("画像データ (*.jpg *.jpeg *.bmp *.gif *.png *.JPG *.JPEG *.BMP *.GIF *.PNG);;すべてのファイル (*)");

}  // namespace

// Builds the frame and its picture label, with the two buttons beside it, and starts on the
// placeholder so there is always something to show.
PictureArea::PictureArea(Dialogs& dialogs, QString settings_dir, QString program_dir, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), settings_dir_(std::move(settings_dir)), program_dir_(std::move(program_dir)) {
  setObjectName(Names::kArea);
  frame_ = new QWidget(this);
  frame_->setObjectName(Names::kFrame);
  frame_->setFixedSize(Twips(kFrameWidthTwips), Twips(kPictureHeightTwips));
  image_ = new QLabel(frame_);
  image_->setObjectName(Names::kPicture);
  image_->setAccessibleName(QStringLiteral("おくすり画像"));
  image_->setAccessibleDescription(QStringLiteral("クリックまたはスペースキーでクリップボードの画像をはり付けます。"));
  image_->setScaledContents(true);
  image_->setFocusPolicy(Qt::StrongFocus);
  image_->setStyleSheet(QStringLiteral("QLabel:focus { border: 2px solid palette(highlight); }"));
  // Clicks and keys on the picture reach eventFilter, which turns them into a paste after asking.
  image_->installEventFilter(this);
  SetHoverHelp(image_, kPictureHelp);

  paste_ = new QPushButton(QStringLiteral("画像貼付"), this);
  paste_->setObjectName(Names::kPasteButton);
  choose_ = new QPushButton(QStringLiteral("画像選択"), this);
  choose_->setObjectName(Names::kChooseButton);
  SetHoverHelp(paste_, kButtonHelp);
  SetHoverHelp(choose_, kButtonHelp);
  connect(paste_, &QPushButton::clicked, this, &PictureArea::PasteFromClipboard);
  connect(choose_, &QPushButton::clicked, this, &PictureArea::ChoosePictureFile);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(paste_);
  buttons->addWidget(choose_);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame_, 0, Qt::AlignTop);
  layout->addLayout(buttons);

  placeholder_image_ = PlaceholderPicture();
  SetPicture(placeholder_image_, true);
}

// An empty size shrinks the label to nothing instead of hiding it. Otherwise the frame is never
// wider than kFrameWidthTwips: a picture 4000 twips wide gets a 3450-twip frame, and the label
// keeps its full width, so the rest is cut at the right.
void PictureArea::ApplySize(QSize twips) {
  shown_twips_ = twips;
  if (twips.isEmpty()) {
    image_->setFixedSize(0, 0);
    return;
  }
  image_->setFixedSize(Twips(twips.width()), Twips(twips.height()));
  frame_->setFixedWidth(std::min(Twips(twips.width()), Twips(kFrameWidthTwips)));
  image_->setVisible(true);
}

// The shown size comes from the image's own pixel size through ShownPictureTwips.
void PictureArea::SetPicture(const QImage& picture, bool placeholder) {
  picture_ = picture;
  placeholder_ = placeholder;
  image_->setPixmap(QPixmap::fromImage(picture_));
  ApplySize(ShownPictureTwips(picture_.size()));
}

// A missing or unusable name is not an error: the placeholder is shown and an empty FileError
// returned. Only a file that exists but fails to load returns its error.
FileError PictureArea::ShowMedicinePicture(const QString& image_dir, const QString& name) {
  // Only a plain file name of the picture folder is a picture of ours.
  const bool plain_name =
      !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..") && name != QLatin1String(".");
  const QString path = QDir(image_dir).filePath(name);
  if (!plain_name || !QFileInfo(path).isFile()) {
    SetPicture(placeholder_image_, true);
    return {};
  }
  QImage picture;
  if (FileError e = LoadPictureFile(path, &picture)) {
    SetPicture(placeholder_image_, true);
    return e;
  }
  SetPicture(picture, false);
  return {};
}

// Overrides the size SetPicture chose with a square of the picture height.
void PictureArea::ShowSquarePlaceholder() {
  SetPicture(placeholder_image_, true);
  ApplySize(QSize(kPictureHeightTwips, kPictureHeightTwips));
}

void PictureArea::PasteFromClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // With no clipboard the image is null, and nothing is pasted.
  const QImage pasted = clipboard != nullptr ? clipboard->image() : QImage();
  if (!pasted.isNull()) {
    // The label is hidden while the picture and its size change, and shown again afterwards.
    image_->setVisible(false);
    SetPicture(pasted, false);
    // Taken: the clipboard is emptied so the same picture is not pasted
    // onto the next medicine by mistake.
    if (!pasted.size().isEmpty()) clipboard->clear();
    image_->setVisible(true);
  }
  Q_EMIT Modified();
}

void PictureArea::PasteAfterAsking() {
  const Notice question =
      LinesNotice({QStringLiteral("クリップボードの画像をはり付けます。"), QStringLiteral("実行しますか?")},
                  Dialogs::Icon::kQuestion);
  if (!dialogs_.AskYesNo(question.text, question.icon)) return;
  PasteFromClipboard();
}

void PictureArea::ChoosePictureFile() {
  QString folder;
  switch (ReadRememberedFolder(settings_dir_, &folder)) {
    case RememberedFolder::kNone: folder = program_dir_; break;
    // When the remembered folder cannot be read, no dialog is opened at all.
    case RememberedFolder::kUnreadable: return;
    case RememberedFolder::kRead: break;
  }
  const QString path = dialogs_.OpenFileName(QStringLiteral("画像選択"), folder, kPictureFilter);
  if (path.isEmpty()) return;
  // Failing to remember the folder is reported, but the chosen picture is still loaded.
  if (FileError e = RememberPictureFolder(settings_dir_, path)) ReportError(dialogs_, kPictureLoadPlace, e);

  image_->setVisible(false);
  QImage picture;
  if (FileError e = LoadPictureFile(path, &picture)) {
    ReportError(dialogs_, kPictureLoadPlace, e);
    return;
  }
  SetPicture(picture, false);
  image_->setVisible(true);
  Q_EMIT Modified();
}

// A left-button release, or Space, Return or Enter while the picture has focus, asks before
// pasting; the event is consumed so it goes no further.
bool PictureArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image_) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      PasteAfterAsking();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        PasteAfterAsking();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
