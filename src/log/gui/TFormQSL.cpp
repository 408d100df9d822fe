/*
 * Composes a QSL label from a QSO, lets the operator edit it in a memo, and prints it or appends
 * it to a label file. QSOs arrive through hooks set on the log session: a single one goes through
 * the memo and is printed at once, while those of a pass are gathered in passLabels_ and go out
 * together when the pass ends. Both ways meet in printLabels, where the "Print to File" box picks
 * the destination. qso_ keeps the latest QSO, so that a typed manager can be worked into its
 * label.
 */
#include "log/gui/TFormQSL.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/ProgressRun.h"
#include "core/gui/WindowHelpers.h"
#include "log/LogSession.h"
#include "log/QslLabel.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kHelpPage = QStringLiteral("qsl-and-statistics.html#labels");

} // namespace

// Besides building the window, this puts its callbacks into the session's hooks, which is how the
// log reaches it. The destructor takes them out again.
TFormQSL::TFormQSL(Station& station, LogSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , session_(&session)
{
    setObjectName(QStringLiteral("TFormQSL"));
    setWindowTitle(QStringLiteral("QSL Label"));
    setHelpKey(this, kHelpPage);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* printerMenu = bar->addMenu(QStringLiteral("Printer"));
    QAction* setUp = printerMenu->addAction(QStringLiteral("Set Up"));
    setUp->setObjectName(QStringLiteral("SetUp"));
    // The dialog works on the same QPrinter that printLabels uses later, so the page set-up
    // carries over to the printing.
    connect(setUp, &QAction::triggered, this, [this] { QPageSetupDialog(&printer(), this).exec(); });
    QMenu* card = bar->addMenu(QStringLiteral("QSL Card"));
    QAction* printAction = card->addAction(QStringLiteral("Print Label"));
    printAction->setObjectName(QStringLiteral("PrintLabel"));
    connect(printAction, &QAction::triggered, this, [this] { printLabel(); });
    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });
    layout->setMenuBar(bar);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    memo_->setFont(font);
    // Room for eight lines of a label's width.
    const QFontMetrics metrics(font);
    memo_->setMinimumSize(metrics.horizontalAdvance(QString(qsl::kLineWidth + 4, QLatin1Char('M'))),
        metrics.lineSpacing() * (qsl::kLabelLines + 1));
    layout->addWidget(memo_, 1);

    auto* row = new QHBoxLayout;
    auto* managerLabel = new QLabel(QStringLiteral("QSL Manager"), this);
    manager_ = new QLineEdit(this);
    manager_->setObjectName(QStringLiteral("QSLManager"));
    manager_->setMaxLength(qsl::kManagerLength);
    keepUpperCase(manager_);
    managerLabel->setBuddy(manager_);
    // textEdited reports typing only, not setText. updateLabel can therefore fill the box without
    // managerTyped running while the memo still holds the previous QSO's label.
    connect(manager_, &QLineEdit::textEdited, this, [this] { managerTyped(); });
    row->addWidget(managerLabel);
    row->addWidget(manager_);
    toFile_ = new QCheckBox(QStringLiteral("Print to File"), this);
    toFile_->setObjectName(QStringLiteral("PrintToFile"));
    // Set before the connection is made, so showing the stored setting does not write it back.
    toFile_->setChecked(station_.settings.qslToFile);
    connect(toFile_, &QCheckBox::toggled, this, [this](bool on) { station_.settings.qslToFile = on; });
    row->addWidget(toFile_);
    row->addStretch(1);
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("Print"));
    print->setToolTip(QStringLiteral("Print the label, or add it to the label file with \"Print to File\""));
    connect(print, &QPushButton::clicked, this, [this] { printLabel(); });
    row->addWidget(print);
    layout->addLayout(row);

    LogOperations::Hooks& hooks = session.hooks();
    hooks.addQslLabel = [this](const TQsoRecord& qso) { labelFromLog(qso); };
    hooks.qslPassStarted = [this] { passStarted(); };
    hooks.qslPassEnded = [this] { passEnded(); };
    // The pass runs in slices under a progress dialog over the window it
    // was asked from (the log window).
    hooks.runLong = [](const QString& title, const std::function<bool()>& step,
                        const std::function<std::pair<qint64, qint64>()>& progress) {
        return runInSlices(QApplication::activeWindow(), title, step, progress);
    };
}

