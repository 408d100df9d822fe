// The picture viewer (real pictures, refused files, printing) and the
// Pictures menu's file dialogs.
#include "auto/gui/PicturesMenu.h"
#include "auto/gui/TFormJPG.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetFinders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Bases are built in the order written and destroyed in reverse, so the temporary directory exists
// before the station and outlives it.
struct PictureFixture : TemporaryStationDir, StationFixture, ModalAnswers {
    PictureFixture()
    {
        // A native file dialog would not offer the Qt widgets that the tests fill in. The
        // attribute belongs to the application and stays set after the fixture is gone.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        station.stationDir = dir.path();
        // The folder must exist before a test writes a picture into it, since saving an image
        // creates no directories.
        QDir(dir.path()).mkpath(QStringLiteral("Pictures"));
    }
    QString picture(const char* name) const { return dir.filePath(QStringLiteral("Pictures/") + name); }
    QStringList texts() const { return prompter.texts(); }
};

// A JPEG with something on it, as a camera or another station would give.
QString writeJpeg(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    // Half the width and half the height make the upper left quarter yellow, so the picture is not
    // one flat colour.
    painter.fillRect(QRect(QPoint(0, 0), size / 2), Qt::yellow);
    // The painter must let go of the image before it is saved.
    painter.end();
    // An ASSERT cannot be used in a function that returns a value. The path is returned even after
    // a failure, and the caller's own check then fails as well.
    EXPECT_TRUE(image.save(path, "JPG")) << path.toStdString();
    return path;
}

// The checksum that PNG asks for, worked out bit by bit without a table: it starts from all ones
// and the result is inverted at the end.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be extended
        // with ones and disturb the upper 24 bits.
        crc ^= quint8(c);
        // Subtracting the lowest bit from zero gives a mask: all ones when the bit is 1, so the
        // polynomial is mixed in, and zero when it is 0, so the value is just shifted.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one chunk as length, type, data and checksum, with both numbers in big-endian order. The
// length counts the data alone, while the checksum covers the type and the data. An empty chunk
// such as IEND has length 0 but still carries a checksum.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + body + crc;
}

// A well-formed PNG header that claims `width` x `height` pixels, with no
// picture data behind it.
QByteArray claimingPng(quint32 width, quint32 height)
{
    // Width and height take four bytes each and five single bytes follow. The last three stay
    // zero, which means the standard compression and filtering and no interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bits per sample
    ihdr[9] = 2; // RGB
    // A few rows' worth of zlib data, as a real file would begin.
    const QByteArray pixels = qCompress(QByteArray(4096, '\0')).mid(4);
    // qCompress() puts a four-byte length of its own in front, which mid(4) has cut off because
    // PNG wants the bare zlib stream.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", pixels)
        + pngChunk("IEND", {});
}

} // namespace

TEST(PictureWindow, ShowsAPictureAtItsSizeCentredWithItsFileNameAsCaption)
{
    PictureFixture f;
    TFormJPG form(f.prompter);
    auto* stayOnTop = child<QCheckBox>(form, "StayOnTop");
    ASSERT_TRUE(stayOnTop);
    EXPECT_TRUE(stayOnTop->isChecked());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);

    ASSERT_TRUE(form.showPicture(writeJpeg(f.picture("small.jpg"), QSize(320, 200))));
    EXPECT_TRUE(f.texts().isEmpty()) << f.texts().join('|').toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "small.jpg");
    EXPECT_EQ(form.pictureSize(), QSize(320, 200));
    // The label's pixmap has the picture's own size, so it was not scaled to fit.
    EXPECT_EQ(form.pictureLabel()->pixmap().size(), QSize(320, 200));
    // The client area is the picture and the button panel, nothing to scroll.
    EXPECT_EQ(form.scrollArea()->viewport()->size(), QSize(320, 200));
    EXPECT_FALSE(form.scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form.scrollArea()->verticalScrollBar()->isVisible());
    const QRect screen = form.screen()->availableGeometry();
    // Halving odd sizes rounds the centres, so a difference of up to two pixels across and down
    // together is accepted.
    EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);

    stayOnTop->setChecked(false);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags change, so the form has to be shown again after the box is
    // cleared.
    EXPECT_TRUE(form.isVisible());
    click(form, "Close");
    EXPECT_FALSE(form.isVisible());
}

