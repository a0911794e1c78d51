// The romaji panel: the Hepburn romanisation table picture seen through a
// window of the panel, moved up and down by the scroll buttons "↑" and "↓".
#pragma once
#include <QFrame>
#include <QPixmap>

#include "settings/romaji_scroll.h"

class QLabel;
class QPushButton;

// The picture at its size in twips (its pixels at 96 DPI), whatever the
// screen's resolution, so the scroll steps move it as far as they always have.
class RomajiPicture : public QWidget {
  Q_OBJECT

 public:
  explicit RomajiPicture(QWidget* parent = nullptr);
  // The picture's own size in twips.
  static constexpr int kWidthTwips = 680 * 15;
  static constexpr int kHeightTwips = 1580 * 15;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

class RomajiPanel : public QFrame {
  Q_OBJECT

 public:
  // The object names of the panel and its controls. The picture window is
  // the part of the panel the picture is seen through; it takes the
  // keyboard (arrows, Page Up/Down) and the mouse wheel.
  struct Names {
    static constexpr char kPanel[] = "Frame1";
    static constexpr char kTitle[] = "RomajiTitle";
    static constexpr char kHint[] = "RomajiHint";
    static constexpr char kUpButton[] = "Command5_1";
    static constexpr char kDownButton[] = "Command5_2";
    static constexpr char kPictureWindow[] = "RomajiWindow";
    static constexpr char kPicture[] = "Picture1";
  };

  explicit RomajiPanel(QWidget* parent = nullptr);

  // One press of "↑" (kUp) or "↓" (kDown); `big` while Shift, Ctrl or Alt
  // is held.
  void Scroll(RomajiDirection direction, bool big);
  // The picture's top in twips (0 when the panel is made).
  int Position() const { return position_; }

  static const QString kScrollHelp;

 Q_SIGNALS:
  // Esc: the user is done with the table.
  void Dismissed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlacePicture();

  int position_ = 0;
  QLabel* title_;
  QLabel* hint_;
  QPushButton* up_;
  QPushButton* down_;
  QWidget* window_;
  RomajiPicture* picture_;
};
