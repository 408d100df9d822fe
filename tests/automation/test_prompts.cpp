/*
 * Checks how WidgetControls lists and answers modal prompts: message boxes, input, file and colour
 * dialogs, and a hand-built dialog with a second one on top. A prompt's exec() blocks its caller,
 * so the tests open it from a zero timer and answer it from a polling timer that fires inside the
 * prompt's own event loop. Results come back through locals captured by reference, and what the
 * prompt returned is checked after it has closed. The order is fixed: queue the opening, queue the
 * step, then pump events until the result is there.
 */
#include "automation/gui/WidgetControls.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so rescue goes before controls. The poll timers are
// children of rescue and go with it, which matters because their conditions read controls through
// `this`.
struct PromptsTest : ::testing::Test {
    WidgetControls controls;
    QTimer rescue; // closes what a failed step left open, so the test ends

    PromptsTest()
    {
        // A native file or colour dialog has no Qt buttons or line edits to find and press, so
        // Qt's own widget versions are asked for.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Shorter than the 30000 the waits below allow, so a stuck prompt is rejected and its
        // opener returns before the wait gives up. The timer repeats, which also covers a prompt
        // that opens after the first round.
        rescue.setInterval(10000);
        QObject::connect(&rescue, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // Plain windows and dialogs shown without being modal are left alone; rejecting a
                // modal one ends its exec(), and the code that opened it carries on as if
                // cancelled.
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
                    d->reject();
            }
        });
        rescue.start();
    }

    // Runs `step` from the event loop (inside the prompts' own loops) once `ready` holds.
    void when(std::function<bool()> ready, std::function<void()> step)
    {
        // A timer is used because it fires in whichever event loop is running, including the
        // nested one of an open prompt, where code after exec() could not run yet. As a child of
        // rescue, a poll whose condition never holds ends with the fixture.
        auto* poll = new QTimer(&rescue);
        QObject::connect(poll, &QTimer::timeout, [poll, ready, step] {
            if (!ready())
                return;
            // Stopped before the step runs: a step may itself enter an event loop, and a poll
            // still ticking there would run the step a second time. Deletion is deferred because
            // the lambda being executed belongs to this timer's connection.
            poll->stop();
            poll->deleteLater();
            step();
        });
        poll->start(5);
    }
    // The count must match exactly, so waiting for 1 while two prompts are open means waiting for
    // the inner one to close. The first match counts, and later changes in the number do not run
    // the step again.
    void whenPrompts(qsizetype count, std::function<void()> step)
    {
        when([this, count] { return controls.prompts().size() == count; }, std::move(step));
    }

    // Opens a prompt as an action would and waits for what it gives back.
    QString whileOpen(std::function<QString()> open, std::function<void()> step)
    {
        // An optional tells "not back yet" from a prompt that returned an empty string, which a
        // cancelled file dialog does. When nothing came back in time the caller gets "(still
        // open)", which no test expects, so its comparison fails with a readable value.
        std::optional<QString> result;
        QTimer::singleShot(0, &rescue, [&result, open] { result = open(); });
        whenPrompts(1, std::move(step));
        waitUntil([&result] { return result.has_value(); }, 30000);
        return result.value_or(QStringLiteral("(still open)"));
    }
};

// Strips the mnemonic mark, since some platform styles put one in the standard captions: "&Yes" is
// compared as "Yes". A box closed without a button on record gives "none".
QString clickedText(const QMessageBox& box)
{
    return box.clickedButton() ? box.clickedButton()->text().remove(QLatin1Char('&'))
                               : QStringLiteral("none");
}

} // namespace

TEST_F(PromptsTest, ATriggeredActionsPromptOpensAfterTheReplyAndTakesTheAnswer)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("Main"));
    QAction* loopBack
        = window.menuBar()->addMenu(QStringLiteral("&Call"))->addAction(QStringLiteral("&Loop Back"));
    std::optional<QString> via;
    QObject::connect(loopBack, &QAction::triggered, &window, [&window, &via] {
        bool ok = false;
        const QString text = QInputDialog::getText(&window, QStringLiteral("Loopback"),
            QStringLiteral("Via which Station ?"), QLineEdit::Normal, {}, &ok);
        via = ok ? text : QStringLiteral("(cancelled)");
    });
    window.show();

    // The action's slot blocks in getText until somebody answers, so a trigger that ran it
    // directly would not return here. No events are processed between this call and the check that
    // no prompt is open yet; the dialog appears once waitUntil pumps them.
    const ControlResult triggered = controls.trigger(QStringLiteral("Loop Back"));
    ASSERT_TRUE(triggered.ok) << triggered.problem.toStdString();
    EXPECT_TRUE(controls.prompts().isEmpty()) << "the reply comes before the prompt";
    QStringList shown;
    ControlResult answered;
    whenPrompts(1, [&] {
        // Read before answering, because the answer closes the dialog. An entry is the title, a
        // tab and the prompt's text.
        shown = controls.prompts();
        answered = controls.answer(QStringLiteral("OK"), QStringLiteral("W1AW"));
    });
    ASSERT_TRUE(waitUntil([&via] { return via.has_value(); }, 30000));
    EXPECT_EQ(shown, QStringList { "Loopback\tVia which Station ?" });
    EXPECT_TRUE(answered.ok) << answered.problem.toStdString();
    EXPECT_EQ(via, QStringLiteral("W1AW"));
    EXPECT_TRUE(controls.prompts().isEmpty());
}

