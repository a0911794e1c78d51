// "QRコードから登録", first step: where the medicine-notebook data comes from —
// a picture of the pharmacy's sheet, the camera, or text (pasted, or a text
// file an app exported). Pieces are collected over several pictures, frames
// or texts until the document is whole; then the dialog closes accepted and
// Document() holds it. Nothing is written here.
#pragma once

#include <QDialog>
#include <QString>

#include "medicine/jahis_reading.h"

class Dialogs;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVideoWidget;
class QrCameraReader;

class QrSourceDialog : public QDialog {
  Q_OBJECT

 public:
  // The object names of the dialog's controls.
  struct Names {
    static constexpr char kDialog[] = "QRコードから登録";
    static constexpr char kIntro[] = "QR説明";
    static constexpr char kImageBox[] = "QR画像から";
    static constexpr char kImageButton[] = "CommandQRImage";
    static constexpr char kCameraBox[] = "QRカメラから";
    static constexpr char kCameraButton[] = "CommandQRCamera";
    static constexpr char kCameraReason[] = "QRカメラ説明";
    static constexpr char kPreview[] = "QRカメラ映像";
    static constexpr char kTextBox[] = "QR文字データから";
    static constexpr char kText[] = "QR文字データ";
    static constexpr char kTextButton[] = "CommandQRText";
    static constexpr char kTextFileButton[] = "CommandQRTextFile";
    static constexpr char kStatusLine[] = "QR読取状況";
    static constexpr char kCloseButton[] = "CommandQRClose";
  };

  QrSourceDialog(Dialogs& dialogs, bool camera_available, QWidget* parent = nullptr);
  ~QrSourceDialog() override;

  // The document read; valid once the dialog was accepted.
  const JahisDocument& Document() const { return reader_.Document(); }

  // The three ways in. Each tells the user what came of it.
  void OpenImageFile();
  void ReadImage(const QImage& image, const QString& file_name);
  void ReadPastedText();
  void OpenTextFile();
  void StartCamera();
  void StopCamera();

  // The reader of camera frames, made on first use; frames fed to it (by
  // the camera, or by a test) are read as the camera's.
  QrCameraReader* CameraReader();

  static const QString kNoCameraReason;

 protected:
  void done(int result) override;

 private:
  // What a step of reading means for the dialog. Problems and missing pieces
  // from a file or a text are told in a message box; from the camera they
  // are only shown in the status line, which it keeps updating.
  void Apply(const NotebookReadStep& step, bool tell);
  void SetStatus(const QString& text);
  void OnCameraSymbols(const std::vector<QrSymbol>& symbols);

  Dialogs& dialogs_;
  NotebookReader reader_;
  QString last_folder_;
  QLabel* status_;
  QPushButton* camera_button_;
  QLabel* camera_reason_;
  QVideoWidget* preview_ = nullptr;
  QrCameraReader* camera_ = nullptr;
  QPlainTextEdit* text_;
  bool finished_ = false;  // frames still on their way after the dialog closed are let go
};
