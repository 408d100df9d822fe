/*
 * Checks how controls are named, found, triggered, filled, read and pictured through
 * WidgetControls, on a window that holds one example of each kind. Calls that change something
 * check the request first, return a ControlResult and leave the effect queued, so the tests look
 * at the state once right after the call and again after settle() has run the event loop. Refusals
 * must leave text, clicks and signals as they were. Control names are either set by the test
 * window or generated from captions and kinds, which the ControlNames tests pin down separately.
 */
#include "automation/gui/ControlNames.h"
#include "automation/gui/WidgetControls.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A window with one control of each kind, its menus filled as they open.
struct Panel {
    // The pointers below lead to objects that window owns through Qt's parent chain, so Panel
    // deletes none of them. The model is a plain member, and the table merely looks at it.
    QMainWindow window;
    // Keys keep the mnemonic mark, as in "&Save", because text() is used unchanged.
    QMap<QString, int> hits; // clicks and triggers, by the control's caption
    bool betaOffered = false; // the Options menu shows Beta only when offered
    bool wrapSetting = false; // the Options menu shows Wrap checked from this
    // Raised each time the Options menu is about to show, which lets a test prove that a call
    // opened the menu.
    int optionsOpened = 0;
    QAction *save, *wrap, *exclusiveA, *exclusiveB;
    QMenu* options;
    QPushButton* apply;
    QLineEdit *call, *unnamedEdit;
    QComboBox *band, *mode;
    QSpinBox* speed;
    QDoubleSpinBox* freq;
    QTimeEdit* time;
    QCheckBox* beacon;
    QRadioButton *narrow, *wide;
    QPlainTextEdit* notes;
    QTableView* table;
    QStandardItemModel model { 2, 2 };

    // Returns its argument so that it can be wrapped around the creating call. The caption is read
    // when the action fires, not when it is connected.
    QAction* counted(QAction* a)
    {
        QObject::connect(a, &QAction::triggered, &window, [this, a] { ++hits[a->text()]; });
        return a;
    }
    // Needs the central widget and its layout in place, and hands the control to them as its
    // parent. Without a name the object name stays empty, which leaves the control to the
    // generated names such as Edit1 or Beacon1.
    template <typename W> W* add(W* w, const char* name = nullptr)
    {
        if (name)
            w->setObjectName(QString::fromLatin1(name));
        window.centralWidget()->layout()->addWidget(w);
        return w;
    }

