#include "admin/admin_form_parts_ui.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace qv {

QPlainTextEdit* addNotice(QWidget* form, QBoxLayout* layout, const QString& name, const QString& text,
                          const QSize& size) {
    auto* memo = new QPlainTextEdit(form);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setPlainText(text);
    memo->setFixedSize(size);
    layout->addWidget(memo);
    return memo;
}

QProgressBar* addProgressBar(QWidget* form, QBoxLayout* layout, const QString& name) {
    auto* bar = new QProgressBar(form);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->hide();
    layout->addWidget(bar);
    return bar;
}

QList<QPushButton*> addButtonRow(QWidget* form, QBoxLayout* layout,
                                 const QList<std::pair<QString, QString>>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QList<QPushButton*> out;
    for (const auto& [name, caption] : buttons) {
        auto* b = new QPushButton(caption, form);
        b->setObjectName(name);
        row->addWidget(b);
        out << b;
    }
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return out;
}

}  // namespace qv
