/*
 * Builds a small modeless search form and turns its widgets' events into two signals. Editing the
 * text or toggling the case box emits searchChanged, which tells the owner that its search
 * position no longer fits. The button emits findNext with both current values. The form holds no
 * search position itself.
 */
#include "core/gui/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Find ?"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(text_);
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    matchCase_->setObjectName(QStringLiteral("MatchCase"));
    findNext_ = new QPushButton(QStringLiteral("&Find next"), this);
    findNext_->setObjectName(QStringLiteral("FindNext"));
    findNext_->setToolTip(QStringLiteral("The next place in the receive window (needs a text)"));
    findNext_->setDefault(true);
    // Matches the text field, which starts empty; the textChanged handler below keeps the two in
    // step.
    findNext_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("FindClose"));
    close->setToolTip(QStringLiteral("Close the Find box; the next Find starts from the top"));
    layout->addWidget(label, 0, 0);
    layout->addWidget(text_, 0, 1);
    layout->addWidget(findNext_, 0, 2);
    layout->addWidget(matchCase_, 1, 1);
    layout->addWidget(close, 1, 2);

    connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) {
        findNext_->setEnabled(!t.isEmpty());
        emit searchChanged();
    });
    connect(matchCase_, &QCheckBox::toggled, this, &FindDialog::searchChanged);
    connect(findNext_, &QPushButton::clicked, this, [this] {
        // Checked here as well as through the button's enabled state, so the owner does not get an
        // empty search text.
        if (!text_->text().isEmpty())
            emit findNext(text_->text(), matchCase_->isChecked());
    });
    // Closing just hides the form, so its text and case choice are still there when it is shown
    // again.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

QString FindDialog::text() const
{
    return text_->text();
}

bool FindDialog::matchCase() const
{
    return matchCase_->isChecked();
}