    Panel()
    {
        window.setObjectName(QStringLiteral("TestWindow"));
        window.setWindowTitle(QStringLiteral("Test Window"));
        window.setCentralWidget(new QWidget);
        new QVBoxLayout(window.centralWidget());

        QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
        save = counted(file->addAction(QStringLiteral("&Save")));
        save->setObjectName(QStringLiteral("SaveAction"));
        counted(file->addAction(QStringLiteral("&Open...")));
        file->addSeparator();
        counted(file->addAction(QStringLiteral("&Find (in RX)")));

        QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
        // Two actions with the same caption in different submenus: "Red" alone is ambiguous, and a
        // path such as "Colour>Red" is needed to pick one.
        counted(edit->addMenu(QStringLiteral("&Colour"))->addAction(QStringLiteral("&Red")))->setData(1);
        counted(edit->addMenu(QStringLiteral("F&ont"))->addAction(QStringLiteral("&Red")))->setData(2);
        counted(edit->addAction(QStringLiteral("&Disabled item")))->setEnabled(false);
        // The action itself stays enabled and just its menu is shut, so finding it unusable takes
        // a look at the menus above it.
        QMenu* shut = edit->addMenu(QStringLiteral("&Shut"));
        counted(shut->addAction(QStringLiteral("Behind a disabled menu")));
        shut->setEnabled(false);

        options = window.menuBar()->addMenu(QStringLiteral("&Options"));
        QAction* beta = counted(options->addAction(QStringLiteral("&Beta")));
        wrap = counted(options->addAction(QStringLiteral("&Wrap")));
        wrap->setCheckable(true);
        // The group is exclusive by default: checking one of the two unchecks the other, and a
        // click cannot uncheck the one that is checked.
        auto* group = new QActionGroup(options);
        exclusiveA = counted(group->addAction(options->addAction(QStringLiteral("Narrow filter"))));
        exclusiveB = counted(group->addAction(options->addAction(QStringLiteral("Wide filter"))));
        for (QAction* a : { exclusiveA, exclusiveB })
            a->setCheckable(true);
        exclusiveA->setChecked(true);
        // Beta's visibility and Wrap's check are brought up to date here and nowhere else, as a
        // menu filled on demand does. Until the menu opens they show old state: Beta is visible at
        // first even though betaOffered is false.
        QObject::connect(options, &QMenu::aboutToShow, &window, [this, beta] {
            ++optionsOpened;
            beta->setVisible(betaOffered);
            wrap->setChecked(wrapSetting);
        });

        QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
        // The toolbar makes a tool button for this action, so two objects stand for one caption. A
        // lookup has to settle on one of them.
        counted(tools->addAction(QStringLiteral("Tool&Go")));

        apply = add(new QPushButton(QStringLiteral("&Apply")));
        add(new QPushButton(QStringLiteral("Later")))->setEnabled(false);
        add(new QPushButton(QStringLiteral(">>")));
        call = add(new QLineEdit, "Call");
        // Two separate limits: "DL1ABCD" has seven characters and breaks the length, while
        // "dl1abc" has six and fails the validator, which knows capitals, digits and the slash.
        call->setMaxLength(6);
        call->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9/]*")), call));
        unnamedEdit = add(new QLineEdit);
        add(new QLineEdit(QStringLiteral("fixed")), "ReadOnlyEdit")->setReadOnly(true);
        add(new QLineEdit, "DisabledEdit")->setEnabled(false);
        band = add(new QComboBox, "Band");
        band->addItems({ QStringLiteral("80m"), QStringLiteral("40m"), QStringLiteral("20m") });
        mode = add(new QComboBox, "Mode");
        mode->setEditable(true);
        mode->addItems({ QStringLiteral("CW"), QStringLiteral("RTTY") });
        speed = add(new QSpinBox, "Speed");
        speed->setRange(5, 60);
        speed->setValue(20);
        freq = add(new QDoubleSpinBox, "Freq");
        freq->setRange(1.8, 30.0);
        // Three decimals decide how a value reads back: 14.07 is shown as "14.070".
        freq->setDecimals(3);
        time = add(new QTimeEdit(QTime(9, 30)), "Time");
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        beacon = add(new QCheckBox(QStringLiteral("&Beacon")));
        // Radio buttons under the same parent exclude each other without a button group, so
        // checking Wide takes the check from Narrow.
        narrow = add(new QRadioButton(QStringLiteral("Narrow")), "NarrowRadio");
        wide = add(new QRadioButton(QStringLiteral("Wide")), "WideRadio");
        narrow->setChecked(true);
        notes = add(new QPlainTextEdit, "Notes");
        add(new QPlainTextEdit, "Typed")->setProperty("typedOnly", true);
        add(new QTextEdit(QStringLiteral("shown")), "Shown")->setReadOnly(true);
        add(new QLabel(QStringLiteral("Ready")), "Status");
        add(new QGroupBox(QStringLiteral("&Station")), "Box");
        add(new QProgressBar, "Progress")->setValue(42);
        auto* tabs = add(new QTabWidget, "Tabs");
        tabs->addTab(new QWidget, QStringLiteral("&First"));
        tabs->addTab(new QWidget, QStringLiteral("Se&cond"));
        // The second entry is current both here and in the stacked pages below, so a reader that
        // returned the first one would be noticed. A page's window title serves as its caption.
        tabs->setCurrentIndex(1);
        auto* pages = add(new QStackedWidget, "Pages");
        for (const char* title : { "Packet", "CW" }) {
            auto* page = new QWidget;
            page->setWindowTitle(QString::fromLatin1(title));
            pages->addWidget(page);
        }
        pages->setCurrentIndex(1);
        table = add(new QTableView, "Table");
        const char* cells[2][2] = { { "K1ABC", "20" }, { "DL1XYZ", "40" } };
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c)
                model.setItem(r, c, new QStandardItem(QString::fromLatin1(cells[r][c])));
        }
        table->setModel(&model);
        // A page that scrolls: its controls are the window's.
        auto* scroll = add(new QScrollArea, "Scroll");
        auto* scrolled = new QWidget;
        new QVBoxLayout(scrolled);
        scrolled->layout()->addWidget(new QPushButton(QStringLiteral("Scrolled")));
        scroll->setWidget(scrolled);
        scroll->setWidgetResizable(true);
        // Comes after the controls are built and searches all levels, so the button inside the
        // scroll area is connected too. Tool buttons are left out: clicking one triggers its
        // action, which counted() already records, and one click would count twice.
        for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
            if (!qobject_cast<QToolButton*>(b))
                QObject::connect(b, &QAbstractButton::clicked, &window, [this, b] { ++hits[b->text()]; });
        }
        window.show();
    }
};

// settle() must follow a call before its effect can be checked, since the control calls return
// first and act from the event loop.
struct WidgetControlsTest : ::testing::Test {
    WidgetControls controls;
    Panel panel;

    // Runs what the calls queued.
    static void settle() { pumpEvents(5); }
};

} // namespace

