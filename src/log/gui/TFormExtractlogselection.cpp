/*
 * Runs a small dialog that collects a start date, an end date and a file name for a new logbook,
 * and hands them back as one ExtractChoice. askExtractChoice() shows it modally and reads choice()
 * only after OK, so a cancelled dialog gives the caller no value at all. The texts leave just as
 * typed; checking them is up to the caller.
 */
#include "log/gui/TFormExtractlogselection.h"

#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The 13 characters allowed exceed the ten of YYYY/MM/DD, and the format is only a hint in the
// tooltip.
QLineEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(13);
    e->setToolTip(QStringLiteral("Date in YYYY/MM/DD format"));
    return e;
}

} // namespace

TFormExtractlogselection::TFormExtractlogselection(const QByteArray& startDate, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormExtractlogselection"));
    setWindowTitle(QStringLiteral("Select extract"));
    setHelpKey(this, QStringLiteral("log-tools.html#extract"));

    startDate_ = dateEdit(this, "StartDate");
    startDate_->setText(QString::fromLatin1(startDate));
    endDate_ = dateEdit(this, "EndDate");
    newLog_ = new QLineEdit(this);
    newLog_->setObjectName(QStringLiteral("NewLogbook"));
    newLog_->setMaxLength(20);
    newLog_->setToolTip(QStringLiteral("File name of the new logbook, without .dbf"));

    QDialogButtonBox* buttons = addDialogButtons(this);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Start date:"), startDate_);
    layout->addRow(QStringLiteral("End date:"), endDate_);
    layout->addRow(QStringLiteral("To new Logbook:"), newLog_);
    layout->addRow(buttons);
}

logcopies::ExtractChoice TFormExtractlogselection::choice() const
{
    logcopies::ExtractChoice c;
    // The result is Accepted only after OK; otherwise the name stays empty while both dates are
    // still filled in.
    if (result() == QDialog::Accepted)
        c.name = newLog_->text();
    c.startDate = startDate_->text().toLatin1();
    c.endDate = endDate_->text().toLatin1();
    return c;
}

std::optional<logcopies::ExtractChoice> askExtractChoice(QWidget* parent, const QByteArray& startDate)
{
    TFormExtractlogselection dialog(startDate, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
