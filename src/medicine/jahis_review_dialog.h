// "QRコードから登録", second step: every drug read, as it will be registered,
// for the user to check before anything is written. Each drug shows the name
// as it will be stored, the pharmacy's own name, amount and usage text beside
// the proposed units per slot (which the user can change), the days and the
// stock, and the cautions going into the comment; each dispensing shows its
// date, its pharmacy and the prescribing hospital (which can be changed).
// Drugs already in the list, or repeated, start unticked.
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

#include "core/messages.h"
#include "medicine/jahis_import.h"

class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class JahisReviewDialog : public QDialog {
  Q_OBJECT

 public:
  // The object names of the dialog's controls. The patterns are numbered per
  // drug n (from 1) or per dispensing g (from 1): QString(pattern).arg(n).
  // The units per slot are "QR朝数_n", "QR昼数_n", "QR夜数_n", "QR自由数_n".
  struct Names {
    static constexpr char kDialog[] = "QRコード登録確認";
    static constexpr char kIntro[] = "QR確認説明";
    static constexpr char kList[] = "QR確認一覧";
    static constexpr char kDispensingPattern[] = "QR調剤_%1";
    static constexpr char kHospitalPattern[] = "QR処方病院名_%1";
    static constexpr char kDrugPattern[] = "QR薬_%1";
    static constexpr char kTickPattern[] = "QR登録_%1";
    static constexpr char kMarkPattern[] = "QR印_%1";
    static constexpr char kOriginalPattern[] = "QR処方_%1";
    static constexpr char kDaysPattern[] = "QR日数_%1";
    static constexpr char kStockPattern[] = "QR残薬数_%1";
    static constexpr char kNotePattern[] = "QR注記_%1";
    static constexpr char kCommentPattern[] = "QRコメント_%1";
    static constexpr char kRegisterButton[] = "CommandQRRegister";
    static constexpr char kCancelButton[] = "CommandQRCancel";
  };

  // Why the choices cannot be registered; empty when they can.
  using Check = std::function<Notice(const std::vector<ImportChoice>&)>;

  JahisReviewDialog(std::vector<ImportCandidate> candidates, const QStringList& hospitals, Dialogs& dialogs,
                    Check check, QWidget* parent = nullptr);

  // The ticked drugs, as the user left them.
  std::vector<ImportChoice> Choices() const;

  // "登録する": the choices are checked; a problem is told and the dialog
  // stays open, otherwise it closes accepted.
  void Register();

 private:
  struct Row {
    ImportCandidate candidate;
    int group = 0;
    QCheckBox* tick = nullptr;
    PerSlot<QLineEdit*> counts{};
    QSpinBox* days = nullptr;
    QLineEdit* stock = nullptr;
  };
  QWidget* BuildRow(Row& row, int number, QWidget* parent);
  void UpdateRegisterButton();

  Dialogs& dialogs_;
  Check check_;
  std::vector<Row> rows_;
  std::vector<QComboBox*> hospitals_;
  QPushButton* register_;
};
