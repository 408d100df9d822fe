/*
 * Edits one text file in a plain text widget, with file, print and search commands. The widget
 * holds the text and its modified flag, while session_ holds the file's name and does the loading
 * and saving. A command that loads another text first calls settleChanges, then changes the
 * session, and last calls loadIntoMemo, which reads the new caption from the session. Saves made
 * from the menu end in afterSave. The search works on offsets into memoText(), which are also
 * cursor positions in the document, and hitAt_ carries the last hit from find to replace.
 */
#include "core/gui/TFormEdit.h"

#include "core/EditorFiles.h"
#include "core/Station.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/TextWindowLooks.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

TFormEdit::TFormEdit(Station& station, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , station_(station)
    , session_(station.prompter)
{
    setObjectName(QStringLiteral("TFormEdit"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    // Lines as the file holds them, with both scroll bars.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(memo_);
    // Lets the session ask for a file name through this window's dialog. Kind 0 picks no filter of
    // its own, so askFile falls back to its default.
    session_.chooseSaveName = [this] { return askFile(FileQuestion::Save, QStringLiteral("Save As"), 0); };
    buildMenus();
    applyLook();
    // The main window places it where the settings say; else it opens centred.
    resize(640, 480);
    setWindowTitle(session_.caption());
    setHelpKey(this, QStringLiteral("editor.html"));
}

// Defined here because the header only forward-declares QPrinter, and the unique_ptr needs the
// complete type to delete it.
TFormEdit::~TFormEdit() = default;

void TFormEdit::buildMenus()
{
    auto add = [this](QMenu* menu, const char* caption, const char* name, auto slot,
                   QKeySequence keys = QKeySequence()) {
        QAction* a = menu->addAction(QString::fromLatin1(caption), this, slot);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "&New", "New1", [this] { newFile(); });
    add(file, "&Open", "Open1", [this] { openFile(); });
    add(
        file, "&Save", "Save1", [this] { save(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(file, "&Save As", "SaveAs1", [this] { saveAs(); });
    add(file, "E&xit", "Exit1", [this] { close(); });
    file->addSeparator();
    add(file, "&Print", "Print1", [this] { print(); });
    add(file, "Printer Set&Up", "PrinterSetUp1", [this] { QPageSetupDialog(&printer(), this).exec(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, "Cu&t", "Cut1", [this] { memo_->cut(); });
    add(edit, "&Copy", "Copy1", [this] { memo_->copy(); });
    add(edit, "&Paste", "Paste1", [this] { memo_->paste(); });
    // Removes the selection only; with nothing selected the text stays as it is.
    add(edit, "&Delete", "Delete1", [this] { memo_->textCursor().removeSelectedText(); });
    add(edit, "Select &All", "SelectAll1", [this] { memo_->selectAll(); });
    edit->addSeparator();
    add(edit, "Font", "Font1", [this] { chooseFont(); });

    QMenu* search = menuBar()->addMenu(QStringLiteral("&Search"));
    add(
        search, "&Find", "Find1", [this] { showSearchBox(false); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    add(
        search, "Find &Next", "FindNext1", [this] { findNextCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    add(
        search, "&Replace", "Replace1", [this] { showSearchBox(true); }, QKeySequence(Qt::CTRL | Qt::Key_R));
}

// Run again after each load and save as well as after a font choice, because session_.notebook()
// may answer differently by then. An invalid colour leaves the stored background in force.
void TFormEdit::applyLook()
{
    applyTextWindowLook(memo_, station_.settings.editor, PaneText::AnyScript,
        session_.notebook() ? QColor(Qt::yellow) : QColor());
}

void TFormEdit::chooseFont()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, memo_->font(), this);
    if (!ok)
        return;
    // The font goes into the settings first and reaches the memo from there, so the memo shows
    // what was stored, with the size as storeFont converted it.
    storeFont(station_.settings.editor, f);
    applyLook();
}

// Builds the question once and puts it either to the installed chooser or to a Qt file dialog, so
// both get the same folder and filters. Returns an empty path on cancel.
QString TFormEdit::askFile(FileQuestion::Mode mode, const QString& title, int kind)
{
    FileQuestion q;
    q.mode = mode;
    q.title = title;
    q.folder = openFolder_.isEmpty() ? station_.stationDir : openFolder_;
    q.filters = mode == FileQuestion::Open ? editorOpenFilters() : editorSaveFilters();
    q.selectedFilter = editorFileFilter(kind > 0 ? kind : 11);
    // A kind whose filter is missing from this mode's list falls back to the first entry, so the
    // list must not be empty.
    if (!q.filters.contains(q.selectedFilter))
        q.selectedFilter = q.filters.first();
    QString path;
    if (chooseFile_) {
        path = chooseFile_(q);
    } else {
        QFileDialog dialog(this, title, q.folder);
        dialog.setNameFilters(q.filters);
        dialog.selectNameFilter(q.selectedFilter);
        // A name that does not exist yet opens an empty memo; saving asks
        // before it overwrites.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(mode == FileQuestion::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    // The next question starts in the folder of this answer; a cancel leaves the remembered folder
    // alone.
    if (!path.isEmpty())
        openFolder_ = QFileInfo(path).absolutePath();
    return path;
}

// False means the caller must stop and leave the memo and the session as they are. Call it before
// anything that gives up the memo's text.
bool TFormEdit::settleChanges()
{
    return session_.settleChanges(memo_->document()->isModified(), memoText());
}

QString TFormEdit::memoText() const
{
    // The raw text keeps what toPlainText() turns into spaces (Latin-1's
    // no-break space); blocks are joined by the paragraph separator.
    QString text = memo_->document()->toRawText();
    // One character replaces one character, so an offset in the result is also a position in the
    // document. find and replace depend on this.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void TFormEdit::loadIntoMemo(const QString& text)
{
    // One pass for the whole file: appending line by line is what makes a
    // large file slow to open.
    memo_->setPlainText(text);
    memo_->document()->setModified(false);
    // Offsets found in the old text mean nothing in the new one, so both the search position and
    // the hit are dropped.
    search_.restart();
    hitAt_ = -1;
    setWindowTitle(session_.caption());
    applyLook();
}

void TFormEdit::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

void TFormEdit::showEvent(QShowEvent* e)
{
    // Centred the first time, unless the stored geometry placed it.
    const QScreen* s = screen();
    // Subtracting the window's own centre gives its top left corner: on a free area of 1920x1080
    // at 0,0 a 640x480 window goes to 959-319, 539-239, that is 640,300.
    if (!centred_ && !testAttribute(Qt::WA_Moved) && s)
        move(s->availableGeometry().center() - rect().center());
    // Set even when nothing was moved, so a window the operator has placed stays there when it is
    // shown again.
    centred_ = true;
    QMainWindow::showEvent(e);
}

void TFormEdit::closeEvent(QCloseEvent* e)
{
    if (!settleChanges()) {
        e->ignore();
        return;
    }
    // Answered No: the changes are given up, not asked about again.
    memo_->document()->setModified(false);
    // The search box is a window of its own and works on this memo, so it goes away together with
    // the editor.
    if (searchBox_)
        searchBox_->hide();
    QMainWindow::closeEvent(e);
}

void TFormEdit::OpenInEditor(const QString& name)
{
    if (name.isEmpty()) {
        // Passed on before settleChanges, because EditFileOfKind makes that call itself and the
        // operator would otherwise be asked twice.
        EditFileOfKind(kAllFilesKind);
        return;
    }
    if (!settleChanges())
        return;
    openAndShow(QFileInfo(name).isAbsolute() ? name : resolveStationFile(station_.stationDir, name));
}

// The caller must have settled the changes already, since a successful open replaces the memo's
// text. When the session returns no text, the memo and the window's visibility stay as they were.
void TFormEdit::openAndShow(const QString& path)
{
    const std::optional<QString> text = session_.open(path);
    if (!text)
        return;
    loadIntoMemo(*text);
    showAndRaise();
}

void TFormEdit::EditFileOfKind(int kind)
{
    if (!settleChanges())
        return;
    // Starts from the station's folder each time, unlike openFile, which goes on from the last
    // folder used.
    openFolder_ = station_.stationDir;
    const QString path = askFile(FileQuestion::Open, QStringLiteral("File to Edit ?"), kind);
    if (!path.isEmpty())
        openAndShow(path);
}

void TFormEdit::PrintFileOfKind(int kind)
{
    openFolder_ = station_.stationDir;
    const QString path = askFile(FileQuestion::Open, QStringLiteral("File to Print ?"), kind);
    if (path.isEmpty())
        return;
    // Checked before the print dialog comes up; a folder fails this test too.
    if (!QFileInfo(path).isFile()) {
        station_.prompter.error(QDir::toNativeSeparators(path) + QStringLiteral(" does not exist"));
        return;
    }
    // An installed confirm function takes the place of the print dialog, and false from it ends
    // the command without printing.
    if (confirmPrint_ ? !confirmPrint_(printer())
                      : QPrintDialog(&printer(), this).exec() != QDialog::Accepted)
        return;
    // Printed from the file itself: what the memo holds now is not given up.
    TextFile file;
    QString reason;
    if (!file.load(path, &reason)) {
        station_.prompter.error(
            QStringLiteral("Opening ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
        return;
    }
    printText(printer(), file.text, path);
}

void TFormEdit::print()
{
    if (confirmPrint_ ? !confirmPrint_(printer())
                      : QPrintDialog(&printer(), this).exec() != QDialog::Accepted)
        return;
    // Prints the text as it stands in the memo, unsaved changes included.
    printText(printer(), memoText(), session_.name());
}

// Created on first use and then kept, so what the operator picks in Printer SetUp still holds for
// later print jobs.
QPrinter& TFormEdit::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool TFormEdit::printText(QPrinter& printer, const QString& text, const QString& name)
{
    // A separate document in the memo's font is laid out for the paper, which leaves the memo's
    // own layout and modified flag untouched. `name` is used only in the error message.
    QTextDocument doc;
    doc.setDefaultFont(memo_->font());
    doc.setPlainText(text);
    doc.print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        station_.prompter.error(QStringLiteral("Error printing ") + QDir::toNativeSeparators(name));
        return false;
    }
    return true;
}

void TFormEdit::newFile()
{
    if (!settleChanges())
        return;
    // Must come before loadIntoMemo, which takes the window title from the session.
    session_.reset();
    loadIntoMemo(QString());
}

void TFormEdit::openFile()
{
    if (!settleChanges())
        return;
    // The dialog goes on from the folder it was last in.
    const QString path = askFile(FileQuestion::Open, QStringLiteral("Open"), kAllFilesKind);
    if (path.isEmpty())
        return;
    if (const std::optional<QString> text = session_.open(path))
        loadIntoMemo(*text);
}

bool TFormEdit::save()
{
    return afterSave(session_.save(memoText()));
}

bool TFormEdit::saveAs()
{
    const QString path = askFile(FileQuestion::Save, QStringLiteral("Save As"), 0);
    return afterSave(session_.saveAs(path, memoText()));
}

// Both save commands end here. After a failure nothing changes, so the text still counts as
// modified and the next settleChanges passes that on. The signal goes out last, when title, look
// and flag already fit the saved file.
bool TFormEdit::afterSave(bool ok)
{
    if (!ok)
        return false;
    memo_->document()->setModified(false);
    setWindowTitle(session_.caption());
    applyLook();
    emit saved(session_.name());
    return true;
}

void TFormEdit::find(const QString& needle, bool matchCase)
{
    // Kept even when the search fails, so Find Next can repeat it without the search box.
    lastNeedle_ = needle;
    lastCase_ = matchCase;
    // search_ remembers where it got to, so calling this again with the same needle moves on to
    // the next place.
    const int at = search_.findNext(memoText(), needle, matchCase);
    if (at < 0) {
        hitAt_ = -1;
        station_.prompter.information(FindInText::notFoundMessage(needle));
        return;
    }
    hitAt_ = at;
    QTextCursor c(memo_->document());
    c.setPosition(at);
    // Selects the hit: a needle of 3 characters at 12 gives the selection 12 to 15, which replace
    // later compares with hitAt_.
    c.setPosition(at + static_cast<int>(needle.size()), QTextCursor::KeepAnchor);
    memo_->setTextCursor(c);
    memo_->ensureCursorVisible();
}

void TFormEdit::findNextCommand()
{
    if (lastNeedle_.isEmpty())
        showSearchBox(false);
    else
        find(lastNeedle_, lastCase_);
}

// Replaces the current hit, if there is one, and then finds the next. With no hit yet, or after
// the selection has moved, it only searches, so the first press shows the operator what the second
// one will replace.
void TFormEdit::replace(const QString& needle, const QString& replacement, bool matchCase)
{
    QTextCursor c = memo_->textCursor();
    // Only the hit Find selected is replaced, and only while it still stands.
    if (hitAt_ >= 0 && c.selectionStart() == hitAt_ && c.selectionEnd() == hitAt_ + needle.size()
        && FindInText::holdsAt(c.selectedText(), 0, needle, matchCase)) {
        c.insertText(replacement);
        // Takes the length of the new text, not of the needle, because what follows has shifted:
        // putting 5 characters in place of 3 at 10 moves the rest from 13 to 15.
        search_.continueAfter(hitAt_, static_cast<int>(replacement.size()));
        hitAt_ = -1;
    }
    find(needle, matchCase);
}

int TFormEdit::replaceAll(const QString& needle, const QString& replacement, bool matchCase)
{
    QString text = memoText();
    const int count = FindInText::replaceAll(text, needle, replacement, matchCase);
    // With no match the memo is not touched, so the modified flag, the undo history and the
    // current hit all survive.
    if (count == 0) {
        station_.prompter.information(FindInText::notFoundMessage(needle));
        return 0;
    }
    // One edit, so one Undo takes it back.
    QTextCursor c(memo_->document());
    // Written through a cursor because setPlainText would clear the undo history.
    c.select(QTextCursor::Document);
    c.insertText(text);
    search_.restart();
    hitAt_ = -1;
    return count;
}

// The box is built on first use and then kept, so the search terms and the case setting are still
// there next time. Find and Replace share it and differ only in the title and in which widgets
// show.
void TFormEdit::showSearchBox(bool withReplace)
{
    if (!searchBox_) {
        searchBox_ = new QDialog(this);
        searchBox_->setObjectName(QStringLiteral("EditSearch"));
        // Not modal, so the memo can be edited between two searches.
        searchBox_->setModal(false);
        auto* layout = new QGridLayout(searchBox_);
        auto* findLabel = new QLabel(QStringLiteral("Find ?"), searchBox_);
        findText_ = new QLineEdit(searchBox_);
        findText_->setObjectName(QStringLiteral("FindText"));
        findLabel->setBuddy(findText_);
        auto* replaceLabel = new QLabel(QStringLiteral("Replace with"), searchBox_);
        replaceText_ = new QLineEdit(searchBox_);
        replaceText_->setObjectName(QStringLiteral("ReplaceText"));
        replaceLabel->setBuddy(replaceText_);
        matchCase_ = new QCheckBox(QStringLiteral("Match &case"), searchBox_);
        matchCase_->setObjectName(QStringLiteral("MatchCase"));
        auto button = [this](const char* caption, const char* name, const char* tip) {
            auto* b = new QPushButton(QString::fromLatin1(caption), searchBox_);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(QString::fromLatin1(tip));
            return b;
        };
        QPushButton* next
            = button("&Find next", "FindNext", "The next place in the text after the last one found");
        // Enter in either text field therefore finds the next place and never replaces.
        next->setDefault(true);
        QPushButton* one = button("&Replace", "Replace", "Replace the text found, then find the next place");
        QPushButton* all = button("Replace &all", "ReplaceAll", "Replace every place in the text");
        QPushButton* close = button("Close", "SearchClose", "Close this box");
        layout->addWidget(findLabel, 0, 0);
        layout->addWidget(findText_, 0, 1);
        layout->addWidget(next, 0, 2);
        layout->addWidget(replaceLabel, 1, 0);
        layout->addWidget(replaceText_, 1, 1);
        layout->addWidget(one, 1, 2);
        layout->addWidget(matchCase_, 2, 1);
        layout->addWidget(all, 2, 2);
        layout->addWidget(close, 3, 2);
        // These show in Replace mode only; the case box serves both modes.
        replaceRow_ = { replaceLabel, replaceText_, one, all };
        // An empty search term is ignored here, as it is by the other two buttons.
        connect(next, &QPushButton::clicked, this, [this] {
            if (!findText_->text().isEmpty())
                find(findText_->text(), matchCase_->isChecked());
        });
        connect(one, &QPushButton::clicked, this, [this] {
            if (!findText_->text().isEmpty())
                replace(findText_->text(), replaceText_->text(), matchCase_->isChecked());
        });
        connect(all, &QPushButton::clicked, this, [this] {
            if (!findText_->text().isEmpty())
                replaceAll(findText_->text(), replaceText_->text(), matchCase_->isChecked());
        });
        // Closing only hides the dialog, so searchBox_ stays valid for the next call.
        connect(close, &QPushButton::clicked, searchBox_, &QDialog::close);
    }
    searchBox_->setWindowTitle(withReplace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    for (QWidget* w : replaceRow_)
        w->setVisible(withReplace);
    searchBox_->show();
    searchBox_->raise();
    findText_->setFocus();
}