TEST(ControlNames, UnnamedControlsAreNamedByCaptionOrKindUniquelyPerWindow)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    auto* layout = new QVBoxLayout(window.centralWidget());
    QMenu* terminal = window.menuBar()->addMenu(QStringLiteral("&Terminal"));
    QAction* find = terminal->addAction(QStringLiteral("&Find (in RX)"));
    QAction* separator = terminal->addSeparator();
    // Three items with the same caption in three submenus must get the numbers 1 to 3 in menu
    // order, counted across the window and not per menu.
    QAction* rx[3];
    int i = 0;
    for (const char* menu : { "&Background Color", "&Font", "&Save to File" })
        rx[i++] = terminal->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("&RX Window"));
    QAction* untitled = terminal->addAction(QString());
    // A menu with no title has no caption to build a name from and falls back to its kind, Menu1.
    auto* bare = new QMenu(&window);
    QToolBar* bar = window.addToolBar(QStringLiteral("Bar"));
    QAction* tool = bar->addAction(QStringLiteral("Go"));
    // Occupies the first generated name for a line edit in advance, so the unnamed one next to it
    // has to become Edit2.
    auto* taken = new QLineEdit;
    taken->setObjectName(QStringLiteral("Edit1"));
    auto* edit = new QLineEdit;
    auto* arrows = new QPushButton(QStringLiteral(">>"));
    auto* digits = new QPushButton(QStringLiteral("1500"));
    auto* check = new QCheckBox(QStringLiteral("&Stay on top"));
    auto* combo = new QComboBox;
    // Being editable gives the box an inner line edit. Were that counted as a control, it would
    // take one of the Edit numbers, and the later edit would not become Edit3.
    combo->setEditable(true);
    auto* spin = new QSpinBox;
    auto* grid = new QTableView;
    auto* list = new QListWidget;
    auto* tabs = new QTabWidget;
    auto* memo = new QPlainTextEdit;
    // The layout makes the central widget their parent. This has to come before the naming, which
    // reaches controls through the window.
    for (QWidget* w : std::initializer_list<QWidget*> {
             taken, edit, arrows, digits, check, combo, spin, grid, list, tabs, memo })
        layout->addWidget(w);

    controlnames::nameUnnamed(&window);

    // A name is the caption without the mnemonic mark, spaces and punctuation, plus the first free
    // number: "&Find (in RX)" becomes "FindinRX1". A caption with no letters, like ">>" or "1500",
    // gives way to the kind, hence Button1 and Button2.
    const struct {
        QObject* control;
        const char* name;
    } cases[] = {
        { find, "FindinRX1" },
        { rx[0], "RXWindow1" },
        { rx[1], "RXWindow2" },
        { rx[2], "RXWindow3" },
        { terminal, "Terminal1" },
        { bare, "Menu1" },
        { tool, "Go1" },
        { taken, "Edit1" },
        { edit, "Edit2" }, // the name in use is skipped
        { arrows, "Button1" },
        { digits, "Button2" },
        { check, "Stayontop1" },
        { combo, "ComboBox1" },
        { spin, "SpinEdit1" },
        { grid, "Grid1" },
        { list, "ListBox1" },
        { tabs, "PageControl1" },
        { memo, "Memo1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name)) << c.name;

    // Parts of other controls and what is no control stay unnamed.
    EXPECT_EQ(separator->objectName(), QString());
    EXPECT_EQ(untitled->objectName(), QString());
    EXPECT_EQ(combo->lineEdit()->objectName(), QString());
    EXPECT_EQ(bar->widgetForAction(tool)->objectName(), QString());
    EXPECT_EQ(rx[0]->parent()->objectName(), QStringLiteral("BackgroundColor1"));

    // A name once given stays; what comes later gets the next free number.
    find->setText(QStringLiteral("Search"));
    untitled->setText(QStringLiteral("&Find (in RX)"));
    auto* later = new QLineEdit;
    layout->addWidget(later);
    controlnames::nameUnnamed(&window);
    EXPECT_EQ(find->objectName(), QStringLiteral("FindinRX1"));
    EXPECT_EQ(untitled->objectName(), QStringLiteral("FindinRX2"));
    EXPECT_EQ(later->objectName(), QStringLiteral("Edit3"));

    // Another window numbers its own controls.
    QMainWindow other;
    QAction* otherFind
        = other.menuBar()->addMenu(QStringLiteral("X"))->addAction(QStringLiteral("Find (in RX)"));
    controlnames::nameUnnamed(&other);
    EXPECT_EQ(otherFind->objectName(), QStringLiteral("FindinRX1"));
}

TEST(ControlNames, TheMenuForTheMenusAMenuBarHasNoRoomForIsNoControl)
{
    QMainWindow window;
    for (const char* title : { "&Terminal", "T&ools", "&Help" })
        window.menuBar()->addMenu(QString::fromLatin1(title));
    // Too narrow for three titles, so the menu bar moves some of them into an overflow menu of its
    // own once events have been processed.
    window.resize(40, 100);
    window.show();
    pumpEvents(5);
    controlnames::nameUnnamed(&window);
    QStringList names;
    for (QMenu* m : window.menuBar()->findChildren<QMenu*>())
        names << m->objectName();
    // Three menus were added, so the fourth is the menu bar's own. It has to be there for the next
    // check to mean something: its empty name shows that the naming passed it by.
    EXPECT_EQ(names.size(), 4) << "the overflow menu is there";
    EXPECT_TRUE(names.contains(QString())) << names.join(QLatin1Char(' ')).toStdString();
}

TEST_F(WidgetControlsTest, TriggerFindsTheOneUsableControlAndRunsItAfterReturning)
{
    panel.betaOffered = false;
    // A path may leave out levels, as "Colour>Red" does with Edit, may start with the window's
    // name or title, and may have spaces around the separator. ">>" consists of separators and is
    // still found as a caption. "Go" does not fit "Tool&Go", because a part of a caption is not
    // enough.
    const struct {
        const char* name;
        const char* hit; // the caption that counts the click, null when refused
        const char* problem; // part of the refusal
    } cases[] = {
        { "SaveAction", "&Save", nullptr },
        { "Save", "&Save", nullptr },
        { "save", "&Save", nullptr }, // any case when no caption fits exactly
        { "Open", "&Open...", nullptr },
        { "Open...", "&Open...", nullptr },
        { "Find (in RX)", "&Find (in RX)", nullptr },
        { "FindinRX1", "&Find (in RX)", nullptr },
        { "Apply", "&Apply", nullptr },
        { "Go", nullptr, "no control named \"Go\"" },
        { "ToolGo", "Tool&Go", nullptr }, // the action, not also its tool button
        { ">>", ">>", nullptr },
        { "Scrolled", "Scrolled", nullptr },
        { "Colour>Red", "&Red", nullptr },
        { "Edit>Font>Red", "&Red", nullptr },
        { "TestWindow>Edit>Colour>Red", "&Red", nullptr },
        { "Test Window > Colour > Red", "&Red", nullptr },
        { "Red", nullptr,
            "ambiguous: \"Red\" is TestWindow>Edit>Colour>Red [Red1], TestWindow>Edit>Font>Red [Red2]" },
        { "Disabled item", nullptr,
            "no enabled control named \"Disabled item\" (TestWindow>Edit>Disabled item "
            "[Disableditem1] is disabled)" },
        { "Behind a disabled menu", nullptr, "is in a menu that is disabled or hidden" },
        { "Beta", nullptr, "is hidden" }, // hidden as its menu opens
        { "Later", nullptr, "is disabled" },
        { "Call", nullptr, "\"Call\" is a QLineEdit: it cannot be triggered" },
        { "Nothing", nullptr, "no control named \"Nothing\"" },
        { "", nullptr, "no control named \"\"" },
    };
    for (const auto& c : cases) {
        // Compared twice: right after the call, where nothing may have run, and after settle(),
        // where an accepted trigger must have added exactly one hit and a refused one none.
        const QMap<QString, int> before = panel.hits;
        const ControlResult r = controls.trigger(QString::fromUtf8(c.name));
        EXPECT_EQ(panel.hits, before) << c.name << ": nothing runs before the reply";
        settle();
        if (c.hit) {
            EXPECT_TRUE(r.ok) << c.name << ": " << r.problem.toStdString();
            EXPECT_EQ(
                panel.hits.value(QString::fromLatin1(c.hit)), before.value(QString::fromLatin1(c.hit)) + 1)
                << c.name;
        } else {
            EXPECT_FALSE(r.ok) << c.name;
            EXPECT_TRUE(r.problem.contains(QString::fromUtf8(c.problem)))
                << c.name << ": " << r.problem.toStdString();
            EXPECT_EQ(panel.hits, before) << c.name;
        }
    }
    // Tells a name that fits nothing from a control that was found but cannot be used now.
    EXPECT_TRUE(controls.trigger(QStringLiteral("Nothing")).noSuchControl);
    EXPECT_FALSE(controls.trigger(QStringLiteral("Later")).noSuchControl);
}

TEST_F(WidgetControlsTest, TriggerOpensTheMenusFirstAndToggles)
{
    const int opened = panel.optionsOpened;
    panel.betaOffered = true;
    EXPECT_TRUE(controls.trigger(QStringLiteral("Beta")).ok);
    // Checked before settle(), so the menu has been opened within the call itself; just the click
    // is left for the event loop. Without that, Beta's visibility would not reflect betaOffered.
    EXPECT_EQ(panel.optionsOpened, opened + 1);
    settle();
    EXPECT_EQ(panel.hits.value(QStringLiteral("&Beta")), 1);

    // Wrap starts unchecked. Opening the menu checks it from wrapSetting and the click then
    // toggles it off. A trigger that skipped the menu would go from unchecked to checked and fail
    // here.
    panel.wrapSetting = true;
    EXPECT_TRUE(controls.trigger(QStringLiteral("Wrap")).ok);
    settle();
    EXPECT_FALSE(panel.wrap->isChecked()) << "checked as the menu opened, then toggled by the click";
}

TEST_F(WidgetControlsTest, AControlOfAHiddenWindowIsNotUsableAndTwoShownOnesAreAmbiguous)
{
    QWidget other;
    other.setObjectName(QStringLiteral("Other"));
    auto* layout = new QVBoxLayout(&other);
    auto* otherApply = new QPushButton(QStringLiteral("Apply"));
    layout->addWidget(otherApply);
    int otherClicks = 0;
    QObject::connect(otherApply, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });

    // The other window exists but is not shown, so its button does not compete and the plain
    // caption is enough. After other.show() the same request is ambiguous until the window is
    // named.
    EXPECT_TRUE(controls.trigger(QStringLiteral("Apply")).ok);
    settle();
    EXPECT_EQ(panel.hits.value(QStringLiteral("&Apply")), 1);
    EXPECT_EQ(otherClicks, 0);

    other.show();
    const ControlResult both = controls.trigger(QStringLiteral("Apply"));
    EXPECT_FALSE(both.ok);
    // Each path is looked for on its own, so the order in which the two are listed is left open.
    EXPECT_TRUE(both.problem.contains(QStringLiteral("Other>Apply"))) << both.problem.toStdString();
    EXPECT_TRUE(both.problem.contains(QStringLiteral("TestWindow>Apply"))) << both.problem.toStdString();
    EXPECT_TRUE(controls.trigger(QStringLiteral("Other>Apply")).ok);
    settle();
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(panel.hits.value(QStringLiteral("&Apply")), 1);

    // Naming the window does not help when it is hidden; the control is found and refused with a
    // reason.
    panel.window.hide();
    const ControlResult hidden = controls.trigger(QStringLiteral("TestWindow>Apply"));
    EXPECT_FALSE(hidden.ok);
    EXPECT_TRUE(hidden.problem.contains(QStringLiteral("is in a window that is not open")))
        << hidden.problem.toStdString();
}

