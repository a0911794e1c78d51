/*
 * Implements the dialog where medicine-notebook data is gathered from image files, the camera or
 * text, all fed into one NotebookReader. Each way of reading ends in Apply, which turns the
 * reader's step into a status line, a message box, or accept when the document is whole. Camera
 * results come from the QrCameraReader made by CameraReader and are applied without message boxes.
 * done marks the dialog finished and stops the camera, so frames decoded later are ignored.
 */
#include "medicine/qr_source_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>

#include "core/messages.h"
#include "medicine/qr_camera.h"
#include "platform/dialogs.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"

const QString QrSourceDialog::kNoCameraReason = QStringLiteral("カメラが見つからないため、カメラでは読み取れません。");

namespace {

// Text files above 4 MiB are refused before reading.
constexpr qint64 kMaxTextFileBytes = 4 * 1024 * 1024;

const QString kMoreHint =
    QStringLiteral("残りも続けて読み取ってください（画像・カメラ・文字データのどれでも続けられます）。");

// Puts the text's newline-separated lines into the message slots from slot 1 onward, with "*" in
// the slot after the last line used. Lines past the slot count are dropped.
Notice NoticeOf(const QString& text, Dialogs::Icon icon) {
  MessageLines lines;
  int n = 1;
  for (const QString& line : text.split(u'\n')) {
    if (n >= MessageLines::kCount) break;
    lines[n++] = line;
  }
  lines[n] = QStringLiteral("*");
  return Notice{BuildMessage(lines), icon};
}

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Keeps each button from becoming the dialog's default, so Enter does not press whichever button
  // last had focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

QrSourceDialog::QrSourceDialog(Dialogs& dialogs, bool camera_available, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), last_folder_(QDir::homePath()) {
  setObjectName(Names::kDialog);
  setWindowTitle(QStringLiteral("QRコードから登録"));
  setAccessibleName(QStringLiteral("QRコードから登録"));
  SetHoverHelp(this, QString());
  // The font is at least 11 points and keeps a larger system size.
  setFont(Sized(font(), std::max(font().pointSize(), 11)));

  auto* layout = new QVBoxLayout(this);
  auto* intro =
      new QLabel(QStringLiteral("薬局でもらった薬の説明書（お薬手帳）のQRコードから薬を登録します。\n"
                                "読み取り方を選んでください。登録する前に、読み取った内容を確かめる画面が出ます。"),
                 this);
  intro->setObjectName(Names::kIntro);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  // From a picture.
  auto* image_box = new QGroupBox(QStringLiteral("用紙の写真・スキャン画像から"), this);
  image_box->setObjectName(Names::kImageBox);
  auto* image_row = new QHBoxLayout(image_box);
  QPushButton* open_image =
      MakeButton(QStringLiteral("画像ファイルを開く…"), QrSourceDialog::Names::kImageButton, image_box);
  SetHoverHelp(open_image, QStringLiteral("QRコードが写った写真やスキャン画像（PNG・JPEG）を開いて読み取ります。"));
  open_image->setMinimumWidth(open_image->sizeHint().width());
  image_row->addWidget(open_image);
  auto* image_hint = new QLabel(QStringLiteral("QRコードが大きく、はっきり写った画像を選んでください。"), image_box);
  image_hint->setWordWrap(true);
  image_row->addWidget(image_hint, 1);
  layout->addWidget(image_box);

  // With the camera.
  auto* camera_box = new QGroupBox(QStringLiteral("カメラで"), this);
  camera_box->setObjectName(Names::kCameraBox);
  auto* camera_layout = new QVBoxLayout(camera_box);
  auto* camera_row = new QHBoxLayout;
  camera_button_ = MakeButton(QStringLiteral("カメラで読み取る"), QrSourceDialog::Names::kCameraButton, camera_box);
  SetHoverHelp(
      camera_button_,
      QStringLiteral("用紙のQRコードをカメラに向けて読み取ります。いくつかに分かれたQRコードは一つずつ写せます。"));
  camera_button_->setMinimumWidth(camera_button_->sizeHint().width());
  camera_row->addWidget(camera_button_);
  camera_reason_ = new QLabel(camera_box);
  camera_reason_->setObjectName(Names::kCameraReason);
  camera_reason_->setWordWrap(true);
  camera_row->addWidget(camera_reason_, 1);
  camera_layout->addLayout(camera_row);
  preview_ = new QVideoWidget(camera_box);
  preview_->setObjectName(Names::kPreview);
  preview_->setAccessibleName(QStringLiteral("カメラの映像"));
  preview_->setMinimumSize(480, 320);
  preview_->setVisible(false);
  camera_layout->addWidget(preview_);
  layout->addWidget(camera_box);
  // Without a camera, the button is disabled and the label gives kNoCameraReason; StartCamera also
  // checks this disabled state.
  if (camera_available) {
    camera_reason_->setText(QStringLiteral("QRコードを画面の真ん中に大きく写してください。"));
  } else {
    camera_button_->setEnabled(false);
    camera_reason_->setText(kNoCameraReason);
  }
  camera_reason_->setAccessibleName(camera_reason_->text());

  // From text.
  auto* text_box = new QGroupBox(QStringLiteral("文字データから（お薬手帳アプリから書き出したもの）"), this);
  text_box->setObjectName(Names::kTextBox);
  auto* text_layout = new QVBoxLayout(text_box);
  text_ = new QPlainTextEdit(text_box);
  text_->setObjectName(Names::kText);
  text_->setAccessibleName(QStringLiteral("お薬手帳の文字データ"));
  text_->setPlaceholderText(QStringLiteral("JAHISTC で始まる文字データをここに貼り付けます"));
  text_->setTabChangesFocus(true);
  text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 5 + 12);
  SetHoverHelp(text_, QStringLiteral("お薬手帳アプリなどから書き出した文字データを貼り付けます。"));
  text_layout->addWidget(text_);
  auto* text_row = new QHBoxLayout;
  QPushButton* read_text =
      MakeButton(QStringLiteral("貼り付けた文字を読み込む"), QrSourceDialog::Names::kTextButton, text_box);
  QPushButton* open_text =
      MakeButton(QStringLiteral("テキストファイルを開く…"), QrSourceDialog::Names::kTextFileButton, text_box);
  text_row->addWidget(read_text);
  text_row->addWidget(open_text);
  text_row->addStretch(1);
  text_layout->addLayout(text_row);
  layout->addWidget(text_box);

