/*
 * Serves as the about box and, after showShutdownForm, as the notice shown while settings are
 * saved. Both forms share one set of widgets, and the switch changes which of them are visible.
 */
#include "core/gui/TFormAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormAbout"));
    setWindowTitle(QStringLiteral("About Hal-Vix"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<h2>Hal-Vix</h2>Version 4.01<br>"
                                            "A station program for the keyboard modes"),
        this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    saving_ = new QLabel(QStringLiteral("Saving settings, please wait"), this);
    saving_->setObjectName(QStringLiteral("LabelSaving"));
    saving_->setAlignment(Qt::AlignCenter);
    // Part of the layout from the start, but unseen until the shut-down.
    saving_->hide();
    layout->addWidget(saving_);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok_, 0, Qt::AlignCenter);
}

void TFormAbout::showShutdownForm()
{
    setWindowTitle(QStringLiteral("QRX - shutting down"));
    ok_->hide();
    saving_->show();
    // Modeless, and opened with show() rather than exec(), so the caller goes on with the
    // shut-down while the notice stands. Nothing in this class brings the OK button back.
    setModal(false);
    show();
    raise();
}