TEST_F(WidgetControlsTest, SetTextTypesAsTheOperatorWouldOrRefusesAndChangesNothing)
{
    // The rows run in order on one panel, so each starts from what the earlier ones left. "20M"
    // picks the entry "20m", while the editable Mode also takes "PSK31", which is no entry.
    // "14.07" reads back as "14.070", and a decimal comma is refused. In Notes both "\r\n" and a
    // lone "\r" become "\n".
    const struct {
        const char* name;
        const char* text;
        const char* read; // the control's text afterwards, or null: refused
        const char* problem = nullptr;
    } cases[] = {
        { "Call", "DL1ABC", "DL1ABC" },
        { "Call", "", "" },
        { "Call", "dl1abc", nullptr, "\"Call\" does not take \"dl1abc\"" },
        { "Call", "DL1ABCD", nullptr, "\"Call\" takes at most 6 characters" },
        { "Call", "K1\tA", nullptr, "no line ends or tabs" },
        { "Edit1", "free text", "free text" },
        { "ReadOnlyEdit", "x", nullptr, "\"ReadOnlyEdit\" is read-only" },
        { "DisabledEdit", "x", nullptr, "\"DisabledEdit\" is disabled" },
        { "Band", "40m", "40m" },
        { "Band", "20M", "20m" },
        { "Band", "6m", nullptr, "\"Band\" has no entry \"6m\"; its entries: \"80m\", \"40m\", \"20m\"" },
        { "Mode", "PSK31", "PSK31" },
        { "Mode", "RTTY", "RTTY" },
        { "Speed", "35", "35" },
        { "Speed", "61", nullptr, "\"Speed\" takes 5 to 60, not 61" },
        { "Speed", "fast", nullptr, "takes a whole number" },
        { "Freq", "14.07", "14.070" },
        { "Freq", "14,07", nullptr, "takes a number" },
        { "Freq", "31", nullptr, "takes 1.8 to 30" },
        { "Time", "12:34", "12:34" },
        { "Time", "25:99", nullptr, "\"Time\" does not take \"25:99\"" },
        { "Beacon1", "true", "true" },
        { "Beacon1", "yes", nullptr, "takes \"true\" or \"false\"" },
        { "NarrowRadio", "false", nullptr, "is one of a group" },
        { "WideRadio", "true", "true" },
        { "Notes", "line one\r\nline two\rthree", "line one\nline two\nthree" },
        { "Typed", "cq", nullptr, "\"Typed\" takes typed keys only: use Transmit" },
        { "Shown", "x", nullptr, "\"Shown\" is read-only" },
        { "Status", "x", nullptr, "\"Status\" is a QLabel: it takes no text" },
        { "Apply1", "true", nullptr, "is a button: it takes no text" },
        { "SaveAction", "true", nullptr, "is not checked or unchecked" },
        { "Nothing", "x", nullptr, "no control named \"Nothing\"" },
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Read afresh for each row as the text to compare with. The row "Nothing" has no control
        // and so no text, which is treated as empty both before and after.
        const QString before = controls.text(name).value_or(QString());
        QObject* target = panel.window.findChild<QObject*>(name);
        // Every signal of the control: a refusal must fire none.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int i = 0; target && i < target->metaObject()->methodCount(); ++i) {
            const QMetaMethod m = target->metaObject()->method(i);
            // The spy stores each argument as a QVariant, so a parameter needs a valid metatype.
            // Signals with two or more parameters are not watched.
            if (m.methodType() == QMetaMethod::Signal
                && (m.parameterCount() == 0 || (m.parameterCount() == 1 && m.parameterMetaType(0).isValid())))
                spies.push_back(std::make_unique<QSignalSpy>(target, m));
        }
        const ControlResult r = controls.setText(name, QString::fromLatin1(c.text));
        if (c.read) {
            EXPECT_TRUE(r.ok) << c.name << " " << c.text << ": " << r.problem.toStdString();
            EXPECT_EQ(controls.text(name), before) << c.name << ": applied after the reply";
            settle();
            EXPECT_EQ(controls.text(name), QString::fromLatin1(c.read)) << c.name << " " << c.text;
        } else {
            EXPECT_FALSE(r.ok) << c.name << " " << c.text;
            EXPECT_TRUE(r.problem.contains(QString::fromLatin1(c.problem)))
                << c.name << " " << c.text << ": " << r.problem.toStdString();
            // Events are run after a refusal too, so that anything queued in spite of it would
            // show up in the text or the spies.
            settle();
            EXPECT_EQ(controls.text(name).value_or(QString()), before) << c.name;
            for (const auto& s : spies)
                EXPECT_EQ(s->count(), 0) << c.name << " fired " << s->signal().toStdString();
        }
    }
    EXPECT_FALSE(panel.narrow->isChecked()) << "Wide took the group's check";
}

