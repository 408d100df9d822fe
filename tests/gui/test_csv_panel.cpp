// "CSV Import/Export Panel" and the award window's two CSV flows through their dialogs.
#include "awards/gui/TFormCSV.h"
#include "platform/tables/DbfTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "support/WidgetFinders.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QStringList itemsOf(QListWidget* list)
{
    // The texts keep their row order, so a comparison with this list checks the order of the
    // entries as well.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Holds a real DBF table with two records in a temporary directory. The directory is declared
// before the table, so on destruction the table object goes first and the directory with its files
// after it.
struct CsvFlowFixture : ModalAnswers {
    QTemporaryDir dir;
    dbf::DbfTable table;
    ScriptedPrompter prompter;

    CsvFlowFixture()
    {
        // With Qt's own dialog in place of the platform's, the file dialog is an ordinary widget
        // that the tests can find and operate. The attribute belongs to the application and stays
        // set for later tests.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        const QString path = dir.filePath(QStringLiteral("dxcc.dbf"));
        QList<dbf::FieldDesc> fields;
        for (const auto& [name, width] :
            QList<std::pair<QByteArray, int>> { { "ITEM", 6 }, { "DESCRIPT", 20 }, { "CALL", 10 },
                { "DATE", 10 }, { "TIME", 4 }, { "BAND", 3 }, { "MODE", 5 }, { "STATE", 1 } })
            fields << dbf::FieldDesc { name, dbf::FieldType::Character, width };
        EXPECT_TRUE(dbf::DbfTable::create(path, fields));
        EXPECT_TRUE(table.open(path));
        // The comma in the second country is there for the export, which has to put that value in
        // quotes.
        for (const auto& [item, country] :
            QList<std::pair<QByteArray, QByteArray>> { { "K", "USA" }, { "DL", "Germany, Fed. Rep." } }) {
            EXPECT_TRUE(table.append());
            // Fields 0 and 1 are ITEM and DESCRIPT by their order in the list above. The other
            // fields are not set, and post() ends each record before the next append.
            EXPECT_TRUE(table.setValue(0, item));
            EXPECT_TRUE(table.setValue(1, country));
            EXPECT_TRUE(table.post());
        }
    }

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST(CsvPanel, ShowsItsListsAndTheButtonsChangeThem)
{
    ScriptedPrompter prompter;
    TFormCSV panel(awards::FieldSet::Log, prompter);
    panel.show();
    EXPECT_EQ(panel.windowTitle(), "CSV Import/Export Panel");
    EXPECT_EQ(child<QLabel>(panel, "Heading")->text(), "Select fields to export");
    QStringList labels;
    for (QLabel* l : panel.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Attributes") && labels.contains("CSV Import/export"))
        << labels.join('|').toStdString();
    for (const auto& [name, caption] :
        QList<std::pair<const char*, const char*>> { { "Copy", "Copy" }, { "CopyAll", "Copy All" },
            { "Remove", "Remove" }, { "ClearAll", "Clear All" }, { "MoveUp", "Move Up" },
            { "MoveDown", "Move Down" }, { "Help", "&Help" }, { "OK", "&OK" }, { "Cancel", "&Cancel" } }) {
        if (auto* b = child<QPushButton>(panel, name)) {
            // The ampersand marks the shortcut letter and is taken out on both sides, so just the
            // visible wording is compared.
            EXPECT_EQ(b->text().remove('&'), QString::fromLatin1(caption).remove('&')) << name;
        }
    }

    auto* left = child<QListWidget>(panel, "Attributes");
    auto* right = child<QListWidget>(panel, "CsvImportExport");
    EXPECT_EQ(itemsOf(left).join(','), "Date,Time,Band,Call,Rx,Tx,Mode,Power,S,R,Comments");
    EXPECT_EQ(itemsOf(right), itemsOf(left));

    // Clear All does not empty the list: the first two fields of the set stay. Remove, used
    // further down, can take those away as well.
    click(panel, "ClearAll");
    EXPECT_EQ(itemsOf(right).join(','), "Date,Time");
    left->setCurrentRow(3); // Call
    click(panel, "Copy");
    EXPECT_EQ(itemsOf(right).join(','), "Date,Time,Call");
    EXPECT_EQ(right->currentRow(), 2) << "the new entry is selected";
    // The copied entry is at row 2, so two moves bring it to row 0. No new selection is needed
    // between the clicks because the selection follows the entry.
    click(panel, "MoveUp");
    click(panel, "MoveUp");
    EXPECT_EQ(itemsOf(right).join(','), "Call,Date,Time");
    EXPECT_EQ(right->currentRow(), 0) << "the selection moves with the entry";
    click(panel, "MoveDown");
    EXPECT_EQ(itemsOf(right).join(','), "Date,Call,Time");
    // Row 2 is now Time, the last entry. After its removal the selection falls back to the new
    // last row, 1, which lets the next two clicks empty the list.
    right->setCurrentRow(2);
    click(panel, "Remove");
    EXPECT_EQ(itemsOf(right).join(','), "Date,Call");
    EXPECT_EQ(right->currentRow(), 1);

    // OK without a field is refused and the panel stays.
    click(panel, "Remove");
    click(panel, "Remove");
    EXPECT_TRUE(itemsOf(right).isEmpty());
    click(panel, "OK");
    EXPECT_TRUE(panel.isVisible());
    // Rejected is also the result a dialog starts with, so it is the visible panel that shows OK
    // did not close it.
    EXPECT_EQ(panel.result(), QDialog::Rejected);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith("Nothing to export"))
        << prompter.texts().first().toStdString();

    click(panel, "CopyAll");
    click(panel, "OK");
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    // The field list follows the right-hand list in order, each name in upper case with a $ in
    // front.
    EXPECT_EQ(panel.fieldList(), "$DATE,$TIME,$BAND,$CALL,$RX,$TX,$MODE,$POWER,$S,$R,$COMMENTS");
}

TEST(CsvPanel, ExportGoesThroughThePanelAndTheSaveDialog)
{
    CsvFlowFixture f;
    // The table is put on its second record so that the check of recNo() after the export means
    // something: the export has to pass over all records and come back.
    ASSERT_TRUE(f.table.goTo(2));
    QString title, proposed;
    QStringList filters;
    // The answer has to be set up before the export call, which does not return while a dialog is
    // open. The file dialog's answer is set up inside the panel's, just before the OK click that
    // leads to it.
    f.whenOpen<TFormCSV>([&](TFormCSV& panel) {
        click(panel, "ClearAll"); // Item, Descript
        f.whenOpen<QFileDialog>([&](QFileDialog& d) {
            title = d.windowTitle();
            filters = d.nameFilters();
            proposed = d.selectedFiles().value(0);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual and still reaches the derived version.
            static_cast<QDialog&>(d).accept(); // QFileDialog::accept, which checks the name
        });
        click(panel, "OK");
    });
    EXPECT_TRUE(exportTableAsCsv(nullptr, f.table, awards::FieldSet::Award, f.dir.path(), f.prompter));
    EXPECT_EQ(title, "CSV Export");
    EXPECT_EQ(filters, QStringList { "CSV files (*.csv)" });
    EXPECT_EQ(proposed, f.file("dxcc.csv")) << "the table's name";
    const QByteArray written = readFile(f.file("dxcc.csv"));
    // The file starts with the UTF-8 byte order mark, then a header line with the field names.
    // Lines end in CR LF, and only the value with a comma is quoted.
    EXPECT_EQ(written, "\xEF\xBB\xBFITEM,DESCRIPT\r\nK,USA\r\nDL,\"Germany, Fed. Rep.\"\r\n");
    EXPECT_EQ(f.table.recNo(), 2) << "the table is left as it was";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no busy cursor left";
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join('|').toStdString();

    // Again to the same file: No to the question keeps it; Cancel in the panel ends at once.
    f.whenOpen<TFormCSV>([&](TFormCSV& panel) {
        f.whenOpen<QFileDialog>([&](QFileDialog& d) { static_cast<QDialog&>(d).accept(); });
        click(panel, "OK");
    });
    // The one queued answer is the No to the replace question, after which the export returns
    // false.
    f.prompter.confirmAnswers = { false };
    EXPECT_FALSE(exportTableAsCsv(nullptr, f.table, awards::FieldSet::Award, f.dir.path(), f.prompter));
    EXPECT_EQ(f.prompter.questions,
        QStringList { f.file("dxcc.csv") + "\n\rexist, are you sure you want to replace it" });
    EXPECT_EQ(readFile(f.file("dxcc.csv")), written);

    // No answer for a file dialog is set up here, since Cancel in the panel must end the export
    // before one opens.
    f.whenOpen<TFormCSV>([&](TFormCSV& panel) { click(panel, "Cancel"); });
    EXPECT_FALSE(exportTableAsCsv(nullptr, f.table, awards::FieldSet::Log, f.dir.path(), f.prompter));
}

TEST(CsvPanel, ItemsAreLoadedFromTheChosenFile)
{
    CsvFlowFixture f;
    // The byte D6 is Ö in Latin-1. Followed by an s it is not valid UTF-8, so the import has to
    // read this file, which has no byte order mark, as single-byte text.
    ASSERT_TRUE(writeFile(f.file("items.csv"), "ITEM,DESCRIPT\r\nF,France\r\nOE,\xD6sterreich\r\n"));
    QString title;
    f.whenOpen<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        // selectFile() leaves the name box alone while it has the focus, as
        // it has once an earlier test made the application active.
        d.selectFile(f.file("items.csv"));
        if (auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(f.file("items.csv"));
        static_cast<QDialog&>(d).accept(); // QFileDialog::accept, which checks the name
    });
    EXPECT_TRUE(importAwardItemsFromCsv(nullptr, f.table, f.dir.path(), f.prompter));
    EXPECT_EQ(title, "File to load");
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join('|').toStdString();
    QStringList items;
    // Records 1 and 2 come from the fixture, 3 and 4 from the file. A record that cannot be read
    // is left out of the list, and the comparison then fails.
    for (qint64 n = 1; n <= 4; ++n) {
        if (auto r = f.table.rowAt(n))
            items << QString::fromLatin1(r->value(0) + '|' + r->value(1));
    }
    EXPECT_EQ(items,
        QStringList({ "K|USA", "DL|Germany, Fed. Rep.", "F|France", QString::fromUtf8("OE|Österreich") }));

    // A cancelled file dialog returns false without a message, as it is the operator's choice and
    // no error.
    f.whenOpen<QFileDialog>([&](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(importAwardItemsFromCsv(nullptr, f.table, f.dir.path(), f.prompter));
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}
