/*
 * Shows the medicines read from a notebook, grouped by dispensing, so the user can tick and
 * correct them before registration. The constructor walks the candidates in order and opens a new
 * group box, with its own editable hospital combo, whenever the date text, pharmacy or hospital
 * differ from the previous candidate. BuildRow then adds each medicine's tick, marks, the
 * pharmacy's wording, the slot counts, the days and the stock. Each row keeps its candidate, its
 * widgets and the index of its group's hospital box. Register collects the ticked rows through
 * Choices, runs the optional check, and accepts only when the check gives no notice.
 */
#include "medicine/jahis_review_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "core/date_text.h"
#include "core/medicine_file.h"
#include "platform/dialogs.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"

namespace {

const QColor kMarkRed(176, 0, 0);
const QColor kNoteBlue(0, 0, 160);

// Any slot other than morning, noon or evening is named 自由.
QString SlotName(int slot) {
  switch (slot) {
    case kMorning: return QStringLiteral("朝");
    case kNoon: return QStringLiteral("昼");
    case kEvening: return QStringLiteral("夜");
    default: return QStringLiteral("自由");
  }
}

// The caller fills %1 with the row number.
QString SlotObjectName(int slot) {
  switch (slot) {
    case kMorning: return QStringLiteral("QR朝数_%1");
    case kNoon: return QStringLiteral("QR昼数_%1");
    case kEvening: return QStringLiteral("QR夜数_%1");
    default: return QStringLiteral("QR自由数_%1");
  }
}

// Labels wrap and can be selected. The colour is applied only when valid, so the default QColor()
// keeps the normal style.
QLabel* Label(const QString& text, QWidget* parent, const QColor& colour = QColor()) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (colour.isValid()) label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name()));
  return label;
}

QString GroupTitle(const ImportCandidate& c) {
  // A valid date is formatted; otherwise the raw date text is used. When both are empty, the title
  // becomes 調剤日不明. A pharmacy name follows after a full-width space.
  const QString date = c.date.isValid() ? FormatDate(c.date, QStringLiteral("yyyy/mm/dd")) : c.date_text;
  QString title = date.isEmpty() ? QStringLiteral("調剤日不明") : date + QStringLiteral(" 調剤");
  if (!c.pharmacy.isEmpty()) title += QStringLiteral("　") + c.pharmacy;
  return title;
}

// Compares the raw date text, not the parsed date. Candidates with the same date and pharmacy but
// different hospitals fall into separate groups.
bool SameDispensing(const ImportCandidate& a, const ImportCandidate& b) {
  return a.date_text == b.date_text && a.pharmacy == b.pharmacy && a.hospital == b.hospital;
}

}  // namespace

