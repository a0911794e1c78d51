#pragma once
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// A screen whose content arrives in a later version: it holds its place in
// the main window and says what it will be.
class PlaceholderScreen : public QWidget {
 public:
  PlaceholderScreen(const QString& object_name, const QString& title, QWidget* parent = nullptr)
      : QWidget(parent) {
    setObjectName(object_name);
    setAccessibleName(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(title, this);
    label->setObjectName(object_name + QStringLiteral("_title"));
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSize(18);
    label->setFont(f);
    layout->addWidget(label);
    setAutoFillBackground(true);
  }
};