TEST_F(PromptsTest, AnAnswerGoesToTheMessageBoxByItsButtonsTextOrRole)
{
    using SB = QMessageBox::StandardButton;
    // An empty answer presses the default button: with No as default, "" gives "No", and a box
    // with OK alone gives "OK". Captions match in any case and with or without the mnemonic mark.
    // The rows with SB::NoButton get two custom buttons instead, so "OK" and "No" fit no caption
    // there and are resolved by the buttons' roles.
    const struct {
        QMessageBox::StandardButtons buttons;
        SB defaultButton;
        const char* answer;
        const char* clicked;
    } cases[] = {
        { SB::Yes | SB::No, SB::No, "", "No" },
        { SB::Yes | SB::No, SB::No, "YES", "Yes" },
        { SB::Yes | SB::No, SB::No, "&Yes", "Yes" },
        { SB::Ok, SB::NoButton, "", "OK" },
        { SB::Ok | SB::Cancel, SB::NoButton, "cancel", "Cancel" },
        { SB::Save | SB::Discard | SB::Cancel, SB::NoButton, "Discard", "Discard" },
        { SB::NoButton, SB::NoButton, "OK", "Retry later" }, // the accepting button
        { SB::NoButton, SB::NoButton, "No", "Give up" }, // the rejecting one
        { SB::NoButton, SB::NoButton, "retry later", "Retry later" },
    };
    for (const auto& c : cases) {
        ControlResult answered;
        const QString clicked = whileOpen(
            [&c] {
                QMessageBox box(
                    QMessageBox::Question, QStringLiteral("Halvix"), QStringLiteral("Sure ?"), c.buttons);
                if (c.buttons == SB::NoButton) {
                    box.addButton(QStringLiteral("Retry later"), QMessageBox::AcceptRole);
                    box.addButton(QStringLiteral("Give up"), QMessageBox::RejectRole);
                }
                if (c.defaultButton != SB::NoButton)
                    box.setDefaultButton(c.defaultButton);
                box.exec();
                // The box lives on this lambda's stack, so the caption has to be taken here, after
                // exec() and before the box is destroyed.
                return clickedText(box);
            },
            [&] { answered = controls.answer(QString::fromLatin1(c.answer), QString()); });
        EXPECT_TRUE(answered.ok) << c.answer << ": " << answered.problem.toStdString();
        EXPECT_EQ(clicked, QString::fromLatin1(c.clicked)) << c.answer;
    }
    EXPECT_TRUE(controls.prompts().isEmpty());
}