JahisReviewDialog::JahisReviewDialog(std::vector<ImportCandidate> candidates, const QStringList& hospitals,
                                     Dialogs& dialogs, Check check, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), check_(std::move(check)) {
  setObjectName(Names::kDialog);
  setWindowTitle(QStringLiteral("読み取った薬の確認"));
  setAccessibleName(QStringLiteral("読み取った薬の確認"));
  SetHoverHelp(this, QString());
  // The dialog font is never smaller than 11 points.
  setFont(Sized(font(), std::max(font().pointSize(), 11)));

  auto* layout = new QVBoxLayout(this);
  auto* intro = Label(QStringLiteral("読み取った薬です。登録する薬に印を付け、服薬数・日数・処方病院名を確かめてから"
                                     "「登録する」を押してください。服薬数は用法から考えた案です。"),
                      this);
  intro->setObjectName(Names::kIntro);
  layout->addWidget(intro);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(Names::kList);
  scroll->setWidgetResizable(true);
  auto* list = new QWidget(scroll);
  auto* list_layout = new QVBoxLayout(list);
  // Empty hospital names are dropped from the combo choices.
  QStringList choices = hospitals;
  choices.removeAll(QString());

  QGroupBox* group_box = nullptr;
  QVBoxLayout* group_layout = nullptr;
  rows_.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    Row& row = rows_.emplace_back();
    row.candidate = std::move(candidates[i]);
    // The first candidate always opens a group because group_box is still null, so rows_[i - 1] is
    // read only when i > 0. Groups are numbered from 1 by taking hospitals_.size() + 1 before the
    // push.
    if (group_box == nullptr || !SameDispensing(rows_[i - 1].candidate, row.candidate)) {
      group_box = new QGroupBox(GroupTitle(row.candidate), list);
      group_box->setObjectName(QString::fromUtf8(Names::kDispensingPattern).arg(hospitals_.size() + 1));
      group_layout = new QVBoxLayout(group_box);
      auto* hospital_row = new QHBoxLayout;
      auto* hospital_label = new QLabel(QStringLiteral("処方病院名"), group_box);
      auto* hospital = new QComboBox(group_box);
      hospital->setObjectName(QString::fromUtf8(Names::kHospitalPattern).arg(hospitals_.size() + 1));
      hospital->setAccessibleName(QStringLiteral("処方病院名"));
      hospital->setEditable(true);
      hospital->addItems(choices);
      // The combo is editable, so the candidate's hospital shows even when it is not among the
      // choices.
      hospital->setCurrentText(row.candidate.hospital);
      hospital->setMinimumContentsLength(24);
      hospital_label->setBuddy(hospital);
      SetHoverHelp(hospital,
                   QStringLiteral("登録する薬の処方病院名です。書き換えたり、今までの病院名から選んだりできます。"));
      hospital_row->addWidget(hospital_label);
      hospital_row->addWidget(hospital, 1);
      group_layout->addLayout(hospital_row);
      if (row.candidate.hospital_cut) {
        group_layout->addWidget(
            Label(QStringLiteral("病院名が長いため、処方病院名の欄に入る分だけにしました。"), group_box, kNoteBlue));
      }
      hospitals_.push_back(hospital);
      list_layout->addWidget(group_box);
    }
    // The group index points at the hospital box pushed last. Choices reads each row's hospital
    // from it, so all rows of a group share one hospital.
    row.group = static_cast<int>(hospitals_.size()) - 1;
    group_layout->addWidget(BuildRow(row, static_cast<int>(i) + 1, group_box));
  }
  list_layout->addStretch(1);
  scroll->setWidget(list);
  layout->addWidget(scroll, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  register_ = new QPushButton(QStringLiteral("登録する"), this);
  register_->setObjectName(Names::kRegisterButton);
  // With auto-default off, Enter in a count or stock box does not press 登録する.
  register_->setAutoDefault(false);
  SetHoverHelp(register_, QStringLiteral("印を付けた薬を「おくすりリスト」へ登録します。"));
  auto* cancel = new QPushButton(QStringLiteral("登録しないで閉じる"), this);
  cancel->setObjectName(Names::kCancelButton);
  cancel->setAutoDefault(false);
  buttons->addWidget(register_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(register_, &QPushButton::clicked, this, &JahisReviewDialog::Register);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The initial enabled state follows the ticks that Suggested() set.
  UpdateRegisterButton();
  resize(980, 680);
}

QWidget* JahisReviewDialog::BuildRow(Row& row, int number, QWidget* parent) {
  const ImportCandidate& c = row.candidate;
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromUtf8(Names::kDrugPattern).arg(number));
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);

  // The name as it will be stored, with its marks.
  row.tick = new QCheckBox(c.name, frame);
  row.tick->setObjectName(QString::fromUtf8(Names::kTickPattern).arg(number));
  row.tick->setAccessibleDescription(QStringLiteral("印を付けると登録します"));
  row.tick->setFont(Sized(row.tick->font(), row.tick->font().pointSize() + 2, true));
  row.tick->setChecked(c.Suggested());
  SetHoverHelp(row.tick, QStringLiteral("印を付けた薬を登録します。この名前で登録されます。"));
  connect(row.tick, &QCheckBox::toggled, this, &JahisReviewDialog::UpdateRegisterButton);
  grid->addWidget(row.tick, 0, 0, 1, 6);
  QStringList marks;
  QColor mark_colour = kNoteBlue;
  // "Already listed" outranks "repeated" and only one of the two is shown, both in red. The
  // catalogue mark stays blue unless a red mark is present.
  if (c.already_listed) {
    marks << QStringLiteral("登録済み（おくすりリストに同じ名前の薬があります）");
    mark_colour = kMarkRed;
  } else if (c.repeated) {
    marks << QStringLiteral("この一覧に同じ薬がもう一つあります");
    mark_colour = kMarkRed;
  }
  if (c.in_catalogue) marks << QStringLiteral("おくすりデータベースの名前");
  if (!marks.isEmpty()) {
    QLabel* mark = Label(marks.join(QStringLiteral("　")), frame, mark_colour);
    mark->setObjectName(QString::fromUtf8(Names::kMarkPattern).arg(number));
    // A column span of -1 stretches the widget to the last column.
    grid->addWidget(mark, 0, 6, 1, -1);
  }

  // What the pharmacy wrote.
  QString written = QStringLiteral("処方：") + c.original_name;
  if (!c.amount_text.isEmpty()) written += QStringLiteral("　") + c.amount_text;
  written += QStringLiteral("　　用法：") + (c.usage.isEmpty() ? QStringLiteral("（なし）") : c.usage);
  // The quantity is shown only when it is positive.
  if (c.quantity > 0) written += QStringLiteral("　") + QString::number(c.quantity) + c.quantity_unit;
  QLabel* original = Label(written, frame);
  original->setObjectName(QString::fromUtf8(Names::kOriginalPattern).arg(number));
  grid->addWidget(original, 1, 0, 1, -1);

  // The proposal, to be checked.
  int col = 0;
  // Each slot takes two grid columns, a label and then its box. col therefore ends just past the
  // stock box, where the stretch goes.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    auto* label = new QLabel(SlotName(s), frame);
    auto* box = new QLineEdit(c.proposal.units[s], frame);
    box->setObjectName(SlotObjectName(s).arg(number));
    box->setAccessibleName(c.name + QStringLiteral(" ") + SlotName(s) + QStringLiteral("数"));
    box->setMaxLength(MedicineRecord::kCount);
    // The box is as wide as five zeros plus 16 pixels.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    box->setAlignment(Qt::AlignCenter);
    label->setBuddy(box);
    SetHoverHelp(box, QStringLiteral("この時間に飲む数です。飲まない時間は空けておきます。"));
    row.counts[s] = box;
    grid->addWidget(label, 2, col++, Qt::AlignRight);
    grid->addWidget(box, 2, col++);
  }
  // When the unit contains 回, the quantity counts doses, so the label reads 回数; otherwise it reads
  // 日数.
  auto* days_label =
      new QLabel(c.quantity_unit.contains(u'回') ? QStringLiteral("回数") : QStringLiteral("日数"), frame);
  row.days = new QSpinBox(frame);
  row.days->setObjectName(QString::fromUtf8(Names::kDaysPattern).arg(number));
  row.days->setAccessibleName(c.name + QStringLiteral(" ") + days_label->text());
  // A quantity above 999 is clamped by the spin box, and the stock computed from the days follows
  // that clamped value.
  row.days->setRange(0, 999);
  row.days->setValue(c.quantity);
  row.days->setSuffix(c.quantity_unit.isEmpty() ? QString() : QStringLiteral(" ") + c.quantity_unit);
  days_label->setBuddy(row.days);
  SetHoverHelp(row.days, QStringLiteral("処方された日数（頓服は回数）です。残薬数はこれから計算します。"));
  grid->addWidget(days_label, 2, col++, Qt::AlignRight);
  grid->addWidget(row.days, 2, col++);
  auto* stock_label = new QLabel(QStringLiteral("残薬数"), frame);
  // The stock is computed only when it follows the quantity; otherwise it starts empty for the
  // user to fill in.
  row.stock = new QLineEdit(c.stock_follows_quantity ? StockText(c.amount, c.quantity) : QString(), frame);
  row.stock->setObjectName(QString::fromUtf8(Names::kStockPattern).arg(number));
  row.stock->setAccessibleName(c.name + QStringLiteral(" 残薬数"));
  row.stock->setMaxLength(MedicineRecord::kRemainCount);
  row.stock->setFixedWidth(row.stock->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
  row.stock->setAlignment(Qt::AlignCenter);
  stock_label->setBuddy(row.stock);
  SetHoverHelp(row.stock, QStringLiteral("手元にある数です。1日の量×日数（頓服は1回の量×回数）で計算しています。"));
  grid->addWidget(stock_label, 2, col++, Qt::AlignRight);
  grid->addWidget(row.stock, 2, col++);
  grid->setColumnStretch(col, 1);
  // Connected after setValue, so the initial value does not fire. Every later change of the days
  // rewrites the stock and overwrites any hand edit. The lambda captures the box pointer and a
  // copy of the amount.
  if (c.stock_follows_quantity) {
    QLineEdit* stock = row.stock;
    const std::optional<double> amount = c.amount;
    connect(row.days, qOverload<int>(&QSpinBox::valueChanged), stock,
            [stock, amount](int days) { stock->setText(StockText(amount, days)); });
  }

  // What to look at, and what goes into the comment.
  QStringList notes;
  if (!c.proposal.note.isEmpty()) notes << c.proposal.note;
  if (c.name_cut) notes << QStringLiteral("薬名が長いため、薬名の欄に入る分だけにしました。");
  if (!notes.isEmpty()) {
    QLabel* note = Label(notes.join(u'\n'), frame, kNoteBlue);
    note->setObjectName(QString::fromUtf8(Names::kNotePattern).arg(number));
    grid->addWidget(note, 3, 0, 1, -1);
  }
  if (!c.comment.isEmpty()) {
    // CRLF pairs become full-width spaces only for display; Choices passes the unchanged comment.
    QString text = QStringLiteral("コメントに入れる注意：") +
                   QString(c.comment).replace(QStringLiteral("\r\n"), QStringLiteral("　"));
    if (c.comment_cut) text += QStringLiteral("\n（注意が長いため、コメント欄に入る分だけを入れます）");
    // Red marks a comment that will be cut; otherwise the label keeps the default colour.
    QLabel* comment = Label(text, frame, c.comment_cut ? kMarkRed : QColor());
    comment->setObjectName(QString::fromUtf8(Names::kCommentPattern).arg(number));
    grid->addWidget(comment, 4, 0, 1, -1);
  }
  return frame;
}

