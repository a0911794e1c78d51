/*
 * Turns text lines and file errors into the messages the dialogs show. MessageLines holds up to
 * twenty numbered lines, with a "*" marking where the text ends, and BuildMessage joins them.
 * Explain turns a FileError into a description and advice; DescribeError, AdviceFor and
 * ErrorReportLines all read from it. ErrorNotice and LinesNotice wrap the joined text in a Notice,
 * and Show passes a non-empty Notice to the Dialogs.
 */
#include "core/messages.h"

void MessageLines::Set(std::initializer_list<QString> lines) {
  int n = 1;
  for (const QString& line : lines) {
    // Past twenty lines the rest are dropped without a "*", so BuildMessage then joins all twenty.
    if (n > kCount) return;
    (*this)[n++] = line;
  }
  if (n <= kCount) (*this)[n] = QStringLiteral("*");
}

QString BuildMessage(const MessageLines& lines) {
  static const QString spacer = QStringLiteral("\r  \r");
  QString text;
  for (int n = 1; n <= MessageLines::kCount; ++n) {
    // A line that is exactly "*" ends the text, so such a line can never be shown, and anything
    // filled in after it is ignored.
    if (lines[n] == QStringLiteral("*")) break;
    text += lines[n];
    // The spacer follows every line, the last one included, so the lines "a" and "b" give "a\r
    // \rb\r  \r".
    text += spacer;
  }
  return text;
}

namespace {

struct Explanation {
  QString description;
  QString advice;
};

Explanation Explain(const FileError& error) {
  QString description = error.description;
  QString advice;
  // These known error numbers replace the error's own description with fixed text, and only 70 and
  // 75 give advice. Any other number keeps error.description with no advice.
  switch (error.code) {
    case 53: description = QStringLiteral("指定のファイルが見つかりません。"); break;
    case 68: description = QStringLiteral("指定のドライブは存在しないようです。"); break;
    case 70:
      description = QStringLiteral("ファイルが使われています。");
      advice = QStringLiteral("ファイルを終了させて　再度プログラムを実行してください。");
      break;
    case 75:
      description = QStringLiteral("パス名が無効です。");
      advice = QStringLiteral("ファイルを開いている場合は閉じてから実行して下さい。");
      break;
    case 76: description = QStringLiteral("指定のディレクトリは見当たりません。"); break;
  }
  // Where the cause is known, say it in plain words rather than the code's
  // general text ("in use" for a file that is only write-protected).
  const QString name = error.file_name.isEmpty() ? QStringLiteral("ファイル") : u'「' + error.file_name + u'」';
  // Any cause other than kUnknown overrides both the number's description and its advice. kDamaged
  // and kTooLarge still append the error's own description after their own sentence.
  switch (error.cause) {
    case FileError::Cause::kReadOnly:
      description = name + QStringLiteral("は書き込み禁止（読み取り専用）になっています。");
      advice = QStringLiteral("読み取り専用を解除してから、もう一度操作してください。");
      break;
    case FileError::Cause::kFolderInPlace:
      description = name + QStringLiteral("の場所に、同じ名前のフォルダーがあります。");
      advice = QStringLiteral("そのフォルダーの名前を変えるか移動してから、もう一度操作してください。");
      break;
    case FileError::Cause::kDamaged:
      description = name + QStringLiteral("が壊れています。") + error.description;
      advice = QStringLiteral("このデータには書き込みません。控え（バックアップ）から戻してください。");
      break;
    case FileError::Cause::kDiskFull:
      description = QStringLiteral("ディスクがいっぱいで、") + name + QStringLiteral("を書き込めませんでした。");
      advice = QStringLiteral("不要なファイルを削除してディスクに空きを作ってから、もう一度操作してください。");
      break;
    case FileError::Cause::kFileSizeLimit:
      description = name + QStringLiteral("が、このコンピューターで書き込める大きさの上限を超えました。");
      advice = QStringLiteral("ファイルの大きさの制限を確かめてから、もう一度操作してください。");
      break;
    case FileError::Cause::kNoPermission:
      description = name + QStringLiteral("を変更する権限がありません。");
      advice = QStringLiteral("ファイルとフォルダーのアクセス許可を確かめてから、もう一度操作してください。");
      break;
    case FileError::Cause::kReadOnlyDisk:
      description = name + QStringLiteral("のあるディスクは、書き込み禁止になっています。");
      advice = QStringLiteral("書き込めるディスクかどうか確かめてから、もう一度操作してください。");
      break;
    case FileError::Cause::kTooLarge:
      description = name + QStringLiteral("が大きすぎるので、読み込みません：") + error.description;
      advice = QStringLiteral(
          "このファイルを削除するか控え（バックアップ）から戻してから、ヤクトキを起動し直してください。");
      break;
    case FileError::Cause::kDeviceError:
      description = name + QStringLiteral("を読み書きする途中で、ディスクのエラーが起きました。");
      advice = QStringLiteral("ディスクがつながっているか確かめてから、もう一度操作してください。");
      break;
    case FileError::Cause::kUnknown: break;
  }
  return {description, advice};
}

}  // namespace

QString DescribeError(const FileError& error) { return Explain(error).description; }
QString AdviceFor(const FileError& error) { return Explain(error).advice; }

MessageLines ErrorReportLines(const QString& place, const FileError& error) {
  const auto [description, advice] = Explain(error);
  MessageLines lines;
  lines.Set({QStringLiteral("===== Subroutine　Error ===="), QStringLiteral("エラーの場所： ") + place,
             QStringLiteral("　エラー番号： ") + QString::number(error.code),
             QStringLiteral("　エラー内容： ") + description, QStringLiteral("　エラー処置： ") + advice,
             QStringLiteral("操作で復旧出来ない場合は プログラムの再起動をお願いします。"), QString()});
  return lines;
}

void ReportError(Dialogs& dialogs, const QString& place, const FileError& error) {
  // This builds the same Notice that ErrorNotice returns, so a report shown here reads exactly
  // like one handed back to the screen.
  Show(dialogs, ErrorNotice(place, error));
}

Notice LinesNotice(std::initializer_list<QString> lines, Dialogs::Icon icon) {
  MessageLines m;
  m.Set(lines);
  return Notice{BuildMessage(m), icon};
}

Notice ErrorNotice(const QString& place, const FileError& error) {
  // Uses the information icon and the fixed report title, whereas LinesNotice keeps the Notice's
  // default title.
  return Notice{BuildMessage(ErrorReportLines(place, error)), Dialogs::Icon::kInformation, kErrorReportTitle};
}

void Show(Dialogs& dialogs, const Notice& notice) {
  if (!notice.IsEmpty()) dialogs.Tell(notice.text, notice.icon, notice.title);
}
