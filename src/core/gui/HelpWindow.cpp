/*
 * Shows the user guide in one shared window, with contents, index and search tabs beside a page
 * view. showHelp finds the collection, and the constructor opens a working copy of it through a Qt
 * help engine. Contents entries, index entries and search hits all end in showUrl; page names go
 * through showPage first, which checks that they exist. A search entered too early is held until
 * the index is ready, then runSearch starts it and showResults fills the list. Without a usable
 * guide engine_ stays null and the window holds only a message.
 */
#include "core/gui/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The guide's address space, as docs/guide/halvix.qhp declares it.
const QString kGuideRoot = QStringLiteral("qthelp://org.halvix.guide/guide/");
// Serves as the start page, the Home target, the fallback for unknown names and the test that a
// collection is usable.
const QString kFirstPage = QStringLiteral("index.html");
const QString kCollectionName = QStringLiteral("halvix.qhc");
const QString kOwnPage = QStringLiteral("help-window.html");

// Tells whether copy b can stand for a without reading either: the sizes must be equal and b must
// be no older than a. A source replaced by a newer one is therefore copied again even when its
// size is the same.
bool sameFile(const QFileInfo& a, const QFileInfo& b)
{
    return b.exists() && a.size() == b.size() && a.lastModified() <= b.lastModified();
}

// Copies the collection and its documentation files to `workDir` where
// they differ; the search index of an old copy is dropped. Returns the
// collection to open: the copy, or the original when copying failed.
QString workingCopy(const QString& collection, const QString& workDir)
{
    const QFileInfo source(collection);
    QDir target(workDir);
    // An empty path would make QDir mean the current directory, so it is refused before anything
    // is created.
    if (workDir.isEmpty() || !target.mkpath(QStringLiteral(".")))
        return collection;
    QStringList names = source.dir().entryList({ QStringLiteral("*.qch") }, QDir::Files);
    // The documentation files come first and the collection last, so a failure on the way returns
    // before the collection itself is replaced.
    names << source.fileName();
    bool changed = false;
    for (const QString& name : names) {
        const QFileInfo from(source.dir().filePath(name));
        const QString to = target.filePath(name);
        if (sameFile(from, QFileInfo(to)))
            continue;
        // Through a temporary name, so a second station never opens half a file.
        const QString part = to + QStringLiteral(".part");
        // QFile::copy does not overwrite, so a part file left by an interrupted run would make
        // each later copy fail.
        QFile::remove(part);
        if (!QFile::copy(from.filePath(), part)) {
            QFile::remove(part);
            return collection;
        }
        // QFile::rename does not overwrite either, so the old copy has to go first.
        QFile::remove(to);
        if (!QFile::rename(part, to))
            return collection;
        changed = true;
    }
    // The index lies beside the collection in a hidden directory named after it: for halvix.qhc
    // that is ".halvix". Removing it makes the engine index the new text; with nothing changed it
    // is kept and start-up is quicker.
    if (changed)
        QDir(target.filePath(QLatin1Char('.') + source.completeBaseName())).removeRecursively();
    return target.filePath(source.fileName());
}

// The pointer clears itself when the window is destroyed, for instance together with its owner, so
// showHelp can tell that it must make a new one.
QPointer<HelpWindow>& theHelpWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent)
    : QTextBrowser(parent)
    , engine_(engine)
{
    setObjectName(QStringLiteral("HelpBrowser"));
    setOpenExternalLinks(true);
}

// Pages, style sheets and images with a qthelp address exist only inside the help collection,
// where the base class cannot find them; other addresses keep the normal handling.
QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return engine_->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