  status_ = new QLabel(this);
  status_->setObjectName(Names::kStatusLine);
  status_->setAccessibleDescription(QStringLiteral("読み取りの状況"));
  status_->setWordWrap(true);
  status_->setFrameShape(QFrame::StyledPanel);
  status_->setMinimumHeight(status_->fontMetrics().lineSpacing() * 2 + 12);
  status_->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,255,225); padding: 4px; }"));
  layout->addWidget(status_);
  SetStatus(QStringLiteral("まだ何も読み取っていません。"));

  auto* close_row = new QHBoxLayout;
  close_row->addStretch(1);
  QPushButton* close = MakeButton(QStringLiteral("閉じる"), QrSourceDialog::Names::kCloseButton, this);
  close_row->addWidget(close);
  layout->addLayout(close_row);

  connect(open_image, &QPushButton::clicked, this, &QrSourceDialog::OpenImageFile);
  // One button both starts and stops the camera, depending on whether the reader exists and is
  // running.
  connect(camera_button_, &QPushButton::clicked, this, [this] {
    if (camera_ != nullptr && camera_->Running()) {
      StopCamera();
    } else {
      StartCamera();
    }
  });
  connect(read_text, &QPushButton::clicked, this, &QrSourceDialog::ReadPastedText);
  connect(open_text, &QPushButton::clicked, this, &QrSourceDialog::OpenTextFile);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  open_image->setFocus();
  // Wide enough that the buttons keep their whole captions beside the hints.
  setMinimumWidth(std::max(sizeHint().width(), fontMetrics().horizontalAdvance(QString(44, QChar(u'あ')))));
}