TEST_F(WidgetControlsTest, SetTextOnAGridIsADoubleClickOnThatCell)
{
    QSignalSpy clicks(panel.table, &QAbstractItemView::doubleClicked);
    // Rows and columns count from 0 and the column is 0 when left out: "1" means cell 1,0 and
    // "0,1" the second cell of the first row. With two rows, "2" asks for cell 2,0, which does not
    // exist.
    const struct {
        const char* text;
        int row; // -1: refused
        int column;
        const char* problem;
    } cases[] = {
        { "1", 1, 0, nullptr },
        { "0,1", 0, 1, nullptr },
        { "2", -1, 0, "has no cell 2,0 (2 rows)" },
        { "0,5", -1, 0, "has no cell 0,5" },
        { "x", -1, 0, "takes a row number, or row,column" },
        { "1,1,1", -1, 0, "takes a row number, or row,column" },
    };
    for (const auto& c : cases) {
        clicks.clear();
        const ControlResult r = controls.setText(QStringLiteral("Table"), QString::fromLatin1(c.text));
        settle();
        if (c.row < 0) {
            EXPECT_FALSE(r.ok) << c.text;
            EXPECT_TRUE(r.problem.contains(QString::fromLatin1(c.problem))) << r.problem.toStdString();
            EXPECT_EQ(clicks.count(), 0) << c.text;
            continue;
        }
        ASSERT_TRUE(r.ok) << c.text << ": " << r.problem.toStdString();
        ASSERT_EQ(clicks.count(), 1) << c.text;
        // The signal's one argument is the index that was double-clicked. The view's current index
        // has to agree with it, as after a real double click.
        const QModelIndex at = clicks.first().first().value<QModelIndex>();
        EXPECT_EQ(at.row(), c.row);
        EXPECT_EQ(at.column(), c.column);
        EXPECT_EQ(panel.table->currentIndex(), at);
    }
}

