// What the settings screen says and asks: the startup button's captions
// and questions (the registration itself is the Autostart seam's), and the
// question before the all-data export.
#pragma once
#include <QString>

#include "core/messages.h"

// The modes of StartupShortcut, in and out.
inline const QString kStartupCheck = QStringLiteral("検査");
inline const QString kStartupRemove = QStringLiteral("削除");
inline const QString kStartupRegister = QStringLiteral("登録");
inline const QString kStartupCancelled = QStringLiteral("キャンセル");

// The startup button's two captions.
inline const QString kRegisterCaption = QStringLiteral("スタートアップへ登録");
inline const QString kRemoveCaption = QStringLiteral("スタートアップから解除");
inline QString StartupCaption(bool registered) { return registered ? kRemoveCaption : kRegisterCaption; }

// The place texts of the error report.
inline const QString kStartupRegisterPlace = QStringLiteral("スタートアップ登録");
inline const QString kStartupRemovePlace = QStringLiteral("スタートアップ登録解除");

inline Notice RemoveQuestion() {
  return LinesNotice(
      {QStringLiteral("スタートアップからこのアプリの登録を解除できます。"), QStringLiteral("実行しますか?")},
      Dialogs::Icon::kQuestion);
}
inline Notice RemovedNotice() {
  return LinesNotice({QStringLiteral("登録を解除しました。")}, Dialogs::Icon::kInformation);
}
inline Notice NotRegisteredNotice() {
  return LinesNotice({QStringLiteral("このアプリはスタートアップに登録されていません。")}, Dialogs::Icon::kInformation);
}
inline Notice RegisterQuestion() {
  return LinesNotice({QStringLiteral("このアプリをスタートアップに登録できます。"), QStringLiteral("実行しますか?")},
                     Dialogs::Icon::kQuestion);
}
inline Notice RegisteredNotice() {
  return LinesNotice({QStringLiteral("登録が完了しました。")}, Dialogs::Icon::kInformation);
}

// The all-data export asks first; over an earlier export it says that file
// is replaced.
inline Notice AllDataExportQuestion(bool replaces) {
  if (replaces) {
    return LinesNotice({QStringLiteral("現在表示されているデータをエクセル形式で出力し表示します。"),
                        QStringLiteral("前回出力した「全データ出力.xls」は新しい内容に置き換わります。"),
                        QStringLiteral("表示にはマイクロソフトエクセルが必要です。"), QStringLiteral("実行しますか?")},
                       Dialogs::Icon::kQuestion);
  }
  return LinesNotice({QStringLiteral("現在表示されているデータをエクセル形式で出力し表示します。"),
                      QStringLiteral("表示にはマイクロソフトエクセルが必要です。"), QStringLiteral("実行しますか?")},
                     Dialogs::Icon::kQuestion);
}
