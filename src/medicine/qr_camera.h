// Reading QR codes with the camera: the camera's frames are shown in a
// preview and searched for codes in a worker thread, one frame at a time;
// frames that arrive while one is being searched are dropped, so the screen
// never waits for the decoder.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVideoFrame>

#include <memory>
#include <vector>

#include "medicine/qr_symbols.h"

class QCamera;
class QMediaCaptureSession;
class QVideoSink;
class QVideoWidget;

// Lives in the worker thread.
class QrFrameDecoder : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void DecodeFrame(const QVideoFrame& frame);
  void DecodeImage(const QImage& image);

 Q_SIGNALS:
  void Decoded(const std::vector<QrSymbol>& symbols);
};

class QrCameraReader : public QObject {
  Q_OBJECT

 public:
  explicit QrCameraReader(QObject* parent = nullptr);
  ~QrCameraReader() override;

  // True when the system offers a camera.
  static bool CameraAvailable();

  // Starts the default camera, its picture shown in `preview` (may be null).
  // False, with the reason in `error`, when it cannot be started.
  bool Start(QVideoWidget* preview, QString* error);
  void Stop();
  bool Running() const { return camera_ != nullptr; }

  // A frame of the camera (or of a test): searched in the worker thread,
  // unless a frame is being searched already, in which case it is dropped.
  // False when it was dropped.
  bool SubmitFrame(const QVideoFrame& frame);
  bool SubmitImage(const QImage& image);
  bool Busy() const { return busy_; }

 Q_SIGNALS:
  // The codes found in one frame, in the thread of this object.
  void SymbolsRead(const std::vector<QrSymbol>& symbols);
  void CameraFailed(const QString& message);
  // Internal: hands work to the decoder's thread.
  void FrameQueued(const QVideoFrame& frame);
  void ImageQueued(const QImage& image);

 private:
  void OnDecoded(const std::vector<QrSymbol>& symbols);

  QThread thread_;
  QrFrameDecoder* decoder_;
  std::unique_ptr<QMediaCaptureSession> session_;
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QVideoSink> own_sink_;
  bool busy_ = false;
};