TEST(PictureWindow, APictureLargerThanTheScreenFitsTheScreenWithScrollBars)
{
    PictureFixture f;
    TFormJPG form(f.prompter);
    ASSERT_TRUE(form.showPicture(writeJpeg(f.picture("big.jpg"), QSize(3000, 2000))));
    const QRect screen = form.screen()->availableGeometry();
    // The test means something just on a screen narrower than the picture. On a wider one no
    // horizontal scrolling would be needed.
    ASSERT_LT(screen.width(), 3000);
    EXPECT_TRUE(screen.contains(form.frameGeometry())) << "the window stays on the screen";
    // A maximum above zero means that part of the picture lies outside the view and can be
    // scrolled to.
    EXPECT_GT(form.scrollArea()->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(form.scrollArea()->verticalScrollBar()->maximum(), 0);

    // The next picture, a small one, gives a small window again.
    ASSERT_TRUE(form.showPicture(writeJpeg(f.picture("next.jpg"), QSize(320, 200))));
    EXPECT_EQ(form.scrollArea()->viewport()->size(), QSize(320, 200));
}

TEST(PictureWindow, RefusesWhatItCannotShowWithAMessageAndKeepsThePicture)
{
    PictureFixture f;
    ASSERT_TRUE(writeFile(f.picture("notes.jpg"), "This is a letter, not a picture.\r\n"));
    ASSERT_TRUE(writeFile(f.picture("empty.jpg"), {}));
    // A file of a few hundred bytes that claims ten thousand million pixels. The viewer has to
    // refuse it by the size in the header, before it reserves memory for them.
    ASSERT_TRUE(writeFile(f.picture("huge.png"), claimingPng(100000, 100000)));
    // Opening a pipe for reading would wait for a writer that never comes.
    ASSERT_EQ(mkfifo(QFile::encodeName(f.picture("pipe.jpg")).constData(), 0600), 0);
    // The limit is static and holds for the whole program, so a change left behind by the viewer
    // would reach other image readers. It is noted before the form is made.
    const int limitBefore = QImageReader::allocationLimit();

    TFormJPG form(f.prompter);
    // A good picture is shown first, so that the refusals below have something to keep.
    ASSERT_TRUE(form.showPicture(writeJpeg(f.picture("good.jpg"), QSize(64, 48))));
    struct Case {
        const char* name;
        QString message; // whole, or its start when it ends in "("
    };
    const Case cases[] = {
        { "notes.jpg", " is not a picture Halvix can show (" },
        { "empty.jpg", " is not a picture Halvix can show (" },
        { "missing.jpg", " is not a picture Halvix can show (File not found)" },
        { "huge.png", " is too large to show (100000x100000)" },
        { "pipe.jpg", " is not a picture Halvix can show (not a file)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.prompter.shown.clear();
        const QString path = f.picture(c.name);
        EXPECT_FALSE(form.showPicture(path));
        // The test stops here if there is no message, because the lines below read the first one.
        ASSERT_EQ(f.prompter.shown.size(), 1u);
        EXPECT_EQ(f.prompter.shown[0].kind, Prompter::Kind::Error);
        const QString text = f.prompter.shown[0].text;
        // The start is fixed but the reason in the brackets comes from elsewhere, so it is just
        // required not to be empty: the text must be longer than path, message and closing bracket
        // together.
        if (c.message.endsWith('('))
            EXPECT_TRUE(text.startsWith(path + c.message) && text.endsWith(')')
                && text.size() > path.size() + c.message.size() + 1)
                << text.toStdString();
        else
            EXPECT_EQ(text.toStdString(), (path + c.message).toStdString());
        EXPECT_EQ(form.windowTitle(), "good.jpg");
        EXPECT_EQ(form.pictureSize(), QSize(64, 48));
    }
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore) << "the program's own limit is back";
}

TEST(PictureWindow, PrintsThePicture)
{
    PictureFixture f;
    TFormJPG form(f.prompter);
    ASSERT_TRUE(form.showPicture(writeJpeg(f.picture("card.jpg"), QSize(200, 120))));
    const QString pdf = f.dir.filePath("card.pdf");
    int asked = 0;
    // This takes the place of the print dialog: it sets up the printer and returns true to go
    // ahead. Printing into a PDF file needs no real printer and leaves something to examine.
    form.setPrintConfirm([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    click(form, "Print");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f.texts().isEmpty()) << f.texts().join('|').toStdString();
    const QByteArray written = readFile(pdf);
    EXPECT_TRUE(written.startsWith("%PDF"));
    // The entry marks an embedded image, so a page without the picture would not pass.
    EXPECT_TRUE(written.contains("/Subtype /Image")) << "the picture is on the page";

    form.setPrintConfirm([&](QPrinter&) { return false; });
    EXPECT_FALSE(form.print()) << "cancelled";
}

TEST(PicturesMenu, EachEntryAsksForAFileInPicturesAndHandsItToItsHook)
{
    PictureFixture f;
    QWidget window;
    PicturesMenu menu(f.station, &window);
    QStringList captions;
    for (QAction* a : menu.menu()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({ "UUencode", "UUdecode", "Display", "Send", "QUU Upload Picture" }));

    QStringList calls;
    // Makes a hook that notes its own name and the file it was given. The list is captured by
    // reference, but the name by value, because the parameter is gone when the hook is called
    // later.
    auto record = [&calls](const char* hook) {
        return [&calls, hook](const QString& path) {
            calls << QString::fromLatin1(hook) + ':' + QFileInfo(path).fileName();
        };
    };
    menu.hooks.encode = record("encode");
    menu.hooks.decode = record("decode");
    menu.hooks.display = record("display");
    menu.hooks.send = record("send");
    const QString chosen = writeJpeg(f.picture("shack.jpg"), QSize(16, 16));

    using E = PicturesMenu::Entry;
    struct Case {
        E entry;
        const char* question;
        const char* hook;
    };
    // Sending and the QUU upload ask the same question and end in the same hook, so their rows
    // differ in the menu entry alone.
    const Case cases[] = {
        { E::UUencode, "File to UUencode ?", "encode" },
        { E::UUdecode, "File to UUdencode ?", "decode" },
        { E::Display, "JPG File to Display ?", "display" },
        { E::Send, "JPG or UUE File to Send ?", "send" },
        { E::QuuUpload, "JPG or UUE File to Send ?", "send" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        calls.clear();
        QString title, folder;
        QStringList filters;
        // The answer has to be arranged before the action is triggered, because the modal dialog
        // holds up trigger() until something closes it.
        f.whenOpen<QFileDialog>([&](QFileDialog& d) {
            title = d.windowTitle();
            folder = d.directory().absolutePath();
            filters = d.nameFilters();
            // selectFile() leaves the name box alone while it has the focus.
            d.selectFile(chosen);
            if (auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(chosen);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs and takes the chosen name.
            static_cast<QDialog&>(d).accept();
        });
        menu.action(c.entry)->trigger();
        EXPECT_EQ(title, c.question);
        EXPECT_EQ(folder, QDir(f.dir.filePath("Pictures")).absolutePath());
        if (c.entry == E::Display) {
            ASSERT_EQ(filters.size(), 1);
            EXPECT_TRUE(filters[0].startsWith("Pictures (")) << filters[0].toStdString();
            for (const char* pattern : { "*.jpg", "*.JPG", "*.jpeg", "*.png" })
                EXPECT_TRUE(filters[0].contains(QLatin1String(pattern))) << pattern;
        }
        // The exact list also catches a second call or a call to another hook.
        EXPECT_EQ(calls, QStringList { QString::fromLatin1(c.hook) + ":shack.jpg" });
    }

    // Cancel calls nothing.
    calls.clear();
    f.whenOpen<QFileDialog>([&](QFileDialog& d) { d.reject(); });
    menu.action(E::Display)->trigger();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(f.texts().isEmpty());
}