TFormQSL::~TFormQSL()
{
    // The session may already be gone, in which case the pointer is null and there is nothing to
    // clear. Otherwise the hooks must go, because three of them capture this window.
    if (session_) {
        LogOperations::Hooks& hooks = session_->hooks();
        hooks.addQslLabel = nullptr;
        hooks.qslPassStarted = nullptr;
        hooks.qslPassEnded = nullptr;
        hooks.runLong = nullptr;
    }
}

// Replaces the whole memo, edits included, and remembers the QSO for managerTyped. The manager
// found in the comments goes both into the box and into the label, so the two agree.
void TFormQSL::updateLabel(const TQsoRecord& qso)
{
    // passEnded hands over qso_ itself, so this can be a self-assignment.
    qso_ = qso;
    const QByteArray manager = qsl::managerFromComments(qso.comments);
    manager_->setText(QString::fromLatin1(manager));
    memo_->setPlainText(
        qsl::composeLabel(qso, station_.settings.myCallsign, manager).join(QLatin1Char('\n')));
}

void TFormQSL::managerTyped()
{
    // Only the addressee's line changes: what the operator typed on the
    // other lines stays.
    QStringList lines = labelLines();
    // The label is composed afresh from the remembered QSO just to obtain its second line, which
    // is the only one copied into the memo's text.
    const QStringList fresh
        = qsl::composeLabel(qso_, station_.settings.myCallsign, manager_->text().toLatin1());
    while (lines.size() < fresh.size())
        lines << QString();
    lines[1] = fresh[1];
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
}

// The memo's text as lines, padded with empty ones up to kLabelLines but never cut: with
// kLabelLines at 8, three typed lines become eight, and ten stay ten.
QStringList TFormQSL::labelLines() const
{
    QStringList lines = memo_->toPlainText().split(QLatin1Char('\n'));
    while (lines.size() < qsl::kLabelLines)
        lines << QString();
    return lines;
}

// Worked out on each call, so a changed file setting counts from the next label on.
QString TFormQSL::labelFilePath() const
{
    return resolveStationFile(station_.stationDir, station_.settings.qslFile);
}

// Prints the memo as it stands, with the operator's edits, rather than composing the label again
// from qso_.
bool TFormQSL::printLabel()
{
    const QStringList lines = labelLines();
    // An empty memo (no QSO handed over yet) is no label.
    if (std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); }))
        return false;
    return printLabels({ lines });
}

// Returns true only once the labels are written or painted. A failed write or print shows an
// error, whereas an empty list or a declined dialog returns false silently.
bool TFormQSL::printLabels(const QList<QStringList>& labels)
{
    if (labels.isEmpty())
        return false;
    if (toFile_->isChecked()) {
        const QString path = labelFilePath();
        if (!qsl::appendLabels(path, labels)) {
            station_.prompter.error(QStringLiteral("Writing to ") + QDir::toNativeSeparators(path));
            return false;
        }
        return true;
    }
    // confirmPrint_, when set, is asked in place of the print dialog. Both branches yield true
    // when printing was declined.
    if (confirmPrint_ ? !confirmPrint_(printer())
                      : QPrintDialog(&printer(), this).exec() != QDialog::Accepted)
        return false;
    // The memo's fixed-pitch font is used on paper too, so text aligned with spaces stays aligned.
    if (!paintLabels(printer(), labels, memo_->font())) {
        station_.prompter.error(QStringLiteral("Error printing QSL labels"));
        return false;
    }
    return true;
}

