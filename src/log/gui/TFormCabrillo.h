#pragma once
#include "log/CabrilloSettings.h"

#include <QDialog>

struct Station;
class LogBook;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// "Cabrillo Version 2.0" (or 3.0): the header values of a Cabrillo export.
// It opens with the station's call and the values kept in "Cabrillo.ini" and
// "soapbox.txt"; OK stores them there and is refused while the file to
// write exists, so another name can be typed.
class TFormCabrillo final : public QDialog {
    Q_OBJECT
public:
    explicit TFormCabrillo(Station& station, QWidget* parent = nullptr);

    CabrilloSettings settings() const;
    void setSettings(const CabrilloSettings& s);
    // The file the export writes (set by OK).
    QString exportPath() const { return exportPath_; }

    void accept() override;

private:
    void showVersion();

    Station& station_;
    QLineEdit* name_;
    QLineEdit* address_;
    QLineEdit* cabrilloFile_;
    QLineEdit* myCall_;
    QComboBox* contest_;
    QLineEdit* section_;
    QLineEdit* claimedScore_;
    QLineEdit* club_;
    QLineEdit* sentText_;
    QComboBox* operator_;
    QComboBox* band_;
    QComboBox* power_;
    QComboBox* mode_;
    QComboBox* overlay_;
    QSpinBox* logFormat_;
    QLineEdit* operators_;
    QPlainTextEdit* soapbox_;
    QComboBox* version_;
    QString exportPath_;
};

// The log window's "Tools", "Export Log", "Cabrillo": the dialog, then the
// export of the open log with its messages through the station's prompter.
// True when a file was written.
bool runCabrilloExport(QWidget* parent, Station& station, LogBook& book);
