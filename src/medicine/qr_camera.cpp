/*
 * Decodes QR codes on a worker thread, from camera frames or from images a test hands in.
 * QrCameraReader owns the thread and the capture objects. Each frame from the video sink goes to
 * SubmitFrame, and a busy flag lets only one frame be decoded at a time. The frame reaches
 * QrFrameDecoder by a queued signal, and its result comes back queued to OnDecoded, which clears
 * the flag.
 */
#include "medicine/qr_camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>
#include <QVideoWidget>

void QrFrameDecoder::DecodeFrame(const QVideoFrame& frame) {
  QVideoFrame copy(frame);
  DecodeImage(copy.toImage());
}

void QrFrameDecoder::DecodeImage(const QImage& image) { Q_EMIT Decoded(ReadQrSymbols(image)); }

QrCameraReader::QrCameraReader(QObject* parent) : QObject(parent), decoder_(new QrFrameDecoder) {
  // Queued connections carry std::vector<QrSymbol> between threads, and that needs the type
  // registered.
  qRegisterMetaType<std::vector<QrSymbol>>();
  // The decoder has no parent, so it can be moved to the worker thread; deleteLater deletes it
  // there once the thread has finished.
  decoder_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, decoder_, &QObject::deleteLater);
  connect(this, &QrCameraReader::FrameQueued, decoder_, &QrFrameDecoder::DecodeFrame, Qt::QueuedConnection);
  connect(this, &QrCameraReader::ImageQueued, decoder_, &QrFrameDecoder::DecodeImage, Qt::QueuedConnection);
  connect(decoder_, &QrFrameDecoder::Decoded, this, &QrCameraReader::OnDecoded, Qt::QueuedConnection);
  thread_.start();
}

// Stop comes first, so no more frames are queued; then the thread's event loop is ended and waited
// for.
QrCameraReader::~QrCameraReader() {
  Stop();
  thread_.quit();
  thread_.wait();
}

bool QrCameraReader::CameraAvailable() { return !QMediaDevices::videoInputs().isEmpty(); }

bool QrCameraReader::Start(QVideoWidget* preview, QString* error) {
  // A second Start replaces the running camera and does not add another.
  Stop();
  const QCameraDevice device = QMediaDevices::defaultVideoInput();
  if (device.isNull()) {
    if (error != nullptr) *error = QStringLiteral("カメラが見つかりません。");
    return false;
  }
  session_ = std::make_unique<QMediaCaptureSession>();
  camera_ = std::make_unique<QCamera>(device);
  // Paper held close to the lens needs the near focus where there is one.
  if (camera_->isFocusModeSupported(QCamera::FocusModeAutoNear)) camera_->setFocusMode(QCamera::FocusModeAutoNear);
  session_->setCamera(camera_.get());
  QVideoSink* sink = nullptr;
  // With a preview, the preview's own sink feeds the decoder, so the frames shown are the frames
  // searched; without one, a private sink is made so frames still arrive.
  if (preview != nullptr) {
    session_->setVideoOutput(preview);
    sink = preview->videoSink();
  } else {
    own_sink_ = std::make_unique<QVideoSink>();
    session_->setVideoSink(own_sink_.get());
    sink = own_sink_.get();
  }
  connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { SubmitFrame(frame); });
  connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
    Q_EMIT CameraFailed(QStringLiteral("カメラが使えません：") + text);
  });
  camera_->start();
  return true;
}

void QrCameraReader::Stop() {
  if (camera_) {
    camera_->stop();
    camera_->disconnect(this);
  }
  if (session_) session_->setVideoOutput(nullptr);
  camera_.reset();
  session_.reset();
  own_sink_.reset();
}

bool QrCameraReader::SubmitFrame(const QVideoFrame& frame) {
  // busy_ is cleared only in OnDecoded, so a frame arriving while another is decoded is dropped,
  // not queued behind it.
  if (busy_ || !frame.isValid()) return false;
  busy_ = true;
  Q_EMIT FrameQueued(frame);
  return true;
}

bool QrCameraReader::SubmitImage(const QImage& image) {
  if (busy_ || image.isNull()) return false;
  busy_ = true;
  Q_EMIT ImageQueued(image);
  return true;
}

void QrCameraReader::OnDecoded(const std::vector<QrSymbol>& symbols) {
  busy_ = false;
  Q_EMIT SymbolsRead(symbols);
}