TEST_F(PromptsTest, AWrongAnswerIsRefusedAndTheBoxStaysOpen)
{
    EXPECT_EQ(controls.answer(QStringLiteral("OK"), QString()).problem, QStringLiteral("no prompt is open"));
    QStringList shown;
    QList<ControlResult> answers;
    const QString clicked = whileOpen(
        [] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Halvix"), QStringLiteral("Are you sure ?"),
                QMessageBox::Yes | QMessageBox::No);
            box.setInformativeText(QStringLiteral("The log is <b>open</b>."));
            box.setDefaultButton(QMessageBox::No);
            box.exec();
            return clickedText(box);
        },
        [&] {
            shown = controls.prompts();
            // Each of these passes a text to a box that has no field for one. "Maybe" is refused
            // for the button before the text is looked at, and "" resolves to the default No, so
            // it gives the same problem as naming "No". The box must survive five refusals for the
            // last answer, "No" without text, to close it.
            for (const char* button : { "Maybe", "Yes", "No", "" })
                answers << controls.answer(QString::fromLatin1(button), QStringLiteral("x"));
            answers << controls.answer(QStringLiteral("Maybe"), QString());
            answers << controls.answer(QStringLiteral("No"), QString());
        });
    // The informative text follows the main text after a newline, with its markup removed:
    // "<b>open</b>" is listed as "open".
    EXPECT_EQ(shown, QStringList { "Halvix\tAre you sure ?\nThe log is open." });
    const char* problems[] = {
        "no button \"Maybe\" in \"Halvix\"; its buttons: \"Yes\", \"No\"",
        "\"Halvix\" takes no text",
        "\"No\" takes no text",
        "\"No\" takes no text", // the box's own default
        "no button \"Maybe\" in \"Halvix\"; its buttons: \"Yes\", \"No\"",
    };
    // An assertion that stops the test, since the loop and the check after it index up to
    // answers[5]. Five problems are listed for six answers because the last one is accepted.
    ASSERT_EQ(answers.size(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(answers[i].ok) << i;
        EXPECT_EQ(answers[i].problem, QString::fromLatin1(problems[i])) << i;
    }
    EXPECT_TRUE(answers[5].ok);
    EXPECT_EQ(clicked, QStringLiteral("No"));
}