TEST_F(WidgetControlsTest, SetTextFiresTheSignalsTypingOrPickingWould)
{
    // QLineEdit emits textEdited for a user's edit and not for setText(), so this spy shows which
    // way the text went in. One signal is expected for the whole text, not one per character.
    QSignalSpy edited(panel.call, &QLineEdit::textEdited);
    ASSERT_TRUE(controls.setText(QStringLiteral("Call"), QStringLiteral("W1AW")).ok);
    settle();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.first().first().toString(), QStringLiteral("W1AW"));

    QSignalSpy bandPicked(panel.band, &QComboBox::activated);
    QSignalSpy bandText(panel.band, &QComboBox::textActivated);
    ASSERT_TRUE(controls.setText(QStringLiteral("Band"), QStringLiteral("20m")).ok);
    settle();
    EXPECT_EQ(bandPicked.count(), 1);
    // The entries are 80m, 40m and 20m, so picking 20m reports index 2.
    EXPECT_EQ(bandPicked.first().first().toInt(), 2);
    EXPECT_EQ(bandText.first().first().toString(), QStringLiteral("20m"));

    // An editable box: typed; an entry's text also picks that entry.
    QSignalSpy modePicked(panel.mode, &QComboBox::activated);
    QSignalSpy modeEdited(panel.mode->lineEdit(), &QLineEdit::textEdited);
    ASSERT_TRUE(controls.setText(QStringLiteral("Mode"), QStringLiteral("PSK31")).ok);
    settle();
    // "PSK31" is typed but fits no entry, so nothing is activated. "RTTY" then matches entry 1 and
    // brings the spy, which keeps counting across both calls, to 1.
    EXPECT_EQ(modePicked.count(), 0);
    EXPECT_EQ(modeEdited.count(), 1);
    ASSERT_TRUE(controls.setText(QStringLiteral("Mode"), QStringLiteral("RTTY")).ok);
    settle();
    EXPECT_EQ(modePicked.count(), 1);
    EXPECT_EQ(panel.mode->currentIndex(), 1);

    QSignalSpy speedChanged(panel.speed, &QSpinBox::valueChanged);
    QSignalSpy toggled(panel.beacon, &QCheckBox::toggled);
    QSignalSpy notesChanged(panel.notes, &QPlainTextEdit::textChanged);
    // Three requests to different controls are queued and settled together; none may displace
    // another.
    ASSERT_TRUE(controls.setText(QStringLiteral("Speed"), QStringLiteral("40")).ok);
    ASSERT_TRUE(controls.setText(QStringLiteral("Beacon1"), QStringLiteral("true")).ok);
    ASSERT_TRUE(controls.setText(QStringLiteral("Notes"), QStringLiteral("73")).ok);
    settle();
    EXPECT_EQ(speedChanged.count(), 1);
    EXPECT_EQ(toggled.count(), 1);
    // A lower bound, because replacing a document's text may emit textChanged more than once.
    EXPECT_GE(notesChanged.count(), 1);
    EXPECT_EQ(panel.hits.value(QStringLiteral("&Beacon")), 1) << "clicked";
    // The same state again is no click.
    ASSERT_TRUE(controls.setText(QStringLiteral("Beacon1"), QStringLiteral("true")).ok);
    settle();
    EXPECT_EQ(toggled.count(), 1);
}