QrSourceDialog::~QrSourceDialog() { StopCamera(); }

void QrSourceDialog::done(int result) {
  // Set before StopCamera, so a decode result already queued from the worker thread is dropped by
  // OnCameraSymbols.
  finished_ = true;
  StopCamera();
  QDialog::done(result);
}

void QrSourceDialog::SetStatus(const QString& text) {
  status_->setText(text);
  status_->setAccessibleName(text);
}

// `tell` is true for files and text, which also get a message box. A completed document accepts
// the dialog, and accept goes through done, which stops the camera. kNothing changes nothing.
void QrSourceDialog::Apply(const NotebookReadStep& step, bool tell) {
  using State = NotebookReadStep::State;
  switch (step.state) {
    case State::kComplete:
      SetStatus(step.message);
      accept();
      return;
    case State::kProblem:
      SetStatus(step.message);
      if (tell) Show(dialogs_, NoticeOf(step.message, Dialogs::Icon::kWarning));
      return;
    case State::kCollecting:
      // While pieces are missing, the hint that any of the three ways can continue is added to the
      // status.
      SetStatus(step.message + QStringLiteral("\n") + kMoreHint);
      if (tell) Show(dialogs_, NoticeOf(step.message + QStringLiteral("\n") + kMoreHint, Dialogs::Icon::kInformation));
      return;
    case State::kNothing: return;
  }
}

void QrSourceDialog::OpenImageFile() {
  const QString path =
      dialogs_.OpenFileName(QStringLiteral("QRコードの画像を開く"), last_folder_,
                            QStringLiteral("画像 (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG);;すべてのファイル (*)"));
  if (path.isEmpty()) return;
  // The next file dialog opens in the folder of the file just chosen, for images and text files
  // alike.
  last_folder_ = QFileInfo(path).absolutePath();
  QImageReader file(path);
  // A phone's photo is stored sideways with a note of how to turn it.
  file.setAutoTransform(true);
  const QImage image = file.read();
  if (image.isNull()) {
    Show(dialogs_, LinesNotice({QStringLiteral("画像を読み込めませんでした。"), QFileInfo(path).fileName(),
                                QStringLiteral("PNG か JPEG の画像を選んでください。")},
                               Dialogs::Icon::kWarning));
    return;
  }
  ReadImage(image, QFileInfo(path).fileName());
}

void QrSourceDialog::ReadImage(const QImage& image, const QString& file_name) {
  SetStatus(QStringLiteral("画像を調べています…"));
  // Repainted at once, because the search below runs on this thread and would otherwise block the
  // status text from showing.
  status_->repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<QrSymbol> symbols = ReadQrSymbols(image);
  QApplication::restoreOverrideCursor();
  // With no code found, the status keeps any pending set's progress instead of saying nothing was
  // found.
  if (symbols.empty()) {
    const QString progress = reader_.ProgressMessage();
    SetStatus(progress.isEmpty() ? QStringLiteral("QRコードが見つかりませんでした。") : progress);
    Show(dialogs_, LinesNotice({file_name + QStringLiteral(" にはQRコードが見つかりませんでした。"),
                                QStringLiteral("QRコード全体が大きく、はっきり写った画像を選んでください。")},
                               Dialogs::Icon::kWarning));
    return;
  }
  const NotebookReadStep step = reader_.AddSymbols(symbols);
  // kNothing after codes were found means every code was already collected, so the user is told
  // that and shown the progress.
  if (step.state == NotebookReadStep::State::kNothing) {
    const QString progress = reader_.ProgressMessage();
    SetStatus(progress);
    Show(dialogs_, NoticeOf(QStringLiteral("この画像のQRコードはもう読み取ってあります。") +
                                (progress.isEmpty() ? QString() : QStringLiteral("\n") + progress),
                            Dialogs::Icon::kInformation));
    return;
  }
  Apply(step, true);
}