TEST_F(PromptsTest, NestedPromptsAreListedTopmostLastAndTheTopmostIsAnswered)
{
    QDialog outer;
    outer.setWindowTitle(QStringLiteral("Outer"));
    auto* layout = new QVBoxLayout(&outer);
    // The prompt's text is put together from the visible labels, joined by a space and freed of
    // markup, giving "Step one, then two". The hidden label must not show up in it.
    layout->addWidget(new QLabel(QStringLiteral("Step one,")));
    layout->addWidget(new QLabel(QStringLiteral("<i>then</i> two")));
    auto* hidden = new QLabel(QStringLiteral("not shown"));
    layout->addWidget(hidden);
    hidden->hide();
    auto* next = new QPushButton(QStringLiteral("&Next"));
    layout->addWidget(next);
    QObject::connect(next, &QPushButton::clicked, &outer,
        [&outer] { QMessageBox::information(&outer, QStringLiteral("Inner"), QStringLiteral("Step two")); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    // A button box only emits accepted; without this connection OK would leave the dialog open and
    // exec() would not return.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &outer, &QDialog::accept);

    QStringList both, afterInner;
    QList<ControlResult> answers;
    const QString result = whileOpen([&outer] { return QString::number(outer.exec()); },
        [&] {
            // The chain depends on answer returning before the box opened by Next is closed. If it
            // blocked in that box, the poll for two prompts would not be set up and nothing would
            // answer the inner one.
            answers << controls.answer(QStringLiteral("Next"), QString());
            whenPrompts(2, [&] {
                both = controls.prompts();
                // Both dialogs have an OK button. Going back to one prompt, with Outer still
                // listed, shows that the inner box took this answer; the next "OK" then accepts
                // Outer.
                answers << controls.answer(QStringLiteral("OK"), QString());
                whenPrompts(1, [&] {
                    afterInner = controls.prompts();
                    answers << controls.answer(QStringLiteral("OK"), QString());
                });
            });
        });
    EXPECT_EQ(both, QStringList({ "Outer\tStep one, then two", "Inner\tStep two" }));
    EXPECT_EQ(afterInner, QStringList { "Outer\tStep one, then two" });
    ASSERT_EQ(answers.size(), 3);
    for (const ControlResult& a : answers)
        EXPECT_TRUE(a.ok) << a.problem.toStdString();
    EXPECT_EQ(result, QString::number(QDialog::Accepted));
}

TEST_F(PromptsTest, AnInputDialogTakesItsValueWithTheAnswer)
{
    // Each refused text is tried in turn on the same open box, then the valid answer ends it.
    // Positions in the problems count from 1, so the third character of "K1" plus U+0100 is at
    // position 3. "61" lies outside 5 to 60, and "1e400" is too large for a double, so it is no
    // number. Cancel takes no text either.
    const struct {
        const char* title;
        QInputDialog::InputMode mode;
        QList<QPair<const char*, const char*>> refused; // text, problem
        const char* button;
        const char* text;
        const char* value;
    } cases[] = {
        { "Loopback", QInputDialog::TextInput,
            {
                { "K1\nABC", "\"Loopback\" takes one line: no line ends or tabs" },
                { "K1\u0100", "the character U+0100 at position 3 is not in Latin-1" },
                { "K1\x01", "control character 0x01 at position 3" },
            },
            "OK", "W1AW-7", "W1AW-7" },
        { "Loopback", QInputDialog::TextInput, {}, "OK", "", "" },
        { "Loopback", QInputDialog::TextInput, { { "W1AW", "\"Cancel\" takes no text" } }, "Cancel", "",
            "(cancelled)" },
        { "Speed", QInputDialog::IntInput,
            {
                { "61", "\"Speed\" takes 5 to 60, not 61" },
                { "fast", "\"Speed\" takes a whole number, not \"fast\"" },
            },
            "OK", "35", "35" },
        { "Shift", QInputDialog::DoubleInput, { { "1e400", "\"Shift\" takes a number, not \"1e400\"" } },
            "OK", "170.5", "170.5" },
    };
    for (const auto& c : cases) {
        QStringList shown;
        QStringList problems;
        ControlResult answered;
        const QString value = whileOpen(
            [&c] {
                QInputDialog box;
                box.setWindowTitle(QString::fromLatin1(c.title));
                box.setLabelText(QStringLiteral("Which ?"));
                // Preset so that the row answering OK with an empty text proves something: the
                // value must come back as "" and not as the "K1ABC" already in the field.
                box.setTextValue(QStringLiteral("K1ABC"));
                box.setIntRange(5, 60);
                box.setDoubleRange(0, 1000);
                box.setDoubleDecimals(1);
                box.setInputMode(c.mode);
                if (box.exec() != QDialog::Accepted)
                    return QStringLiteral("(cancelled)");
                return c.mode == QInputDialog::IntInput   ? QString::number(box.intValue())
                    : c.mode == QInputDialog::DoubleInput ? QString::number(box.doubleValue())
                                                          : box.textValue();
            },
            [&] {
                shown = controls.prompts();
                for (const auto& [text, problem] : c.refused) {
                    // The refused texts are decoded as UTF-8 because U+0100 does not exist in
                    // Latin-1; read as Latin-1 it would turn into two other characters and give
                    // another problem.
                    const ControlResult r
                        = controls.answer(QString::fromLatin1(c.button), QString::fromUtf8(text));
                    EXPECT_FALSE(r.ok) << text;
                    problems << r.problem;
                }
                answered = controls.answer(QString::fromLatin1(c.button), QString::fromLatin1(c.text));
            });
        EXPECT_EQ(shown, QStringList { QString::fromLatin1(c.title) + QStringLiteral("\tWhich ?") });
        QStringList expected;
        for (const auto& refused : c.refused)
            expected << QString::fromUtf8(refused.second);
        EXPECT_EQ(problems, expected) << c.title;
        EXPECT_TRUE(answered.ok) << answered.problem.toStdString();
        EXPECT_EQ(value, QString::fromLatin1(c.value)) << c.title;
    }
}

TEST_F(PromptsTest, AFileDialogTakesAPathAndItsOverwriteQuestionComesOnTop)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).absolutePath();
    QTemporaryDir elsewhere;
    // Both files must exist beforehand: rx.txt makes the save dialog ask about overwriting, and
    // old.adi lies outside the folder the dialogs start in.
    ASSERT_TRUE(writeFile(elsewhere.filePath(QStringLiteral("old.adi")), "x"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("rx.txt")), "x"));
    auto save
        = [&path] { return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save Window"), path); };

    QStringList shown;
    ControlResult empty, named;
    EXPECT_EQ(whileOpen(save,
                  [&] {
                      shown = controls.prompts();
                      // The refusal leaves the dialog open, so the second answer goes to the same
                      // one. A bare name is resolved against the folder shown, and the space and
                      // the non-ASCII letter must survive unchanged.
                      empty = controls.answer(QStringLiteral("Save"), QString());
                      named = controls.answer(QStringLiteral("Save"), QStringLiteral("new Ü.txt"));
                  }),
        QDir(path).filePath(QStringLiteral("new Ü.txt")));
    EXPECT_EQ(shown, QStringList { QStringLiteral("Save Window\t") + path });
    EXPECT_EQ(empty.problem, QStringLiteral("\"Save Window\" needs a file path"));
    EXPECT_TRUE(named.ok) << named.problem.toStdString();

    QStringList nested;
    EXPECT_EQ(whileOpen(save,
                  [&] {
                      controls.answer(QStringLiteral("Save"), QStringLiteral("rx.txt"));
                      // The question about overwriting is a second modal prompt above the file
                      // dialog, and "Yes" goes to it as the topmost. Once it is confirmed, the
                      // save dialog closes with the path.
                      whenPrompts(2, [&] {
                          nested = controls.prompts();
                          controls.answer(QStringLiteral("Yes"), QString());
                      });
                  }),
        QDir(path).filePath(QStringLiteral("rx.txt")));
    ASSERT_EQ(nested.size(), 2);
    EXPECT_TRUE(nested[1].contains(QStringLiteral("rx.txt already exists"))) << nested[1].toStdString();

    const QString other = elsewhere.filePath(QStringLiteral("old.adi"));
    EXPECT_EQ(
        whileOpen([&path] { return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open Log"), path); },
            [&] { controls.answer(QStringLiteral("Open"), other); }),
        other);
    ControlResult missing;
    EXPECT_EQ(
        whileOpen([&path] { return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open Log"), path); },
            [&] {
                missing = controls.answer(QStringLiteral("Open"), QStringLiteral("missing.adi"));
                // The refused name left the dialog open, so it has to be cancelled for
                // getOpenFileName to return, which it then does with a null string.
                controls.answer(QStringLiteral("Cancel"), QString());
            }),
        QString());
    EXPECT_EQ(missing.problem, QStringLiteral("\"Open Log\" does not take \"missing.adi\""));
}

TEST_F(PromptsTest, AFileDialogTakesAPathWhileItsNameBoxHasTheFocus)
{
    // Once the dialog is up its name box has the focus, and QFileDialog then
    // leaves the box alone when a file is selected.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.adi"));
    ASSERT_TRUE(writeFile(file, "x"));
    // Looked up anew on each call, since focus can move or the dialog can close between calls. The
    // object name is the one Qt's own file dialog gives its name field.
    auto nameBox = [] {
        QWidget* w = QApplication::focusWidget();
        return w && w->objectName() == QLatin1String("fileNameEdit") ? qobject_cast<QLineEdit*>(w) : nullptr;
    };
    std::optional<QString> chosen;
    QTimer::singleShot(0, &rescue,
        [&] { chosen = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open Log"), dir.path()); });
    ControlResult missing, named;
    QString leftInBox;
    // Waits for the focus and not just for an open prompt, which is why whileOpen is not used: its
    // step runs as soon as one prompt is listed, possibly before the name box is focused.
    when([&] { return nameBox() != nullptr; },
        [&] {
            missing = controls.answer(QStringLiteral("Open"), dir.filePath(QStringLiteral("missing.adi")));
            leftInBox = nameBox() ? nameBox()->text() : QStringLiteral("(focus lost)");
            named = controls.answer(QStringLiteral("Open"), file);
        });
    ASSERT_TRUE(waitUntil([&chosen] { return chosen.has_value(); }, 30000));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.problem.contains(QStringLiteral("does not take"))) << missing.problem.toStdString();
    EXPECT_EQ(leftInBox, QString()) << "a refused path is not left behind";
    EXPECT_TRUE(named.ok) << named.problem.toStdString();
    EXPECT_EQ(chosen, file);
}

// show() on a dialog that is not modal blocks nobody, so it is neither listed nor answerable, even
// with an empty button name that would otherwise mean the default.
TEST_F(PromptsTest, AWindowThatIsNotModalIsNoPrompt)
{
    QDialog find;
    find.setWindowTitle(QStringLiteral("Find"));
    find.show();
    EXPECT_TRUE(controls.prompts().isEmpty());
    EXPECT_EQ(controls.answer(QString(), QString()).problem, QStringLiteral("no prompt is open"));
}

TEST_F(PromptsTest, AColourDialogTakesAColourWithTheAnswer)
{
    ControlResult refused;
    ControlResult answered;
    const QString chosen = whileOpen(
        [] {
            // getColor gives an invalid colour when cancelled, so that case gets a text of its
            // own. The name() of a valid one has the same #rrggbb form as the answer, which makes
            // "#123456" comparable as it stands.
            const QColor c = QColorDialog::getColor(Qt::white, nullptr, QStringLiteral("Select Color"));
            return c.isValid() ? c.name() : QStringLiteral("(cancelled)");
        },
        [&] {
            // QColor itself knows "red", but the answer must be in the #rrggbb form. The refusal
            // keeps the dialog open for the next answer.
            refused = controls.answer(QStringLiteral("OK"), QStringLiteral("red"));
            answered = controls.answer(QStringLiteral("OK"), QStringLiteral("#123456"));
        });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.problem, "\"Select Color\" takes a colour as #rrggbb, not \"red\"");
    EXPECT_TRUE(answered.ok) << answered.problem.toStdString();
    EXPECT_EQ(chosen, "#123456");
}
