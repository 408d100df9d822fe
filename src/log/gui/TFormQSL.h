#pragma once
#include "log/QsoRecord.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

struct Station;
class LogSession;
class QCheckBox;
class QFont;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;

// The QSL label window ("QSL Label"): the eight-line address label of one
// QSO in an editable memo, printed or appended to the label file. It takes
// the log's QSL hooks: a label handed over alone is shown and printed; the
// labels of an Auto QSL pass are gathered and printed as one job at its end.
class TFormQSL final : public QWidget {
    Q_OBJECT
public:
    TFormQSL(Station& station, LogSession& session, QWidget* parent = nullptr);
    ~TFormQSL() override;

    // Update label: the label of `qso`, the manager from its comments.
    void updateLabel(const TQsoRecord& qso);
    // Print label: the label as the memo shows it (the operator's edits
    // included), on the printer after the print dialog or, with "Print to
    // File", appended to the label file. False when nothing was printed.
    bool printLabel();
    // Several labels as one print job or one append.
    bool printLabels(const QList<QStringList>& labels);

    QStringList labelLines() const;
    QString labelFilePath() const;
    QPlainTextEdit* memo() const { return memo_; }
    QLineEdit* managerBox() const { return manager_; }

    // The print dialog over the printer; false when cancelled. Tests put in
    // their own (a PDF printer, no dialog).
    using PrintConfirm = std::function<bool(QPrinter&)>;
    void setPrintConfirm(PrintConfirm confirm) { confirmPrint_ = std::move(confirm); }
    QPrinter& printer();

    // Lays labels out on the printer's pages, as many to a page as fit,
    // row after row. False when the printer failed.
    static bool paintLabels(QPrinter& printer, const QList<QStringList>& labels, const QFont& font);

private:
    void managerTyped();
    // A label handed over by the log: alone, or one of a pass.
    void labelFromLog(const TQsoRecord& qso);
    void passStarted();
    void passEnded();

    Station& station_;
    QPointer<LogSession> session_;
    QPlainTextEdit* memo_ = nullptr;
    QLineEdit* manager_ = nullptr;
    QCheckBox* toFile_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    PrintConfirm confirmPrint_;
    TQsoRecord qso_;
    bool inPass_ = false;
    QList<QStringList> passLabels_;
};
