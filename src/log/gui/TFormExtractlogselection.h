#pragma once
#include "log/LogCopies.h"

#include <QDialog>
#include <optional>

class QLineEdit;

// "Select extract": the date range and the new log of "Extract Selection".
class TFormExtractlogselection final : public QDialog {
    Q_OBJECT
public:
    // The start date is preset (the log window's selected date).
    explicit TFormExtractlogselection(const QByteArray& startDate, QWidget* parent = nullptr);

    // What OK gives; the name is empty after Cancel.
    logcopies::ExtractChoice choice() const;

private:
    QLineEdit* startDate_;
    QLineEdit* endDate_;
    QLineEdit* newLog_;
};

// Shows the dialog: the choice after OK, nothing after Cancel.
std::optional<logcopies::ExtractChoice> askExtractChoice(QWidget* parent, const QByteArray& startDate);
