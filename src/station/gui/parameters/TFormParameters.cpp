/*
 * Builds the settings window: a list of pages beside a stack of scrollable pages, with a search
 * box above and a row of buttons below. The constructor runs a build function for each page on
 * that page's own SettingsFields, and one index then stands for the same page in the table, list,
 * stack, fields and scroll areas. Choosing a list row drives the stack, and the stack is what
 * tells the current page. Showing the window fills the controls from the settings first. Searching
 * hides list rows and marks labels, while saving, loading and editing go out through the hooks.
 */
#include "station/gui/parameters/TFormParameters.h"

#include "config/file/ConfigFile.h"
#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "station/gui/parameters/ParametersPages.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct PageInfo {
    const char* caption;
    const char* objectName;
    // Null for a page without help; the Help button then does nothing.
    const char* helpAnchor;
    void (*build)(SettingsFields&);
};

// A row's position is its page number, so Packet is page 2, and it must agree with the page
// constants callers pass. With a row too few, the last entry would be zeroed and the constructor
// would call a null build function.
const PageInfo kPages[TFormParameters::PageCount] = {
    { "My Station", "TabMyStation", "my-station", parameterspages::buildMyStation },
    { "Options", "TabOptions", "options", parameterspages::buildOptions },
    { "Packet", "TabPacket", "packet", parameterspages::buildPacket },
    { "APRS/Beacons", "TabAprs", "aprs-beacons", parameterspages::buildAprsBeacons },
    { "BBS Zapp", "TabBbsZapp", "bbs-zapp", parameterspages::buildBbsZapp },
    { "PacketCluster", "TabPacketCluster", "packetcluster", parameterspages::buildPacketCluster },
    { "Sounds", "TabSounds", "sounds", parameterspages::buildSounds },
    { "Colours", "TabColours", "colours", parameterspages::buildColours },
    { "Serial Ports", "TabSerialPorts", "serial-ports", parameterspages::buildSerialPorts },
    { "TNC/Interface", "TabTncInterface", "tnc-interface", parameterspages::buildTncInterface },
    { "Files", "TabFiles", "files", parameterspages::buildFiles },
    { "Awards", "TabAwards", "awards", parameterspages::buildAwards },
    { "Elmer", "TabElmer", "elmer", parameterspages::buildElmer },
    { "Debug information", "TabDebug", nullptr, parameterspages::buildDebug },
};

const QString kHelpPage = QStringLiteral("settings.html");

// Runs of white space become one space, as in the wanted text, so both sides of the search compare
// alike.
QString plain(QString label)
{
    return withoutAccelerators(std::move(label)).simplified();
}

void markHit(QWidget* w, bool hit)
{
    // Only bold and underline change; the rest of the widget's font is kept. A widget already in
    // the wanted state is left alone.
    QFont f = w->font();
    if (f.bold() == hit && f.underline() == hit)
        return;
    f.setBold(hit);
    f.setUnderline(hit);
    w->setFont(f);
}

