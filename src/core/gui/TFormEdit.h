#pragma once
#include "core/FindInText.h"
#include "core/TextEditorSession.h"

#include <QMainWindow>
#include <functional>
#include <memory>

struct Station;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

// The station's text editor: one file at a time in Memo1, with Find and
// Replace and printing. It stays on top, centred on the screen.
class TFormEdit final : public QMainWindow {
    Q_OBJECT
public:
    // A file dialog's question; the answer is a path, empty when cancelled.
    struct FileQuestion {
        enum Mode { Open, Save } mode = Open;
        QString title;
        QString folder;
        QStringList filters;
        QString selectedFilter;
    };
    using FileChooser = std::function<QString(const FileQuestion&)>;
    // The print dialog over the printer; false when cancelled.
    using PrintConfirm = std::function<bool(QPrinter&)>;

    explicit TFormEdit(Station& station, QWidget* parent = nullptr);
    ~TFormEdit() override;

    // The editor's entry points. A name that does not exist opens an empty
    // memo (saving creates the file); no name asks "File to Edit ?".
    void OpenInEditor(const QString& name = QString());
    void EditFileOfKind(int kind);
    void PrintFileOfKind(int kind);

    // Prints `text` line by line in the memo's font; false (and a message)
    // when the printer failed.
    bool printText(QPrinter& printer, const QString& text, const QString& name);
    // The memo's text as its file holds it (without the layout's separators).
    QString memoText() const;

    // Menu commands.
    void newFile();
    void openFile();
    bool save();
    bool saveAs();
    void print();
    void find(const QString& needle, bool matchCase);
    void replace(const QString& needle, const QString& replacement, bool matchCase);
    int replaceAll(const QString& needle, const QString& replacement, bool matchCase);

    QPlainTextEdit* memo() const { return memo_; }
    TextEditorSession& session() { return session_; }
    QPrinter& printer();
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void setPrintConfirm(PrintConfirm confirm) { confirmPrint_ = std::move(confirm); }

signals:
    // A file was written: whoever reads it may take it in again.
    void saved(const QString& path);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildMenus();
    void showSearchBox(bool withReplace);
    void findNextCommand();
    void chooseFont();
    // Loads the file (a missing one gives an empty text) and shows the window.
    void openAndShow(const QString& path);
    // After a save: the window follows the file it was saved as.
    bool afterSave(bool ok);
    void loadIntoMemo(const QString& text);
    void applyLook();
    void showAndRaise();
    QString askFile(FileQuestion::Mode mode, const QString& title, int kind);
    bool settleChanges();

    Station& station_;
    TextEditorSession session_;
    QPlainTextEdit* memo_ = nullptr;
    FindInText search_;
    int hitAt_ = -1; // the selected hit, for Replace
    QString lastNeedle_;
    bool lastCase_ = false;
    QDialog* searchBox_ = nullptr;
    QLineEdit* findText_ = nullptr;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QList<QWidget*> replaceRow_;
    QString openFolder_;
    std::unique_ptr<QPrinter> printer_;
    FileChooser chooseFile_;
    PrintConfirm confirmPrint_;
    bool centred_ = false;
};