void JahisReviewDialog::UpdateRegisterButton() {
  // Enabled only while at least one row is ticked.
  register_->setEnabled(std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.tick->isChecked(); }));
}

std::vector<ImportChoice> JahisReviewDialog::Choices() const {
  std::vector<ImportChoice> out;
  for (const Row& row : rows_) {
    // Unticked rows are skipped. Counts, hospital and stock are trimmed; the name and comment come
    // from the candidate.
    if (!row.tick->isChecked()) continue;
    ImportChoice choice;
    choice.name = row.candidate.name;
    for (int s = kFirstSlot; s <= kLastSlot; ++s)
      choice.counts[s] = row.counts[s]->text().trimmed();
    choice.hospital = hospitals_[static_cast<size_t>(row.group)]->currentText().trimmed();
    choice.stock = row.stock->text().trimmed();
    choice.comment = row.candidate.comment;
    out.push_back(std::move(choice));
  }
  return out;
}

void JahisReviewDialog::Register() {
  const std::vector<ImportChoice> choices = Choices();
  // Nothing ticked means the dialog neither checks nor closes.
  if (choices.empty()) return;
  if (check_) {
    // When the check returns a non-empty notice, it is shown and the dialog stays open for
    // corrections.
    if (const Notice problem = check_(choices); !problem.IsEmpty()) {
      Show(dialogs_, problem);
      return;
    }
  }
  accept();
}