void QrSourceDialog::ReadPastedText() {
  const QString text = text_->toPlainText();
  // A box holding only whitespace is refused before the reader sees it.
  if (text.trimmed().isEmpty()) {
    Show(dialogs_,
         LinesNotice({QStringLiteral("文字データを貼り付けてから押してください。")}, Dialogs::Icon::kInformation));
    return;
  }
  const NotebookReadStep step = reader_.AddText(text);
  // The next part goes into an empty box.
  if (step.state == NotebookReadStep::State::kCollecting) text_->clear();
  Apply(step, true);
}

void QrSourceDialog::OpenTextFile() {
  const QString path = dialogs_.OpenFileName(QStringLiteral("お薬手帳の文字データを開く"), last_folder_,
                                             QStringLiteral("文字データ (*.txt *.csv *.dat);;すべてのファイル (*)"));
  if (path.isEmpty()) return;
  last_folder_ = QFileInfo(path).absolutePath();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFileBytes) {
    Show(dialogs_,
         LinesNotice({QStringLiteral("文字データを読み込めませんでした。"), QFileInfo(path).fileName(),
                      file.size() > kMaxTextFileBytes ? QStringLiteral("お薬手帳のデータにしては大きすぎます。")
                                                      : file.errorString()},
                     Dialogs::Icon::kWarning));
    return;
  }
  // The bytes go to the reader unconverted.
  Apply(reader_.AddBytes(file.readAll()), true);
}

QrCameraReader* QrSourceDialog::CameraReader() {
  // Made on first use and parented to the dialog, so it is deleted with the dialog.
  if (camera_ == nullptr) {
    camera_ = new QrCameraReader(this);
    connect(camera_, &QrCameraReader::SymbolsRead, this, &QrSourceDialog::OnCameraSymbols);
    connect(camera_, &QrCameraReader::CameraFailed, this, [this](const QString& message) {
      // A camera error stops the camera before the message is shown, so the button returns to its
      // start caption.
      StopCamera();
      SetStatus(message);
      Show(dialogs_, LinesNotice({message}, Dialogs::Icon::kWarning));
    });
  }
  return camera_;
}

void QrSourceDialog::StartCamera() {
  // Guards direct calls too, because the button is disabled when there is no camera.
  if (!camera_button_->isEnabled()) return;
  QrCameraReader* camera = CameraReader();
  QString error;
  // The preview is shown before Start so the video widget is visible when frames begin, and hidden
  // again if Start fails.
  preview_->setVisible(true);
  if (!camera->Start(preview_, &error)) {
    preview_->setVisible(false);
    SetStatus(error);
    Show(dialogs_, LinesNotice({error}, Dialogs::Icon::kWarning));
    return;
  }
  camera_button_->setText(QStringLiteral("カメラを止める"));
  const QString progress = reader_.ProgressMessage();
  SetStatus(progress.isEmpty() ? QStringLiteral("QRコードをカメラに向けてください。") : progress);
}

void QrSourceDialog::StopCamera() {
  // Does nothing when the camera was never made or is not running, so the destructor, done and the
  // error handler can all call it.
  if (camera_ == nullptr || !camera_->Running()) return;
  camera_->Stop();
  preview_->setVisible(false);
  camera_button_->setText(QStringLiteral("カメラで読み取る"));
}

void QrSourceDialog::OnCameraSymbols(const std::vector<QrSymbol>& symbols) {
  // Frames with no code are ignored, so the status line keeps its last message while the camera
  // searches.
  if (symbols.empty() || finished_) return;
  Apply(reader_.AddSymbols(symbols), false);
}
