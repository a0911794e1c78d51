// The picture area of the medicine details: the medicine's picture shown
// 1,380 twips high, with its two buttons "画像貼付" (paste the clipboard's
// picture) and "画像選択" (choose a picture file). A click on the picture
// pastes too, after asking.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include "core/file_error.h"

class Dialogs;
class QLabel;
class QPushButton;

class PictureArea : public QWidget {
  Q_OBJECT

 public:
  // The object names of the area and its controls.
  struct Names {
    static constexpr char kArea[] = "PictureArea";
    static constexpr char kFrame[] = "PictureFrame";
    static constexpr char kPicture[] = "Image1";
    static constexpr char kPasteButton[] = "Command1_1";
    static constexpr char kChooseButton[] = "Command1_2";
  };

  static inline const QString kPictureHelp = QStringLiteral("保存したおくすり画像を表示します。");
  static inline const QString kButtonHelp =
      QStringLiteral("検索サイトからおくすりの画像をコピーするとクリップボード経由で取込できます。");

  // settings_dir: where "MyFileDir.csv" lives; program_dir: where the file
  // dialog opens the first time.
  PictureArea(Dialogs& dialogs, QString settings_dir, QString program_dir, QWidget* parent = nullptr);

  // The picture named `name` in the picture folder, or the placeholder when
  // the name is empty or no such file exists. A file that cannot be read is
  // an error: the placeholder is shown and the error returned.
  FileError ShowMedicinePicture(const QString& image_dir, const QString& name);
  // The placeholder, as wide as it is high (an emptied panel).
  void ShowSquarePlaceholder();

  // "画像貼付": the clipboard's picture, without asking. Marks the picture
  // as changed whether or not the clipboard held one.
  void PasteFromClipboard();
  // A click on the picture: the same after a Yes.
  void PasteAfterAsking();
  // "画像選択".
  void ChoosePictureFile();

  bool ShowsPlaceholder() const { return placeholder_; }
  // The picture held at its own pixel size (the placeholder when it shows).
  const QImage& Picture() const { return picture_; }
  // The size the picture is shown at, in twips.
  QSize ShownTwips() const { return shown_twips_; }
  QLabel* PictureLabel() const { return image_; }

 Q_SIGNALS:
  // The user put another picture here (or pressed paste).
  void Modified();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetPicture(const QImage& picture, bool placeholder);
  // Shows the held picture 1,380 twips high, or `twips` when given.
  void ApplySize(QSize twips);

  Dialogs& dialogs_;
  QString settings_dir_;
  QString program_dir_;
  QImage picture_;
  QImage placeholder_image_;
  bool placeholder_ = true;
  QSize shown_twips_;
  QWidget* frame_;
  QLabel* image_;
  QPushButton* paste_;
  QPushButton* choose_;
};