// Created on first use and then kept, so choices made in the dialogs last as long as the window.
QPrinter& TFormQSL::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool TFormQSL::paintLabels(QPrinter& printer, const QList<QStringList>& labels, const QFont& font)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    // Measured against the printer, whose resolution differs from the screen's; screen metrics
    // would give wrong spacing on paper.
    const QFontMetricsF metrics(font, &printer);
    const qreal lineHeight = metrics.lineSpacing();
    // A label is its lines and one line's gap; as wide as its widest line
    // (at least a label's full width) and four characters apart.
    qreal width = metrics.horizontalAdvance(QString(qsl::kLineWidth, QLatin1Char('M')));
    // Width and line count are taken over the whole batch, giving equal cells in which the largest
    // label still fits.
    int lineCount = qsl::kLabelLines;
    for (const QStringList& label : labels) {
        lineCount = std::max(lineCount, int(label.size()));
        for (const QString& line : label)
            width = std::max(width, metrics.horizontalAdvance(line));
    }
    const qreal labelWidth = width + metrics.horizontalAdvance(QStringLiteral("MMMM"));
    const qreal labelHeight = lineHeight * (lineCount + 1);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // At least one column and one row, so an oversized label is still drawn and perPage is never
    // zero in the modulo below. A page 2000 wide and 3000 high with cells of 900 by 700 gives 2
    // columns and 4 rows, 8 labels a page.
    const int columns = std::max(1, int(page.width() / labelWidth));
    const int rows = std::max(1, int(page.height() / labelHeight));
    const int perPage = columns * rows;

    bool ok = true;
    for (qsizetype i = 0; i < labels.size() && ok; ++i) {
        // The cell on the page. With 2 columns and 8 labels a page, label 5 goes to column 1, row
        // 2, counted from 0, and label 8 is back at place 0 on a new page. Label 0 needs no
        // newPage, as begin has already opened the first page.
        const int place = int(i % perPage);
        if (place == 0 && i > 0)
            ok = printer.newPage();
        // Across, then down, as sheets of labels are numbered.
        const QPointF origin((place % columns) * labelWidth, (place / columns) * labelHeight);
        const QStringList& label = labels.at(i);
        // drawText positions the baseline, so the ascent is added to keep the first line's top at
        // the cell's origin.
        for (qsizetype line = 0; line < label.size(); ++line)
            painter.drawText(origin + QPointF(0, metrics.ascent() + line * lineHeight), label.at(line));
    }
    // end() stands first so that it runs even when a page failed; the other order would skip it.
    ok = painter.end() && ok;
    return ok && printer.printerState() != QPrinter::Error;
}

// Takes each QSO the log hands over. Within a pass it only collects the label; outside one it
// shows the window and prints straight away.
void TFormQSL::labelFromLog(const TQsoRecord& qso)
{
    if (inPass_) {
        // The memo is filled once, at the end: the pass may be long.
        qso_ = qso;
        passLabels_ << qsl::composeLabel(qso, station_.settings.myCallsign);
        return;
    }
    // Must come before printLabel, which reads its lines from the memo.
    updateLabel(qso);
    show();
    raise();
    printLabel();
}

// Labels arriving from here until passEnded are held back instead of printed one by one.
void TFormQSL::passStarted()
{
    inPass_ = true;
    passLabels_.clear();
}

void TFormQSL::passEnded()
{
    // The flag and the list are reset before printing, since printLabels may open a dialog with
    // its own event loop. A label handed over then finds the pass closed.
    inPass_ = false;
    const QList<QStringList> labels = std::exchange(passLabels_, {});
    // A pass that produced no labels leaves the memo as it was and does not bring up the window.
    if (labels.isEmpty())
        return;
    // qso_ is the last QSO of the pass, so its label is the one left in the memo.
    updateLabel(qso_);
    show();
    raise();
    // The batch goes out in one call, so the operator confirms once and the labels share pages.
    printLabels(labels);
}