TEST_F(WidgetControlsTest, SetTextOnACheckableActionOpensItsMenuAndTriggersOnlyOnAChange)
{
    // Opening the menu checks Wrap, so "true" is already met and no trigger follows. For "false"
    // the menu opens and checks it again, and one trigger then unchecks it.
    panel.wrapSetting = true;
    ASSERT_TRUE(controls.setText(QStringLiteral("Wrap1"), QStringLiteral("true")).ok);
    settle();
    EXPECT_EQ(panel.hits.value(QStringLiteral("&Wrap")), 0) << "already checked once its menu opened";
    EXPECT_EQ(controls.text(QStringLiteral("Wrap1")), QStringLiteral("true"));
    ASSERT_TRUE(controls.setText(QStringLiteral("Wrap1"), QStringLiteral("false")).ok);
    settle();
    EXPECT_EQ(panel.hits.value(QStringLiteral("&Wrap")), 1);
    EXPECT_FALSE(panel.wrap->isChecked());

    // Narrow filter is the checked member of an exclusive group. Clicking it would not uncheck it,
    // so "false" is refused; the way to change it is to check the other one.
    const ControlResult grouped = controls.setText(QStringLiteral("Narrowfilter1"), QStringLiteral("false"));
    EXPECT_FALSE(grouped.ok);
    EXPECT_TRUE(grouped.problem.contains(QStringLiteral("is one of a group")));
    ASSERT_TRUE(controls.setText(QStringLiteral("Widefilter1"), QStringLiteral("true")).ok);
    settle();
    EXPECT_TRUE(panel.exclusiveB->isChecked());
    EXPECT_FALSE(panel.exclusiveA->isChecked());
}

TEST_F(WidgetControlsTest, TextReadsEachKindOfControl)
{
    // Some rows use generated names like Apply1 and Narrowfilter1, so those are given first.
    controlnames::nameUnnamed(&panel.window);
    // What counts as text depends on the control: cells joined by tabs and rows by newlines for
    // the table, the current caption for tabs and pages, "true" or "false" for what can be
    // checked, and the caption without its mark for a plain button or action. The empty Call still
    // gives a value, "", and not nullopt.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        { "TestWindow", "Test Window" },
        { "Table", "K1ABC\t20\nDL1XYZ\t40" },
        { "Tabs", "Second" },
        { "Box", "Station" },
        { "Progress", "42" },
        { "Status", "Ready" },
        { "Beacon1", "false" },
        { "NarrowRadio", "true" },
        { "Apply1", "Apply" },
        { "SaveAction", "Save" },
        { "Narrowfilter1", "true" },
        { "Band", "80m" },
        { "Speed", "20" },
        { "Time", "09:30" },
        { "ReadOnlyEdit", "fixed" },
        { "Shown", "shown" },
        { "Pages", "CW" },
        { "TestWindow>Call", "" },
    };
    for (const auto& c : cases) {
        QString problem;
        const std::optional<QString> text = controls.text(QString::fromLatin1(c.name), &problem);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name << ": " << problem.toStdString();
    }
    QString problem;
    EXPECT_EQ(controls.text(QStringLiteral("Nothing"), &problem), std::nullopt);
    EXPECT_EQ(problem, QStringLiteral("no control named \"Nothing\""));
    EXPECT_EQ(controls.text(QStringLiteral("Tabs>qt_tabwidget_tabbar")), std::nullopt)
        << "no window of that name";
}