// Opens the guide first and builds the rest only if that worked. When it fails, the constructor
// ends after the message label, so the tab and browser pointers stay null; public methods that use
// them have to check.
HelpWindow::HelpWindow(const QString& collection, const QString& workDir, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Halvix Help"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);

    QString problem;
    if (collection.isEmpty() || !QFileInfo::exists(collection)) {
        problem = QStringLiteral("The user guide was not found. Halvix looks for ") + kCollectionName
            + QStringLiteral(" in:\n")
            + helpCollectionCandidates(QCoreApplication::applicationDirPath()).join(QLatin1Char('\n'));
    } else {
        auto* engine = new QHelpEngine(workingCopy(collection, workDir), this);
        // Made before the set-up, so it indexes the guide when the set-up ends.
        QHelpSearchEngine* search = engine->searchEngine();
        // The handler writes to searchState_, so it must not run before buildSearchTab has made
        // that label.
        connect(search, &QHelpSearchEngine::indexingFinished, this, [this] {
            indexReady_ = true;
            searchState_->clear();
            // The held query is emptied before it runs, so a later indexing run does not repeat
            // it.
            if (!pendingSearch_.isEmpty())
                runSearch(std::exchange(pendingSearch_, QString()));
        });
        connect(search, &QHelpSearchEngine::searchingFinished, this, &HelpWindow::showResults);
        // A collection that opens but does not lead to the first page is as
        // good as none (a damaged file, or its documentation missing).
        if (engine->setupData() && !engine->fileData(QUrl(kGuideRoot + kFirstPage)).isEmpty()) {
            engine_ = engine;
        } else {
            problem = QStringLiteral("The user guide could not be opened: ") + collection;
            // The engine's error text has to be read before the engine is deleted below.
            if (!engine->error().isEmpty())
                problem += QStringLiteral(": ") + engine->error();
            delete engine;
        }
    }
    if (!engine_) {
        auto* message = new QLabel(problem, this);
        message->setObjectName(QStringLiteral("HelpProblem"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(message);
        return;
    }

    auto* splitter = new QSplitter(this);
    tabs_ = new QTabWidget(splitter);
    tabs_->setObjectName(QStringLiteral("HelpTabs"));
    QHelpContentWidget* contents = engine_->contentWidget();
    contents->setObjectName(QStringLiteral("HelpContents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showUrl);
    // The pages at once, their sections a click away.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, contents,
        [contents] { contents->expandToDepth(0); });
    // The tabs must be added in the order of the Tab enum, because showTab uses its value as the
    // tab index: Contents 0, Index 1, Search 2.
    tabs_->addTab(contents, QStringLiteral("Contents"));
    tabs_->addTab(buildIndexTab(), QStringLiteral("Index"));
    tabs_->addTab(buildSearchTab(), QStringLiteral("Search"));

    auto* pageSide = new QWidget(splitter);
    auto* pageLayout = new QVBoxLayout(pageSide);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("Back"), pageSide);
    auto* forward = new QPushButton(QStringLiteral("Forward"), pageSide);
    auto* home = new QPushButton(QStringLiteral("Home"), pageSide);
    back->setObjectName(QStringLiteral("HelpBack"));
    forward->setObjectName(QStringLiteral("HelpForward"));
    home->setObjectName(QStringLiteral("HelpHome"));
    back->setToolTip(QStringLiteral("The page shown before (after following a link)"));
    forward->setToolTip(QStringLiteral("The page you came back from"));
    home->setToolTip(QStringLiteral("The guide's first page"));
    // Both start disabled as there is no history yet; the browser's signals connected below switch
    // them from then on.
    back->setEnabled(false);
    forward->setEnabled(false);
    for (QPushButton* b : { back, forward, home })
        buttons->addWidget(b);
    buttons->addStretch(1);
    pageLayout->addLayout(buttons);
    browser_ = new HelpBrowser(engine_, pageSide);
    pageLayout->addWidget(browser_, 1);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, this, [this] { showPage(kFirstPage); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    splitter->addWidget(tabs_);
    splitter->addWidget(pageSide);
    // Index 1 is the page side, which takes the extra width when the window grows. The starting
    // sizes, 260 and 640, add up to the 900 the window opens with.
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({ 260, 640 });
    layout->addWidget(splitter);

    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 inside the help window explains the help window itself, unlike F1 set by setHelpKey,
    // which opens the page of the window it is pressed in.
    connect(key, &QShortcut::activated, this, [this] { showPage(kOwnPage); });
    // Comes last because showPage ends in browser_, which must exist by then.
    showPage(kFirstPage);
}

// Builds the keyword tab around the engine's own index widget. Typing narrows the list, Enter
// opens the current entry, and the widget then reports either one link or several, so both signals
// are handled.
QWidget* HelpWindow::buildIndexTab()
{
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Look for:"), tab));
    indexFilter_ = new QLineEdit(tab);
    indexFilter_->setObjectName(QStringLiteral("HelpIndexFilter"));
    layout->addWidget(indexFilter_);
    QHelpIndexWidget* index = engine_->indexWidget();
    index->setObjectName(QStringLiteral("HelpIndex"));
    layout->addWidget(index, 1);
    connect(indexFilter_, &QLineEdit::textChanged, index,
        [index](const QString& text) { index->filterIndices(text); });
    connect(indexFilter_, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
        [this](const QHelpLink& link) { showUrl(link.url); });
    // A keyword on several pages: the first one; the others are in the contents.
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& links) {
        if (!links.isEmpty())
            showUrl(links.first().url);
    });
    return tab;
}

// Builds the search tab. Enter and the button share one handler that passes the words to search;
// the state label tells about indexing, a running search or no hits.
QWidget* HelpWindow::buildSearchTab()
{
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Words to find:"), tab));
    auto* row = new QHBoxLayout;
    searchQuery_ = new QLineEdit(tab);
    searchQuery_->setObjectName(QStringLiteral("HelpSearchQuery"));
    searchButton_ = new QPushButton(QStringLiteral("Search"), tab);
    searchButton_->setObjectName(QStringLiteral("HelpSearch"));
    searchButton_->setToolTip(QStringLiteral("Search every page of the guide for these words"));
    row->addWidget(searchQuery_, 1);
    row->addWidget(searchButton_);
    layout->addLayout(row);
    searchState_ = new QLabel(tab);
    searchState_->setObjectName(QStringLiteral("HelpSearchState"));
    searchState_->setWordWrap(true);
    layout->addWidget(searchState_);
    searchResults_ = new QListWidget(tab);
    searchResults_->setObjectName(QStringLiteral("HelpSearchResults"));
    layout->addWidget(searchResults_, 1);
    auto start = [this] { search(searchQuery_->text()); };
    connect(searchQuery_, &QLineEdit::returnPressed, this, start);
    connect(searchButton_, &QPushButton::clicked, this, start);
    connect(searchResults_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { showUrl(item->data(Qt::UserRole).toUrl()); });
    // Besides the click, activation lets the keyboard open a hit. Both read the address that
    // showResults stored in the item.
    connect(searchResults_, &QListWidget::itemActivated, this,
        [this](QListWidgetItem* item) { showUrl(item->data(Qt::UserRole).toUrl()); });
    return tab;
}

// Looks the page up before showing it. For "modes.html#cw" the engine is asked for "modes.html",
// since the fragment is a place in the page and not part of the file name, but the full address is
// shown so that the view scrolls to the section.
void HelpWindow::showPage(const QString& page)
{
    if (!engine_)
        return;
    QUrl url(kGuideRoot + (page.isEmpty() ? kFirstPage : page));
    if (engine_->fileData(url.adjusted(QUrl::RemoveFragment)).isEmpty())
        url = QUrl(kGuideRoot + kFirstPage);
    showUrl(url);
}

// browser_ is not checked here: showPage checks engine_ first, and the other callers are signals
// of tabs that are built only with a guide.
void HelpWindow::showUrl(const QUrl& url)
{
    if (url.isValid())
        browser_->setSource(url);
}

QUrl HelpWindow::currentPage() const
{
    // Without a guide there is no browser, and the result is an empty address.
    return browser_ ? browser_->source() : QUrl();
}

void HelpWindow::showTab(Tab tab)
{
    if (!tabs_)
        return;
    tabs_->setCurrentIndex(tab);
    // The keyboard goes to the tab's input field, so the user can type at once.
    if (tab == Index)
        indexFilter_->setFocus();
    else if (tab == Search)
        searchQuery_->setFocus();
}

// Starts a search or holds it back. Only the latest query is held: entering "cw" and then "pactor"
// during indexing searches for "pactor" alone. Blank input leaves the earlier results standing.
void HelpWindow::search(const QString& words)
{
    if (!engine_ || words.trimmed().isEmpty())
        return;
    if (!indexReady_) {
        pendingSearch_ = words;
        searchState_->setText(QStringLiteral("Indexing the guide; the search follows."));
        return;
    }
    runSearch(words);
}

// Only starts the search; the hits arrive through searchingFinished in showResults. The old list
// is cleared now so that it is not taken for the new answer.
void HelpWindow::runSearch(const QString& words)
{
    searchResults_->clear();
    searchState_->setText(QStringLiteral("Searching..."));
    engine_->searchEngine()->search(words);
}

void HelpWindow::showResults(int hits)
{
    searchResults_->clear();
    for (const QHelpSearchResult& r : engine_->searchEngine()->searchResults(0, hits)) {
        // An item made with the list as its parent adds itself to the end, so the hits keep the
        // engine's order.
        auto* item = new QListWidgetItem(r.title(), searchResults_);
        item->setData(Qt::UserRole, r.url());
        item->setToolTip(r.url().fileName());
    }
    searchState_->setText(hits == 0 ? QStringLiteral("No page holds these words.") : QString());
    // Emitted last, so a receiver finds the list and the label already filled.
    Q_EMIT searchFinished(hits);
}

QStringList helpCollectionCandidates(const QString& programDir)
{
    const QString buildRoot = QDir(QStringLiteral(HALVIX_BUILD_ROOT)).absolutePath();
    const QString program = QDir(programDir).absolutePath();
    QStringList dirs;
    // The slash keeps a neighbour with a longer name out: with the build root /w/build,
    // /w/build/bin counts as inside but /w/build-old/bin does not.
    if (program == buildRoot || program.startsWith(buildRoot + QLatin1Char('/')))
        dirs << QStringLiteral(HALVIX_HELP_BUILD_DIR);
    // Found from the program's own place, so any installation prefix works.
    dirs << QDir::cleanPath(program + QLatin1Char('/') + QStringLiteral(HALVIX_HELP_FROM_BIN));
    // Up to here the list holds directories; each now becomes the full path of the collection file
    // in it.
    for (QString& d : dirs)
        d = QDir(d).filePath(kCollectionName);
    return dirs;
}

QString findHelpCollection()
{
    for (const QString& file : helpCollectionCandidates(QCoreApplication::applicationDirPath())) {
        if (QFileInfo::exists(file))
            return file;
    }
    // The empty result is passed on to HelpWindow, which then lists the places searched.
    return {};
}

QString helpWorkDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
}

