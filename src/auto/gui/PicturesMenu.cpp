/*
 * Builds the "Pictures" menu from a table and runs each entry the same way: a modal dialog asks
 * for an existing file, then the hook matching the entry gets its path. Nothing here opens or
 * changes the file itself.
 */
#include "auto/gui/PicturesMenu.h"

#include "core/Station.h"
#include "platform/StationDir.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QStringList>
#include <iterator>

namespace {

// The texts are Latin-1 literals; name becomes the action's object name and question the dialog's
// title.
struct EntryText {
    const char* caption;
    const char* name;
    const char* question;
};

// In the order of PicturesMenu::Entry.
const EntryText kEntries[] = {
    { "UUencode", "UUencode1", "File to UUencode ?" },
    { "UUdecode", "UUdecode1", "File to UUdencode ?" },
    { "Display", "Display1", "JPG File to Display ?" },
    { "Send", "Send1", "JPG or UUE File to Send ?" },
    { "QUU Upload Picture", "QUUUploadPicture1", "JPG or UUE File to Send ?" },
};

} // namespace

PicturesMenu::PicturesMenu(Station& station, QWidget* window)
    : QObject(window)
    , station_(station)
    , window_(window)
{
    menu_ = new QMenu(QStringLiteral("&Pictures"), window);
    menu_->setObjectName(QStringLiteral("Pictures1"));
    // The index serves as table row, Entry value and actions_ slot at once, so the table, the enum
    // and the array size must change together.
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        QAction* a = menu_->addAction(QString::fromLatin1(kEntries[i].caption));
        a->setObjectName(QString::fromLatin1(kEntries[i].name));
        connect(a, &QAction::triggered, this, [this, i] { run(Entry(i)); });
        actions_[i] = a;
    }
}

QAction* PicturesMenu::action(Entry entry) const
{
    return actions_[int(entry)];
}

QString PicturesMenu::startFolder() const
{
    const QString pictures = resolveStationFile(station_.stationDir, QStringLiteral("Pictures"));
    return QDir(pictures).exists() ? pictures : station_.stationDir;
}

QString PicturesMenu::pictureFilter()
{
    // Names as other machines write them: either case.
    QStringList patterns;
    // A format "jpg" gives "*.jpg" and "*.JPG"; formats that differ only in case give the same
    // pair again, which is dropped below.
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        patterns << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    }
    patterns.removeDuplicates();
    return QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void PicturesMenu::run(Entry entry)
{
    const EntryText& text = kEntries[int(entry)];
    // The start folder is looked up on each run, so a "Pictures" folder made later is found. An
    // empty filter lists files of every kind.
    QFileDialog dialog(window_, QString::fromLatin1(text.question), startFolder(),
        entry == Entry::Display ? pictureFilter() : QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // Chosen after the dialog has closed, so a hook set in the meantime counts.
    const std::function<void(const QString&)>* hook = nullptr;
    switch (entry) {
    case Entry::UUencode:
        hook = &hooks.encode;
        break;
    case Entry::UUdecode:
        hook = &hooks.decode;
        break;
    case Entry::Display:
        hook = &hooks.display;
        break;
    case Entry::Send:
    // Both entries share one hook, which gets only the path and cannot tell them apart.
    case Entry::QuuUpload:
        hook = &hooks.send;
        break;
    }
    // Calling an empty std::function would throw.
    if (hook && *hook)
        (*hook)(path);
}