// The label a form row shows for a field, if any.
QWidget* rowLabel(QWidget* field)
{
    // The form knows only the widget placed in its row, and the field may sit inside a container
    // there, so the parents are tried too.
    for (QWidget* w = field; w && w->parentWidget(); w = w->parentWidget()) {
        if (auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout())) {
            if (QWidget* label = form->labelForField(w))
                return label;
            // The nearest form decides: without a label here, the caller marks the field itself.
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

// context_ must refer to the member hooks_, not to the parameter, which is moved from and ends
// with the constructor. The pages keep using the hooks long after that.
TFormParameters::TFormParameters(Station& station, TerminalCore& core, ParametersHooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , station_(station)
    , hooks_(std::move(hooks))
    , context_ { station, core, hooks_ }
{
    setObjectName(QStringLiteral("TFormParameters"));
    setWindowTitle(QStringLiteral("Settings"));
    setHelpKey(this, kHelpPage);
    setModal(false);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchBox"));
    search_->setPlaceholderText(QStringLiteral("Find a setting (Ctrl+F)"));
    search_->setToolTip(QStringLiteral("Shows only the pages with a setting whose label holds this text"));
    search_->setClearButtonEnabled(true);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, search_, [this] {
        search_->setFocus();
        search_->selectAll();
    });

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("PageList"));
    list_->setToolTip(QStringLiteral("The pages of the settings"));
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("Pages"));
    for (int i = 0; i < PageCount; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(kPages[i].objectName));
        page->setWindowTitle(QLatin1String(kPages[i].caption));
        fields_[i] = std::make_unique<SettingsFields>(context_, i, page);
        // Built before setWidget, because a scroll area needs its widget's layout in place when it
        // takes the widget over.
        kPages[i].build(*fields_[i]);
        auto* scroll = new QScrollArea(stack_);
        scroll->setObjectName(QLatin1String(kPages[i].objectName) + QStringLiteral("Scroll"));
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scrolls_[i] = scroll;
        stack_->addWidget(scroll);
        list_->addItem(QLatin1String(kPages[i].caption));
    }
    // Measured from the items, so this must follow the loop that adds them.
    list_->setFixedWidth(list_->sizeHintForColumn(0) + 24);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item; the stack then keeps its page.
        if (row >= 0)
            stack_->setCurrentIndex(row);
    });
    connect(search_, &QLineEdit::textChanged, this, &TFormParameters::setSearchText);

    auto makeButton = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // Push buttons in a dialog are auto-default, so Enter typed in a field would click one of
        // them, although some fields store their text on Enter.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* close = makeButton("Close", QStringLiteral("&Close"),
        QStringLiteral("Hide the settings; what you changed stays in force until you exit"));
    QPushButton* save = makeButton("SaveSettings", QStringLiteral("Save Settings"),
        QStringLiteral("Write every setting to Halvix.ini now"));
    QPushButton* load = makeButton("LoadSettings", QStringLiteral("Load Settings"),
        QStringLiteral("Read Halvix.ini again; what you changed since it was saved is replaced"));
    QPushButton* edit = makeButton("EditHalvixini", QStringLiteral("Edit Halvix.ini"),
        QStringLiteral("Edit, then click on 'Load settings'"));
    QPushButton* saveAs = makeButton("Saveas", QStringLiteral("Save as"),
        QStringLiteral("Save settings to a callsign.ini file  for alternative calls/settings"));
    QPushButton* help
        = makeButton("Help", QStringLiteral("Help"), QStringLiteral("Open the guide at this page"));
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    connect(save, &QPushButton::clicked, this, [this] {
        if (hooks_.saveSettings)
            hooks_.saveSettings();
    });
    connect(load, &QPushButton::clicked, this, [this] {
        if (hooks_.loadSettings)
            hooks_.loadSettings();
        // After the hook, so that the controls show the values just loaded.
        fill();
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (hooks_.editFile)
            hooks_.editFile(defaultConfigurationPath(station_.stationDir));
    });
    connect(saveAs, &QPushButton::clicked, this, &TFormParameters::saveAs);
    connect(help, &QPushButton::clicked, this, [this] {
        const char* anchor = kPages[currentPage()].helpAnchor;
        if (anchor) // the debug page has no help
            showHelp(kHelpPage + QLatin1Char('#') + QLatin1String(anchor), HelpWindow::Contents, this);
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { save, load, edit, saveAs, help })
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* middle = new QHBoxLayout;
    middle->addWidget(list_);
    middle->addWidget(stack_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // Comes after the connection above, so that the stack follows the list from the start.
    list_->setCurrentRow(0);
    // Fits a 1024x768 screen with its panels; the pages scroll inside.
    resize(1000, 680);
}

TFormParameters::~TFormParameters() = default;

// A number outside the table gives an empty string.
QString TFormParameters::pageCaption(int page)
{
    return page >= 0 && page < PageCount ? QLatin1String(kPages[page].caption) : QString();
}

int TFormParameters::currentPage() const
{
    return stack_->currentIndex();
}

// A number out of range chooses My Station. Clearing the search runs setSearchText at once, so the
// rows are visible again before the row is set.
void TFormParameters::choosePage(int page)
{
    if (page < 0 || page >= PageCount)
        page = MyStation;
    // A page the search hides is shown again: the caller asked for it.
    if (list_->item(page)->isHidden())
        search_->clear();
    list_->setCurrentRow(page);
}

// For a hidden window, show() fills the controls through showEvent before the page's chosen
// actions run. A window already visible is not filled again.
void TFormParameters::Openatpage(int page)
{
    choosePage(page);
    if (!isVisible())
        show();
    // Asks for the current page, as choosePage may have replaced the number given.
    fields_[currentPage()]->chosen();
    raise();
    activateWindow();
}

// Like Openatpage, but the page's chosen actions do not run.
void TFormParameters::showAtPage(int page)
{
    choosePage(page);
    show();
    raise();
    activateWindow();
}

void TFormParameters::fill()
{
    // Every page is filled, not just the one in view, because changing pages does not fill.
    for (auto& f : fields_)
        f->fill();
}

void TFormParameters::showEvent(QShowEvent* event)
{
    fill();
    QDialog::showEvent(event);
}

// Serves both typing and calls from code. When the box holds another text, setText runs this
// function once more; the texts are equal by then, so it goes no deeper, and the outer call
// repeats the work with the same result.
void TFormParameters::setSearchText(const QString& text)
{
    if (search_->text() != text)
        search_->setText(text); // comes back here through textChanged
    // The old marks go first, or labels that no longer match would stay bold.
    for (QWidget* w : std::as_const(hits_))
        markHit(w, false);
    hits_.clear();
    // Blanks alone count as no search.
    const QString wanted = text.simplified();
    int first = -1;
    for (int i = 0; i < PageCount; ++i) {
        // A caption match is enough to show a page: "beacons" finds APRS/Beacons even if none of
        // its labels match, and then nothing is marked for the caption.
        bool shown = wanted.isEmpty() || plain(pageCaption(i)).contains(wanted, Qt::CaseInsensitive);
        if (!wanted.isEmpty()) {
            for (const SettingsFields::SearchEntry& e : fields_[i]->searchEntries()) {
                if (!plain(e.label).contains(wanted, Qt::CaseInsensitive))
                    continue;
                shown = true;
                QWidget* mark = rowLabel(e.field);
                if (!mark)
                    mark = e.field;
                // Several entries can lead to the same label, which is kept once.
                if (!hits_.contains(mark)) {
                    hits_ << mark;
                    markHit(mark, true);
                }
            }
        }
        list_->item(i)->setHidden(!shown);
        if (shown && first < 0)
            first = i;
    }
    if (wanted.isEmpty())
        return;
    // The page in view changes only if the search hid it, and then to the first match. With no
    // match, first is still -1 and the page stays. This precedes the scrolling below, which works
    // on the current page.
    if (first >= 0 && list_->item(currentPage())->isHidden())
        list_->setCurrentRow(first);
    // The first marked field of the page in view is scrolled into sight.
    for (QWidget* w : std::as_const(hits_)) {
        if (scrolls_[currentPage()]->widget()->isAncestorOf(w)) {
            scrolls_[currentPage()]->ensureWidgetVisible(w);
            break;
        }
    }
}

// Page numbers in ascending order; empty when the search matches nothing.
QList<int> TFormParameters::pagesShown() const
{
    QList<int> out;
    for (int i = 0; i < PageCount; ++i) {
        if (!list_->item(i)->isHidden())
            out << i;
    }
    return out;
}

void TFormParameters::saveAs()
{
    const QString title = QStringLiteral("Save as  ?");
    const QString filter = QStringLiteral("All files (*);;Configuration files (*.ini *.INI)");
    // Preselects the second filter in Qt's own dialog; the hook gets only the full filter list.
    QString selected = QStringLiteral("Configuration files (*.ini *.INI)");
    const QString path = hooks_.chooseSaveFile
        ? hooks_.chooseSaveFile(title, filter, station_.stationDir)
        : QFileDialog::getSaveFileName(this, title, station_.stationDir, filter, &selected);
    // An empty path means the choice was cancelled.
    if (path.isEmpty())
        return;
    if (hooks_.saveSettingsAs)
        hooks_.saveSettingsAs(path);
}