// Reuses the window while it exists, so `from` matters only when one has to be made.
HelpWindow* showHelp(const QString& page, HelpWindow::Tab tab, QWidget* from)
{
    QPointer<HelpWindow>& window = theHelpWindow();
    if (!window) {
        QWidget* owner = from ? from : QApplication::activeWindow();
        // Climbs past dialogs to the outermost parent; owned by a dialog, the help would be
        // destroyed along with it.
        while (owner && owner->parentWidget())
            owner = owner->parentWidget();
        window = new HelpWindow(findHelpCollection(), helpWorkDirectory(), owner);
        // Without an owner nothing else deletes the window, and widgets must be gone before the
        // QApplication is.
        if (!owner)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] { delete theHelpWindow(); });
    }
    // An empty page with the Index or Search tab leaves the present page standing; with Contents
    // it leads to the first page.
    if (!page.isEmpty() || tab == HelpWindow::Contents)
        window->showPage(page);
    window->showTab(tab);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Modes that share a section share a result, such as both packet modes. Passed to showHelp with
// the Contents tab, the empty default opens the first page.
QString modeHelpPage(CommMode mode)
{
    switch (mode) {
    case CommMode::PacketVhf:
    case CommMode::PacketHf:
        return QStringLiteral("modes.html#packet");
    case CommMode::Baudot:
        return QStringLiteral("modes.html#baudot");
    case CommMode::AmtorMonitor:
    case CommMode::AmtorStandby:
        return QStringLiteral("modes.html#amtor");
    case CommMode::Pactor:
        return QStringLiteral("modes.html#pactor");
    case CommMode::Cw:
        return QStringLiteral("modes.html#cw");
    case CommMode::Ascii:
        return QStringLiteral("modes.html#ascii");
    default:
        return {};
    }
}

// The shortcut is a child of the window and the handler is bound to it too, so neither outlives
// the window that the handler captures.
void setHelpKey(QWidget* window, const QString& page)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(
        key, &QShortcut::activated, window, [window, page] { showHelp(page, HelpWindow::Contents, window); });
}