TEST_F(WidgetControlsTest, SetTextOnTabsPicksTheTabByItsCaption)
{
    auto* tabs = panel.window.findChild<QTabWidget*>(QStringLiteral("Tabs"));
    ASSERT_NE(tabs, nullptr);
    // Captions match in any case and without the mnemonic mark, so "first" finds "&First". The
    // panel starts on the second tab, so index 0 shows a real change.
    ASSERT_TRUE(controls.setText(QStringLiteral("Tabs"), QStringLiteral("first")).ok);
    settle();
    EXPECT_EQ(tabs->currentIndex(), 0);
    const ControlResult wrong = controls.setText(QStringLiteral("Tabs"), QStringLiteral("Third"));
    EXPECT_FALSE(wrong.ok);
    EXPECT_TRUE(
        wrong.problem.contains(QStringLiteral("has no tab \"Third\"; its tabs: \"First\", \"Second\"")))
        << wrong.problem.toStdString();
    // Run after the refusal as well, to show that no tab change was queued.
    settle();
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(WidgetControlsTest, PictureIsAPngOfAShownWindowOrControl)
{
    const std::optional<QByteArray> png = controls.picture(QStringLiteral("TestWindow"));
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    // Widget sizes are in device-independent pixels and the picture in real ones: at a ratio of 2,
    // a window 400 wide gives an image 800 wide. Data that is not a PNG would load as a null image
    // of size 0 by 0 and fail here.
    EXPECT_EQ(image.size(), panel.window.size() * panel.window.devicePixelRatio());
    panel.window.hide();
    QString problem;
    EXPECT_EQ(controls.picture(QStringLiteral("TestWindow"), &problem), std::nullopt);
    EXPECT_TRUE(problem.contains(QStringLiteral("is not shown"))) << problem.toStdString();
    EXPECT_EQ(controls.picture(QStringLiteral("SaveAction"), &problem), std::nullopt);
}

TEST_F(WidgetControlsTest, ControlsOfTheSameNameInTwoWindowsAreReachedThroughTheWindow)
{
    QWidget other;
    other.setObjectName(QStringLiteral("Other"));
    other.setWindowTitle(QStringLiteral("Other Window"));
    // Made a child before the window is shown, so that it becomes visible together with it.
    auto* call = new QLineEdit(&other);
    call->setObjectName(QStringLiteral("Call"));

    // The window on screen wins over a hidden one.
    ASSERT_TRUE(controls.setText(QStringLiteral("Call"), QStringLiteral("K1ABC")).ok);
    settle();
    EXPECT_EQ(panel.call->text(), QStringLiteral("K1ABC"));

    other.show();
    const ControlResult both = controls.setText(QStringLiteral("Call"), QStringLiteral("G3AAA"));
    EXPECT_FALSE(both.ok);
    EXPECT_EQ(both.problem, QStringLiteral("ambiguous: \"Call\" is in TestWindow, Other; use Window>Call"));
    // The window part fits either the object name or the title. Both requests are queued before
    // events run and are applied in order, so the later "G3AAB" is what remains.
    ASSERT_TRUE(controls.setText(QStringLiteral("Other>Call"), QStringLiteral("G3AAA")).ok);
    ASSERT_TRUE(controls.setText(QStringLiteral("Other Window>Call"), QStringLiteral("G3AAB")).ok);
    settle();
    EXPECT_EQ(call->text(), QStringLiteral("G3AAB"));
    EXPECT_EQ(panel.call->text(), QStringLiteral("K1ABC"));
    EXPECT_EQ(controls.text(QStringLiteral("Other>Call")), QStringLiteral("G3AAB"));
}

TEST_F(WidgetControlsTest, WindowsListsTheOpenOnesInTheOrderTheyWereShown)
{
    QWidget unnamed;
    unnamed.setWindowTitle(QStringLiteral("No name"));
    QWidget hidden;
    hidden.setObjectName(QStringLiteral("Hidden"));
    // The fixture has already shown this window, so it is hidden and shown again after the unnamed
    // one. That makes it the last in the expected order.
    panel.window.hide();
    unnamed.show();
    panel.window.show();
    panel.options->popup(QPoint(0, 0)); // a popup menu is no window
    // A window without an object name is listed under its class name, here QWidget. The one that
    // was never shown is missing, and so is the open popup.
    EXPECT_EQ(controls.windows(), QStringList({ "QWidget\tNo name", "TestWindow\tTest Window" }));
    panel.options->hide();
}
