#pragma once
#include "core/CommMode.h"

#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// A page view that reads qthelp:// addresses (pages, style sheet) from the
// help engine.
class HelpBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QHelpEngine* engine, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngine* engine_;
};

// The user guide: contents, keyword index and full-text search of the help
// collection beside the page shown.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    enum Tab { Contents, Index, Search };

    // `collection` is the halvix.qhc to show (empty when none was found). It
    // is copied to `workDir` with its documentation, and the search index is
    // kept there: an installed collection is read-only.
    HelpWindow(const QString& collection, const QString& workDir, QWidget* parent = nullptr);

    // False when the collection is missing or unreadable; the window then
    // says so instead of showing pages.
    bool hasGuide() const { return engine_ != nullptr; }
    // A page by its file name ("log-window.html", "modes.html#cw"); an empty
    // or unknown name shows the first page.
    void showPage(const QString& page);
    void showTab(Tab tab);
    QUrl currentPage() const;
    // Full-text search; it waits for the index while that is being built.
    void search(const QString& words);

    QHelpEngine* engine() const { return engine_; }
    HelpBrowser* browser() const { return browser_; }
    QLineEdit* indexFilter() const { return indexFilter_; }
    QLineEdit* searchQuery() const { return searchQuery_; }
    QListWidget* searchResults() const { return searchResults_; }

Q_SIGNALS:
    void searchFinished(int hits);

private:
    QWidget* buildIndexTab();
    QWidget* buildSearchTab();
    void showUrl(const QUrl& url);
    void runSearch(const QString& words);
    void showResults(int hits);

    QHelpEngine* engine_ = nullptr;
    HelpBrowser* browser_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QLineEdit* searchQuery_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QListWidget* searchResults_ = nullptr;
    QLabel* searchState_ = nullptr;
    bool indexReady_ = false;
    QString pendingSearch_;
};

// Where the user guide's collection is looked for, in this order: the build
// tree's docs/guide when the program runs from the build tree, then the
// installed data directory (share/halvix/help beside the program's bin/).
QStringList helpCollectionCandidates(const QString& programDir);
// The first candidate that exists, or empty.
QString findHelpCollection();
// The help's working copy and search index: the user's cache directory.
QString helpWorkDirectory();

// Opens the guide at `page` (empty: the first page) with `tab` in front. The
// help window is made once and belongs to the outermost window of `from`
// (else of the active window), so it closes with the station.
HelpWindow* showHelp(
    const QString& page, HelpWindow::Tab tab = HelpWindow::Contents, QWidget* from = nullptr);
// The page of the call group's "?" button for a mode; empty for the modes
// the button has no page for.
QString modeHelpPage(CommMode mode);
// F1 in `window` opens `page`.
void setHelpKey(QWidget* window, const QString& page);
